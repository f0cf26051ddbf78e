#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace korim::admin {

// What a new login may do: the station's (korim_user, enabled with the role password) or the
// panel's (korim_leitura, read only).
enum class PapelLogin { estacao, painel };

// "estacao" or "painel". Raises ErroValor.
PapelLogin papelLogin(const QString& texto);
// A plain identifier, as a login is named in the settings: lower-case letters, digits and '_',
// starting with a letter or '_', at most 63 characters, not "pg_…". Raises ErroValor.
QString nomeLogin(const QString& texto);

// A new password from standard input: asked twice without echo on a terminal (both must match),
// one line otherwise. Raises ErroValor for an empty password or two that differ.
QString lerSenhaNova(const QString& deQue);

// The role password and the logins of one database.
class Logins {
public:
    using Relato = std::function<void(const QString&)>;
    Logins(QSqlDatabase db, Relato relato);

    // The new password comes from `senha`, asked only once the database can take it.
    using Senha = std::function<QString()>;

    // KORIM_USER's password, as the station enables the role (korim.definir_senha_papel). Raises
    // ErroRecusa when the database lacks the schema.
    void definirSenhaPapel(const Senha& senha) const;
    // A login with the role of `papel`, its password sent already hashed (SCRAM-SHA-256). Raises
    // ErroRecusa for a login that exists or a database without the role; one transaction.
    void criar(const QString& nome, PapelLogin papel, const Senha& senha) const;

private:
    bool papelExiste(const QString& papel) const;

    QSqlDatabase db_;
    Relato relato_;
};

} // namespace korim::admin
