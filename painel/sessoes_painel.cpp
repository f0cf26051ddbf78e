/*
 * Issues login tokens and tells whether one still holds. abrir draws random bytes, returns their
 * text form and stores its digest with an end time; valida and encerrar hash the token they are
 * given to reach the same entry. One clock function supplies both the end times and the times they
 * are compared with.
 */
#include "painel/sessoes_painel.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <iterator>
#include <memory>

namespace korim::painel {

namespace {
constexpr int kTamanhoToken = 32;
// A token is 43 base64url characters; anything much longer is not one of ours.
constexpr qsizetype kMaiorToken = 64;

QByteArray digest(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

std::function<qint64()> relogioMonotonico() {
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    return [inicio] { return inicio->elapsed(); };
}
} // namespace

SessoesPainel::SessoesPainel(std::chrono::milliseconds validade, std::function<qint64()> relogioMs)
    : validade_(validade), relogio_(relogioMs ? std::move(relogioMs) : relogioMonotonico()) {}

QByteArray SessoesPainel::abrir() {
    const qint64 agora = relogio_();
    // Sweeping at each login clears sessions whose token is never presented again, which valida
    // alone would leave in the map.
    descartarVencidas(agora);
    QByteArray bruto(kTamanhoToken, Qt::Uninitialized);
    // Filled as 32-bit words, so kTamanhoToken must stay a multiple of 4; 32 bytes make 8 words.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bruto.data()),
                                         reinterpret_cast<quint32*>(bruto.data() + bruto.size()));
    const QByteArray token = bruto.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    expiram_.insert(digest(token), agora + validade_.count());
    return token;
}

bool SessoesPainel::valida(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaiorToken)
        return false;
    const qint64 agora = relogio_();
    const auto it = expiram_.constFind(digest(token));
    if (it == expiram_.cend())
        return false;
    // The end time itself is already too late: opened at 1000 with a validity of 500, a token
    // fails from 1500 on.
    if (*it <= agora) {
        expiram_.erase(it);
        return false;
    }
    return true;
}

void SessoesPainel::encerrar(const QByteArray& token) {
    expiram_.remove(digest(token));
}

void SessoesPainel::descartarVencidas(qint64 agora) {
    for (auto it = expiram_.begin(); it != expiram_.end();)
        it = it.value() <= agora ? expiram_.erase(it) : std::next(it);
}

} // namespace korim::painel
