// The hex texts: the label markers' UTF-16 hex and the service's \uXXXX escapes.
#include "fuzz/exige.h"
#include "integration/fmx_utils.h"
#include "module/erro.h"
#include "module/utilitarios_banco.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));

    // Whatever the text, never more characters than four hex digits make.
    exige(korim::HexParaTexto(bytes).size() <= bytes.size() / 4);

    // The hex of little-endian UTF-16 units comes back as those units.
    const qsizetype unidades = bytes.size() / 2;
    QString esperado;
    for (qsizetype i = 0; i < unidades; ++i)
        esperado.append(QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8))));
    exige(korim::HexParaTexto(bytes.toHex()) == esperado);
    exige(korim::HexParaTexto(bytes.toHex().toUpper()) == esperado);

    // Escapes: either all are resolved, each one shortening the text, or the text is refused.
    const QString texto = QString::fromUtf8(bytes);
    try {
        const QString r = korim::TFMXUtils::ReplaceHexToString(texto);
        exige(r.size() <= texto.size());
        exige(!texto.contains(QStringLiteral("\\u")) ? r == texto : r.size() < texto.size());
    } catch (const korim::Erro& e) {
        exige(!e.mensagem().isEmpty());
    }
    return 0;
}
