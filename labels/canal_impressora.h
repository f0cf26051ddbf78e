#pragma once

#include "labels/codificacao_texto.h"
#include "module/erro.h"

#include <QString>
#include <memory>

namespace korim {

// Where a port name leads: the workstation's current printer, or a port named by the text (see
// resolverPortaImpressao for what a name means).
enum class DestinoPorta { ImpressoraDoSistema, ArquivoOuDispositivo };

// Labels: "TSPRN" (exactly, case-sensitive) is the workstation's current printer; any other name is
// a named port.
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

// A failed send of EnviarTextoImpressora: the operator's message, and the cause for the technical
// text and the log.
class ErroImpressora : public Erro {
public:
    ErroImpressora(QString mensagem, QString causa) : Erro(std::move(mensagem)), causa_(std::move(causa)) {}
    const QString& causa() const { return causa_; }
    // What the operator reads: the message, and the cause beside it when there is one.
    QString mensagemComCausa() const {
        return causa_.isEmpty() ? mensagem() : mensagem() + QStringLiteral(" (") + causa_ + u')';
    }

private:
    QString causa_;
};

// Text output on one printer port, each line ended by CR LF, nothing else added. The current printer
// always gets its text in the ANSI code page (the layouts printed there are written for it); every
// other port in the encoding the caller chose. The current printer and named queues get one raw job
// per opening; a device, a network printer or a plain file gets the bytes as they are. A channel is
// opened, written and closed within one operation; the destructor closes it quietly if needed. Every
// failed step is logged with the port and its cause.
class CanalImpressora {
public:
    static constexpr int tamanhoMaximoPorta = 259;

    // Prepares the channel; a port name longer than tamanhoMaximoPorta fails here.
    CanalImpressora(const QString& porta, DestinoPorta destino, Codificacao codificacao);
    ~CanalImpressora();
    CanalImpressora(const CanalImpressora&) = delete;
    CanalImpressora& operator=(const CanalImpressora&) = delete;

    // How a port that is a plain file is opened: emptied first, or written after what it holds (the
    // files of one upload after the first). Devices, queues and network printers take either alike.
    enum class Abertura { Substituir, Acrescentar };

    void abrir(Abertura abertura = Abertura::Substituir);
    void escreverLinha(const QString& texto);
    void escrever(const QString& texto);
    void fechar();
    bool aberto() const { return aberto_; }

    class Saida;

private:
    [[noreturn]] void falhou(const ErroCanal& erro) const;

    QString porta_;
    DestinoPorta destino_;
    std::unique_ptr<Saida> saida_;
    Codificacao codificacao_;
    bool aberto_ = false;
};

// Bytes a file or device port receives for one line.
QByteArray bytesDaLinha(const QString& texto, Codificacao codificacao);

// Sends one finished printer command text (a ZPL label) to the port as one line in UTF-8 (in the ANSI
// code page on the current printer, as every text it gets). A text that is blank once trimmed is not
// sent and opens nothing. Each failing step raises ErroImpressora with its own message and the
// channel's cause.
void EnviarTextoImpressora(const QString& texto, const QString& porta);

} // namespace korim
