// One station in a process of its own, for the tests of two stations sharing a database: opens the
// station window, sends the reads given on the command line as reader packets, says "PRONTA", waits
// for the start file so that several stations confirm at the same moment, confirms with the read
// "900000" and writes what the window shows as one JSON line per confirm.
//
//   korim_estacao_confirma SETTINGS_FILE START_FILE [--repete] READ...
//   korim_estacao_confirma SETTINGS_FILE START_FILE --turno EAR_TAG...
//
// With --repete a confirm that did not register the animal is tried once more. With --turno each
// ear tag is one animal of a shift: read, confirmed once, and its line also carries the ear tag and
// the milliseconds the confirm took. Exit status 0 when the
// window could be driven (whatever the confirm said), 2 for bad arguments or a failed connection.
#include "framework/dialogos_roteirizados.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "station/tf_ponto_controle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <exception>

using namespace korim;

namespace {

void escreve(const TF_PontoControleRastreabilidade1& janela, QJsonObject linha = {}) {
    const TRegistroAbate& r = janela.fluxo().RegistroAbate;
    linha.insert(QStringLiteral("mensagem"), janela.lblMensagem->text());
    linha.insert(QStringLiteral("tecnica"), janela.lblMensagemTecnica->text());
    linha.insert(QStringLiteral("sequencia"),
                 ehNulo(r.sequenciaAbate) ? QJsonValue() : QJsonValue(comoDouble(r.sequenciaAbate)));
    std::fputs(QJsonDocument(linha).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/korim-xdg-estacao");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QStringList argumentos = app.arguments().mid(1);
    if (argumentos.size() < 2) {
        std::fputs("usage: korim_estacao_confirma SETTINGS_FILE START_FILE [--repete | --turno] READ...\n",
                   stderr);
        return 2;
    }
    const QString configuracao = argumentos.takeFirst();
    const QString sinal = argumentos.takeFirst();
    const bool repete = !argumentos.isEmpty() && argumentos.first() == QStringLiteral("--repete");
    if (repete)
        argumentos.removeFirst();
    const bool turno = !argumentos.isEmpty() && argumentos.first() == QStringLiteral("--turno");
    if (turno)
        argumentos.removeFirst();

    try {
        QFile arquivo(configuracao);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("settings file not readable: ") + configuracao);
        TGlobal_Library db;
        db.configurar(ConfiguracaoConexao::interpretar(QString::fromUtf8(arquivo.readAll())));
        db.abrir();

        DialogosRoteirizados dialogos;
        TF_PontoControleRastreabilidade1 janela(db, dialogos);
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela))
            throw Erro(QStringLiteral("the station window was not shown"));
        if (!turno)
            for (const QString& leitura : argumentos)
                emit janela.leitores().leituraCodigoBarras(leitura);
        std::fputs("PRONTA\n", stdout);
        std::fflush(stdout);

        const QDeadlineTimer prazo(30000);
        while (!QFile::exists(sinal) && !prazo.hasExpired())
            QTest::qWait(2);

        if (turno) {
            for (const QString& brinco : argumentos) {
                emit janela.leitores().leituraCodigoBarras(brinco);
                QElapsedTimer relogio;
                relogio.start();
                emit janela.leitores().leituraCodigoBarras(QStringLiteral("900000"));
                const double ms = double(relogio.nsecsElapsed()) / 1e6;
                escreve(janela, {{QStringLiteral("brinco"), brinco}, {QStringLiteral("ms"), ms}});
            }
            janela.close();
            return 0;
        }
        emit janela.leitores().leituraCodigoBarras(QStringLiteral("900000"));
        escreve(janela);
        if (repete && janela.lblMensagem->text() != QStringLiteral("CONFIRMADO!")) {
            emit janela.leitores().leituraCodigoBarras(QStringLiteral("900000"));
            escreve(janela);
        }
        janela.close();
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
