/*
 * Opens, closes, tests and manually configures the readers' serial ports. Settings travel from the
 * station's record through ParametrosLeitor into the port's ConfiguracaoPorta, and
 * abrirConfigurada then binds the packet cutter and opens the device. Closing an open reader port,
 * like manual set-up, first saves its settings to PORT.INI. Failures to open or save are logged
 * here instead of being passed on as exceptions, and the two reader openers report the outcome as
 * a bool.
 */
#include "peripherals/rotinas_porta.h"

#include "framework/dialogos.h"
#include "peripherals/dialogo_porta_serial.h"
#include "peripherals/nome_porta.h"
#include "peripherals/pacote_dados.h"
#include "peripherals/pasta_trabalho.h"
#include "peripherals/porta_serial.h"

#include <QDir>
#include <QSerialPort>

namespace korim {

namespace {
const QString kArquivoPortas = QStringLiteral("PORT.INI");

void advertir(Dialogos& dialogos, QWidget* pai, const QString& porta) {
    dialogos.mensagem(pai, TipoMensagem::aviso, tituloAdvertencia(), textoPortaInexistente(porta));
}

// Starts from the port's current settings, so values the record cannot supply survive. The packet
// is bound before the port opens, so it is in place when the first bytes arrive. With textosVazios
// an empty start or end text replaces the packet's own; without it, an empty one leaves the
// packet's text alone.
bool abrirConfigurada(PortaSerial& porta, PacoteDados& pacote, const ParametrosLeitor& p, bool textosVazios) {
    ConfiguracaoPorta c = porta.configuracao();
    aplicarParametrosLeitor(c, p);
    porta.setConfiguracao(c);
    pacote.vincular(&porta);
    if (textosVazios || !p.inicio.isEmpty())
        pacote.setTextoInicio(p.inicio);
    if (textosVazios || !p.fim.isEmpty())
        pacote.setTextoFim(p.fim);
    try {
        porta.abrir();
        // Drops bytes that were already waiting, so the first reading does not begin with
        // leftovers.
        porta.limparBuffers();
        return true;
    } catch (const std::exception& e) {
        qWarning("Porta do leitor %s não aberta: %s", qUtf8Printable(p.porta), e.what());
        return false;
    }
}
} // namespace

QString tituloAdvertencia() {
    return QStringLiteral(".:: Advertência ::.");
}

QString textoPortaInexistente(const QString& porta) {
    return QStringLiteral("Porta de Comunicação parametrizada \"") + porta +
           QStringLiteral("\" não existe ou está indisponível.");
}

// The values are matched to the struct's members by position, so this order must follow the
// declaration; leitor2 relies on the same order.
ParametrosLeitor ParametrosLeitor::leitor1(const TParametrizacaoPeriferico& p) {
    return {p.PortaComunicacaoLeitor, p.StringInicioLeitor, p.StringFimLeitor, p.BitsSegundosLeitor,
            p.BitsDadosLeitor,        p.BitsParadaLeitor,   p.ParidadeLeitor,  p.ControleFluxoLeitor};
}

ParametrosLeitor ParametrosLeitor::leitor2(const TParametrizacaoPeriferico& p) {
    return {p.PortaComunicacaoLeitor2, p.StringInicioLeitor2, p.StringFimLeitor2, p.BitsSegundosLeitor2,
            p.BitsDadosLeitor2,        p.BitsParadaLeitor2,   p.ParidadeLeitor2,  p.ControleFluxoLeitor2};
}

void aplicarParametrosLeitor(ConfiguracaoPorta& c, const ParametrosLeitor& p) {
    c.porta = p.porta;
    static const QList<qint32> taxasLeitor{2400, 4800, 9600, 14400, 19200, 38400};
    // A rate outside this list leaves the port's current one: with 115200 in the record and 9600
    // in the port, 9600 stays. A null column, read as 0, behaves the same.
    if (taxasLeitor.contains(p.taxa))
        c.taxa = p.taxa;
    if (p.bitsDados >= 5 && p.bitsDados <= 8)
        c.bitsDados = static_cast<QSerialPort::DataBits>(p.bitsDados);
    // Both compared values are exact in binary, so == is reliable. Everything else means two stop
    // bits, including the 0 that a null column gives.
    c.bitsParada = p.bitsParada == 1.0   ? QSerialPort::OneStop
                   : p.bitsParada == 1.5 ? QSerialPort::OneAndHalfStop
                                         : QSerialPort::TwoStop;
    switch (p.paridade) {
    case TParidadePeriferico::ppNenhum:
        c.paridade = QSerialPort::NoParity;
        break;
    case TParidadePeriferico::ppPar:
        c.paridade = QSerialPort::EvenParity;
        break;
    case TParidadePeriferico::ppImpar:
        c.paridade = QSerialPort::OddParity;
        break;
    case TParidadePeriferico::ppMarca:
        c.paridade = QSerialPort::MarkParity;
        break;
    case TParidadePeriferico::ppEspaco:
        c.paridade = QSerialPort::SpaceParity;
        break;
    }
    switch (p.fluxo) {
    case TControleFluxo::cfNenhum:
        c.fluxo = QSerialPort::NoFlowControl;
        break;
    case TControleFluxo::cfHardware:
        c.fluxo = QSerialPort::HardwareControl;
        break;
    case TControleFluxo::cfSoftware:
        c.fluxo = QSerialPort::SoftwareControl;
        break;
    }
}

bool AbrirPortaLeitor(PortaSerial& ComPort, PacoteDados& ComDataPacket, const TParametrizacaoPeriferico& p,
                      Dialogos& dialogos, QWidget* pai) {
    // The port must be released first, or the existence test below could find it occupied by this
    // very program.
    FecharPortaLeitor(ComPort);
    const ParametrosLeitor leitor = ParametrosLeitor::leitor1(p);
    if (!PortaSerialExiste(leitor.porta)) {
        advertir(dialogos, pai, leitor.porta);
        return false;
    }
    // Passes true, so empty texts in the record clear the packet's texts. If the open fails
    // although the test passed, the reason is only logged and no warning is shown.
    return abrirConfigurada(ComPort, ComDataPacket, leitor, true);
}

bool AbrirPortaLeitor2(PortaSerial& ComPortRFID, PacoteDados& ComDataPacketRFID,
                       const TParametrizacaoPeriferico& p, Dialogos& dialogos, QWidget* pai) {
    FecharPortaLeitor(ComPortRFID);
    const ParametrosLeitor leitor = ParametrosLeitor::leitor2(p);
    // Unlike reader 1, there is no test beforehand: the open itself decides, and any failure shows
    // the warning. Passing false keeps the packet's texts where the record has none.
    if (abrirConfigurada(ComPortRFID, ComDataPacketRFID, leitor, false))
        return true;
    advertir(dialogos, pai, leitor.porta);
    return false;
}

void FecharPortaLeitor(PortaSerial& ComPort) {
    if (!ComPort.aberta())
        return;
    // Saved only for a port that was open; the empty folder selects PastaTrabalho.
    GravarConfiguracaoPorta(ComPort, QString(), kArquivoPortas);
    ComPort.limparBuffers();
    ComPort.fechar();
}

void GravarConfiguracaoPorta(const PortaSerial& ComPort, const QString& pasta, const QString& arquivo) {
    try {
        // A blank folder means the station's working folder; any other is used as given.
        const QString destino = pasta.trimmed().isEmpty() ? PastaTrabalho() : pasta;
        ComPort.gravarConfiguracao(QDir(destino).filePath(arquivo));
    } catch (const std::exception& e) {
        // The settings file is a convenience for the next set-up; the reader works without it.
        qWarning("Configuração da porta não gravada em %s: %s", qUtf8Printable(arquivo), e.what());
    }
}

// Tests by really opening the device and closing it again, so a port held by another program
// counts as missing. A blank name is refused without touching any device.
bool PortaSerialExiste(const QString& porta) {
    if (porta.trimmed().isEmpty())
        return false;
    QSerialPort teste;
    teste.setPortName(localizarPorta(porta));
    if (teste.open(QIODevice::ReadWrite)) {
        teste.close();
        return true;
    }
#ifdef Q_OS_WIN
    // Second try with the Windows device prefix on the name as given, without localizarPorta:
    // COM12 becomes \\.\COM12.
    teste.setPortName(QStringLiteral("\\\\.\\") + porta);
    if (teste.open(QIODevice::ReadWrite)) {
        teste.close();
        return true;
    }
#endif
    return false;
}

void ConfigurarPortaManual(PortaSerial& porta, Dialogos& dialogos, QWidget* pai) {
    try {
        // Closed before the dialog, since new settings take effect only at the next open.
        porta.fechar();
        DialogoPortaSerial dialogo(porta.configuracao(), pai);
        if (dialogos.executar(dialogo) == QDialog::Accepted)
            porta.setConfiguracao(dialogo.configuracao());
        // Runs after a cancelled dialog too, as does the reopening below, which then uses the
        // previous settings. A failed save is handled inside the call and does not stop the port
        // from opening.
        GravarConfiguracaoPorta(porta, QString(), kArquivoPortas);
        porta.abrir();
        porta.limparBuffers();
    } catch (const std::exception& e) {
        // The operator sees the lamp stay dark and can try again.
        qWarning("Configuração manual da porta não aplicada: %s", e.what());
    }
}

} // namespace korim
