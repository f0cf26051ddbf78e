#pragma once

#include "labels/codificacao_texto.h"
#include "module/erro.h"

#include <QString>
#include <memory>

namespace korim {

// Where a port name leads.
enum class DestinoPorta { ImpressoraDoSistema, ArquivoOuDispositivo };

// Labels: "TSPRN" (exactly, case-sensitive) is the workstation's current printer; any other name is
// a file or device ("PRN", "LPT1", "COM1", a printer share, a path).
DestinoPorta destinoEtiqueta(const QString& porta);
// Graphics upload: "PRN" means the current printer too.
DestinoPorta destinoGraficos(const QString& porta);

// A failed step of a printer channel, with the system's own text.
class ErroCanal : public Erro {
public:
    enum class Etapa { Preparar, Abrir, Escrever, Fechar };
    ErroCanal(Etapa etapa, QString mensagem) : Erro(std::move(mensagem)), etapa_(etapa) {}
    Etapa etapa() const { return etapa_; }

private:
    Etapa etapa_;
};

// Text output on one printer port. The current printer gets one plain-text print document per
// opening, in the ANSI code page whatever was asked; a file or device is created or emptied and
// gets the text in the chosen encoding, each line ended by CR LF, nothing else added. A channel is
// opened, written and closed within one operation; the destructor closes it quietly if needed.
class CanalImpressora {
public:
    static constexpr int tamanhoMaximoPorta = 259;

    // Prepares the channel; a port name longer than tamanhoMaximoPorta fails here.
    CanalImpressora(const QString& porta, DestinoPorta destino, Codificacao codificacao);
    ~CanalImpressora();
    CanalImpressora(const CanalImpressora&) = delete;
    CanalImpressora& operator=(const CanalImpressora&) = delete;

    void abrir();
    void escreverLinha(const QString& texto);
    void escrever(const QString& texto);
    void fechar();
    bool aberto() const { return aberto_; }

    class Saida;

private:
    std::unique_ptr<Saida> saida_;
    Codificacao codificacao_;
    bool aberto_ = false;
};

// Bytes a file or device port receives for one line.
QByteArray bytesDaLinha(const QString& texto, Codificacao codificacao);

// Sends one finished printer command text (a ZPL label) to the port as one UTF-8 line. A text that is
// blank once trimmed is not sent and opens nothing. Each failing step raises its own message.
void EnviarTextoImpressora(const QString& texto, const QString& porta);

} // namespace korim
