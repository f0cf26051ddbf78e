#pragma once

#include "integration/cliente_http.h"

#include <QByteArray>
#include <QString>

namespace korim {

// The client of the bearer-token calls: a base URL, a resource appended to it, a method, an
// optional body with its content type and an optional bearer token sent as
// "Authorization: Bearer <token>". redefinir() puts everything back to its defaults.
class ClienteRest {
public:
    // Time-outs of this client when none are chosen.
    static constexpr int TempoPadraoMs = 30000;

    ClienteRest();

    void redefinir();
    const QString& baseURL() const { return baseURL_; }
    void setBaseURL(const QString& url) { baseURL_ = url; }
    const QString& recurso() const { return recurso_; }
    void setRecurso(const QString& recurso) { recurso_ = recurso; }
    MetodoHttp metodo() const { return metodo_; }
    void setMetodo(MetodoHttp m) { metodo_ = m; }
    void setCorpo(const QByteArray& corpo, const QByteArray& tipoConteudo);
    // Attaches the bearer authenticator with this token (even an empty one).
    void setTokenBearer(const QString& token) {
        tokenBearer_ = token;
        comBearer_ = true;
    }
    ClienteHttp& http() { return http_; }

    // The full address: base URL and resource joined by exactly one "/".
    QString url() const;
    // Runs the request; the answer of any status, or ErroTransporteHttp when none came.
    RespostaHttp executar();

private:
    ClienteHttp http_;
    QString baseURL_;
    QString recurso_;
    MetodoHttp metodo_ = MetodoHttp::Get;
    QByteArray corpo_;
    QByteArray tipoConteudo_;
    QString tokenBearer_;
    bool comBearer_ = false;
};

} // namespace korim
