/*
 * Sends the process's Qt messages to the systemd journal, or to standard error when the journal is
 * not used or refuses one. instalarRegistroDiario decides the destination and installs
 * tratarMensagem, which then runs for each message: it collects the station's fields, builds the
 * journal entry and, failing that, the text line. Both forms take their extra fields from
 * camposConhecidos. main installs the handler first, so that messages from Qt's own start are
 * handled too.
 */
#include "host/registro_diario.h"

#include "module/campos_registro.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <vector>

#include <sys/uio.h>
#include <systemd/sd-journal.h>

namespace korim::host {

namespace {
constexpr char kIdentificador[] = "korim-host";
constexpr char kSocketDiario[] = "/run/systemd/journal/socket";

// Atomic because Qt calls the handler on whichever thread logs the message.
std::atomic<bool> usarDiario{false};

const char* nomeNivel(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "AVISO";
    case QtCriticalMsg:
        return "CRÍTICO";
    case QtFatalMsg:
        return "FATAL";
    }
    return "AVISO";
}

// The named fields both outputs carry besides the message, in this order.
QList<std::pair<QByteArray, QByteArray>> camposConhecidos(const QMessageLogContext& contexto,
                                                          const CamposEstacao& campos) {
    QList<std::pair<QByteArray, QByteArray>> r;
    // Empty values are left out, so a message logged before a lot is known has no KORIM_LOTE at
    // all.
    auto soma = [&r](const char* nome, const QString& valor) {
        if (!valor.isEmpty())
            r.append({QByteArray(nome), valor.toUtf8()});
    };
    soma("KORIM_ESTACAO", campos.estacao);
    soma("KORIM_LOTE", campos.lote);
    soma("KORIM_SEQUENCIA", campos.sequencia);
    // Qt leaves the file and function null when the build does not record them, hence the pointer
    // test before the first character is read.
    if (contexto.file && *contexto.file) {
        r.append({QByteArrayLiteral("CODE_FILE"), QByteArray(contexto.file)});
        if (contexto.line > 0)
            r.append({QByteArrayLiteral("CODE_LINE"), QByteArray::number(contexto.line)});
    }
    if (contexto.function && *contexto.function)
        r.append({QByteArrayLiteral("CODE_FUNC"), QByteArray(contexto.function)});
    return r;
}

// "\r\n" must be replaced first: replaced one by one, its two characters would show one line end
// as two.
QByteArray umaLinha(QByteArray texto) {
    return texto.replace("\r\n", "\\n").replace('\n', "\\n").replace('\r', "\\n");
}

bool enviarAoDiario(const QList<QByteArray>& campos) {
    std::vector<iovec> partes;
    partes.reserve(size_t(campos.size()));
    // The entries point into the arrays in `campos` without copying, so the list must live until
    // the send returns. The cast is needed because iovec has no const pointer; the send only
    // reads.
    for (const QByteArray& c : campos)
        partes.push_back(iovec{const_cast<char*>(c.constData()), size_t(c.size())});
    return sd_journal_sendv(partes.data(), int(partes.size())) >= 0;
}

void tratarMensagem(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    const CamposEstacao campos = camposEstacaoAtuais();
    // A failed send moves only this message to standard error; the next one tries the journal
    // again.
    if (usarDiario.load() && enviarAoDiario(camposDiario(tipo, contexto, mensagem, campos)))
        return;
    const QByteArray linha = linhaErroPadrao(QDateTime::currentDateTime(), tipo, contexto, mensagem, campos);
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    // Qt aborts the process once the handler returns from a fatal message, so the line is pushed
    // out before that.
    std::fflush(stderr);
}
} // namespace

CamposEstacao camposEstacaoAtuais() {
    CamposEstacao c;
    const QCoreApplication* app = QCoreApplication::instance();
    // The properties belong to the application's thread; a message from another thread goes without.
    if (!app || QThread::currentThread() != app->thread())
        return c;
    c.estacao = app->property(kCampoEstacao).toString();
    c.lote = app->property(kCampoLote).toString();
    c.sequencia = app->property(kCampoSequencia).toString();
    return c;
}

int prioridadeDiario(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 2;
    }
    // Reached only by a value outside the enum, which is treated as a warning, as in nomeNivel.
    return 4;
}

QList<QByteArray> camposDiario(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem,
                               const CamposEstacao& campos) {
    QList<QByteArray> r{QByteArrayLiteral("MESSAGE=") + mensagem.toUtf8(),
                        QByteArrayLiteral("PRIORITY=") + QByteArray::number(prioridadeDiario(tipo)),
                        QByteArrayLiteral("SYSLOG_IDENTIFIER=") + kIdentificador};
    // Line breaks in values are kept here, since each field is sent with its length; only the
    // standard error line needs umaLinha.
    for (const auto& [nome, valor] : camposConhecidos(contexto, campos))
        r.append(nome + '=' + valor);
    return r;
}

QByteArray linhaErroPadrao(const QDateTime& quando, QtMsgType tipo, const QMessageLogContext& contexto,
                           const QString& mensagem, const CamposEstacao& campos) {
    QByteArray linha = quando.toString(Qt::ISODateWithMs).toUtf8() + ' ' + nomeNivel(tipo) + ' ' +
                       kIdentificador + ": " + umaLinha(mensagem.toUtf8());
    const auto conhecidos = camposConhecidos(contexto, campos);
    if (!conhecidos.isEmpty()) {
        QList<QByteArray> partes;
        for (const auto& [nome, valor] : conhecidos) {
            const QByteArray v = umaLinha(valor);
            // A value with blanks is quoted so that the fields can be told apart.
            const bool aspas = v.isEmpty() || v.contains(' ') || v.contains('"') || v.contains(']');
            // A lot "A 12" comes out as KORIM_LOTE="A 12", and quotes inside a value get a
            // backslash. The copy is needed because replace changes the array in place.
            partes.append(nome + '=' + (aspas ? '"' + QByteArray(v).replace('"', "\\\"") + '"' : v));
        }
        linha += " [" + partes.join(' ') + ']';
    }
    return linha + '\n';
}

QtMessageHandler instalarRegistroDiario(DestinoRegistro destino) {
    // KORIM_LOG=stderr keeps the log on the terminal (support at the workstation, tests).
    const bool pedidoErroPadrao = qEnvironmentVariable("KORIM_LOG") == QStringLiteral("stderr");
    // Set before the handler is installed, so that the first message already finds the right
    // destination.
    usarDiario = destino == DestinoRegistro::automatico && !pedidoErroPadrao &&
                 QFileInfo::exists(QString::fromLatin1(kSocketDiario));
    return qInstallMessageHandler(tratarMensagem);
}

} // namespace korim::host
