/*
 * Turns what a reader or an operator enters at the station into the texts the animal's record
 * uses: ear tag, badge and RFID tag. The functions keep no state. The database search reaches
 * NormalizaBrinco as a callback, and an ambiguous code comes back as a flag with an empty text, so
 * the caller decides how to notify.
 */
#include "station/brinco.h"

#include "module/nulavel.h"

#include <cmath>

namespace korim {

BrincoNormalizado NormalizaBrinco(const QString& leitura, bool aguardandoBrinco,
                                  const TSiglaRastreabilidade& siglas, const BuscaSisbov& busca) {
    const QString lido = leitura.trimmed();
    if (!aguardandoBrinco)
        return {lido, false};
    // The blank is part of the test: "SB 12" becomes the lot's text, while a bare "SB" runs
    // through to the end unchanged.
    if (lido.startsWith(QStringLiteral("SB ")))
        return {siglas.SB, false};
    if (lido.left(5) == siglas.SB_EX)
        return {siglas.SB_EX, false};
    if (lido.left(2) == siglas.NR)
        return {siglas.NR, false};

    QString resultado = lido;
    // Only six-character reads are searched; one that is not found stays as read.
    if (lido.size() == 6) {
        const ResultadoSisbov achado = busca(lido);
        if (achado.situacao == ResultadoSisbov::Situacao::Ambiguo)
            return {QString(), true};
        if (achado.situacao == ResultadoSisbov::Situacao::Achado)
            resultado = achado.numeroDia;
    }
    // Drops a single zero, also from a number the search gave: 16 characters become 15.
    if (resultado.size() == 16 && resultado.startsWith(u'0'))
        resultado.remove(0, 1);
    return {resultado, false};
}

QString mensagemSisbovAmbiguo() {
    return QStringLiteral("Operação não permitida! ") + u'\r' +
           QStringLiteral("Identificado mais de um brinco com o número informado.") + u'\r' +
           QStringLiteral("Informe o brinco inteiro.");
}

bool brincoDigitadoValido(const QString& texto, const TSiglaRastreabilidade& siglas) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QStringLiteral("?"))
        return false;
    if (t == siglas.SB_EX || t == siglas.SB || t == siglas.NR)
        return true;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool crachaDigitadoValido(const QString& texto) {
    const QString t = texto.trimmed();
    return !t.isEmpty() && t != QStringLiteral("?");
}

QString normalizaTagRFID(const QString& leitura) {
    const QString t = leitura.trimmed();
    if (t.size() >= 34)
        return t.mid(7, 15);
    if (t.size() > 15)
        return t.left(15);
    return t;
}

QString crachaDaSequencia(const QVariant& sequenciaAbate) {
    const double s = comoDouble(sequenciaAbate);
    // Padding works on the absolute value and the sign goes on last, so -7 gives "-0007".
    const qint64 inteiro = static_cast<qint64>(std::llround(std::fabs(s)));
    const QString digitos = QString::number(inteiro).rightJustified(4, u'0');
    return s < 0 ? u'-' + digitos : digitos;
}

} // namespace korim
