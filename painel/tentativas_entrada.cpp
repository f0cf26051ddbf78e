/*
 * Turns failed passwords into waiting times per address. falhou raises the address's count and
 * sets the moment it may try again, esperaMs reports what is left until then, and acertou erases
 * the record. The caller passes the time in, so the calls must share one clock.
 */
#include "painel/tentativas_entrada.h"

#include <algorithm>

namespace korim::painel {

TentativasEntrada::TentativasEntrada(RegraTentativas regra) : regra_(regra) {}

qint64 TentativasEntrada::esperaMs(const QHostAddress& endereco, qint64 agoraMs) const {
    const auto r = registros_.constFind(endereco);
    return r == registros_.cend() ? 0 : std::max<qint64>(0, r->liberaMs - agoraMs);
}

TentativasEntrada::Falha TentativasEntrada::falhou(const QHostAddress& endereco, qint64 agoraMs) {
    descartarAntigos(agoraMs);
    Registro& r = registros_[endereco];
    // A lock-out that has run out starts the count again.
    if (r.seguidas >= regra_.falhasAteBloqueio || agoraMs - r.ultimaMs >= regra_.esquecimento.count())
        r.seguidas = 0;
    ++r.seguidas;
    r.ultimaMs = agoraMs;
    Falha f;
    f.seguidas = r.seguidas;
    if (r.seguidas >= regra_.falhasAteBloqueio) {
        f.bloqueou = true;
        r.liberaMs = agoraMs + regra_.bloqueio.count();
        return f;
    }
    // With the default rule, failures 1 to 4 wait 250, 500, 1000 and 2000 ms, and the fifth locks
    // out above. The final min trims a doubling that overshoots the maximum.
    qint64 atraso = regra_.atrasoInicial.count();
    for (int i = 1; i < r.seguidas && atraso < regra_.atrasoMaximo.count(); ++i)
        atraso *= 2;
    f.atrasoMs = std::min<qint64>(atraso, regra_.atrasoMaximo.count());
    r.liberaMs = agoraMs + f.atrasoMs;
    return f;
}

void TentativasEntrada::acertou(const QHostAddress& endereco) {
    registros_.remove(endereco);
}

void TentativasEntrada::descartarAntigos(qint64 agoraMs) {
    if (registros_.size() < kMaxEnderecos)
        return;
    // The longer period is used so that neither a remembered count nor a running lock-out is
    // dropped at this stage.
    const qint64 janela = std::max(regra_.esquecimento.count(), regra_.bloqueio.count());
    registros_.removeIf([&](const auto& it) { return agoraMs - it.value().ultimaMs >= janela; });
    // Still full (many addresses failing at once): the stalest half goes, a lock-out included.
    if (registros_.size() >= kMaxEnderecos) {
        QList<qint64> ultimas;
        for (const Registro& r : std::as_const(registros_))
            ultimas << r.ultimaMs;
        // Finds the median time without a full sort. Of 4096 distinct times, 2049 go, as the
        // median itself is included; equal times go together.
        std::nth_element(ultimas.begin(), ultimas.begin() + ultimas.size() / 2, ultimas.end());
        const qint64 corte = ultimas.at(ultimas.size() / 2);
        registros_.removeIf([&](const auto& it) { return it.value().ultimaMs <= corte; });
    }
}

} // namespace korim::painel
