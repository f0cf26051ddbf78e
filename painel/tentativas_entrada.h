#pragma once

#include <QHash>
#include <QHostAddress>
#include <chrono>

namespace korim::painel {

// How wrong passwords from one address are slowed down and then shut out.
struct RegraTentativas {
    int falhasAteBloqueio = 5;                          // the failure that locks the address out
    std::chrono::milliseconds atrasoInicial{250};       // the first failure's answer waits this long,
    std::chrono::milliseconds atrasoMaximo{4000};       // each next one twice as long, up to this
    std::chrono::milliseconds bloqueio{60000};          // how long a locked-out address is refused
    std::chrono::milliseconds esquecimento{15 * 60000}; // failures older than this are forgotten
};

// The wrong passwords per remote address, on a monotonic clock in milliseconds. A success forgets the
// address. At most a bounded number of addresses is kept, the stalest let go first.
class TentativasEntrada {
public:
    explicit TentativasEntrada(RegraTentativas regra = {});

    struct Falha {
        int seguidas = 0;      // failures in a row, this one included
        qint64 atrasoMs = 0;   // how long this failure's answer is held
        bool bloqueou = false; // this failure locked the address out for `regra().bloqueio`
    };

    // How long the address must still wait before a password of it is checked (0: it may try now).
    qint64 esperaMs(const QHostAddress& endereco, qint64 agoraMs) const;
    Falha falhou(const QHostAddress& endereco, qint64 agoraMs);
    void acertou(const QHostAddress& endereco);
    const RegraTentativas& regra() const { return regra_; }
    qsizetype enderecos() const { return registros_.size(); }

    static constexpr qsizetype kMaxEnderecos = 4096;

private:
    struct Registro {
        int seguidas = 0;
        qint64 ultimaMs = 0;
        qint64 liberaMs = 0; // no password of the address is checked before this
    };
    void descartarAntigos(qint64 agoraMs);

    RegraTentativas regra_;
    QHash<QHostAddress, Registro> registros_;
};

} // namespace korim::painel
