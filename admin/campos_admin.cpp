/*
 * Turns what an administrator types as CAMPO=VALOR into typed QVariants, checked against a list of
 * Campo descriptions, and turns held values back into readable text. interpretarAtribuicoes splits
 * each argument, finds its field through campoPorNome and hands the text to valorDoCampo, which
 * chooses the rule by the field's type. A value that breaks its rule is refused with an ErroValor
 * built by recusa, which also quotes valoresAceitos. Each resulting Atribuicao points into the
 * caller's list of fields, so that list must outlive the result and stay unchanged.
 */
#include "admin/campos_admin.h"

#include "admin/erros_admin.h"
#include "module/forma_porta_impressao.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace korim::admin {

namespace {
// Builds the error without throwing it, so callers write "throw recusa(...)". The single arg()
// call fills all four markers in one pass: a "%1" typed inside the value is shown as typed and not
// replaced by a later argument.
ErroValor recusa(const Campo& campo, const QString& texto, const QString& porque) {
    return ErroValor(QString::fromUtf16(u"campo %1: valor \"%2\" recusado (%3); aceita: %4")
                         .arg(campo.nome, texto, porque, valoresAceitos(campo)));
}

// A null still carries a type: qint64 for Sinal and Inteiro, double for a numeric Opcao, QString
// for the rest.
QVariant nulo(const Campo& campo) {
    switch (campo.tipo) {
    case Campo::Tipo::Sinal:
    case Campo::Tipo::Inteiro:
        return QVariant(QMetaType::fromType<qint64>());
    case Campo::Tipo::Opcao:
        if (campo.numero)
            return QVariant(QMetaType::fromType<double>());
        break;
    case Campo::Tipo::Texto:
    case Campo::Tipo::Moldura:
    case Campo::Tipo::Dispositivo:
    case Campo::Tipo::PortaImpressao:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// Without accents, upper case: "ímpar" and "IMPAR" name the same option.
QString chaveOpcao(const QString& texto) {
    // Form D splits an accented letter into its base letter and a combining mark, and the loop
    // drops the mark: "opção" becomes "opcao", then "OPCAO".
    QString semAcento;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            semAcento += c;
    return semAcento.toUpper();
}

// Looks for the characters below 0x20 and for 0x7f; accented letters pass, and an empty text gives
// false.
bool temControle(const QString& texto) {
    for (const QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// "\r", "\n", "\t", "\\", "\xHH" into their bytes; any other character as it is (Latin-1 only).
QString decodificarMoldura(const Campo& campo, const QString& texto) {
    // Holds one QChar per byte, so its size is the byte count that the limit is checked against.
    QString bytes;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'\\') {
            // A character typed directly must fit one byte: "ã" (U+00E3) passes, "€" (U+20AC) does
            // not. Control characters have to come as escapes.
            if (c.unicode() > 0xff || c.unicode() < 0x20 || c.unicode() == 0x7f)
                throw recusa(campo, texto,
                             QString::fromUtf16(u"o caractere %1 não é um byte do leitor; escreva os bytes "
                                                u"de controle como \\xHH")
                                 .arg(c.unicode() < 0x20 ? QStringLiteral("de controle") : QString(c)));
            bytes += c;
            continue;
        }
        // Moves on to the letter after the backslash; a backslash that ends the text has none.
        if (++i >= texto.size())
            throw recusa(campo, texto, QString::fromUtf16(u"\\ no fim do texto"));
        const QChar e = texto.at(i);
        if (e == u'r')
            bytes += u'\r';
        else if (e == u'n')
            bytes += u'\n';
        else if (e == u't')
            bytes += u'\t';
        else if (e == u'\\')
            bytes += u'\\';
        else if (e == u'x') {
            bool ok = false;
            // mid() returns fewer than two characters near the end of the text, hence the size
            // test: "\x4" would parse as 4 but is refused. Zero is refused too.
            const uint b = texto.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok || texto.mid(i + 1, 2).size() != 2 || b == 0)
                throw recusa(campo, texto,
                             QString::fromUtf16(u"\\x pede dois dígitos hexadecimais, de 01 a FF"));
            bytes += QChar(b);
            // Skips the two digits; the loop's own ++i then leaves the second one. In "\x0DA", i
            // goes from 1 to 3, and the next turn reads "A" at 4.
            i += 2;
        } else {
            throw recusa(campo, texto, QString::fromUtf16(u"escape \\%1 desconhecido").arg(e));
        }
    }
    // The limit applies to the decoded bytes: "\x02AB" is six characters typed but counts as 3.
    if (bytes.size() > campo.limite)
        throw recusa(campo, texto,
                     QString::fromUtf16(u"%1 bytes, mais que %2").arg(bytes.size()).arg(campo.limite));
    return bytes;
}

// A COM name comes back in upper case ("com3" gives "COM3"), while a /dev/ path comes back as
// typed. "COM5" fails the pattern and is then refused for not starting with /dev/.
QString dispositivo(const Campo& campo, const QString& texto) {
    static const QRegularExpression com(QStringLiteral("^COM[1-4]$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (com.match(texto).hasMatch())
        return texto.toUpper();
    if (!texto.startsWith(QStringLiteral("/dev/")) || texto.size() <= 5)
        throw recusa(campo, texto, QString::fromUtf16(u"não é um dispositivo"));
    // The path is split at its slashes so that only a whole ".." component is refused; "/dev/a..b"
    // passes this test.
    if (texto.split(u'/').contains(QStringLiteral("..")) || temControle(texto) || texto.contains(u' '))
        throw recusa(campo, texto,
                     QString::fromUtf16(u"caminho com \"..\", espaço ou caractere de controle"));
    if (texto.size() > campo.limite)
        throw recusa(campo, texto, QString::fromUtf16(u"mais de %1 caracteres").arg(campo.limite));
    return texto;
}

QString portaImpressao(const Campo& campo, const QString& texto) {
    if (texto.size() > campo.limite)
        throw recusa(campo, texto, QString::fromUtf16(u"mais de %1 caracteres").arg(campo.limite));
    // TSPRN is settled before formaPortaImpressao is asked. Another casing, such as "tsprn", is
    // refused with the right spelling instead of going on to be read as some other kind of port.
    if (texto == QStringLiteral("TSPRN"))
        return texto;
    if (texto.compare(QStringLiteral("TSPRN"), Qt::CaseInsensitive) == 0)
        throw recusa(campo, texto,
                     QString::fromUtf16(u"a impressora atual da estação é TSPRN, em maiúsculas"));
    FormaPortaImpressao forma;
    try {
        forma = formaPortaImpressao(texto);
    } catch (const Erro& e) {
        // Turns the parser's general Erro into an ErroValor that names the field and keeps the
        // parser's reason.
        throw recusa(campo, texto, e.mensagem());
    }
    // Only the Caminho form gets these path checks, and they let a space through, unlike those in
    // dispositivo.
    if (forma.tipo == FormaPortaImpressao::Tipo::Caminho &&
        (texto.split(u'/').contains(QStringLiteral("..")) || temControle(texto)))
        throw recusa(campo, texto, QString::fromUtf16(u"caminho com \"..\" ou caractere de controle"));
    return texto;
}
} // namespace

// The pointer leads into `campos` and is good only while that list lives unchanged. No match gives
// nullptr; if two names differ only in case, the first wins.
const Campo* campoPorNome(const QList<Campo>& campos, const QString& nome) {
    for (const Campo& c : campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString valoresAceitos(const Campo& campo) {
    QString r;
    switch (campo.tipo) {
    case Campo::Tipo::Sinal:
        r = QStringLiteral("0 ou 1");
        break;
    case Campo::Tipo::Opcao:
        r = campo.opcoes.join(QStringLiteral(", "));
        break;
    case Campo::Tipo::Inteiro:
        r = QString::fromUtf16(u"número inteiro de até %1 dígitos").arg(campo.limite);
        break;
    case Campo::Tipo::Texto:
        r = QString::fromUtf16(u"texto de até %1 caracteres").arg(campo.limite);
        break;
    case Campo::Tipo::Moldura:
        r = QString::fromUtf16(u"texto de até %1 bytes; \\r, \\n, \\t, \\\\ e \\xHH para bytes de controle")
                .arg(campo.limite);
        break;
    case Campo::Tipo::Dispositivo:
        r = QString::fromUtf16(u"/dev/... (caminho absoluto, sem \"..\") ou COM1 a COM4");
        break;
    case Campo::Tipo::PortaImpressao:
        r = QString::fromUtf16(u"TSPRN, PRN, LPT1 a LPT4, COM1 a COM4, /dev/..., um caminho absoluto, "
                               u"tcp://HOST[:PORTA] ou o nome de uma fila de impressão");
        break;
    }
    // An optional Sinal, for example, reads "0 ou 1; vazio: sem valor".
    return campo.obrigatorio ? r : r + QString::fromUtf16(u"; vazio: sem valor");
}

QVariant valorDoCampo(const Campo& campo, const QString& texto) {
    // Empty text is settled here for every type, so the cases below can count on at least one
    // character. A single space is not empty and goes on to the rule of its type.
    if (texto.isEmpty()) {
        if (campo.obrigatorio)
            throw recusa(campo, texto, QString::fromUtf16(u"o campo não fica sem valor"));
        return nulo(campo);
    }
    switch (campo.tipo) {
    case Campo::Tipo::Sinal:
        if (texto != u"0" && texto != u"1")
            throw recusa(campo, texto, QString::fromUtf16(u"não é 0 nem 1"));
        return QVariant(qint64(texto.toInt()));
    case Campo::Tipo::Opcao: {
        // Returns the option as listed, not as typed, so the spelling stored is the list's. For a
        // numeric field the point decides the type: "2.5" becomes a double, "2" a qint64.
        const auto valor = [&campo](const QString& o) {
            if (!campo.numero)
                return QVariant(o);
            return o.contains(u'.') ? QVariant(o.toDouble()) : QVariant(o.toLongLong());
        };
        // A full match is tried against the whole list first, so an option that is itself one
        // letter wins over the initials below.
        for (const QString& o : campo.opcoes)
            if (chaveOpcao(o) == chaveOpcao(texto))
                return valor(o);
        // A word may be given by its initial ("N" for NENHUM) when no other option starts with it.
        QStringList porInicial;
        // Numbers are left out, or "1" could select "15". With both NENHUM and NORMAL in the list,
        // "N" finds two options and is refused.
        if (!campo.numero && texto.size() == 1)
            for (const QString& o : campo.opcoes)
                if (chaveOpcao(o).startsWith(chaveOpcao(texto)))
                    porInicial << o;
        if (porInicial.size() == 1)
            return valor(porInicial.constFirst());
        throw recusa(campo, texto, QString::fromUtf16(u"não é uma das opções"));
    }
    case Campo::Tipo::Inteiro: {
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        if (!digitos.match(texto).hasMatch())
            throw recusa(campo, texto, QString::fromUtf16(u"não é um número inteiro"));
        // Leading zeros go before the digits are counted, and the lookahead keeps the last
        // character: "007" becomes "7" and "000" becomes "0". With a limit of 2, "0042" is
        // therefore accepted as 42.
        const QString sem =
            texto.size() > 1 ? QString(texto).remove(QRegularExpression(QStringLiteral("^0+(?=.)"))) : texto;
        if (sem.size() > campo.limite)
            throw recusa(campo, texto, QString::fromUtf16(u"mais de %1 dígitos").arg(campo.limite));
        // Up to 18 digits always fit a qint64, so `limite` should not go above that: toLongLong
        // gives 0 on overflow.
        return QVariant(sem.toLongLong());
    }
    case Campo::Tipo::Texto:
        if (temControle(texto))
            throw recusa(campo, texto, QString::fromUtf16(u"caractere de controle"));
        if (texto.size() > campo.limite)
            throw recusa(campo, texto, QString::fromUtf16(u"mais de %1 caracteres").arg(campo.limite));
        return QVariant(texto);
    case Campo::Tipo::Moldura:
        return QVariant(decodificarMoldura(campo, texto));
    case Campo::Tipo::Dispositivo:
        return QVariant(dispositivo(campo, texto));
    case Campo::Tipo::PortaImpressao:
        return QVariant(portaImpressao(campo, texto));
    }
    // Reached only when `tipo` holds a value outside the enum, since each case above returns or
    // throws.
    return nulo(campo);
}

// All or nothing: the first bad argument throws, and the assignments already read are dropped with
// the list.
QList<Atribuicao> interpretarAtribuicoes(const QList<Campo>& campos, const QStringList& argumentos,
                                         const std::function<QString(const QString&)>& outroLugar) {
    QList<Atribuicao> r;
    QSet<QString> vistos;
    for (const QString& argumento : argumentos) {
        // The first '=' separates name from value, so "nome=a=b" gives the value "a=b". The test
        // below covers both a missing '=' (-1) and an empty name (0).
        const qsizetype igual = argumento.indexOf(u'=');
        if (igual <= 0)
            throw ErroValor(
                QString::fromUtf16(u"argumento \"%1\": use CAMPO=VALOR (VALOR vazio apaga o valor)")
                    .arg(argumento));
        const QString nome = argumento.left(igual).trimmed();
        const Campo* campo = campoPorNome(campos, nome);
        if (!campo) {
            // The hint is optional and is asked with the name in lower case. An empty answer falls
            // back to listing the known fields.
            const QString onde = outroLugar ? outroLugar(nome.toLower()) : QString();
            throw ErroValor(onde.isEmpty() ? QString::fromUtf16(u"campo desconhecido: %1 (os campos: %2)")
                                                 .arg(nome,
                                                      [&campos] {
                                                          QStringList nomes;
                                                          for (const Campo& c : campos)
                                                              nomes << c.nome;
                                                          return nomes.join(QStringLiteral(", "));
                                                      }())
                                           : onde);
        }
        // Compares the field's own name and not the typed one, so "nome=a" followed by "NOME=b"
        // counts as a repeat.
        if (vistos.contains(campo->nome))
            throw ErroValor(QString::fromUtf16(u"campo %1 dado duas vezes").arg(campo->nome));
        vistos.insert(campo->nome);
        // The value is taken untrimmed, unlike the name: in "nome= x" the space belongs to the
        // value.
        r << Atribuicao{campo, valorDoCampo(*campo, argumento.mid(igual + 1))};
    }
    return r;
}

QString textoDoValor(const Campo& campo, const QVariant& valor) {
    if (valor.isNull())
        return QString::fromUtf16(u"(vazio)");
    const QString t = valor.toString();
    if (campo.tipo != Campo::Tipo::Moldura)
        return t;
    // Writes framing text in the notation decodificarMoldura reads, so what is shown can be typed
    // back. The bytes 0x02, "A" and a carriage return appear as "\x02A\r". The backslash is
    // doubled to keep it apart from an escape.
    QString r;
    for (const QChar c : t) {
        if (c == u'\r')
            r += QStringLiteral("\\r");
        else if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c == u'\t')
            r += QStringLiteral("\\t");
        else if (c == u'\\')
            r += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            r += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            r += c;
    }
    return r;
}

qint32 codigoEmpresa(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,5}$"));
    // The pattern's five digits keep toInt from overflowing, and the second test refuses "0" and
    // "00000". Leading zeros are accepted: "00042" is company 42.
    if (!numero.match(texto).hasMatch() || texto.toInt() < 1)
        throw ErroValor(
            QString::fromUtf16(u"código de empresa \"%1\" inválido: use um número de 1 a 99999").arg(texto));
    return texto.toInt();
}

} // namespace korim::admin
