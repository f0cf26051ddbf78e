/*
 * Runs the built korim-admin as a child process, with its input on a pipe or a pseudo-terminal,
 * and prepares what such a run needs: an empty database in the test cluster and a settings file
 * that points at it. Statements and single-value queries share one helper that opens a superuser
 * connection and removes it before returning, so no connection outlives its call. An atomic
 * counter keeps database and file names apart within the process. A failure to start, finish or
 * execute is thrown as std::runtime_error.
 */
#include "tests/admin/apoio_admin.h"

#include "tests/support/banco_teste.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace korim::teste {

namespace {
// Shared by database names and settings file names, so either sequence may skip numbers; only
// uniqueness within the process matters.
QAtomicInt contador;

// One short-lived superuser connection per call: the tests' own connections stay out of the way.
template <typename F> auto comConexao(const QString& banco, F&& f) {
    // Qt registers connections by name for the whole process, and adding a name twice replaces the
    // first; a new UUID avoids that.
    const QString nome = QStringLiteral("admin-teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Declared before `db` so that, on a throw, it is destroyed after it: removeDatabase() must
    // run when no QSqlDatabase or QSqlQuery still uses the connection.
    struct Remove {
        QString nome;
        ~Remove() { QSqlDatabase::removeDatabase(nome); }
    } remove{nome};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(Cluster::atual().socket);
    db.setPort(Cluster::atual().porta);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        throw std::runtime_error("superuser connection: " + db.lastError().text().toStdString());
    QSqlQuery q(db);
    auto r = f(q);
    // The query lets go of its result before the connection closes, and `db` is emptied before
    // `remove` runs at the return.
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    return r;
}
} // namespace

// Writes all of `entrada`, then closes the pipe, so a program that reads on meets the end of input
// instead of waiting for the two-minute limit.
SaidaAdmin executarAdmin(const QStringList& argumentos, const QByteArray& entrada) {
    QProcess p;
    p.start(QStringLiteral(KORIM_ADMIN), argumentos);
    if (!p.waitForStarted())
        throw std::runtime_error("korim-admin did not start");
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        throw std::runtime_error("korim-admin did not finish");
    // A crash has no exit code of its own; -1 keeps it apart from the statuses a normal exit can
    // give.
    return SaidaAdmin{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
}

// Only standard input is the terminal: the child reads its slave side while the answers are
// written to the master side. Standard output and standard error stay pipes, read as in
// executarAdmin.
SaidaAdmin executarAdminNoTerminal(const QStringList& argumentos, const QStringList& respostas,
                                   QByteArray* tela) {
    const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || ::grantpt(mestre) != 0 || ::unlockpt(mestre) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const QString terminal = QString::fromLocal8Bit(::ptsname(mestre));
    // Held open here too, to watch the terminal's echo flag as the program sets it.
    const int escravo = ::open(terminal.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // `p` is declared later and so destroyed first, which keeps the terminal open for as long as
    // the child lives, also when a step throws.
    struct Fecha {
        int a, b;
        ~Fecha() {
            ::close(a);
            ::close(b);
        }
    } fecha{mestre, escravo};
    // A failed tcgetattr() counts as echo still on, so nothing is typed then.
    const auto semEco = [escravo] {
        termios t{};
        return ::tcgetattr(escravo, &t) == 0 && !(t.c_lflag & ECHO);
    };

    QProcess p;
    p.setStandardInputFile(terminal);
    p.start(QStringLiteral(KORIM_ADMIN), argumentos);
    if (!p.waitForStarted())
        throw std::runtime_error("korim-admin did not start");
    QByteArray erro;
    for (qsizetype i = 0; i < respostas.size(); ++i) {
        // Question i+1 is on the screen and the echo is off: the program waits for the answer.
        bool pronto = false;
        // At most 500 waits of 20 ms, about ten seconds a question; the loop ends sooner if the
        // program exits.
        for (int espera = 0; espera < 500 && !pronto && p.state() == QProcess::Running; ++espera) {
            p.waitForReadyRead(20);
            erro += p.readAllStandardError();
            // The fragment matches "Senha" and "senha". For the second answer i is 1, so two
            // matches are needed and the first question, still in `erro`, is not enough.
            pronto = erro.count("enha") > i && semEco();
        }
        // The program ended or never asked: the remaining answers are dropped, and its exit status
        // is still reported below.
        if (!pronto)
            break;
        const QByteArray linha = respostas[i].toUtf8() + '\n';
        if (::write(mestre, linha.constData(), size_t(linha.size())) != linha.size())
            throw std::runtime_error("write to the pseudo-terminal failed");
    }
    if (!p.waitForFinished(120000))
        throw std::runtime_error("korim-admin did not finish");
    erro += p.readAllStandardError();
    // The slave side is still open here, so the master gives no end of file. Without O_NONBLOCK
    // the read() after the last byte would hang; with it, read() returns -1 and the loop ends.
    if (tela) {
        ::fcntl(mestre, F_SETFL, ::fcntl(mestre, F_GETFL) | O_NONBLOCK);
        char bloco[4096];
        for (ssize_t n; (n = ::read(mestre, bloco, sizeof bloco)) > 0;)
            tela->append(bloco, n);
    }
    return SaidaAdmin{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(erro)};
}

// The process id separates test programs that share the cluster, and the counter separates objects
// in one of them: process 4321 with the counter at 0 gives adm_4321_0.
BancoVazio::BancoVazio()
    : nome_(QStringLiteral("adm_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(contador.fetchAndAddOrdered(1))) {
    // Process ids come round again, so a leftover of the same name goes first. The two statements
    // are sent apart because PostgreSQL refuses CREATE DATABASE inside a transaction block, which
    // a text of several statements is.
    executarComo(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome_));
    executarComo(QStringLiteral("postgres"),
                 QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(nome_));
}

BancoVazio::~BancoVazio() {
    // An exception leaving a destructor would end the whole test program.
    try {
        executarComo(QStringLiteral("postgres"),
                     QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
    } catch (const std::exception&) {
        // A leftover only costs disk space in the private cluster, dropped with it.
    }
}

// The first argument is the database to connect to; the role is always postgres.
void executarComo(const QString& banco, const QString& sql) {
    comConexao(banco, [&sql](QSqlQuery& q) {
        if (!q.exec(sql))
            throw std::runtime_error("statement failed: " + q.lastError().text().toStdString() + "\n" +
                                     sql.toStdString());
        // comConexao keeps the callback's result in a variable, so the callback cannot return
        // void.
        return true;
    });
}

// Gives the first column of the first row. No row gives an invalid QVariant, which reads as an
// empty string, 0 or false.
QVariant valorEm(const QString& banco, const QString& sql) {
    return comConexao(banco, [&sql](QSqlQuery& q) {
        if (!q.exec(sql))
            throw std::runtime_error("query failed: " + q.lastError().text().toStdString() + "\n" +
                                     sql.toStdString());
        return q.next() ? q.value(0) : QVariant();
    });
}

// Each object becomes one line, and the lines are sorted, so the order of creation does not show.
// A routine is listed by name and argument types, without its body.
QString estruturaDe(const QString& banco) {
    return valorEm(banco, QStringLiteral(R"(
SELECT string_agg(x, E'\n' ORDER BY x) FROM (
  SELECT format('coluna %s.%s.%s %s %s %s', table_schema, table_name, column_name, data_type, is_nullable,
                column_default) AS x
    FROM information_schema.columns
   WHERE table_schema NOT IN ('pg_catalog', 'information_schema') AND table_name <> 'versao_esquema'
  UNION ALL
  SELECT format('indice %s', indexdef) FROM pg_indexes
   WHERE schemaname NOT IN ('pg_catalog') AND tablename <> 'versao_esquema'
  UNION ALL
  SELECT format('rotina %s.%s(%s)', n.nspname, p.proname, pg_get_function_identity_arguments(p.oid))
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
   WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')
  UNION ALL
  SELECT format('gatilho %s %s', tgrelid::regclass, tgname) FROM pg_trigger WHERE NOT tgisinternal
) t)"))
        .toString();
}

QString configuracaoAdmin(const QTemporaryDir& pasta, const QString& banco, const QString& usuario,
                          const QString& senha) {
    const Cluster& c = Cluster::atual();
    QString texto = QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nDRIVER NAME=PostgreSQL\n")
                        .arg(c.socket)
                        .arg(c.porta)
                        .arg(banco, usuario);
    // Null and empty differ here: an empty password that is not null still writes a PASSWORD line.
    if (!senha.isNull())
        texto += QStringLiteral("PASSWORD=%1\n").arg(senha);
    const QString caminho =
        pasta.filePath(QStringLiteral("admin-%1.conf").arg(contador.fetchAndAddOrdered(1)));
    // Its destructor flushes and closes the file on return, before the caller can pass the path to
    // the program.
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the settings file");
    f.write(texto.toUtf8());
    return caminho;
}

QString configuracaoSuperusuario(const QTemporaryDir& pasta, const QString& banco) {
    return configuracaoAdmin(pasta, banco, QStringLiteral("postgres"), QStringLiteral("confiado-no-socket"));
}

} // namespace korim::teste
