#pragma once

#include "peripherals/parametrizacao_periferico.h"

#include <QString>

class QWidget;

namespace korim {

class Dialogos;
class PacoteDados;
class PortaSerial;
struct ConfiguracaoPorta;

// The reader port routines of the station. Messages go through the dialog gateway.

// Reader 1: closes the port (storing its settings), warns and gives false when the configured port
// does not exist, else configures the port and the packet component from the record and opens the
// port with empty buffers. A failure to open is swallowed (false).
bool AbrirPortaLeitor(PortaSerial& ComPort, PacoteDados& ComDataPacket, const TParametrizacaoPeriferico& p,
                      Dialogos& dialogos, QWidget* pai = nullptr);
// Reader 2: the same with the reader 2 fields; no existence test, start and end texts only when
// given, and the warning when the open fails.
bool AbrirPortaLeitor2(PortaSerial& ComPortRFID, PacoteDados& ComDataPacketRFID,
                       const TParametrizacaoPeriferico& p, Dialogos& dialogos, QWidget* pai = nullptr);
// Stores the settings of an open port into PORT.INI in the work folder, then empties its buffers
// and closes it.
void FecharPortaLeitor(PortaSerial& ComPort);
// Stores the port's settings into folder + file (the work folder when the folder is blank); a
// failure is swallowed.
void GravarConfiguracaoPorta(const PortaSerial& ComPort, const QString& pasta, const QString& arquivo);
// Whether the port can be opened now for reading and writing (it exists and nobody holds it).
bool PortaSerialExiste(const QString& porta);
// Manual set-up ("Leitor CodBar", "Leitor RFID"): closes the port, shows the serial settings
// dialog, stores the settings into PORT.INI in the work folder and opens the port again. Any
// failure, a cancelled dialog included, is swallowed; a cancelled dialog keeps the settings.
void ConfigurarPortaManual(PortaSerial& porta, Dialogos& dialogos, QWidget* pai = nullptr);

// One reader's connection fields of the record.
struct ParametrosLeitor {
    QString porta;
    QString inicio;
    QString fim;
    qint32 taxa = 0;
    qint32 bitsDados = 0;
    double bitsParada = 0;
    TParidadePeriferico paridade = TParidadePeriferico::ppNenhum;
    TControleFluxo fluxo = TControleFluxo::cfNenhum;

    static ParametrosLeitor leitor1(const TParametrizacaoPeriferico& p);
    static ParametrosLeitor leitor2(const TParametrizacaoPeriferico& p);
};

// The record's settings onto a port's: the rates and data bits the readers use replace the
// current ones, anything else keeps them; stop bits 1, 1.5, else two.
void aplicarParametrosLeitor(ConfiguracaoPorta& c, const ParametrosLeitor& p);

QString textoPortaInexistente(const QString& porta);
QString tituloAdvertencia();

} // namespace korim
