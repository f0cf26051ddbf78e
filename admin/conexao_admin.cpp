#include "admin/conexao_admin.h"

#include "module/dialeto.h"
#include "module/erro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korim::admin {

namespace {
QString textoErro(const QSqlError& e) {
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}
} // namespace

ConexaoAdmin::ConexaoAdmin(const ConfiguracaoConexao& configuracao)
    : nome_(QStringLiteral("korim-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    const auto dialeto = Dialeto::paraDriver(configuracao.driverName);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialeto->driverQt(), nome_);
    try {
        if (!db.isValid())
            throw ErroBanco(QStringLiteral("Driver de banco %1 não disponível").arg(dialeto->driverQt()));
        const auto e = interpretarServidorPostgres(configuracao.serverName);
        db.setHostName(e.host);
        db.setDatabaseName(e.banco);
        // Schema changes go to the primary: libpq keeps the listed host that accepts writes.
        db.setPort(e.variosHosts() ? -1 : e.porta);
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=korim-admin") +
                             (e.variosHosts() ? QStringLiteral(";port=") + e.portas.join(u',') +
                                                    QStringLiteral(";target_session_attrs=read-write")
                                              : QString()));
        db.setUserName(configuracao.userName);
        db.setPassword(configuracao.password);
        if (!db.open())
            throw ErroBanco(textoErro(db.lastError()));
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
