#include "labels/canal_impressora.h"

#include "labels/saidas_canal.h"

namespace korim {

namespace {
const QString fimDeLinha = QStringLiteral("\r\n");
}

DestinoPorta destinoEtiqueta(const QString& porta) {
    return porta == QStringLiteral("TSPRN") ? DestinoPorta::ImpressoraDoSistema
                                            : DestinoPorta::ArquivoOuDispositivo;
}

DestinoPorta destinoGraficos(const QString& porta) {
    return porta == QStringLiteral("TSPRN") || porta == QStringLiteral("PRN")
               ? DestinoPorta::ImpressoraDoSistema
               : DestinoPorta::ArquivoOuDispositivo;
}

QByteArray bytesDaLinha(const QString& texto, Codificacao codificacao) {
    return codificar(texto + fimDeLinha, codificacao);
}

CanalImpressora::CanalImpressora(const QString& porta, DestinoPorta destino, Codificacao codificacao)
    : codificacao_(codificacao) {
    if (porta.size() > tamanhoMaximoPorta)
        throw ErroCanal(ErroCanal::Etapa::Preparar,
                        QStringLiteral("Nome de porta longo demais: %1 caracteres").arg(porta.size()));
    saida_ = destino == DestinoPorta::ImpressoraDoSistema ? criarSaidaImpressoraSistema()
                                                          : criarSaidaArquivo(porta);
}

CanalImpressora::~CanalImpressora() {
    if (aberto_)
        saida_->fecharEmSilencio();
}

void CanalImpressora::abrir() {
    saida_->abrir();
    aberto_ = true;
}

void CanalImpressora::escreverLinha(const QString& texto) {
    saida_->escrever(texto + fimDeLinha, codificacao_);
}

void CanalImpressora::escrever(const QString& texto) {
    saida_->escrever(texto, codificacao_);
}

void CanalImpressora::fechar() {
    if (!aberto_)
        return;
    aberto_ = false;
    saida_->fechar();
}

void EnviarTextoImpressora(const QString& texto, const QString& porta) {
    if (semBrancosNasPontas(texto).isEmpty())
        return;
    std::unique_ptr<CanalImpressora> canal;
    try {
        canal = std::make_unique<CanalImpressora>(porta, destinoEtiqueta(porta), Codificacao::Utf8);
    } catch (const Erro&) {
        throw Erro(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                   QStringLiteral(" da impressora !"));
    }
    try {
        canal->abrir();
    } catch (const Erro&) {
        throw Erro(QStringLiteral("Problemas ao abrir a porta ") + porta +
                   QStringLiteral(" da impressora !"));
    }
    try {
        canal->escreverLinha(texto);
    } catch (const Erro&) {
        canal.reset(); // closed quietly: the write failure is the one reported
        throw Erro(QStringLiteral("Problemas ao enviar dados para a impressora !"));
    }
    try {
        canal->fechar();
    } catch (const Erro&) {
        throw Erro(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
    }
}

} // namespace korim
