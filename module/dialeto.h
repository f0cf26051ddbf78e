#pragma once

#include <QString>
#include <memory>

class QSqlDatabase;

namespace korim {

// Where Oracle and PostgreSQL differ, a statement takes its fragment from here. Everything else is
// written once: the PostgreSQL schema ships DUAL, NVL, TRUNC(date), WM_CONCAT and the like.
class Dialeto {
public:
    virtual ~Dialeto() = default;
    virtual QString nome() const = 0;
    virtual bool ehOracle() const = 0;

    // "X.NEXTVAL" / "nextval('x')"
    virtual QString proximoValor(const QString& sequencia) const = 0;
    // "SYSDATE" / "LOCALTIMESTAMP(0)"
    virtual QString dataHoraServidor() const = 0;
    // A server routine by its Oracle name: "OWNER.PKG.ROUTINE" stays as it is on Oracle and becomes
    // "pkg.routine" on PostgreSQL, where packages are schemas; "OWNER.ROUTINE" keeps its owner.
    virtual QString rotina(const QString& nomeOracle) const = 0;
    // A function call inside a query; Oracle writes none of the parentheses when there are no arguments.
    virtual QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const = 0;
    // A procedure run on its own: "BEGIN X(args); END;" / "SELECT x(args)" (a void function).
    virtual QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const = 0;
    // Statement that enables the application role with its password, bound as :senha where the
    // server allows it.
    virtual QString habilitaPapel(const QString& senha) const = 0;
    virtual bool papelUsaParametro() const = 0;
    // "DELETE " / "DELETE FROM " (Oracle allows the FROM to be left out; PostgreSQL does not).
    virtual QString excluirDe() const = 0;
    // Qt SQL driver name.
    virtual QString driverQt() const = 0;
    // Is the connection's session gone (the server closed it or went away)? The driver may still
    // call such a connection open.
    virtual bool sessaoPerdida(const QSqlDatabase& db) const = 0;
    // Counts (0 or 1) the table :nome of the schema/owner :dono in the server's catalog, both as
    // nomeNoCatalogo gives them.
    virtual QString tabelaExiste() const = 0;
    // An unquoted name as the catalog keeps it (Oracle folds to upper case, PostgreSQL to lower).
    virtual QString nomeNoCatalogo(const QString& nome) const = 0;
    // Whether a transaction (or a failed one) is open on the session, so a rollback is due.
    virtual bool transacaoPendente(const QSqlDatabase& db) const = 0;
    // Statement that waits for, and holds until the transaction ends, the lock of one numbering
    // scope of the slaughter sequence: :CHAVE_DATA (the date as yyyymmdd) and :ESCOPO (the company
    // of the numbering, 0 for all). Stations computing a sequence of the same scope take turns.
    virtual QString travaNumeracao() const = 0;

    static std::unique_ptr<Dialeto> paraDriver(const QString& driverName);
};

class DialetoOracle final : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("Oracle"); }
    bool ehOracle() const override { return true; }
    QString proximoValor(const QString& sequencia) const override;
    QString dataHoraServidor() const override;
    QString rotina(const QString& nomeOracle) const override;
    QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString habilitaPapel(const QString& senha) const override;
    bool papelUsaParametro() const override { return false; }
    QString excluirDe() const override { return QStringLiteral("DELETE "); }
    QString driverQt() const override { return QStringLiteral("QOCI"); }
    bool sessaoPerdida(const QSqlDatabase& db) const override;
    bool transacaoPendente(const QSqlDatabase& db) const override;
    QString tabelaExiste() const override;
    QString nomeNoCatalogo(const QString& nome) const override;
    QString travaNumeracao() const override;
};

class DialetoPostgres final : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("PostgreSQL"); }
    bool ehOracle() const override { return false; }
    QString proximoValor(const QString& sequencia) const override;
    QString dataHoraServidor() const override;
    QString rotina(const QString& nomeOracle) const override;
    QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString habilitaPapel(const QString& senha) const override;
    bool papelUsaParametro() const override { return true; }
    QString excluirDe() const override { return QStringLiteral("DELETE FROM "); }
    QString driverQt() const override { return QStringLiteral("QPSQL"); }
    bool sessaoPerdida(const QSqlDatabase& db) const override;
    bool transacaoPendente(const QSqlDatabase& db) const override;
    QString tabelaExiste() const override;
    QString nomeNoCatalogo(const QString& nome) const override;
    QString travaNumeracao() const override;
};

// 'text' as an SQL string literal, quotes doubled.
QString literalSql(const QString& texto);
// "name" as an SQL quoted identifier, double quotes doubled.
QString identificadorSql(const QString& nome);

} // namespace korim
