#pragma once

#include "peripherals/pacote_dados.h"
#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/porta_serial.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace korim {

class Dialogos;
class TGlobal_Library;

// The station window's two serial readers: reader 1 (barcode) on ComPort with ComDataPacket,
// reader 2 (RFID) on ComPortRFID with ComDataPacketRFID. The window owns one, calls aoMostrar at
// every show and aoFechar at every close, connects its read handlers to the two signals and its
// two set-up buttons to B_PortaClick and btnLeitorRFIDClick. Reads arrive on the thread the object
// lives in (the user-interface thread), one at a time, in the order the reader sent them.
class LeitoresEstacao : public QObject {
    Q_OBJECT
public:
    // `janela` is the parent of the warning boxes and the settings dialog.
    LeitoresEstacao(Dialogos& dialogos, QWidget* janela, QObject* parent = nullptr);
    ~LeitoresEstacao() override;

    // Show step: loads the workstation's record (a database error is raised to the caller) and,
    // unless the workstation has no serial port, opens reader 1 when it is serial and reader 2
    // when it is serial and active.
    void aoMostrar(TGlobal_Library& db, qint32 codigoEmpresa, const QString& nomeEstacao);
    // The same two steps apart.
    void carregarParametros(TGlobal_Library& db, qint32 codigoEmpresa, const QString& nomeEstacao);
    void abrirLeitores();
    // Close step: stores the settings of the readers the record uses into PORT.INI and closes them.
    void aoFechar();

    // Tool bar buttons "Leitor CodBar" and "Leitor RFID": manual set-up of each port.
    void B_PortaClick();
    void btnLeitorRFIDClick();

    const TParametrizacaoPeriferico& parametroPeriferico() const { return parametroPeriferico_; }
    // Reader 2 in use: decides whether the RFID field, its button and its lamp are shown.
    bool leitor2Ativo() const { return parametroPeriferico_.AtivaLeitor2 == 1; }

    PortaSerial& ComPort() { return ComPort_; }
    PortaSerial& ComPortRFID() { return ComPortRFID_; }
    PacoteDados& ComDataPacket() { return ComDataPacket_; }
    PacoteDados& ComDataPacketRFID() { return ComDataPacketRFID_; }

signals:
    // One complete read of reader 1, without its start and end texts (ComDataPacketPacket).
    void leituraCodigoBarras(const QString& leitura);
    // One complete read of reader 2 (ComDataPacketRFIDPacket).
    void leituraRFID(const QString& leitura);

private:
    Dialogos& dialogos_;
    QPointer<QWidget> janela_;
    TParametrizacaoPeriferico parametroPeriferico_;
    PortaSerial ComPort_;
    PortaSerial ComPortRFID_;
    PacoteDados ComDataPacket_;
    PacoteDados ComDataPacketRFID_;
};

} // namespace korim
