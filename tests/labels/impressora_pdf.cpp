/*
 * Makes a default CUPS printer that produces PDFs available to tests and lets them read back what
 * was printed. The constructor uses a running scheduler or starts its own, then ensures a queue
 * and a default printer, leaving the reason in `problema_` when that fails. A test notes the
 * completed job ids, prints, waits for new ids and extracts the text of a job. All of this goes
 * through command-line tools whose output is parsed.
 */
#include "tests/labels/impressora_pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace korim::teste {

namespace {

// Returns standard output followed by standard error, so messages of either kind can be searched.
// A crash is reported as -1, which no caller can mistake for success.
QString rodar(const QString& programa, const QStringList& argumentos, int* codigo = nullptr) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    if (codigo != nullptr)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

bool escalonadorAtivo() {
    int codigo = 0;
    const QString saida = rodar(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &codigo);
    return codigo == 0 && saida.contains(QStringLiteral("scheduler is running"));
}

// Takes the number after the last hyphen of the first word, so "PDF-12 ana 1024" gives 12 and a
// queue name with hyphens still works.
QList<int> idsDe(const QString& saida) {
    QList<int> ids;
    static const QRegularExpression linha(QStringLiteral("^\\S+-(\\d+)\\s"),
                                          QRegularExpression::MultilineOption);
    auto it = linha.globalMatch(saida);
    while (it.hasNext())
        ids.append(it.next().captured(1).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

ImpressoraPdf::ImpressoraPdf() {
    if (!escalonadorAtivo()) {
        escalonador_ = std::make_unique<QProcess>();
        escalonador_->setStandardOutputFile(QProcess::nullDevice());
        escalonador_->setStandardErrorFile(QProcess::nullDevice());
        // With `-f` the scheduler stays in the foreground, so this process object is the scheduler
        // itself and the destructor can stop it.
        escalonador_->start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f")});
        if (!escalonador_->waitForStarted(10000)) {
            problema_ = QStringLiteral("cupsd did not start: ") + escalonador_->errorString();
            escalonador_.reset();
            return;
        }
        QElapsedTimer t;
        t.start();
        // A started process may not be answering yet, so it is polled for up to ten seconds.
        while (!escalonadorAtivo() && t.elapsed() < 10000)
            QThread::msleep(20);
        if (!escalonadorAtivo()) {
            problema_ = QStringLiteral("cupsd started but does not answer");
            return;
        }
    }
    int codigo = 0;
    rodar(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("PDF")}, &codigo);
    if (codigo != 0)
        rodar(QStringLiteral("lpadmin"),
              {QStringLiteral("-p"), QStringLiteral("PDF"), QStringLiteral("-v"),
               QStringLiteral("cups-pdf:/"), QStringLiteral("-E"), QStringLiteral("-m"),
               QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
    if (!rodar(QStringLiteral("lpstat"), {QStringLiteral("-d")}).contains(QStringLiteral("destination:")))
        rodar(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("PDF")});
    // Asked again because the results of the `lpadmin` calls are not checked.
    if (!rodar(QStringLiteral("lpstat"), {QStringLiteral("-d")}).contains(QStringLiteral("destination:")))
        problema_ = QStringLiteral("no default printer");
}

ImpressoraPdf::~ImpressoraPdf() {
    // Null when the scheduler was already running, which is then left alone.
    if (escalonador_) {
        escalonador_->terminate();
        if (!escalonador_->waitForFinished(10000))
            escalonador_->kill();
        escalonador_->waitForFinished(5000);
    }
}

QList<int> ImpressoraPdf::trabalhosConcluidos() {
    return idsDe(rodar(QStringLiteral("lpstat"),
                       {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}));
}

QList<int> ImpressoraPdf::esperarNovosTrabalhos(const QList<int>& antes, int quantos) {
    QElapsedTimer t;
    t.start();
    QList<int> novos;
    do {
        // Pending jobs are read before completed ones: a job finishing in between is seen as
        // pending and causes another round, instead of being missed. On timeout the ids found so
        // far are returned, possibly fewer than `quantos`.
        const QString pendentes =
            rodar(QStringLiteral("lpstat"),
                  {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")});
        novos.clear();
        for (const int id : trabalhosConcluidos())
            if (!antes.contains(id))
                novos.append(id);
        if (idsDe(pendentes).isEmpty() && novos.size() >= quantos)
            break;
        QThread::msleep(50);
    } while (t.elapsed() < 30000);
    return novos;
}

QString ImpressoraPdf::textoDoTrabalho(int id) {
    // The id is padded to five digits, so job 12 is read from d00012-001.
    const QString arquivo = QStringLiteral("/var/spool/cups/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
    if (!QFile::exists(arquivo))
        return QStringLiteral("<no spooled document %1>").arg(arquivo);
    return rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}

} // namespace korim::teste
