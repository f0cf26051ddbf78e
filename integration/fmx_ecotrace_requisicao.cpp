/*
 * Sends a request with a token already obtained and leaves the accepted body in FMSGRetorno. Both
 * methods need FServico set beforehand, and neither returns false: they return true or throw.
 * ExecutaRequisicao uses FRestClient with the method selected earlier, while
 * ExecutaRequisicaoBearer uses FRESTClient and is always a GET.
 */
#include "integration/fmx_ecotrace.h"

#include "integration/fmx_autenticacao.h"
#include "integration/json_leitura.h"
#include "module/erro.h"

namespace korim {

namespace {
// The service's own word on a refused request: "error", else "message", else "code"; the body
// itself when it is not JSON or has none of them; the status line when that leaves nothing to read.
QString detalheDaRecusa(const RespostaHttp& resposta) {
    const QString corpo = QString::fromUtf8(resposta.corpo);
    QString detalhe = corpo;
    if (const auto objeto = json::tentarLerObjeto(corpo)) {
        for (const QString& chave :
             {QStringLiteral("error"), QStringLiteral("message"), QStringLiteral("code")}) {
            if (objeto->contains(chave)) {
                detalhe = json::textoDe(objeto->value(chave));
                // The first key present ends the search: with both "error" and "message" in the
                // body, "message" is not read even if "error" is blank, and the status line is
                // used instead.
                break;
            }
        }
    }
    return detalhe.trimmed().isEmpty() ? resposta.textoStatus() : detalhe;
}
} // namespace

bool TFMXEcoTrace::ExecutaRequisicao(const QString& AToken, const QString& ATexto) {
    // Removes the headers that the authentication left on this same client before the token is
    // added.
    FRestClient->limparCabecalhos();
    FRestClient->adicionarCabecalho(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    FRestClient->adicionarCabecalho(QByteArrayLiteral("Content-type"), QByteArrayLiteral("application/json"));
    FRestClient->adicionarCabecalho(QByteArrayLiteral("x-access-token"), AToken.toUtf8());
    const QByteArray corpo = ATexto.toUtf8();

    QString detalhe;
    try {
        // On GET the text becomes the query string and no body is passed; with any other method it
        // is the body. FServico serves as the full address here, but as a path under the base URL
        // in ExecutaRequisicaoBearer.
        const RespostaHttp resposta = FRestClient->metodo() == MetodoHttp::Get
                                          ? FRestClient->executar(FServico + u'?' + ATexto)
                                          : FRestClient->executar(FServico, corpo);
        if (resposta.sucesso()) {
            // Written only on success, so after a failure the previous answer is still there.
            FMSGRetorno = QString::fromUtf8(resposta.corpo);
            return true;
        }
        detalhe = detalheDaRecusa(resposta);
    } catch (const ErroTransporteHttp& e) {
        detalhe = detalheFalhaTransporte(e.mensagem());
    }
    // Refusals and transport failures both arrive here; for the schedule, a notice to the user
    // goes before the detail.
    if (FIntegracao == TIntegracao::tiEscalaAbate)
        throw Erro(
            QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                           "Por favor, contacte o Setor de TI!\r") +
            detalhe);
    throw Erro(detalhe);
}

bool TFMXEcoTrace::ExecutaRequisicaoBearer(const QString& AToken, const QString& AQuery) {
    FRESTClient->redefinir();
    // Cleared before sending, so a failure here leaves no earlier answer behind.
    FMSGRetorno.clear();
    const auto credenciais = Credenciais(FIdApiIntegracao);
    FRESTClient->setBaseURL(credenciais->BASEURL());
    FRESTClient->setTokenBearer(AToken);
    FRESTClient->setMetodo(MetodoHttp::Get);
    FRESTClient->setRecurso(FServico + u'?' + AQuery);

    // Transport failures are not translated on this path and reach the caller as they were thrown.
    const RespostaHttp resposta = FRESTClient->executar();
    const QString conteudo = QString::fromUtf8(resposta.corpo);
    // Any status but 200 is an error: for service "/x", a 404 with message "y" gives "O Serviço
    // (/x) falhou. Código: 404 Mensagem: y".
    if (resposta.status != 200) {
        const QString inicio = QStringLiteral("O Serviço (") + FServico +
                               QStringLiteral(") falhou. Código: ") + QString::number(resposta.status);
        if (conteudo.isEmpty())
            throw Erro(inicio + QStringLiteral(" Mensagem: Erro desconhecido"));
        throw Erro(inicio + QStringLiteral(" Mensagem: ") +
                   json::textoDoMembro(json::lerObjeto(conteudo), QStringLiteral("message")));
    }
    FMSGRetorno = conteudo;
    return true;
}

} // namespace korim
