/*
 * Makes and checks the one-line password record: a scheme name, an iteration count, a salt and a
 * PBKDF2-SHA256 hash joined by "$". Generating derives a hash from a fresh salt; checking parses
 * the line, derives again with the salt and count found in it, and compares the two. Both go
 * through the same derivation, so a change there makes lines already stored stop matching. Parse
 * failures are thrown as Erro, which the check turns into a refusal.
 */
#include "painel/senha_painel.h"

#include "module/erro.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace korim::painel {

namespace {
const QString kEsquema = QStringLiteral("pbkdf2-sha256");
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;
// Below the minimum a hash is too cheap to guess; above the maximum one login would hold the
// server for minutes.
constexpr int kIteracoesMinimas = 1000;
constexpr int kIteracoesMaximas = 10000000;

struct HashSenha {
    int iteracoes = 0;
    QByteArray sal;
    QByteArray hash;
};

QByteArray derivar(const QString& senha, const QByteArray& sal, int iteracoes) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, senha.toUtf8(), sal, iteracoes,
                                              kTamanhoHash);
}

QByteArray base64Estrito(const QString& texto, const QString& parte) {
    const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty part is refused as well: it decodes without error to zero bytes, which would leave
    // an empty salt or hash.
    if (!r || r.decoded.isEmpty() || texto.isEmpty())
        throw Erro(QStringLiteral("PANEL PASSWORD HASH malformado: %1 não é base64").arg(parte));
    return r.decoded;
}

HashSenha interpretar(const QString& linha) {
    // The base64 alphabet has no "$", so a well-formed line splits into exactly four parts;
    // trimming lets a trailing newline through.
    const QStringList partes = linha.trimmed().split(u'$');
    if (partes.size() != 4 || partes.at(0) != kEsquema)
        throw Erro(QStringLiteral("PANEL PASSWORD HASH malformado: esperado "
                                  "pbkdf2-sha256$<iterações>$<sal>$<hash> (gere com korim-painel "
                                  "--hash-password)"));
    HashSenha h;
    bool ok = false;
    h.iteracoes = partes.at(1).toInt(&ok);
    if (!ok || h.iteracoes < kIteracoesMinimas || h.iteracoes > kIteracoesMaximas)
        throw Erro(QStringLiteral("PANEL PASSWORD HASH malformado: iterações %1 (de %2 a %3)")
                       .arg(partes.at(1))
                       .arg(kIteracoesMinimas)
                       .arg(kIteracoesMaximas));
    h.sal = base64Estrito(partes.at(2), QStringLiteral("o sal"));
    h.hash = base64Estrito(partes.at(3), QStringLiteral("o hash"));
    // derivar gives 32 bytes, so a hash of another length could never match; raising here reports
    // it when the line is validated.
    if (h.hash.size() != kTamanhoHash)
        throw Erro(
            QStringLiteral("PANEL PASSWORD HASH malformado: o hash deve ter %1 bytes").arg(kTamanhoHash));
    return h;
}

bool iguaisEmTempoConstante(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Differing bits are gathered over the whole length with no early exit: 0x41 against 0x43
    // leaves 0x02, and later equal bytes cannot clear it.
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diferenca == 0;
}
} // namespace

QString gerarHashSenha(const QString& senha, int iteracoes) {
    QByteArray sal(kTamanhoSal, Qt::Uninitialized);
    // The generator fills 32-bit words: 16 bytes are four of them, so kTamanhoSal must stay a
    // multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(sal.data()),
                                         reinterpret_cast<quint32*>(sal.data() + sal.size()));
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kEsquema)
        .arg(iteracoes)
        .arg(QString::fromLatin1(sal.toBase64()),
             QString::fromLatin1(derivar(senha, sal, iteracoes).toBase64()));
}

void validarHashSenha(const QString& hash) {
    interpretar(hash);
}

bool conferirSenha(const QString& senha, const QString& hash) {
    HashSenha h;
    try {
        h = interpretar(hash);
    } catch (const Erro& e) {
        // Checked at start; a line that went bad since is worth a line in the log, not a login.
        qWarning("%s", qUtf8Printable(e.mensagem()));
        return false;
    }
    return iguaisEmTempoConstante(derivar(senha, h.sal, h.iteracoes), h.hash);
}

} // namespace korim::painel
