#pragma once

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <functional>

namespace korim::painel {

// The logged-in browsers: a random 32-byte token (base64url, the cookie's value) per login, valid
// for a fixed time from the login. Only a digest of each token is kept, so looking one up tells
// nothing about the others.
class SessoesPainel {
public:
    // `relogioMs`: a monotonic clock in milliseconds (tests give their own).
    explicit SessoesPainel(std::chrono::milliseconds validade = std::chrono::hours(12),
                           std::function<qint64()> relogioMs = {});

    QByteArray abrir();
    bool valida(const QByteArray& token);
    void encerrar(const QByteArray& token);
    qsizetype abertas() const { return expiram_.size(); }

private:
    void descartarVencidas(qint64 agora);

    std::chrono::milliseconds validade_;
    std::function<qint64()> relogio_;
    QHash<QByteArray, qint64> expiram_; // SHA-256 of the token -> when it ends
};

} // namespace korim::painel
