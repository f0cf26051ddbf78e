/*
 * Sends text to a printer port through a channel that is opened, written and closed in that order.
 * The channel resolves the port name to an output object when it opens and passes the text on with
 * its encoding. An ErroCanal raised by a step goes through one function that logs it and throws it
 * on. EnviarTextoImpressora runs a whole channel for one label and turns a failure at each stage
 * into its own operator message.
 */
#include "labels/canal_impressora.h"

#include "labels/porta_impressao.h"
#include "labels/saidas_canal.h"

#include <QLoggingCategory>

namespace korim {

namespace {
const QString fimDeLinha = QStringLiteral("\r\n");

Q_LOGGING_CATEGORY(logImpressao, "korim.impressao")

QString nomeEtapa(ErroCanal::Etapa etapa) {
    switch (etapa) {
    case ErroCanal::Etapa::Preparar:
        return QStringLiteral("preparar");
    case ErroCanal::Etapa::Abrir:
        return QStringLiteral("abrir");
    case ErroCanal::Etapa::Escrever:
        return QStringLiteral("escrever");
    case ErroCanal::Etapa::Fechar:
        break;
    }
    return QStringLiteral("fechar");
}
} // namespace

DestinoPorta destinoEtiqueta(const QString& porta) {
    return porta == QStringLiteral("TSPRN") ? DestinoPorta::ImpressoraDoSistema
                                            : DestinoPorta::ArquivoOuDispositivo;
}

DestinoPorta destinoGraficos(const QString& porta) {
    return porta == QStringLiteral("TSPRN") || porta == QStringLiteral("PRN")
               ? DestinoPorta::ImpressoraDoSistema
               : DestinoPorta::ArquivoOuDispositivo;
}

// For example, "A" in UTF-8 gives the three bytes 41 0D 0A.
QByteArray bytesDaLinha(const QString& texto, Codificacao codificacao) {
    return codificar(texto + fimDeLinha, codificacao);
}

CanalImpressora::CanalImpressora(const QString& porta, DestinoPorta destino, Codificacao codificacao)
    : porta_(porta), destino_(destino),
      codificacao_(destino == DestinoPorta::ImpressoraDoSistema ? Codificacao::Ansi : codificacao) {
    // The body runs after the members are set, so the log line written by falhou can already show
    // porta_.
    if (porta.size() > tamanhoMaximoPorta)
        falhou(ErroCanal(ErroCanal::Etapa::Preparar,
                         QStringLiteral("Nome de porta longo demais: %1 caracteres").arg(porta.size())));
}

CanalImpressora::~CanalImpressora() {
    if (aberto_)
        saida_->fecharEmSilencio();
}

void CanalImpressora::falhou(const ErroCanal& erro) const {
    qCWarning(logImpressao).noquote() << QStringLiteral("Porta \"%1\": falha ao %2: %3")
                                             .arg(porta_, nomeEtapa(erro.etapa()), erro.mensagem());
    throw erro;
}

void CanalImpressora::abrir(Abertura abertura) {
    try {
        saida_ = criarSaida(resolverPortaImpressao(porta_, destino_));
        saida_->abrir(abertura);
    } catch (const ErroCanal& e) {
        // Drops an output that failed to open; aberto_ is still false, so neither fechar nor the
        // destructor touches it.
        saida_.reset();
        falhou(e);
    }
    aberto_ = true;
}

void CanalImpressora::escreverLinha(const QString& texto) {
    escrever(texto + fimDeLinha);
}

void CanalImpressora::escrever(const QString& texto) {
    try {
        // Raised inside the try so that writing to a closed channel is logged like a failure of
        // the port itself.
        if (!aberto_)
            throw ErroCanal(ErroCanal::Etapa::Escrever, QStringLiteral("A porta não está aberta"));
        saida_->escrever(texto, codificacao_);
    } catch (const ErroCanal& e) {
        falhou(e);
    }
}

void CanalImpressora::fechar() {
    if (!aberto_)
        return;
    // Cleared before the attempt: if the close fails, the destructor sees a closed channel and
    // does not close it a second time.
    aberto_ = false;
    try {
        saida_->fechar();
    } catch (const ErroCanal& e) {
        falhou(e);
    }
}

void EnviarTextoImpressora(const QString& texto, const QString& porta) {
    if (semBrancosNasPontas(texto).isEmpty())
        return;
    // Declared outside the try blocks because the four stages share it, while each keeps its own
    // handler and message.
    std::unique_ptr<CanalImpressora> canal;
    try {
        canal = std::make_unique<CanalImpressora>(porta, destinoEtiqueta(porta), Codificacao::Utf8);
    } catch (const ErroCanal& e) {
        throw ErroImpressora(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                 QStringLiteral(" da impressora !"),
                             e.mensagem());
    }
    try {
        canal->abrir();
    } catch (const ErroCanal& e) {
        throw ErroImpressora(QStringLiteral("Problemas ao abrir a porta ") + porta +
                                 QStringLiteral(" da impressora !"),
                             e.mensagem());
    }
    try {
        canal->escreverLinha(texto);
    } catch (const ErroCanal& e) {
        canal.reset(); // closed quietly: the write failure is the one reported
        throw ErroImpressora(QStringLiteral("Problemas ao enviar dados para a impressora !"), e.mensagem());
    }
    try {
        canal->fechar();
    } catch (const ErroCanal& e) {
        throw ErroImpressora(QStringLiteral("Problemas ao fechar a conexão com a impressora !"),
                             e.mensagem());
    }
}

} // namespace korim
