#pragma once

#include "labels/canal_impressora.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace korim {

// The two sinks of a printer channel. Each step raises ErroCanal with the system's text.
class CanalImpressora::Saida {
public:
    virtual ~Saida() = default;
    virtual void abrir() = 0;
    // Text already in its final form; the sink encodes it.
    virtual void escrever(const QString& texto, Codificacao codificacao) = 0;
    virtual void fechar() = 0;
    // Closing after a failure: nothing is reported.
    virtual void fecharEmSilencio() noexcept = 0;
};

std::unique_ptr<CanalImpressora::Saida> criarSaidaArquivo(const QString& nome);
std::unique_ptr<CanalImpressora::Saida> criarSaidaImpressoraSistema();

} // namespace korim
