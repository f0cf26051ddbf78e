/*
 * Converts label text to and from the bytes a port receives. codificar picks UTF-8 or the ANSI
 * code page; on Windows the latter goes through Qt's system converter, elsewhere through the
 * Windows-1252 pair, where both directions share one table for the bytes 0x80 to 0x9F.
 */
#include "labels/codificacao_texto.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace korim {

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned positions.
constexpr std::array<char16_t, 32> faixa80 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char paraByte1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is
    // entry 25 and becomes 0x99.
    for (std::size_t i = 0; i < faixa80.size(); ++i)
        if (faixa80[i] != 0 && faixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QByteArray paraWindows1252(const QString& texto) {
    QByteArray saida;
    saida.reserve(texto.size());
    // Going through UCS-4 makes a surrogate pair one character, so it yields one "?" and not two.
    for (const char32_t c : texto.toUcs4())
        saida.append(paraByte1252(c));
    return saida;
}

QString deWindows1252(const QByteArray& bytes) {
    QString saida;
    saida.reserve(bytes.size());
    for (const char b : bytes) {
        // Where char is signed, 0x80 and above would be negative and miss the range test.
        const auto u = static_cast<unsigned char>(b);
        // The five unassigned bytes read as the control characters of the same number.
        const bool especial = u >= 0x80 && u <= 0x9F && faixa80[u - 0x80] != 0;
        saida.append(QChar(especial ? faixa80[u - 0x80] : char16_t(u)));
    }
    return saida;
}

QByteArray paraAnsi(const QString& texto) {
#ifdef Q_OS_WIN
    QStringEncoder codificador(QStringConverter::System);
    return codificador(texto);
#else
    return paraWindows1252(texto);
#endif
}

QString deAnsi(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    QStringDecoder decodificador(QStringConverter::System);
    return decodificador(bytes);
#else
    return deWindows1252(bytes);
#endif
}

QByteArray codificar(const QString& texto, Codificacao codificacao) {
    return codificacao == Codificacao::Utf8 ? texto.toUtf8() : paraAnsi(texto);
}

QString semBrancosNasPontas(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // A text of blanks only brings both ends together and gives an empty result.
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace korim
