/*
 * Sorts a printer port name into one of five forms by its text alone, without touching any device
 * or print system. formaPortaImpressao tries the forms from the most specific to the loosest, and
 * the first match wins. The queue name comes last because it accepts nearly any word, PRN and LPT1
 * included. Text that fits no form ends in an Erro for the operator.
 */
#include "module/forma_porta_impressao.h"

#include "module/erro.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace korim {

namespace {
FormaPortaImpressao enderecoRede(const QString& porta) {
    const QUrl url(porta);
    const QString caminho = url.path();
    // An address without a port gets portaRedePadrao; an explicit port 0 is refused by the check
    // below.
    const int numero = url.port(portaRedePadrao);
    if (!url.isValid() || url.host().isEmpty() || !(caminho.isEmpty() || caminho == u'/') || url.hasQuery() ||
        !url.userInfo().isEmpty() || numero <= 0)
        throw Erro(
            QStringLiteral("Endereço de impressora em rede inválido: %1 (use tcp://HOST:PORTA)").arg(porta));
    FormaPortaImpressao f;
    f.tipo = FormaPortaImpressao::Tipo::Rede;
    f.host = url.host();
    f.portaRede = quint16(numero);
    return f;
}

// The names the print system itself refuses for a queue.
bool nomeDeFila(const QString& nome) {
    // The limit counts UTF-8 bytes, not characters: an accented letter such as "ç" takes two.
    if (nome.toUtf8().size() > 127)
        return false;
    for (const QChar c : nome) {
        if (c.unicode() <= u' ' || c.unicode() == 0x7f || c == u'/' || c == u'\\' || c == u'#' ||
            c == u'\'' || c == u'"' || c == u'?')
            return false;
    }
    return true;
}
} // namespace

FormaPortaImpressao formaPortaImpressao(const QString& porta) {
    // Trimmed only for this test: a name with a leading blank, such as " LPT1", matches no device
    // below and is refused as a queue.
    if (porta.trimmed().isEmpty())
        throw Erro(QStringLiteral("Nenhuma porta informada"));
    if (porta.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive))
        return enderecoRede(porta);
    FormaPortaImpressao f;
    f.caminho = porta;
    if (QDir::isAbsolutePath(porta)) {
        f.tipo = FormaPortaImpressao::Tipo::Caminho;
        return f;
    }
    // Device names of earlier set-ups.
    if (porta.compare(QStringLiteral("PRN"), Qt::CaseInsensitive) == 0) {
        f.tipo = FormaPortaImpressao::Tipo::FilaPadrao;
        f.caminho.clear();
        return f;
    }
    // Only 1 to 4 are devices; LPT5 falls through and is taken as a queue name.
    static const QRegularExpression legado(QStringLiteral("^(LPT|COM)([1-4])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = legado.match(porta); m.hasMatch()) {
        // The old names count from 1, the device nodes from 0: LPT1 gives /dev/lp0, COM3 gives
        // /dev/ttyS2.
        const int indice = m.captured(2).toInt() - 1;
        const bool paralela = m.captured(1).compare(QStringLiteral("LPT"), Qt::CaseInsensitive) == 0;
        f.tipo = FormaPortaImpressao::Tipo::Dispositivo;
        f.caminho = (paralela ? QStringLiteral("/dev/lp%1") : QStringLiteral("/dev/ttyS%1")).arg(indice);
        return f;
    }
    if (!nomeDeFila(porta))
        throw Erro(QStringLiteral("A porta \"%1\" não é uma fila de impressão, um dispositivo, um endereço "
                                  "tcp:// nem um caminho absoluto")
                       .arg(porta));
    f.tipo = FormaPortaImpressao::Tipo::Fila;
    return f;
}

} // namespace korim
