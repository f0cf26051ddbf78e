// Confirm as the window runs it: one at a time, the busy cursor, the service's retries on the message
// line and the reads that arrive meanwhile; the checks and the registration are the flow's.
#include "station/tf_ponto_controle.h"

#include "integration/aviso_tentativas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace korim {

namespace {

QString prefixoEnvio() {
    return QStringLiteral("Enviando ao serviço de rastreabilidade");
}

} // namespace

void TF_PontoControleRastreabilidade1::abreConsultaIntegracao() {
    fluxo_.correlacionamento().TestaMetodo();
}

void TF_PontoControleRastreabilidade1::fechaConsultaIntegracao() {
    fluxo_.fechaConsultaIntegracao();
}

bool TF_PontoControleRastreabilidade1::consultaIntegracaoAberta() const {
    return fluxo_.consultaIntegracaoAberta();
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick() {
    // The report to the service holds this thread; the keys typed meanwhile (a second F12, "900000")
    // are delivered by the first event processing inside the confirm or right after it, and must not
    // start another registration.
    if (confirmando_) {
        qInfo("Confirmação ignorada: a anterior ainda não terminou");
        return;
    }
    confirmando_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct FimConfirmacao {
        TF_PontoControleRastreabilidade1* janela;
        QString mensagemAntes;
        QColor corAntes;
        ~FimConfirmacao() {
            // A failure after the report that said nothing of its own must not leave "Enviando ..."
            // on the line as if the station still waited.
            if (janela->lblMensagem->text().startsWith(prefixoEnvio()))
                janela->pintaMensagem(mensagemAntes, corAntes);
            // Input that queued up while the thread was held is sorted now, still under the guard:
            // plain keys dropped, barcodes and reads kept for after the confirm.
            try {
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                qWarning("Falha ao tratar as teclas recebidas durante a confirmação: %s", e.what());
            }
            QGuiApplication::restoreOverrideCursor();
            janela->confirmando_ = false;
            janela->mostraEspera(janela->fluxo_.textoEspera());
            // Reads that came in meanwhile are handled now, in their order.
            if (!janela->leiturasAdiadas_.isEmpty())
                QTimer::singleShot(0, janela, [j = janela] { j->trataLeiturasAdiadas(); });
        }
    } fim{this, lblMensagem->text(), lblMensagem->palette().color(QPalette::WindowText)};
    AvisoTentativas aviso([this](int tentativa, int total) {
        mostraMensagem(prefixoEnvio() + QStringLiteral(" — tentativa %1 de %2").arg(tentativa).arg(total),
                       CorMensagem::branca);
        lblMensagem->repaint();
        QGuiApplication::sync(); // on screen, busy cursor included, before the thread waits on the service
    });

    fluxo_.confirma();
}

} // namespace korim
