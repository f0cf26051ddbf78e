/*
 * Obtains the access token that the requests to the service carry. Two routes share FRestClient,
 * the headers and the cnpj/email/password body, and differ on failure: one makes a single attempt
 * and throws Erro, the other retries, logs each failure and finally returns an empty text. Both
 * leave that client set to POST, so a caller that needs another method must select it after
 * authenticating. The third route works on FRESTClient, a separate member whose name differs only
 * in letter case, and logs in with email and password alone.
 */
#include "integration/fmx_ecotrace.h"

#include "integration/fmx_autenticacao.h"
#include "integration/json_escrita.h"
#include "integration/json_leitura.h"
#include "module/erro.h"

namespace korim {

namespace {
const QString CaminhoAutenticacao = QStringLiteral("/Ecotrace/Autenticacao");

// The message of a refused authentication: the body's "error", else its "message", else the body
// after "Autenticação falhou: " (the status line when the body is blank).
QString mensagemDeRecusa(const RespostaHttp& resposta) {
    const QString corpo = QString::fromUtf8(resposta.corpo);
    if (const auto objeto = json::tentarLerObjeto(corpo)) {
        for (const QString& chave : {QStringLiteral("error"), QStringLiteral("message")}) {
            // Presence decides, not content: a body with both keys reports "error" and "message"
            // is not looked at.
            if (objeto->contains(chave))
                return json::textoDe(objeto->value(chave));
        }
    }
    return QStringLiteral("Autenticação falhou: ") +
           (corpo.trimmed().isEmpty() ? resposta.textoStatus() : corpo);
}

// An empty answer gives an empty token without reaching the JSON reader, so callers must be ready
// for an empty text even after a successful request.
QString tokenDaResposta(const QString& resposta) {
    if (resposta.isEmpty())
        return QString();
    return json::textoDoMembro(json::lerObjeto(resposta), QStringLiteral("token"));
}
} // namespace

void TFMXEcoTrace::cabecalhosAutenticacao() {
    // The client is shared with ExecutaRequisicao, which adds x-access-token; without clearing, an
    // old token and repeated headers would go out with the login.
    FRestClient->limparCabecalhos();
    FRestClient->adicionarCabecalho(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    FRestClient->adicionarCabecalho(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
}

QByteArray TFMXEcoTrace::corpoAutenticacao(const TFMXAutenticacao& credenciais) const {
    json::Objeto corpo;
    corpo.inserir(QStringLiteral("cnpj"), json::Valor::texto(credenciais.CNPJ()));
    corpo.inserir(QStringLiteral("email"), json::Valor::texto(credenciais.EMAIL()));
    corpo.inserir(QStringLiteral("password"), json::Valor::texto(credenciais.SENHA()));
    return corpo.escrever().toUtf8();
}

// Makes one attempt only, since SolicitaCodigoBarrasEcotraceMETODO calls it inside its own attempt
// loop. Both a transport failure and a refusal leave as Erro.
QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO() {
    cabecalhosAutenticacao();
    const auto credenciais = Credenciais(0);
    const QByteArray corpo = corpoAutenticacao(*credenciais);
    FRestClient->setMetodo(MetodoHttp::Post);
    RespostaHttp resposta;
    try {
        resposta = FRestClient->executar(credenciais->BASEURL() + CaminhoAutenticacao, corpo);
    } catch (const ErroTransporteHttp& e) {
        throw Erro(QStringLiteral("Autenticação falhou: ") + detalheFalhaTransporte(e.mensagem()));
    }
    if (!resposta.sucesso())
        throw Erro(mensagemDeRecusa(resposta));
    return tokenDaResposta(QString::fromUtf8(resposta.corpo));
}

// Returns at the first accepted answer, and an empty text once all attempts have failed;
// CancelaPesoMortoEcotraceMETODO tests for that empty text. Each failed attempt leaves its own log
// entry.
QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO() {
    cabecalhosAutenticacao();
    const auto credenciais = Credenciais(0);
    const QByteArray corpo = corpoAutenticacao(*credenciais);
    FRestClient->setMetodo(MetodoHttp::Post);
    for (int tentativa = 1; tentativa <= Tentativas; ++tentativa) {
        QString detalhe;
        try {
            const RespostaHttp resposta =
                FRestClient->executar(credenciais->BASEURL() + CaminhoAutenticacao, corpo);
            // The token is read inside the try, so an Erro raised while reading it counts as a
            // failed attempt, just like a refusal.
            if (resposta.sucesso())
                return tokenDaResposta(QString::fromUtf8(resposta.corpo));
            detalhe = mensagemDeRecusa(resposta);
        } catch (const ErroTransporteHttp& e) {
            detalhe = detalheFalhaTransporte(e.mensagem());
        } catch (const Erro& e) {
            detalhe = e.mensagem();
        }
        // The false "success" is what makes GravaLogIntegracao record the entry as "Falha na
        // Execução"; the detail travels in "msg".
        GravaLogIntegracao(
            QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
            QStringLiteral("{\"msg\": \"") + detalhe + QStringLiteral("\", \"success\": false}"));
    }
    return QString();
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA() {
    FRESTClient->redefinir();
    const auto credenciais = Credenciais(FIdApiIntegracao);
    json::Objeto corpo;
    corpo.inserir(QStringLiteral("email"), json::Valor::texto(credenciais->EMAIL()));
    corpo.inserir(QStringLiteral("password"), json::Valor::texto(credenciais->SENHA()));
    FRESTClient->setBaseURL(credenciais->BASEURL());
    FRESTClient->setRecurso(QStringLiteral("/auth/get-token"));
    FRESTClient->setMetodo(MetodoHttp::Post);
    FRESTClient->setCorpo(corpo.escrever().toUtf8(), QByteArrayLiteral("application/json"));

    const RespostaHttp resposta = FRESTClient->executar();
    const QString conteudo = QString::fromUtf8(resposta.corpo);
    // Only 200 is accepted here, while the other two routes take whatever sucesso() accepts: a 201
    // would throw.
    if (resposta.status != 200) {
        const QString inicio =
            QStringLiteral("Autenticação falhou. Código: ") + QString::number(resposta.status);
        // With no body there is no "message" to read, so a fixed text closes the error: a bare 503
        // gives "Autenticação falhou. Código: 503 Mensagem:  Erro desconhecido".
        if (conteudo.isEmpty())
            throw Erro(inicio + QStringLiteral(" Mensagem:  Erro desconhecido"));
        throw Erro(inicio + QStringLiteral(" Mensagem: ") +
                   json::textoDoMembro(json::lerObjeto(conteudo), QStringLiteral("message")));
    }
    return json::textoDoMembro(json::lerObjeto(conteudo), QStringLiteral("token"));
}

} // namespace korim
