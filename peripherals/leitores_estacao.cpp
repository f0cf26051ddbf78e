/*
 * Joins two serial ports to the objects that cut their bytes into reads, and passes complete reads
 * on as signals. The loaded record decides which ports abrirLeitores opens and aoFechar closes, so
 * carregarParametros has to come first. The set-up buttons act on their port without consulting
 * the record.
 */
#include "peripherals/leitores_estacao.h"

#include "peripherals/rotinas_porta.h"

namespace korim {

LeitoresEstacao::LeitoresEstacao(Dialogos& dialogos, QWidget* janela, QObject* parent)
    : QObject(parent), dialogos_(dialogos), janela_(janela), ComPort_(QStringLiteral("ComPort")),
      ComPortRFID_(QStringLiteral("ComPortRFID")), ComDataPacket_(QStringLiteral("ComDataPacket")),
      ComDataPacketRFID_(QStringLiteral("ComDataPacketRFID")) {
    // Bound from the start, so a port opened by the set-up buttons alone also delivers reads.
    ComDataPacket_.vincular(&ComPort_);
    ComDataPacketRFID_.vincular(&ComPortRFID_);
    connect(&ComDataPacket_, &PacoteDados::pacote, this, &LeitoresEstacao::leituraCodigoBarras);
    connect(&ComDataPacketRFID_, &PacoteDados::pacote, this, &LeitoresEstacao::leituraRFID);
}

// Members go in reverse order of declaration, so the packet objects are destroyed before the ports
// they are bound to.
LeitoresEstacao::~LeitoresEstacao() = default;

void LeitoresEstacao::aoMostrar(TGlobal_Library& db, qint32 codigoEmpresa, const QString& nomeEstacao) {
    // If loading throws, the previous record stays in place and no port is opened.
    carregarParametros(db, codigoEmpresa, nomeEstacao);
    abrirLeitores();
}

void LeitoresEstacao::carregarParametros(TGlobal_Library& db, qint32 codigoEmpresa,
                                         const QString& nomeEstacao) {
    parametroPeriferico_ = CarregarParametrosPeriferico(db, codigoEmpresa, nomeEstacao);
}

void LeitoresEstacao::abrirLeitores() {
    if (parametroPeriferico_.TerminalSemPortaSerial != 0)
        return;
    if (parametroPeriferico_.usaLeitor1Serial())
        AbrirPortaLeitor(ComPort_, ComDataPacket_, parametroPeriferico_, dialogos_, janela_);
    if (parametroPeriferico_.usaLeitor2Serial())
        AbrirPortaLeitor2(ComPortRFID_, ComDataPacketRFID_, parametroPeriferico_, dialogos_, janela_);
}

void LeitoresEstacao::aoFechar() {
    // The record as it is now picks the ports, so loading a different one between show and close
    // changes which are closed.
    if (parametroPeriferico_.usaLeitor1Serial())
        FecharPortaLeitor(ComPort_);
    if (parametroPeriferico_.usaLeitor2Serial())
        FecharPortaLeitor(ComPortRFID_);
}

void LeitoresEstacao::B_PortaClick() {
    ConfigurarPortaManual(ComPort_, dialogos_, janela_);
}

void LeitoresEstacao::btnLeitorRFIDClick() {
    ConfigurarPortaManual(ComPortRFID_, dialogos_, janela_);
}

} // namespace korim
