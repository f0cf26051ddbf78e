/*
 * Turns the stored address, method, body and token into one ClienteHttp call, rebuilding the
 * headers each time; the settings stay for the next run.
 */
#include "integration/cliente_rest.h"

namespace korim {

ClienteRest::ClienteRest() : http_(TempoPadraoMs, TempoPadraoMs) {}

// Time-outs and the authorities file set through http() survive this.
void ClienteRest::redefinir() {
    baseURL_.clear();
    recurso_.clear();
    metodo_ = MetodoHttp::Get;
    corpo_.clear();
    tipoConteudo_.clear();
    tokenBearer_.clear();
    comBearer_ = false;
}

void ClienteRest::setCorpo(const QByteArray& corpo, const QByteArray& tipoConteudo) {
    corpo_ = corpo;
    tipoConteudo_ = tipoConteudo;
}

QString ClienteRest::url() const {
    QString base = baseURL_;
    // "base//" with "/v1/x" gives "base/v1/x".
    while (base.endsWith(u'/'))
        base.chop(1);
    QString recurso = recurso_;
    while (recurso.startsWith(u'/'))
        recurso.remove(0, 1);
    if (recurso.isEmpty())
        return base;
    return base + u'/' + recurso;
}

RespostaHttp ClienteRest::executar() {
    // http_ keeps its headers between runs: without this, an old token would still go out after
    // redefinir().
    http_.limparCabecalhos();
    if (!tipoConteudo_.isEmpty())
        http_.adicionarCabecalho(QByteArrayLiteral("Content-Type"), tipoConteudo_);
    if (comBearer_)
        http_.adicionarCabecalho(QByteArrayLiteral("Authorization"), "Bearer " + tokenBearer_.toUtf8());
    http_.setMetodo(metodo_);
    return http_.executar(url(), corpo_);
}

} // namespace korim
