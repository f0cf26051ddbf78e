#include "module/dialeto.h"

#include "module/erro.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <libpq-fe.h>
#include <vector>

namespace korim {

std::unique_ptr<Dialeto> Dialeto::paraDriver(const QString& driverName) {
    const QString d = driverName.trimmed().toUpper();
    if (d.isEmpty() || d == QStringLiteral("ORACLE") || d == QStringLiteral("QOCI"))
        return std::make_unique<DialetoOracle>();
    if (d == QStringLiteral("POSTGRESQL") || d == QStringLiteral("POSTGRES") || d == QStringLiteral("QPSQL"))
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

QString Dialeto::apelidoSubconsulta(const QString& apelido) const {
    return subconsultaPedeApelido() ? u' ' + apelido : QString();
}

namespace {

// A text's own '%', '_' and backslash match only themselves, never as wildcards.
QString semCuringas(const QString& expressao) {
    return QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '\\', '\\\\'), '%', '\\%'), '_', '\\_')")
        .arg(expressao);
}

// LPAD cuts a longer text to the width: a wider number keeps all of its digits.
QString comZerosAte(const QString& texto, int largura) {
    return QStringLiteral("LPAD(%1,GREATEST(%2,LENGTH(%1)),'0')").arg(texto).arg(largura);
}

QString recuado(const QString& texto, const QString& recuo) {
    QString r = texto;
    r.replace(u'\n', u'\n' + recuo);
    return recuo + r;
}

} // namespace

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

QString DialetoOracle::blocoComando(const QString& comando) const {
    return QStringLiteral("BEGIN\n") + comando + QStringLiteral(";\nEND;");
}

QString DialetoOracle::comandoConfirmado(const QString& comando) const {
    return QStringLiteral("BEGIN \n") + comando + QStringLiteral("; \n  COMMIT; \nEND;");
}

QString DialetoOracle::insercaoSemRepetir(const QString& insercao, const QString& tabela,
                                          const QString& condicao, const QString&) const {
    return QStringLiteral("DECLARE\n"
                          "  V_QTDE NUMBER;\n"
                          "BEGIN\n"
                          "  SELECT COUNT(*)\n"
                          "    INTO V_QTDE\n"
                          "    FROM ") +
           tabela + QStringLiteral("\n   WHERE ") + condicao + QStringLiteral(";\n  IF V_QTDE = 0 THEN\n") +
           recuado(insercao, QStringLiteral("    ")) + QStringLiteral(";\n  END IF;\nEND;");
}

QString DialetoOracle::textoOuPadrao(const QString& expressao, const QString& padrao) const {
    return QStringLiteral("NVL(") + expressao + QStringLiteral(", ") + padrao + u')';
}

QString DialetoOracle::terminaCom(const QString& coluna, const QString& parametro) const {
    return coluna + QStringLiteral(" LIKE '%' || ") + semCuringas(parametro) + QStringLiteral(" ESCAPE '\\'");
}

QString DialetoOracle::mesesAteHoje(const QString& coluna) const {
    return QStringLiteral("TRUNC(MONTHS_BETWEEN(SYSDATE, ") + coluna + QStringLiteral("))");
}

QString DialetoOracle::resumo(const QStringList& expressoes) const {
    // A null joins as an empty text.
    return QStringLiteral("ORA_HASH(") + expressoes.join(QStringLiteral(" || '|' || ")) + u')';
}

QString DialetoOracle::numeroComZeros(const QString& expressao, int largura) const {
    return comZerosAte(QStringLiteral("TO_CHAR(%1)").arg(expressao), largura);
}

QString DialetoOracle::numeroFormatado(const QString& coluna, const QString& formato) const {
    return QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") + literalSql(formato) +
           QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");
}

QString DialetoOracle::selecaoNumerosDaLista(const QString& colunasAntes, const QString& lista) const {
    const QString item = QStringLiteral("REGEXP_SUBSTR(") + lista + QStringLiteral(", '[^,]+', 1, LEVEL)");
    return QStringLiteral("SELECT ") + colunasAntes + QStringLiteral("TO_NUMBER(") + item +
           QStringLiteral(", '99999999999999999999D99999999999999999999', 'NLS_NUMERIC_CHARACTERS=''.,''')\n"
                          "FROM DUAL CONNECT BY ") +
           item + QStringLiteral(" IS NOT NULL");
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

QString DialetoPostgres::blocoComando(const QString& comando) const {
    return comando;
}

QString DialetoPostgres::comandoConfirmado(const QString& comando) const {
    return comando;
}

QString DialetoPostgres::insercaoSemRepetir(const QString& insercao, const QString&, const QString&,
                                            const QString& chaveUnica) const {
    return insercao + QStringLiteral("\nON CONFLICT (") + chaveUnica + QStringLiteral(") DO NOTHING");
}

QString DialetoPostgres::textoOuPadrao(const QString& expressao, const QString& padrao) const {
    return QStringLiteral("COALESCE(NULLIF(") + expressao + QStringLiteral(", ''), ") + padrao + u')';
}

QString DialetoPostgres::terminaCom(const QString& coluna, const QString& parametro) const {
    // Reversed, so that the index on the reversed number serves the suffix; escaped after reversing.
    return QStringLiteral("REVERSE(") + coluna + QStringLiteral(") LIKE ") +
           semCuringas(QStringLiteral("REVERSE(") + parametro + u')') + QStringLiteral(" || '%' ESCAPE '\\'");
}

QString DialetoPostgres::mesesAteHoje(const QString& coluna) const {
    const QString idade = QStringLiteral("AGE(") + dataHoraServidor() + QStringLiteral(", ") + coluna + u')';
    return QStringLiteral("(EXTRACT(YEAR FROM ") + idade + QStringLiteral(") * 12 + EXTRACT(MONTH FROM ") +
           idade + QStringLiteral("))");
}

QString DialetoPostgres::resumo(const QStringList& expressoes) const {
    // CONCAT takes a null as an empty text; the first 32 bits of the MD5, unsigned.
    return QStringLiteral("CAST(CAST('x' || SUBSTR(MD5(CONCAT(") +
           expressoes.join(QStringLiteral(", '|', ")) + QStringLiteral(")), 1, 8) AS BIT(32)) AS BIGINT)");
}

QString DialetoPostgres::numeroComZeros(const QString& expressao, int largura) const {
    return comZerosAte(QStringLiteral("CAST(%1 AS VARCHAR)").arg(expressao), largura);
}

// D and G follow the session (a full stop and a comma here), so the characters they produce are
// swapped; the literal "." and "," of a format model print as themselves on both servers, and a model
// holds either D or "." as its decimal point.
QString DialetoPostgres::numeroFormatado(const QString& coluna, const QString& formato) const {
    bool usaD = false;
    bool usaG = false;
    bool entreAspas = false;
    for (const QChar c : formato) {
        if (c == u'"')
            entreAspas = !entreAspas;
        else if (!entreAspas && (c == u'D' || c == u'd'))
            usaD = true;
        else if (!entreAspas && (c == u'G' || c == u'g'))
            usaG = true;
    }
    const QString toChar =
        QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") + literalSql(formato) + u')';
    if (usaD && usaG)
        return QStringLiteral("TRANSLATE(") + toChar + QStringLiteral(", '.,', ',.')");
    if (usaD)
        return QStringLiteral("TRANSLATE(") + toChar + QStringLiteral(", '.', ',')");
    if (usaG)
        return QStringLiteral("TRANSLATE(") + toChar + QStringLiteral(", ',', '.')");
    return toChar;
}

QString DialetoPostgres::selecaoNumerosDaLista(const QString& colunasAntes, const QString& lista) const {
    return QStringLiteral("SELECT ") + colunasAntes +
           QStringLiteral("CAST(N AS NUMERIC) FROM UNNEST(STRING_TO_ARRAY(") + lista +
           QStringLiteral(", ',')) N");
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

namespace {
[[noreturn]] void soPostgres() {
    throw Erro(QStringLiteral("Operação de administração disponível apenas no PostgreSQL"));
}

PGconn* sessaoPostgres(const QSqlDatabase& db) {
    PGconn* const conexao = conexaoLibpq(db);
    if (!conexao || PQstatus(conexao) != CONNECTION_OK)
        throw ErroBanco(QStringLiteral("conexão sem sessão PostgreSQL"));
    return conexao;
}

// What libpq hands out is freed by libpq.
struct LiberaLibpq {
    void operator()(void* p) const { PQfreemem(p); }
};
using TextoLibpq = std::unique_ptr<char, LiberaLibpq>;

QString textoLibpq(PGconn* conexao, char* texto) {
    const TextoLibpq dono(texto);
    if (!dono)
        throw ErroBanco(QString::fromUtf8(PQerrorMessage(conexao)).trimmed());
    return QString::fromUtf8(dono.get());
}
} // namespace

void DialetoOracle::executarTexto(const QSqlDatabase&, const QString&) const {
    soPostgres();
}
void DialetoOracle::executarProcedimento(const QSqlDatabase& db, const QString& nomeOracle,
                                         const QStringList& valores) const {
    QStringList marcas;
    for (qsizetype i = 0; i < valores.size(); ++i)
        marcas << QStringLiteral(":p%1").arg(i);
    QSqlQuery q(db);
    if (!q.prepare(bloco(nomeOracle, marcas.join(u','))))
        throw ErroBanco(q.lastError().databaseText().trimmed());
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.bindValue(marcas[i], valores[i]);
    if (!q.exec())
        throw ErroBanco(q.lastError().databaseText().trimmed());
}
QString DialetoOracle::identificadorCitado(const QSqlDatabase&, const QString&) const {
    soPostgres();
}
QString DialetoOracle::literalCitado(const QSqlDatabase&, const QString&) const {
    soPostgres();
}
QString DialetoOracle::senhaCifrada(const QSqlDatabase&, const QString&, const QString&) const {
    soPostgres();
}
bool DialetoOracle::conexaoPedeSenha(const QSqlDatabase&) const {
    return false;
}
// Oracle's network encryption is the client's sqlnet settings, which this program does not read.
Dialeto::Criptografia DialetoOracle::conexaoCriptografada(const QSqlDatabase&) const {
    return Criptografia::desconhecida;
}

void DialetoPostgres::executarTexto(const QSqlDatabase& db, const QString& texto) const {
    PGconn* const conexao = sessaoPostgres(db);
    const std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conexao, texto.toUtf8().constData()),
                                                          &PQclear);
    const ExecStatusType situacao = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (situacao != PGRES_COMMAND_OK && situacao != PGRES_TUPLES_OK && situacao != PGRES_EMPTY_QUERY)
        throw ErroBanco(
            QString::fromUtf8(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conexao)).trimmed());
}

void DialetoPostgres::executarProcedimento(const QSqlDatabase& db, const QString& nomeOracle,
                                           const QStringList& valores) const {
    PGconn* const conexao = sessaoPostgres(db);
    QStringList marcas;
    QList<QByteArray> textos;
    std::vector<const char*> ponteiros;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        marcas << QStringLiteral("$%1").arg(i + 1);
        textos << valores[i].toUtf8();
    }
    for (const QByteArray& texto : textos)
        ponteiros.push_back(texto.constData());
    const QByteArray comando =
        (QStringLiteral("CALL ") + rotina(nomeOracle) + u'(' + marcas.join(u',') + u')').toUtf8();
    const std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexecParams(conexao, comando.constData(),
                                                                       int(ponteiros.size()), nullptr,
                                                                       ponteiros.data(), nullptr, nullptr, 0),
                                                          &PQclear);
    const ExecStatusType situacao = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (situacao != PGRES_COMMAND_OK && situacao != PGRES_TUPLES_OK)
        throw ErroBanco(
            QString::fromUtf8(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conexao)).trimmed());
}

QString DialetoPostgres::identificadorCitado(const QSqlDatabase& db, const QString& nome) const {
    PGconn* const conexao = sessaoPostgres(db);
    const QByteArray t = nome.toUtf8();
    return textoLibpq(conexao, PQescapeIdentifier(conexao, t.constData(), size_t(t.size())));
}

QString DialetoPostgres::literalCitado(const QSqlDatabase& db, const QString& texto) const {
    PGconn* const conexao = sessaoPostgres(db);
    const QByteArray t = texto.toUtf8();
    return textoLibpq(conexao, PQescapeLiteral(conexao, t.constData(), size_t(t.size())));
}

QString DialetoPostgres::senhaCifrada(const QSqlDatabase& db, const QString& login,
                                      const QString& senha) const {
    PGconn* const conexao = sessaoPostgres(db);
    return textoLibpq(conexao, PQencryptPasswordConn(conexao, senha.toUtf8().constData(),
                                                     login.toUtf8().constData(), "scram-sha-256"));
}

// The Qt driver lets go of libpq's connection when it fails to open: the same connection string,
// built as the driver builds it, is tried once more by libpq itself, without a password, to ask it why.
bool DialetoPostgres::conexaoPedeSenha(const QSqlDatabase& db) const {
    const auto citado = [](QString v) {
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        return u'\'' + v + u'\'';
    };
    QStringList partes;
    if (!db.hostName().isEmpty())
        partes << QStringLiteral("host=") + citado(db.hostName());
    if (!db.databaseName().isEmpty())
        partes << QStringLiteral("dbname=") + citado(db.databaseName());
    if (!db.userName().isEmpty())
        partes << QStringLiteral("user=") + citado(db.userName());
    if (db.port() != -1)
        partes << QStringLiteral("port=") + citado(QString::number(db.port()));
    // The driver's options, "name=value" separated by ';', as it passes them on.
    if (!db.connectOptions().isEmpty())
        partes << QString(db.connectOptions()).replace(u';', u' ');
    const std::unique_ptr<PGconn, decltype(&PQfinish)> tentativa(
        PQconnectdb(partes.join(u' ').toUtf8().constData()), &PQfinish);
    return tentativa && PQstatus(tentativa.get()) == CONNECTION_BAD &&
           PQconnectionNeedsPassword(tentativa.get()) == 1;
}

// Asked of libpq, not of pg_stat_ssl: once the station's role is enabled, the view hides the
// session's own row (its client port is shown only to the login's role).
Dialeto::Criptografia DialetoPostgres::conexaoCriptografada(const QSqlDatabase& db) const {
    PGconn* const conexao = sessaoPostgres(db);
    if (PQsslInUse(conexao))
        return Criptografia::criptografada;
    // A socket's "host" is its folder.
    const char* const host = PQhost(conexao);
    return host && (host[0] == '/' || host[0] == '@') ? Criptografia::soqueteLocal
                                                      : Criptografia::semCriptografia;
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

QString DialetoOracle::limiteEspera() const {
    throw Erro(QStringLiteral("Limite de espera da sessão disponível apenas no PostgreSQL"));
}

// ORA-01013: the call was cancelled (what the client's call time-out does); ORA-00054 and ORA-30006:
// a lock was not had within the wait.
bool DialetoOracle::esperaEsgotada(const QString& codigoErro) const {
    return codigoErro == QStringLiteral("1013") || codigoErro == QStringLiteral("54") ||
           codigoErro == QStringLiteral("30006");
}

// Bound values, so the limit is never written into the text; not local to a transaction, so it
// holds for the whole session.
QString DialetoPostgres::limiteEspera() const {
    return QStringLiteral("SELECT set_config('statement_timeout', :milissegundos, false), "
                          "set_config('lock_timeout', :milissegundos, false)");
}

// query_canceled (statement_timeout) and lock_not_available (lock_timeout).
bool DialetoPostgres::esperaEsgotada(const QString& codigoErro) const {
    return codigoErro == QStringLiteral("57014") || codigoErro == QStringLiteral("55P03");
}

} // namespace korim
