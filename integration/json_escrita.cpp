/*
 * Builds a JSON tree in memory and writes it as text in one fixed form. A Valor carries a type tag
 * plus the field that tag selects; Objeto and Array collect values through inserir and adicionar,
 * and escrever walks the tree recursively. Nested containers are held as shared pointers to const,
 * so copying a Valor shares its subtree, and a container must be filled before it is wrapped.
 */
#include "integration/json_escrita.h"

#include <cmath>

namespace korim::json {

Valor Valor::booleano(bool b) {
    Valor v;
    v.tipo_ = Tipo::Booleano;
    v.booleano_ = b;
    return v;
}

Valor Valor::inteiro(qint64 n) {
    Valor v;
    v.tipo_ = Tipo::Inteiro;
    v.inteiro_ = n;
    return v;
}

Valor Valor::real(double d) {
    Valor v;
    v.tipo_ = Tipo::Real;
    v.real_ = d;
    return v;
}

Valor Valor::texto(const QString& s) {
    Valor v;
    v.tipo_ = Tipo::Texto;
    v.texto_ = s;
    return v;
}

Valor Valor::objeto(Objeto o) {
    Valor v;
    v.tipo_ = Tipo::Objeto;
    v.objeto_ = std::make_shared<const Objeto>(std::move(o));
    return v;
}

Valor Valor::array(Array a) {
    Valor v;
    v.tipo_ = Tipo::Array;
    v.array_ = std::make_shared<const Array>(std::move(a));
    return v;
}

// The text uses the same field as ordinary strings, and only the tag keeps escrever from quoting
// it. Nothing is checked here, so the caller must pass valid JSON.
Valor Valor::bruto(const QString& textoJson) {
    Valor v;
    v.tipo_ = Tipo::Bruto;
    v.texto_ = textoJson;
    return v;
}

QString Valor::escrever() const {
    switch (tipo_) {
    case Tipo::Nulo:
        return QStringLiteral("null");
    case Tipo::Booleano:
        return booleano_ ? QStringLiteral("true") : QStringLiteral("false");
    case Tipo::Inteiro:
        return QString::number(inteiro_);
    case Tipo::Real:
        // Reals go out inside quotes, as a JSON string: 245.3 becomes "245.30", while an Inteiro
        // stays a bare number.
        return u'"' + formatarReal(real_) + u'"';
    case Tipo::Texto:
        return escreverTexto(texto_);
    case Tipo::Objeto:
        return objeto_->escrever();
    case Tipo::Array:
        return array_->escrever();
    case Tipo::Bruto:
        return texto_;
    }
    return QStringLiteral("null");
}

Objeto& Objeto::inserir(const QString& chave, Valor valor) {
    for (auto& membro : membros_) {
        if (membro.first.compare(chave, Qt::CaseInsensitive) == 0) {
            membro.second = std::move(valor);
            return *this;
        }
    }
    membros_.emplace_back(chave, std::move(valor));
    return *this;
}

QString Objeto::escrever() const {
    QString s = QStringLiteral("{");
    bool primeiro = true;
    for (const auto& [chave, valor] : membros_) {
        if (!primeiro)
            s += u',';
        primeiro = false;
        s += escreverTexto(chave);
        s += u':';
        s += valor.escrever();
    }
    s += u'}';
    return s;
}

Array& Array::adicionar(Valor valor) {
    valores_.push_back(std::move(valor));
    return *this;
}

QString Array::escrever() const {
    QString s = QStringLiteral("[");
    bool primeiro = true;
    for (const Valor& v : valores_) {
        if (!primeiro)
            s += u',';
        primeiro = false;
        s += v.escrever();
    }
    s += u']';
    return s;
}

namespace {
bool escritoComoEh(char16_t c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    switch (c) {
    case u'!':
    case u'$':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'-':
    case u'.':
    case u'@':
    case u'_':
        return true;
    default:
        return false;
    }
}
} // namespace

QString escreverTexto(const QString& s) {
    static const char digitos[] = "0123456789ABCDEF";
    QString r;
    r.reserve(s.size() + 2);
    r += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        switch (c) {
        case u'\b':
            r += QStringLiteral("\\b");
            continue;
        case u'\t':
            r += QStringLiteral("\\t");
            continue;
        case u'\n':
            r += QStringLiteral("\\n");
            continue;
        case u'\f':
            r += QStringLiteral("\\f");
            continue;
        case u'\r':
            r += QStringLiteral("\\r");
            continue;
        case u'"':
            r += QStringLiteral("\\\"");
            continue;
        case u'\\':
            r += QStringLiteral("\\\\");
            continue;
        case u'/':
            // Only "</" is broken up, so the text cannot close a script element it may land in.
            r += (i > 0 && s.at(i - 1) == u'<') ? QStringLiteral("\\/") : QStringLiteral("/");
            continue;
        default:
            break;
        }
        if (escritoComoEh(c)) {
            r += QChar(c);
            continue;
        }
        r += QStringLiteral("\\u");
        r += QChar(u'\0' + digitos[(c >> 12) & 0xF]);
        r += QChar(u'\0' + digitos[(c >> 8) & 0xF]);
        r += QChar(u'\0' + digitos[(c >> 4) & 0xF]);
        r += QChar(u'\0' + digitos[c & 0xF]);
    }
    r += u'"';
    return r;
}

QString formatarReal(double d) {
    if (!std::isfinite(d))
        return QStringLiteral("0.00");
    // Round the value as its 15 significant digits read in decimal, halves away from zero, so
    // 2.675 gives 2.68 as an operator would expect, not 2.67 from its binary neighbour.
    const QString cientifico = QString::number(std::fabs(d), 'e', 14); // d.dddddddddddddde±xx
    const qsizetype posE = cientifico.indexOf(u'e');
    QString digitos = cientifico.left(posE);
    digitos.remove(u'.');
    const int expoente = cientifico.mid(posE + 1).toInt();
    // The value is 0.digitos * 10^(expoente + 1); keep the digits up to the second decimal.
    const int inteiros = expoente + 1;
    // Number of leading digits that make up the value in hundredths. For 2.675 digitos is
    // 267500000000000 and expoente is 0, so manter is 3: 267 is kept and the next digit, 5, rounds
    // it up to 268.
    const int manter = inteiros + 2;
    QString mantidos;
    bool sobe = false;
    // Below 0.01 no digit is kept. At manter 0 the first digit is the thousandths, so 0.005 still
    // rounds up to 0.01; with a negative manter the result is zero.
    if (manter <= 0) {
        mantidos = QString();
        sobe = manter == 0 && digitos.at(0) >= u'5';
    } else if (manter >= digitos.size()) {
        mantidos = digitos + QString(manter - digitos.size(), u'0');
    } else {
        mantidos = digitos.left(manter);
        sobe = digitos.at(manter) >= u'5';
    }
    // mantidos holds the value times 100 as decimal digits.
    QString centavos = mantidos.isEmpty() ? QStringLiteral("0") : mantidos;
    if (sobe) {
        // The carry runs from the right: 9.999 keeps 999, turns it into 000 and, with i below 0,
        // gets a leading 1, giving 1000 and so 10.00.
        qsizetype i = centavos.size() - 1;
        while (i >= 0) {
            if (centavos.at(i) == u'9') {
                centavos[i] = u'0';
                --i;
            } else {
                centavos[i] = QChar(centavos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            centavos.prepend(u'1');
    }
    // One integer digit and two decimals need three digits: 0.05 keeps only 5, which is padded to
    // 005 and written 0.05.
    while (centavos.size() < 3)
        centavos.prepend(u'0');
    while (centavos.size() > 3 && centavos.at(0) == u'0')
        centavos.remove(0, 1);
    const QString texto = centavos.left(centavos.size() - 2) + u'.' + centavos.right(2);
    // A value such as -0.001 rounds to zero and must not come out as -0.00.
    const bool zero = texto == QStringLiteral("0.00");
    return (d < 0 && !zero) ? u'-' + texto : texto;
}

} // namespace korim::json
