#include "admin/conexao_admin.h"

#include "module/dialeto.h"
#include "module/erro.h"
#include "module/opcoes_conexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korim::admin {

namespace {
QString textoErro(const QSqlError& e) {
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}
} // namespace

ConexaoAdmin::ConexaoAdmin(const ConfiguracaoConexao& configuracao,
                           const std::function<QString()>& pedirSenha)
    : nome_(QStringLiteral("korim-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    const auto dialeto = Dialeto::paraDriver(configuracao.driverName);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialeto->driverQt(), nome_);
    try {
        if (!db.isValid())
            throw ErroBanco(QStringLiteral("Driver de banco %1 não disponível").arg(dialeto->driverQt()));
        // Schema changes go to the primary: libpq keeps the listed host that accepts writes.
        configurarConexaoPostgres(db, configuracao, PedidoSessao{QStringLiteral("korim-admin"), true});
        // A password left out of the settings is asked only when the server wants one: a login the
        // server trusts (peer authentication on the local socket) is asked nothing.
        bool aberta = db.open();
        if (!aberta && configuracao.password.trimmed().isEmpty() && pedirSenha &&
            dialeto->conexaoPedeSenha(db)) {
            db.setPassword(pedirSenha());
            aberta = db.open();
        }
        if (!aberta)
            throw ErroBanco(mensagemFalhaConexao(db.lastError(), configuracao));
        // The steps' own notices ("already exists, skipping") are not the administrator's business.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET client_min_messages = warning")))
            throw ErroBanco(textoErro(q.lastError()));
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
        throw;
    }
}

ConexaoAdmin::~ConexaoAdmin() {
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::database(nome_, false).close();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase ConexaoAdmin::db() const {
    return QSqlDatabase::database(nome_, false);
}

} // namespace korim::admin
