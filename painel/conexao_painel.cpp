#include "painel/conexao_painel.h"

#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/opcoes_conexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korim::painel {

namespace {
QString textoErro(const QSqlError& e) {
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}

void executar(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql))
        throw ErroBanco(textoErro(q.lastError()));
}

// Every right that lets a login change what the line records, or what runs when it does: the rows
// of a table or view (INSERT, UPDATE, DELETE, TRUNCATE), the same on single columns, a trigger on a
// table (TRIGGER), a foreign key that can hold back the line's deletes (REFERENCES), a sequence's
// next value (USAGE, UPDATE), a table, a schema or a routine owned (an owner may drop, alter and
// grant; a routine's body runs in the line's triggers and sessions), and a superuser's or role
// creator's attributes. Held by the login or by any role it is a member of, whether inherited or
// only reachable by SET ROLE. Each right is told by the role that holds it rather than by the roles
// that inherit it. CREATE on a schema is not counted: it adds objects but changes none that the line
// has.
const QString kDireitosDeEscrita = QStringLiteral(
    "WITH papeis AS (\n"
    "  SELECT oid, rolname, rolsuper, rolcreaterole FROM pg_catalog.pg_roles\n"
    "   WHERE pg_catalog.pg_has_role(SESSION_USER, oid, 'MEMBER')),\n"
    "esquemas AS (\n"
    "  SELECT oid, nspname, nspowner FROM pg_catalog.pg_namespace\n"
    "   WHERE nspname NOT IN ('pg_catalog', 'information_schema')\n"
    "     AND nspname NOT LIKE 'pg\\_toast%' AND nspname NOT LIKE 'pg\\_temp\\_%'),\n"
    "relacoes AS (\n"
    "  SELECT c.oid, c.relkind, c.relowner, format('%I.%I', n.nspname, c.relname) AS nome\n"
    "    FROM pg_catalog.pg_class c JOIN esquemas n ON n.oid = c.relnamespace\n"
    "   WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')),\n"
    "alheias AS (SELECT * FROM relacoes WHERE relowner NOT IN (SELECT oid FROM papeis)),\n"
    "direitos AS (\n"
    "  SELECT r.nome AS objeto, d.direito, p.oid AS papel\n"
    "    FROM alheias r CROSS JOIN papeis p\n"
    "   CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) "
    "d(direito)\n"
    "   WHERE r.relkind <> 'S' AND pg_catalog.has_table_privilege(p.oid, r.oid, d.direito)\n"
    "  UNION ALL\n"
    "  SELECT r.nome || '.' || quote_ident(a.attname), d.direito, p.oid\n"
    "    FROM alheias r\n"
    "    JOIN pg_catalog.pg_attribute a ON a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped\n"
    "   CROSS JOIN papeis p CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE', 'REFERENCES']) d(direito)\n"
    "   WHERE r.relkind <> 'S' AND NOT pg_catalog.has_table_privilege(p.oid, r.oid, d.direito)\n"
    "     AND pg_catalog.has_column_privilege(p.oid, r.oid, a.attnum, d.direito)\n"
    "  UNION ALL\n"
    "  SELECT r.nome, d.direito, p.oid\n"
    "    FROM alheias r CROSS JOIN papeis p CROSS JOIN unnest(ARRAY['USAGE', 'UPDATE']) d(direito)\n"
    "   WHERE r.relkind = 'S' AND pg_catalog.has_sequence_privilege(p.oid, r.oid, d.direito)\n"
    "  UNION ALL\n"
    "  SELECT r.nome, 'dono', r.relowner FROM relacoes r JOIN papeis p ON p.oid = r.relowner\n"
    "  UNION ALL\n"
    "  SELECT 'esquema ' || quote_ident(n.nspname), 'dono', n.nspowner\n"
    "    FROM esquemas n JOIN papeis p ON p.oid = n.nspowner\n"
    "  UNION ALL\n"
    "  SELECT format('rotina %I.%I', n.nspname, f.proname), 'dono', f.proowner\n"
    "    FROM pg_catalog.pg_proc f JOIN esquemas n ON n.oid = f.pronamespace\n"
    "    JOIN papeis p ON p.oid = f.proowner\n"
    "  UNION ALL\n"
    "  SELECT 'papel ' || quote_ident(rolname), 'SUPERUSER', oid FROM papeis WHERE rolsuper\n"
    "  UNION ALL\n"
    "  SELECT 'papel ' || quote_ident(rolname), 'CREATEROLE', oid FROM papeis WHERE rolcreaterole)\n"
    "SELECT d.objeto, p.rolname = SESSION_USER AS proprio, p.rolname,\n"
    "       string_agg(d.direito, ', ' ORDER BY d.direito) AS direitos\n"
    "  FROM direitos d JOIN papeis p ON p.oid = d.papel\n"
    " WHERE NOT EXISTS (SELECT 1 FROM direitos o\n"
    "                    WHERE o.objeto = d.objeto AND o.direito = d.direito AND o.papel <> d.papel\n"
    "                      AND pg_catalog.pg_has_role(d.papel, o.papel, 'USAGE'))\n"
    " GROUP BY d.objeto, p.rolname\n"
    " ORDER BY d.objeto, p.rolname");

// Enough of them to be found and fixed; the rest are counted.
constexpr int kDireitosMostrados = 6;

// Raises korim::Erro when the login may change anything, or may not read a table the panel reads.
void conferirDireitos(const QSqlDatabase& db, const QString& login) {
    QSqlQuery q(db);
    executar(q, kDireitosDeEscrita);
    QStringList alteraveis;
    int total = 0;
    while (q.next()) {
        if (++total > kDireitosMostrados)
            continue;
        QString item = q.value(0).toString() + QStringLiteral(" (") + q.value(3).toString();
        if (!q.value(1).toBool())
            item += QStringLiteral(" pelo papel ") + q.value(2).toString();
        alteraveis << item + u')';
    }
    if (total > kDireitosMostrados)
        alteraveis << QStringLiteral("e mais %1").arg(total - kDireitosMostrados);
    if (!alteraveis.isEmpty())
        throw Erro(QStringLiteral("O login %1 pode alterar %2: o painel só aceita um login somente leitura "
                                  "(CREATE ROLE ... LOGIN IN ROLE korim_leitura, sem outros direitos)")
                       .arg(login, alteraveis.join(QStringLiteral("; "))));

    // The names are this program's own constants, not outside input.
    QStringList nomes;
    for (const QString& t : tabelasLidasPeloPainel())
        nomes << u'\'' + t + u'\'';
    executar(q, QStringLiteral("SELECT t FROM unnest(ARRAY[%1]) t WHERE NOT has_table_privilege(t, 'SELECT')")
                    .arg(nomes.join(QStringLiteral(", "))));
    QStringList ilegiveis;
    while (q.next())
        ilegiveis << q.value(0).toString();
    if (!ilegiveis.isEmpty())
        throw Erro(QStringLiteral("O login %1 não pode ler %2: conceda-lhe o papel korim_leitura")
                       .arg(login, ilegiveis.join(QStringLiteral(", "))));
}
} // namespace

const Dialeto* ConexaoPainel::dialeto() {
    static const auto d = Dialeto::paraDriver(QStringLiteral("QPSQL"));
    return d.get();
}

QStringList tabelasLidasPeloPainel() {
    return {QStringLiteral("korim_pec.lote_abate"),
            QStringLiteral("korim_pec.lote_abate_curral"),
            QStringLiteral("korim_pec.item_recebimento_gado"),
            QStringLiteral("korim_pec.recebimento_gado"),
            QStringLiteral("korim_pec.registro_abate"),
            QStringLiteral("korim_pec.historico_anomalia"),
            QStringLiteral("korim_pec.motivo_desclassificacao"),
            QStringLiteral("korim_mat.integracao_log_ecotrace")};
}

ConexaoPainel::ConexaoPainel(const ConfiguracaoConexao& configuracao, int esperaMaximaMs)
    : configuracao_(configuracao), esperaMaximaMs_(esperaMaximaMs),
      nome_(QStringLiteral("korim-painel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    registrarReabertura(
        nome_, [this] { abrir(); }, [this] { return perdida(); });
    try {
        abrir();
    } catch (...) {
        removerReabertura(nome_);
        QSqlDatabase::removeDatabase(nome_);
        throw;
    }
}

ConexaoPainel::~ConexaoPainel() {
    removerReabertura(nome_);
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::database(nome_, false).close();
    QSqlDatabase::removeDatabase(nome_);
}

QSqlDatabase ConexaoPainel::db() const {
    return QSqlDatabase::database(nome_, false);
}

bool ConexaoPainel::perdida() const {
    return !QSqlDatabase::contains(nome_) || dialeto()->sessaoPerdida(QSqlDatabase::database(nome_, false));
}

void ConexaoPainel::abrir() {
    QSqlDatabase db = QSqlDatabase::contains(nome_)
                          ? QSqlDatabase::database(nome_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco QPSQL não disponível"));
    // Any of the listed hosts will do: the panel only reads, a standby as well as the primary.
    configurarConexaoPostgres(db, configuracao_, PedidoSessao{QStringLiteral("korim-painel"), false});
    if (jaAberta_) {
        // The statements of the lost session go while no session is there to be hurt by it.
        db.close();
        liberarConsultas(nome_);
    }
    if (!db.open()) {
        const QString texto = mensagemFalhaConexao(db.lastError(), configuracao_);
        if (jaAberta_) {
            qWarning("Conexão do painel com o banco de dados não reaberta: %s", qUtf8Printable(texto));
            throw ErroConexao(texto);
        }
        throw ErroBanco(texto);
    }
    try {
        QSqlQuery q(db);
        // Every transaction of the session is read-only: nothing the panel runs can write. A
        // snapshot's statements run in one transaction and see one moment of the database.
        executar(q, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        executar(
            q, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        // A table locked by another session (a long maintenance, a stuck transaction) makes a snapshot
        // fail in time instead of holding every page that waits for it.
        if (!q.prepare(dialeto()->limiteEspera()))
            throw ErroBanco(textoErro(q.lastError()));
        q.bindValue(QStringLiteral(":milissegundos"), QString::number(esperaMaximaMs_));
        if (!q.exec())
            throw ErroBanco(textoErro(q.lastError()));
        conferirDireitos(db, configuracao_.userName);
    } catch (...) {
        db.close();
        throw;
    }
    if (jaAberta_)
        qInfo("Conexão do painel com o banco de dados reaberta depois de perdida");
    jaAberta_ = true;
    novaGeracaoConexao(nome_);
}

} // namespace korim::painel
