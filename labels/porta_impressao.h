#pragma once

#include "labels/canal_impressora.h"
#include "module/forma_porta_impressao.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace korim {

// What a printer port name leads to on this workstation.
struct AlvoImpressao {
    enum class Tipo {
        Fila,        // a print queue taking the bytes as a raw job; no name: the default queue
        Dispositivo, // a device that exists already, written unchanged
        Rede,        // a network label printer's raw port
        Arquivo,     // a plain file, by its absolute path
    };
    Tipo tipo = Tipo::Arquivo;
    QString caminho; // queue, device or file
    QString host;
    quint16 portaRede = 0;

    static AlvoImpressao fila(const QString& nome = QString()) { return {Tipo::Fila, nome, QString(), 0}; }
    static AlvoImpressao dispositivo(const QString& caminho) {
        return {Tipo::Dispositivo, caminho, QString(), 0};
    }
    static AlvoImpressao arquivo(const QString& caminho) { return {Tipo::Arquivo, caminho, QString(), 0}; }
    static AlvoImpressao rede(const QString& host, quint16 porta) {
        return {Tipo::Rede, QString(), host, porta};
    }

    bool operator==(const AlvoImpressao&) const = default;
};

// Resolves a port name. The current printer (see destinoEtiqueta and destinoGraficos) is the default
// queue. Other names, in this order: "tcp://HOST[:PORT]"; an absolute path (a device under /dev, or
// else a plain file); the names stored by earlier set-ups, whatever their case: "PRN" (the default
// queue), "LPT1" to "LPT4" (/dev/lp0 to /dev/lp3), "COM1" to "COM4" (/dev/ttyS0 to /dev/ttyS3); a
// print queue of that name. Anything else is refused with ErroCanal at the opening step, so nothing
// is ever created in the current folder.
AlvoImpressao resolverPortaImpressao(const QString& porta, DestinoPorta destino);

// The sink that writes to a resolved port.
std::unique_ptr<CanalImpressora::Saida> criarSaida(const AlvoImpressao& alvo);

// Ports this workstation has, for the port lists: its print queues, its USB printer devices and its
// serial devices (by their stable names where the system gives them).
QStringList portasImpressaoDaEstacao();

} // namespace korim
