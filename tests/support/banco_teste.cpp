/*
 * Gives each test its own PostgreSQL database, copied from a template in the cluster that
 * Cluster::atual locates. The BancoTeste constructor makes the copy through a short-lived
 * connection to the postgres database, then keeps a superuser connection to the copy open under
 * the name in conexaoAdmin_. admin and adminValor look that connection up by name, while conectar
 * opens a separate one with the test login. Batches pass through comandos and executar, which turn
 * a failing statement into an exception. The destructor closes the admin connection before
 * dropping the copy.
 */
#include "tests/support/banco_teste.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <stdexcept>

namespace korim::teste {

namespace {
// Numbers the databases made by this process; atomic, so two threads cannot draw the same number.
QAtomicInt contador;

// Registers the connection under nomeConexao in Qt's global list. The caller must later drop its
// QSqlDatabase handles and call removeDatabase with the same name.
QSqlDatabase abrirAdmin(const QString& nomeConexao, const QString& banco) {
    const Cluster& c = Cluster::atual();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    db.setHostName(c.socket);
    db.setPort(c.porta);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        throw std::runtime_error("admin connection: " + db.lastError().text().toStdString());
    return db;
}

// Splits a batch at the semicolons outside quotes, identifiers, comments and dollar-quoted bodies: sent as
// one text, the driver reports only the first statement's outcome and a later failure goes unseen.
QStringList comandos(const QString& sql) {
    // At most one of aspas and dolar is set at a time: aspas holds the quote that closes the
    // current string or identifier, dolar the whole tag that closes a dollar-quoted body. With
    // both empty, a semicolon ends a statement. For example, SELECT ';'; SELECT 2 gives two
    // entries, since the first semicolon is met while aspas is set.
    QStringList lista;
    QString atual;
    QChar aspas;
    QString dolar;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!dolar.isEmpty()) {
            if (sql.mid(i, dolar.size()) == dolar) {
                atual += dolar;
                // Stops on the tag's last character, because the loop's own ++i then moves past
                // it.
                i += dolar.size() - 1;
                dolar.clear();
            } else {
                atual += c;
            }
            continue;
        }
        if (!aspas.isNull()) {
            atual += c;
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // string and the third opens it again at once, with no character between them that
            // could split.
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'-' && sql.mid(i, 2) == QStringLiteral("--")) {
            const qsizetype fim = sql.indexOf(u'\n', i);
            // An unclosed comment runs to the end of the text. The newline itself is left for the
            // next turn of the loop.
            const qsizetype ate = fim < 0 ? sql.size() : fim;
            atual += sql.mid(i, ate - i);
            i = ate - 1;
            continue;
        }
        if (c == u'/' && sql.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype ate = fim < 0 ? sql.size() : fim + 2;
            atual += sql.mid(i, ate - i);
            i = ate - 1;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspas = c;
        } else if (c == u'$') {
            const qsizetype fim = sql.indexOf(u'$', i + 1);
            // A lone $ with no partner leaves marca empty, which the pattern rejects, so it is
            // copied as an ordinary character. $$ and $corpo$ open a body; $1$ does not, as digits
            // are not accepted.
            const QString marca = fim > i ? sql.mid(i, fim - i + 1) : QString();
            static const QRegularExpression valida(QStringLiteral("^\\$[A-Za-z_]*\\$$"));
            if (valida.match(marca).hasMatch()) {
                dolar = marca;
                atual += marca;
                i = fim;
                continue;
            }
        } else if (c == u';') {
            // Drops blank pieces, such as the one between two semicolons in a row.
            if (!atual.trimmed().isEmpty())
                lista << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.trimmed().isEmpty())
        lista << atual;
    return lista;
}

// The batch stays all-or-nothing, as one text would be.
void executar(QSqlDatabase db, const QString& sql) {
    const QStringList lista = comandos(sql);
    // A single statement runs outside a transaction because PostgreSQL refuses CREATE DATABASE and
    // DROP DATABASE inside one; the constructor and destructor below depend on this.
    const bool emLote = lista.size() > 1 && db.transaction();
    for (const QString& comando : lista) {
        QSqlQuery q(db);
        if (!q.exec(comando)) {
            // The error text is copied before the rollback, which is a further command on the same
            // connection.
            const std::string erro = q.lastError().text().toStdString();
            if (emLote)
                db.rollback();
            throw std::runtime_error("admin statement failed: " + erro + "\n" + comando.toStdString());
        }
    }
    if (emLote && !db.commit())
        throw std::runtime_error("admin commit failed: " + db.lastError().text().toStdString());
}
} // namespace

const Cluster& Cluster::atual() {
    // Read once and shared by later callers. If the lambda throws, the static stays uninitialised
    // and the next call tries again.
    static const Cluster c = [] {
        Cluster r;
        const QString dir = QString::fromLocal8Bit(qgetenv("KORIM_TEST_CLUSTER").isEmpty()
                                                       ? QByteArray(KORIM_TEST_CLUSTER_DIR)
                                                       : qgetenv("KORIM_TEST_CLUSTER"));
        QFile porta(dir + QStringLiteral("/port"));
        QFile socket(dir + QStringLiteral("/socket"));
        if (!porta.open(QIODevice::ReadOnly) || !socket.open(QIODevice::ReadOnly))
            throw std::runtime_error("test cluster not started (run the tests through ctest): " +
                                     dir.toStdString());
        // The files may end in a newline, so "5433\n" has to be trimmed before it becomes 5433.
        r.porta = QString::fromLatin1(porta.readAll()).trimmed().toInt();
        r.socket = QString::fromLocal8Bit(socket.readAll()).trimmed();
        return r;
    }();
    return c;
}

QString usuarioTeste() {
    const QByteArray u = qgetenv("KORIM_DB_USER");
    return u.isEmpty() ? QStringLiteral("korim_app") : QString::fromUtf8(u);
}

QString senhaTeste() {
    const QByteArray s = qgetenv("KORIM_DB_PASSWORD");
    return s.isEmpty() ? QStringLiteral("korim-demo") : QString::fromUtf8(s);
}

// The process id keeps test programs running side by side apart, and the counter separates
// databases within one: process 812 makes t_812_0, then t_812_1.
BancoTeste::BancoTeste()
    : nome_(QStringLiteral("t_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(contador.fetchAndAddOrdered(1))) {
    conexaoAdmin_ = QStringLiteral("admin-") + nome_;
    {
        // Works from the postgres database since a session cannot drop the one it is connected to.
        // The block ends the handle's life before removeDatabase, which would otherwise find the
        // connection still in use.
        QSqlDatabase postgres =
            abrirAdmin(conexaoAdmin_ + QStringLiteral("-root"), QStringLiteral("postgres"));
        executar(postgres, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome_));
        executar(postgres, QStringLiteral("CREATE DATABASE %1 TEMPLATE korim_template").arg(nome_));
        postgres.close();
    }
    QSqlDatabase::removeDatabase(conexaoAdmin_ + QStringLiteral("-root"));
    // The returned handle is not needed: the connection stays registered under its name.
    abrirAdmin(conexaoAdmin_, nome_);
}

BancoTeste::~BancoTeste() {
    QSqlDatabase::database(conexaoAdmin_, false).close();
    QSqlDatabase::removeDatabase(conexaoAdmin_);
    try {
        {
            QSqlDatabase postgres =
                abrirAdmin(conexaoAdmin_ + QStringLiteral("-root"), QStringLiteral("postgres"));
            // FORCE ends sessions still open on the copy, which would otherwise make the drop
            // fail.
            executar(postgres, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
            postgres.close();
        }
        QSqlDatabase::removeDatabase(conexaoAdmin_ + QStringLiteral("-root"));
    } catch (const std::exception&) {
        // A leftover copy only costs disk space in the private cluster; the next run drops the cluster's
        // databases.
    }
}

QString BancoTeste::textoConfiguracao(const QString& empresa) const {
    const Cluster& c = Cluster::atual();
    // Produces, for example, SERVER NAME=/tmp/pg:5433/t_812_0 as the first line;
    // PonteTcp::configuracaoPorAqui relies on this host:port/database shape. The last four values
    // go in with one arg call, so a percent mark inside the password is not taken for a
    // placeholder.
    return QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\nDEFAULT COMPANY=%6\nDRIVER "
                          "NAME=PostgreSQL\n")
        .arg(c.socket)
        .arg(c.porta)
        .arg(nome_, usuarioTeste(), senhaTeste(), empresa);
}

ConfiguracaoConexao BancoTeste::configuracao(const QString& empresa) const {
    return ConfiguracaoConexao::interpretar(textoConfiguracao(empresa));
}

std::unique_ptr<TGlobal_Library> BancoTeste::conectar(const QString& empresa) const {
    auto db = std::make_unique<TGlobal_Library>();
    db->configurar(configuracao(empresa));
    db->abrir();
    return db;
}

void BancoTeste::admin(const QString& sql) const {
    executar(QSqlDatabase::database(conexaoAdmin_, false), sql);
}

// Returns the first column of the first row, or an invalid QVariant when there is no row. The
// precision policy makes numeric columns arrive as doubles.
QVariant BancoTeste::adminValor(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(conexaoAdmin_, false));
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(sql))
        throw std::runtime_error("admin query failed: " + q.lastError().text().toStdString());
    return q.next() ? q.value(0) : QVariant();
}

void carregaDemo(const BancoTeste& banco) {
    const QDir pasta(QStringLiteral(KORIM_SOURCE_DIR "/sql/demo"));
    // Name order matters where a later file needs rows from an earlier one. Each file is its own
    // batch, so a failure undoes that file but not those before it.
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty())
        throw std::runtime_error("no demo data under sql/demo");
    for (const QString& nome : arquivos) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + nome.toStdString());
        // Comment lines are prose (quotes and semicolons included), not statements.
        QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
        linhas.removeIf([](const QString& l) { return l.trimmed().startsWith(QStringLiteral("--")); });
        banco.admin(linhas.join(u'\n'));
    }
}

} // namespace korim::teste
