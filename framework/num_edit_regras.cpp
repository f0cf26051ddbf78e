/*
 * Works on plain text and positions, without the widget. filtrarTecla takes its decisions in a
 * fixed order: unify the separator, refuse foreign characters, protect the minus sign, then handle
 * sign, separator and full decimals. It learns the sign of the current text through valorDoTexto.
 */
#include "framework/num_edit_regras.h"

#include <algorithm>

namespace korim::numedit {

namespace {
bool ehDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

constexpr char16_t backspace = 8;
constexpr char16_t copiar = 3;
constexpr char16_t colar = 22;
constexpr char16_t recortar = 24;
} // namespace

double valorDoTexto(const QString& texto, QChar separador) {
    // The leading "0" makes an empty text read 0 and ",5" read 0.5. Later separators are dropped,
    // so "1,2,3" with "," becomes "01.23", which is 1.23.
    QString numero = QStringLiteral("0");
    bool temSeparador = false;
    for (QChar c : texto) {
        if (ehDigito(c)) {
            numero += c;
        } else if (c == separador && !temSeparador) {
            numero += u'.';
            temSeparador = true;
        }
    }
    double valor = numero.toDouble();
    if (numero != QStringLiteral("0") && texto.startsWith(u'-'))
        valor = -valor;
    return valor;
}

QString textoFixo(double valor, int decimais, const QLocale& local) {
    QLocale semGrupos = local;
    // Works on a copy of the locale, so its other number options stay in force.
    semGrupos.setNumberOptions(local.numberOptions() | QLocale::OmitGroupSeparator);
    return semGrupos.toString(valor, 'f', decimais);
}

QString textoComSeparadores(double valor, int decimais, const QLocale& local) {
    QLocale comGrupos = local;
    comGrupos.setNumberOptions(local.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return comGrupos.toString(valor, 'f', decimais);
}

bool filtrarTecla(EstadoTexto& e, QChar& key, int decimais, QChar separador) {
    if (key == u',' || key == u'.')
        key = separador;
    const char16_t k = key.unicode();
    const bool edicao = k == copiar || k == colar || k == recortar;
    if (!(ehDigito(key) || key == u'-' || key == separador || k == backspace || edicao)) {
        key = QChar();
        return true;
    }
    const double valor = valorDoTexto(e.texto, separador);
    // With the caret in front of the minus sign, only "-" passes; anything typed there would end
    // up before the sign.
    if (valor < 0 && e.selInicio == 0 && e.selTamanho == 0 && key != u'-') {
        key = QChar();
        return true;
    }
    if (key == separador && decimais == 0) {
        key = QChar();
        return true;
    }
    // Also true for an empty text, where both lengths are 0, so a first "-" can be typed there.
    const bool tudoSelecionado = e.selTamanho == e.texto.size();

    if (key == u'-') {
        if (tudoSelecionado)
            return false; // typed over the whole text
        // Toggling keeps the caret at the same digit: "12" with the caret at 2 becomes "-12" with
        // the caret at 3. A zero value has no sign to toggle, and the key is consumed without a
        // beep.
        if (valor > 0) {
            e.texto.prepend(u'-');
            e.selInicio += 1;
            e.selTamanho = 0;
        } else if (valor < 0) {
            e.texto.remove(0, 1);
            e.selInicio = std::max(0, e.selInicio - 1);
            e.selTamanho = 0;
        }
        key = QChar();
        return false;
    }

    if (key == separador && !tudoSelecionado) {
        const int existente = e.texto.indexOf(separador);
        // A separator is already there, so the caret just moves behind it: in "12,34" it goes to
        // 3.
        if (existente >= 0) {
            e.selInicio = existente + 1;
            e.selTamanho = 0;
            key = QChar();
            return false;
        }
        // Keeps only as many digits after the caret as there are decimals. "12345" with the caret
        // at 2 and 2 decimals is cut to "1234", and the separator then typed gives "12,34".
        if (e.texto.size() - e.selInicio > decimais) {
            e.texto.truncate(e.selInicio + decimais);
            e.selTamanho = 0;
        }
    }

    // Decimals full: a digit typed among them takes the last one's place; at the end it has none.
    // Backspace and the clipboard keys never change the decimals here.
    if (k == backspace || edicao)
        return false;
    const int separadorEm = e.texto.indexOf(separador);
    if (separadorEm >= 0 && e.selInicio > separadorEm && e.selTamanho == 0 &&
        e.texto.size() - separadorEm - 1 >= decimais) {
        // In "1,25" with 2 decimals and the caret at 2, a 7 first drops the 5 and is then
        // inserted, giving "1,72".
        if (e.selInicio < e.texto.size()) {
            e.texto.chop(1);
        } else {
            key = QChar();
            return true;
        }
    }
    return false;
}

} // namespace korim::numedit
