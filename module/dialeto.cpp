#include "module/dialeto.h"

#include "module/erro.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <libpq-fe.h>

namespace korim {

std::unique_ptr<Dialeto> Dialeto::paraDriver(const QString& driverName) {
    const QString d = driverName.trimmed().toUpper();
    if (d.isEmpty() || d == QStringLiteral("ORACLE"))
        return std::make_unique<DialetoOracle>();
    if (d == QStringLiteral("POSTGRESQL") || d == QStringLiteral("POSTGRES"))
        return std::make_unique<DialetoPostgres>();
    throw Erro(
        QStringLiteral("DRIVER NAME inválido: %1 (use Oracle ou PostgreSQL)").arg(driverName.trimmed()));
}

QString literalSql(const QString& texto) {
    QString t = texto;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString identificadorSql(const QString& nome) {
    QString t = nome;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// --- Oracle ---------------------------------------------------------------------------------------

QString DialetoOracle::proximoValor(const QString& sequencia) const {
    return sequencia + QStringLiteral(".NEXTVAL");
}
QString DialetoOracle::dataHoraServidor() const {
    return QStringLiteral("SYSDATE");
}
QString DialetoOracle::rotina(const QString& nomeOracle) const {
    return nomeOracle;
}

QString DialetoOracle::funcao(const QString& nomeOracle, const QString& argumentos) const {
    return argumentos.isEmpty() ? nomeOracle : nomeOracle + u'(' + argumentos + u')';
}

QString DialetoOracle::bloco(const QString& nomeOracle, const QString& argumentos) const {
    return QStringLiteral("BEGIN ") + funcao(nomeOracle, argumentos) + QStringLiteral("; END;");
}

QString DialetoOracle::habilitaPapel(const QString& senha) const {
    // SET ROLE takes no bind variable; the password goes in as a quoted identifier.
    return QStringLiteral("SET ROLE KORIM_USER IDENTIFIED BY ") + identificadorSql(senha);
}

QString DialetoOracle::travaNumeracao() const {
    // A user lock released by the commit or rollback. Its id is a hash of the scope's name, so that
    // no table of scopes is needed and no ALLOCATE_UNIQUE (which commits) runs inside the confirm;
    // two scopes sharing a hash only take turns. Needs EXECUTE on DBMS_LOCK for the application role.
    return QStringLiteral("DECLARE\n"
                          "  V_RESULTADO INTEGER;\n"
                          "BEGIN\n"
                          "  V_RESULTADO := DBMS_LOCK.REQUEST(\n"
                          "    DBMS_UTILITY.GET_HASH_VALUE('KORIM_PEC.SEQUENCIA_ABATE/' || :CHAVE_DATA || "
                          "'/' || :ESCOPO, 1, 1073741823),\n"
                          "    DBMS_LOCK.X_MODE, DBMS_LOCK.MAXWAIT, TRUE);\n"
                          "  IF V_RESULTADO NOT IN (0, 4) THEN\n"
                          "    RAISE_APPLICATION_ERROR(-20001, 'DBMS_LOCK.REQUEST: ' || V_RESULTADO);\n"
                          "  END IF;\n"
                          "END;");
}

// --- PostgreSQL -----------------------------------------------------------------------------------

QString DialetoPostgres::proximoValor(const QString& sequencia) const {
    return QStringLiteral("nextval(") + literalSql(sequencia.toLower()) + u')';
}

QString DialetoPostgres::dataHoraServidor() const {
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

QString DialetoPostgres::rotina(const QString& nomeOracle) const {
    const QStringList partes = nomeOracle.split(u'.');
    if (partes.size() == 3)
        return partes.at(1) + u'.' + partes.at(2);
    return nomeOracle;
}

QString DialetoPostgres::funcao(const QString& nomeOracle, const QString& argumentos) const {
    return rotina(nomeOracle) + u'(' + argumentos + u')';
}

QString DialetoPostgres::bloco(const QString& nomeOracle, const QString& argumentos) const {
    // Server-side prepared statements take no CALL, so routines run on their own are void functions.
    return QStringLiteral("SELECT ") + funcao(nomeOracle, argumentos);
}

QString DialetoPostgres::travaNumeracao() const {
    // The two-key form keeps these locks apart from any single-key advisory lock.
    return QStringLiteral("SELECT pg_advisory_xact_lock(:CHAVE_DATA, :ESCOPO)");
}

QString DialetoPostgres::habilitaPapel(const QString&) const {
    return QStringLiteral("SELECT korim.habilitar_papel(:senha)");
}

} // namespace korim

namespace korim {

// The Oracle driver closes a connection whose session broke.
bool DialetoOracle::sessaoPerdida(const QSqlDatabase& db) const {
    return !db.isOpen();
}

namespace {
// libpq's connection behind the Qt driver; Qt names its type after the struct ("pg_conn*"), older
// releases after the typedef ("PGconn*").
PGconn* conexaoLibpq(const QSqlDatabase& db) {
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}
} // namespace

// The PostgreSQL driver keeps calling a broken connection open; libpq knows better.
bool DialetoPostgres::sessaoPerdida(const QSqlDatabase& db) const {
    if (!db.isOpen())
        return true;
    PGconn* const conexao = conexaoLibpq(db);
    return conexao && PQstatus(conexao) == CONNECTION_BAD;
}

// Oracle rolls back silently outside a transaction: a rollback is always safe to ask for.
bool DialetoOracle::transacaoPendente(const QSqlDatabase&) const {
    return true;
}

// libpq knows from the server's last answer, without a round trip; a rollback outside a transaction
// would warn on every confirm.
bool DialetoPostgres::transacaoPendente(const QSqlDatabase& db) const {
    PGconn* const conexao = conexaoLibpq(db);
    return !conexao || PQtransactionStatus(conexao) != PQTRANS_IDLE;
}

QString DialetoOracle::tabelaExiste() const {
    return QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECTS WHERE OWNER = :dono AND OBJECT_NAME = :nome");
}

QString DialetoOracle::nomeNoCatalogo(const QString& nome) const {
    return nome.toUpper();
}

QString DialetoPostgres::tabelaExiste() const {
    return QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                          "ON n.oid = c.relnamespace WHERE n.nspname = :dono AND c.relname = :nome");
}

QString DialetoPostgres::nomeNoCatalogo(const QString& nome) const {
    return nome.toLower();
}

} // namespace korim
