#pragma once

#include "labels/canal_impressora.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace korim {

// The sinks of a printer channel. Each step raises ErroCanal with the cause in the system's words.
class CanalImpressora::Saida {
public:
    virtual ~Saida() = default;
    virtual void abrir(CanalImpressora::Abertura abertura) = 0;
    // Text already in its final form; the sink encodes it.
    virtual void escrever(const QString& texto, Codificacao codificacao) = 0;
    virtual void fechar() = 0;
    // Closing after a failure: nothing is reported.
    virtual void fecharEmSilencio() noexcept = 0;
};

// A plain file: created, emptied or written after what it holds.
std::unique_ptr<CanalImpressora::Saida> criarSaidaArquivo(const QString& caminho);
// A device that must exist already; the bytes go unchanged (a terminal line is put in raw output).
std::unique_ptr<CanalImpressora::Saida> criarSaidaDispositivo(const QString& caminho);
// A network printer's raw port, with connect and write time-outs.
std::unique_ptr<CanalImpressora::Saida> criarSaidaRede(const QString& host, quint16 porta);
// One raw job on a print queue; an empty name is the default queue.
std::unique_ptr<CanalImpressora::Saida> criarSaidaFila(const QString& fila);

// The print queues the scheduler knows; empty when it cannot be reached.
QStringList filasImpressao();
// The queue's name as the scheduler spells it, when a queue of that name exists (queue names are
// matched without regard to case); empty otherwise, with the reason in `problema` when the scheduler
// could not be asked.
QString filaImpressao(const QString& nome, QString* problema = nullptr);

} // namespace korim
