#include "admin/logins.h"

#include "admin/erros_admin.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/senha_terminal.h"

#include <QRegularExpression>

namespace korim::admin {

namespace {
// The fixed roles a login is given; never a name from outside.
QString papelDoBanco(PapelLogin p) {
    return p == PapelLogin::estacao ? QStringLiteral("korim_user") : QStringLiteral("korim_leitura");
}
} // namespace

PapelLogin papelLogin(const QString& texto) {
    if (texto == QStringLiteral("estacao"))
        return PapelLogin::estacao;
    if (texto == QStringLiteral("painel"))
        return PapelLogin::painel;
    throw ErroValor(
        QString::fromUtf16(u"papel \"%1\" desconhecido: use --papel estacao (login da estação, papel "
                           u"korim_user) ou --papel painel (login do painel, papel korim_leitura)")
            .arg(texto));
}

QString nomeLogin(const QString& texto) {
    static const QRegularExpression simples(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!simples.match(texto).hasMatch() || texto.startsWith(QStringLiteral("pg_")))
        throw ErroValor(
            QString::fromUtf16(u"nome de login \"%1\" inválido: letras minúsculas sem acento, dígitos "
                               u"e _, começando por letra ou _, até 63 caracteres, sem o prefixo pg_")
                .arg(texto));
    return texto;
}

QString lerSenhaNova(const QString& deQue) {
    const QString senha = lerSenhaTerminal(QString::fromUtf16(u"Nova senha %1: ").arg(deQue));
    if (senha.isEmpty())
        throw ErroValor(QString::fromUtf16(u"senha vazia: nada foi alterado"));
    if (entradaEhTerminal() && lerSenhaTerminal(QString::fromUtf16(u"Repita a senha: ")) != senha)
        throw ErroValor(QString::fromUtf16(u"as duas senhas digitadas não conferem: nada foi alterado"));
    return senha;
}

Logins::Logins(QSqlDatabase db, Relato relato) : db_(std::move(db)), relato_(std::move(relato)) {}

bool Logins::papelExiste(const QString& papel) const {
    Consulta q(db_);
    q.preparar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = :nome"));
    q.vincular(QStringLiteral("nome"), papel);
    q.executar();
    FechaConsultaAoSair fecha(q);
    return q.proximo();
}

void Logins::definirSenhaPapel(const Senha& senha) const {
    {
        Consulta q(db_);
        q.executar(QStringLiteral("SELECT to_regprocedure('korim.definir_senha_papel(text)') IS NOT NULL"));
        FechaConsultaAoSair fecha(q);
        if (!q.proximo() || !q.valor(0).toBool())
            throw ErroRecusa(QString::fromUtf16(u"O banco não tem o esquema (korim.definir_senha_papel): use "
                                                u"korim-admin esquema instalar; nada foi alterado."));
    }
    const QString nova = senha();
    Transacao t(db_);
    Dialeto::paraDriver(db_.driverName())
        ->executarProcedimento(db_, QStringLiteral("KORIM.DEFINIR_SENHA_PAPEL"), {nova});
    t.confirmar();
    relato_(QString::fromUtf16(u"senha do papel KORIM_USER definida: cada estação a lê de "
                               u"~/.config/korim/role-password ou de KORIM_ROLE_PASSWORD"));
}

void Logins::criar(const QString& nome, PapelLogin papel, const Senha& senha) const {
    const QString papelBanco = papelDoBanco(papel);
    if (!papelExiste(papelBanco))
        throw ErroRecusa(
            QString::fromUtf16(u"O papel %1 não existe neste banco: use korim-admin esquema instalar "
                               u"(ou atualizar); nada foi alterado.")
                .arg(papelBanco));
    if (papelExiste(nome))
        throw ErroRecusa(QString::fromUtf16(u"O login %1 já existe; nada foi alterado.").arg(nome));
    const QString nova = senha();
    const auto dialeto = Dialeto::paraDriver(db_.driverName());
    Transacao t(db_);
    // Another administrator may have made it meanwhile: CREATE ROLE then fails, and nothing is kept.
    const QString identificador = dialeto->identificadorCitado(db_, nome);
    // The station's login has no rights of its own: it enables korim_user with the role password.
    // The panel's login reads through korim_leitura's rights, so it inherits them.
    Consulta q(db_);
    q.executar(QStringLiteral("CREATE ROLE %1 LOGIN%2 PASSWORD %3")
                   .arg(identificador,
                        papel == PapelLogin::estacao ? QStringLiteral(" NOINHERIT") : QString(),
                        dialeto->literalCitado(db_, dialeto->senhaCifrada(db_, nome, nova))));
    q.executar(QStringLiteral("GRANT %1 TO %2").arg(papelBanco, identificador));
    q.fechar();
    t.confirmar();
    relato_(QString::fromUtf16(u"login %1 criado com o papel %2").arg(nome, papelBanco));
}

} // namespace korim::admin
