/*
 * Checks the panel's password lines and login sessions without a server or database.
 * gerarHashSenha makes a line of scheme, iterations, salt and hash; conferirSenha tests a password
 * against it, and validarHashSenha rejects a malformed one by throwing. SessoesPainel hands out
 * tokens and reads time through a lambda over a local variable, so the test moves the clock
 * itself.
 */
#include "module/erro.h"
#include "painel/senha_painel.h"
#include "painel/sessoes_painel.h"

#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;

namespace {

TEST(SenhaDoPainel, ConfereSoASenhaCerta) {
    const QString hash = gerarHashSenha(QString::fromUtf16(u"Gado é vida 1"), 1000);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_TRUE(conferirSenha(QString::fromUtf16(u"Gado é vida 1"), hash));
    // The wrong ones differ in the last digit, in case, in a trailing space, or are empty, so
    // neither trimming nor case folding may creep into the comparison.
    for (const QString& errada : {QString::fromUtf16(u"Gado é vida 2"), QString::fromUtf16(u"gado é vida 1"),
                                  QString::fromUtf16(u"Gado é vida 1 "), QString()})
        EXPECT_FALSE(conferirSenha(errada, hash)) << errada.toStdString();
    // A fresh salt each time: the same password never gives the same line.
    EXPECT_NE(gerarHashSenha(QStringLiteral("x"), 1000), gerarHashSenha(QStringLiteral("x"), 1000));
}

TEST(SenhaDoPainel, LinhaConhecida) {
    // PBKDF2-HMAC-SHA256("password", "salt", 4096, 32), the published test vector.
    const QString linha =
        QStringLiteral("pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=");
    EXPECT_TRUE(conferirSenha(QStringLiteral("password"), linha));
    EXPECT_FALSE(conferirSenha(QStringLiteral("Password"), linha));
}

TEST(SenhaDoPainel, LinhasMalformadas) {
    const QString hash = QStringLiteral("xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=");
    const QStringList malformadas{
        QString(),
        QStringLiteral("segredo"),
        QStringLiteral("pbkdf2-sha1$4096$c2FsdA==$") + hash,
        QStringLiteral("pbkdf2-sha256$4096$c2FsdA=="),
        QStringLiteral("pbkdf2-sha256$muitas$c2FsdA==$") + hash,
        QStringLiteral("pbkdf2-sha256$10$c2FsdA==$") + hash,        // too few iterations
        QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$") + hash, // a login would never end
        QStringLiteral("pbkdf2-sha256$4096$$") + hash,              // no salt
        QStringLiteral("pbkdf2-sha256$4096$c2F*dA==$") + hash,      // not base64
        QStringLiteral("pbkdf2-sha256$4096$c2FsdA==$c2FsdA=="),     // hash too short
        QStringLiteral("pbkdf2-sha256$4096$c2FsdA==$") + hash + QStringLiteral("$x"),
    };
    // Each line goes through both functions because they fail differently: validarHashSenha throws
    // Erro, while conferirSenha must return false and let no exception out.
    for (const QString& l : malformadas) {
        SCOPED_TRACE(l.toStdString());
        EXPECT_THROW(validarHashSenha(l), Erro);
        EXPECT_FALSE(conferirSenha(QStringLiteral("password"), l));
    }
}

TEST(SessoesDoPainel, TokenValeAteExpirarOuEncerrar) {
    qint64 agora = 0;
    SessoesPainel sessoes(std::chrono::minutes(10), [&agora] { return agora; });
    const QByteArray a = sessoes.abrir();
    const QByteArray b = sessoes.abrir();
    // 32 random bytes in base64url without padding.
    EXPECT_EQ(a.size(), 43);
    EXPECT_NE(a, b);
    EXPECT_EQ(QByteArray::fromBase64(a, QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_TRUE(sessoes.valida(a));
    // 43 characters carry 258 bits for 256 of data, so a final 'A' turned into 'B' changes just
    // the two spare bits. Refusing it means the token is compared as text, not as decoded bytes.
    EXPECT_FALSE(sessoes.valida(a.left(42) + (a.endsWith('A') ? "B" : "A")));
    EXPECT_FALSE(sessoes.valida(QByteArray()));

    sessoes.encerrar(b);
    EXPECT_FALSE(sessoes.valida(b));

    // Ten minutes are 600000 ms: valid at 599999, expired at exactly 600000.
    agora = 10 * 60 * 1000 - 1;
    EXPECT_TRUE(sessoes.valida(a));
    agora = 10 * 60 * 1000;
    EXPECT_FALSE(sessoes.valida(a));
    // Expired ones do not pile up.
    sessoes.abrir();
    // a has expired and b was closed, which leaves the session just opened.
    EXPECT_EQ(sessoes.abertas(), 1);
}

} // namespace
