/*
 * Runs a private cupsd under a temporary folder, with a queue whose backend appends the received
 * bytes to a file, so tests can read what was printed. The constructor writes the configuration,
 * starts the scheduler, points CUPS_SERVER at its socket and adds the queue as default; a failure
 * it detects is kept as text in problema_. After printing, recebido waits for the jobs to finish
 * before it reads. limpar and restaurar bring the file and the queue back between uses, and the
 * destructor stops the scheduler.
 */
#include "tests/labels/fila_cups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cups/cups.h>
#include <memory>

namespace korim::teste {

namespace {

bool gravar(const QString& caminho, const QString& texto, QFile::Permissions permissoes = {}) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
        return false;
    f.close();
    // Empty permissions mean the file keeps the mode it was created with.
    return permissoes == QFile::Permissions{} || f.setPermissions(permissoes);
}

// The backend of the queue: appends the job's bytes to the file its device address names. Owned by
// root and closed to others, so the scheduler runs it as root.
const char* const backend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct arquivo "Unknown" "Arquivo"'; exit 0; }
destino=${DEVICE_URI#arquivo:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >>"$destino"
)";

struct FechaConexao {
    void operator()(http_t* http) const { httpClose(http); }
};

} // namespace

FilaCupsPrivada::FilaCupsPrivada() : pasta_(QDir::tempPath() + QStringLiteral("/korim-cups-XXXXXX")) {
    if (!pasta_.isValid()) {
        problema_ = QStringLiteral("no temporary folder");
        return;
    }
    // The scheduler's own user must reach the spool folders under this one.
    QFile::setPermissions(pasta_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
    QDir raiz(pasta_.path());
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "bin/backend"})
        raiz.mkpath(QString::fromLatin1(sub));
    // ServerBin points at this bin folder, so the scheduler looks here for its helper programs as
    // well as its backends. The link supplies the system's helpers, while bin/backend holds the
    // script above.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), caminho(QStringLiteral("bin/daemon")));
    // The script's file name, arquivo, is the scheme of the queue's device address: CUPS picks the
    // backend by the part before the colon. The chain stops at the first file that cannot be
    // written.
    const bool escrito =
        gravar(caminho(QStringLiteral("bin/backend/arquivo")), QString::fromUtf8(backend),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        gravar(caminho(QStringLiteral("conf/cups-files.conf")),
               QStringLiteral(
                   "ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                   "StateDir %1/state\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                   "DocumentRoot /usr/share/cups/doc-root\nErrorLog %1/log/error_log\n"
                   "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nUser lp\nGroup lp\n"
                   "SystemGroup root\n")
                   .arg(pasta_.path())) &&
        gravar(caminho(QStringLiteral("conf/cupsd.conf")),
               QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                              "DefaultShared No\nPreserveJobHistory No\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                              "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                   .arg(pasta_.path()));
    if (!escrito) {
        problema_ = QStringLiteral("could not write the scheduler's files in ") + pasta_.path();
        return;
    }

    // -f keeps cupsd in the foreground, so that escalonador_ remains the process to watch and stop
    // instead of a parent that has already exited.
    escalonador_.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    escalonador_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                               caminho(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                               caminho(QStringLiteral("conf/cups-files.conf"))});
    escalonador_.setStandardOutputFile(caminho(QStringLiteral("log/saida")));
    escalonador_.setStandardErrorFile(caminho(QStringLiteral("log/saida")));
    escalonador_.start();
    if (!escalonador_.waitForStarted(10000)) {
        problema_ = QStringLiteral("cupsd did not start: ") + escalonador_.errorString();
        return;
    }

    servidorAntes_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(caminho(QStringLiteral("cups.sock"))));
    // Only the scheduler's default counts, not a user's choice.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    // The CUPS library remembers the server it was given. Passing null drops that choice, so the
    // new CUPS_SERVER takes effect in this process.
    cupsSetServer(nullptr);

    QElapsedTimer relogio;
    relogio.start();
    // A started process is not yet a listening one. The loop ends when the socket appears, when
    // cupsd exits or after 10 seconds, and the state check after it singles out the exit.
    while (!QFile::exists(caminho(QStringLiteral("cups.sock"))) &&
           escalonador_.state() == QProcess::Running && relogio.elapsed() < 10000)
        QThread::msleep(10);
    if (escalonador_.state() != QProcess::Running) {
        QFile log(caminho(QStringLiteral("log/saida")));
        log.open(QIODevice::ReadOnly);
        problema_ = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(log.readAll());
        return;
    }
    // Placed after -p, -E enables the queue and makes it accept jobs. The path after arquivo: is
    // the file the backend script appends to.
    problema_ =
        administrar(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), fila, QStringLiteral("-v"),
                     QStringLiteral("arquivo:") + caminho(QStringLiteral("recebido")), QStringLiteral("-E")});
    if (problema_.isEmpty())
        problema_ = administrar(QStringLiteral("lpadmin"), {QStringLiteral("-d"), fila});
}

FilaCupsPrivada::~FilaCupsPrivada() {
    if (escalonador_.state() != QProcess::NotRunning) {
        escalonador_.terminate();
        if (!escalonador_.waitForFinished(10000)) {
            escalonador_.kill();
            escalonador_.waitForFinished(5000);
        }
    }
    if (servidorAntes_.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", servidorAntes_);
    cupsSetServer(nullptr);
}

// Returns empty text on success and a description otherwise, so the constructor can assign the
// result straight to problema_.
QString FilaCupsPrivada::administrar(const QString& programa, const QStringList& argumentos) const {
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("CUPS_SERVER"), caminho(QStringLiteral("cups.sock")));
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    // waitForFinished also returns false when the program could not be started, so both cases give
    // this text.
    if (!p.waitForFinished(30000))
        return programa + QStringLiteral(" did not finish");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    return programa + u' ' + argumentos.join(u' ') + QStringLiteral(": ") +
           (saida.isEmpty() ? QStringLiteral("failed") : saida);
}

bool FilaCupsPrivada::esperarJobs() const {
    QElapsedTimer relogio;
    relogio.start();
    do {
        // A new connection per round, with 5 seconds to connect, so a lost one is simply replaced.
        // unique_ptr closes it and does not run the deleter on null.
        std::unique_ptr<http_t, FechaConexao> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                                HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr));
        if (http) {
            cups_job_t* jobs = nullptr;
            // Null and 0 ask for the jobs of every queue and every user. A failed query gives -1,
            // which is not 0, so the loop tries again rather than take it for an idle scheduler.
            const int ativos = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(ativos, jobs);
            if (ativos == 0)
                return true;
        }
        QThread::msleep(10);
    } while (relogio.elapsed() < 20000);
    return false;
}

QByteArray FilaCupsPrivada::recebido() const {
    // The marker keeps a wait that ran out apart from a queue that received nothing, which gives
    // empty bytes.
    if (!esperarJobs())
        return QByteArray("<jobs still active>");
    QFile f(caminho(QStringLiteral("recebido")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FilaCupsPrivada::limpar() const {
    // Waiting first matters because the backend appends: a job still running could write its bytes
    // after the removal and show up in the next reading.
    esperarJobs();
    QFile::remove(caminho(QStringLiteral("recebido")));
}

// Makes a second queue the default and then deletes it, which leaves the scheduler without a
// default while fila itself still exists.
void FilaCupsPrivada::semPadrao() const {
    const QString outra = QStringLiteral("Descartada");
    administrar(QStringLiteral("lpadmin"), {QStringLiteral("-p"), outra, QStringLiteral("-v"),
                                            QStringLiteral("arquivo:/dev/null"), QStringLiteral("-E")});
    administrar(QStringLiteral("lpadmin"), {QStringLiteral("-d"), outra});
    administrar(QStringLiteral("lpadmin"), {QStringLiteral("-x"), outra});
}

// Restarts a stopped queue, lets it accept jobs again and puts back the default that semPadrao
// took away.
void FilaCupsPrivada::restaurar() const {
    administrar(QStringLiteral("cupsenable"), {fila});
    administrar(QStringLiteral("cupsaccept"), {fila});
    administrar(QStringLiteral("lpadmin"), {QStringLiteral("-d"), fila});
}

} // namespace korim::teste
