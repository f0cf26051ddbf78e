#pragma once

#include <QString>
#include <QtGlobal>

namespace korim {

// The raw port of network label printers when the address names none.
constexpr quint16 portaRedePadrao = 9100;

// What a label printer's port name says by its text alone; what it leads to on a workstation (a
// queue that exists there, a device node) is the workstation's to find out.
struct FormaPortaImpressao {
    enum class Tipo {
        Rede,        // "tcp://HOST[:PORT]": host and port
        Caminho,     // an absolute path: a device, or else a plain file
        FilaPadrao,  // "PRN", whatever its case: the default queue
        Dispositivo, // "LPT1".."LPT4", "COM1".."COM4", whatever their case: /dev/lp0.., /dev/ttyS0..
        Fila,        // any other name a print queue may have
    };
    Tipo tipo = Tipo::Caminho;
    QString caminho; // the path, device or queue name
    QString host;
    quint16 portaRede = 0;
};

// Raises korim::Erro saying why `porta` is no port name: blank, a malformed tcp:// address, or a
// name no print queue may have (blanks, '/', '\', '#', quotes, '?', over 127 bytes).
FormaPortaImpressao formaPortaImpressao(const QString& porta);

} // namespace korim
