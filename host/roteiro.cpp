/*
 * Turns scenario text into a list of Passo, checking every argument before any step runs.
 * lerRoteiro reads the file within its size limit and hands the text to interpretarRoteiro, which
 * cuts it into lines and splits command from arguments. interpretarLinha then looks the command up
 * and parses the rest by its type. The helpers raise Erro with only the reason; interpretarRoteiro
 * adds file name and line number, and the first bad line discards the whole list.
 */
#include "host/roteiro.h"

#include "module/arquivo_limitado.h"
#include "module/erro.h"

#include <QHash>
#include <QKeySequence>
#include <QRegularExpression>

namespace korim::host {

namespace {

using Tipo = Passo::Tipo;

// Keys are in lower case because interpretarLinha lowers the command before the lookup. A new
// command needs an entry here, a case in interpretarLinha and one in the executor.
const QHash<QString, Tipo>& comandos() {
    static const QHash<QString, Tipo> c = {
        {QStringLiteral("abrir"), Tipo::abrir},
        {QStringLiteral("tecla"), Tipo::tecla},
        {QStringLiteral("digitar"), Tipo::digitar},
        {QStringLiteral("ler"), Tipo::ler},
        {QStringLiteral("serial"), Tipo::serial},
        {QStringLiteral("ler-serial"), Tipo::lerSerial},
        {QStringLiteral("responder"), Tipo::responder},
        {QStringLiteral("cancelar"), Tipo::cancelar},
        {QStringLiteral("lote"), Tipo::lote},
        {QStringLiteral("esperar"), Tipo::esperar},
        {QStringLiteral("pausa"), Tipo::pausa},
        {QStringLiteral("mensagem"), Tipo::mensagem},
        {QStringLiteral("mensagem-tecnica"), Tipo::mensagemTecnica},
        {QStringLiteral("campo"), Tipo::campo},
        {QStringLiteral("dialogo"), Tipo::dialogo},
        {QStringLiteral("animal"), Tipo::animal},
        {QStringLiteral("captura"), Tipo::captura},
        {QStringLiteral("fechar"), Tipo::fechar},
    };
    return c;
}

// Splits arguments at blanks; a double-quoted argument keeps its blanks and takes escapes.
QStringList separarArgumentos(const QString& resto) {
    QStringList argumentos;
    qsizetype i = 0;
    const qsizetype n = resto.size();
    while (i < n) {
        while (i < n && resto.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        // A quote opens an argument only at its start: ab"c d" is split into ab"c and d".
        if (resto.at(i) == u'"') {
            QString bruto;
            ++i;
            bool fechou = false;
            while (i < n) {
                const QChar c = resto.at(i);
                // The backslash and its follower are copied as a pair, so \" does not end the
                // argument; decoding waits for interpretarEscapes.
                if (c == u'\\' && i + 1 < n) {
                    bruto += c;
                    bruto += resto.at(i + 1);
                    i += 2;
                    continue;
                }
                if (c == u'"') {
                    fechou = true;
                    ++i;
                    break;
                }
                bruto += c;
                ++i;
            }
            if (!fechou)
                throw Erro(QStringLiteral("aspas sem fechamento"));
            // Added even when empty, so "" can hold the place of an argument.
            argumentos << interpretarEscapes(bruto);
        } else {
            // Outside quotes a backslash is an ordinary character, so paths need no doubling.
            const qsizetype inicio = i;
            while (i < n && !resto.at(i).isSpace())
                ++i;
            argumentos << resto.mid(inicio, i - inicio);
        }
    }
    return argumentos;
}

// A text argument: the rest of the line, or one quoted argument.
QString argumentoTexto(const QString& resto) {
    const QString t = resto.trimmed();
    // Only a leading quote counts: in a "b" the quotes are part of the text.
    if (t.startsWith(u'"')) {
        const QStringList partes = separarArgumentos(t);
        if (partes.size() != 1)
            throw Erro(QStringLiteral("texto entre aspas seguido de mais argumentos"));
        return partes.constFirst();
    }
    return t;
}

// Empty text and numbers too large for an int fail in toInt and are reported like any other
// invalid value.
int inteiroNaoNegativo(const QString& texto, const QString& oQue) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 0)
        throw Erro(QStringLiteral("%1 inválido: %2").arg(oQue, texto.trimmed()));
    return v;
}

// One key with its modifiers, by its portable name whatever the system language. A sequence of
// several chords is refused, since teclas holds one combination per entry.
QKeyCombination tecla(const QString& texto) {
    const QKeySequence seq = QKeySequence::fromString(texto, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].toCombined() == 0)
        throw Erro(QStringLiteral("tecla desconhecida: %1").arg(texto));
    return seq[0];
}

// Builds the step without linha and textoOriginal, which interpretarRoteiro fills in.
Passo interpretarLinha(const QString& comando, const QString& resto) {
    const auto it = comandos().constFind(comando.toLower());
    if (it == comandos().constEnd())
        throw Erro(QStringLiteral("comando desconhecido: %1").arg(comando));
    Passo p;
    p.tipo = it.value();
    switch (p.tipo) {
    case Tipo::abrir: {
        const QString modo = resto.trimmed().toLower();
        // padrao leaves the choice to the host's options when the step runs.
        if (modo.isEmpty())
            p.modo = Passo::Modo::padrao;
        else if (modo == QStringLiteral("modal"))
            p.modo = Passo::Modo::modal;
        else if (modo == QStringLiteral("nao-modal") || modo == QStringLiteral("não-modal"))
            p.modo = Passo::Modo::naoModal;
        else
            throw Erro(QStringLiteral("abrir aceita modal ou nao-modal, não %1").arg(resto.trimmed()));
        break;
    }
    case Tipo::tecla: {
        const QStringList nomes = separarArgumentos(resto);
        if (nomes.isEmpty())
            throw Erro(QStringLiteral("tecla sem tecla"));
        for (const QString& nome : nomes)
            p.teclas << tecla(nome);
        break;
    }
    case Tipo::digitar:
    case Tipo::ler:
    case Tipo::lerSerial:
        p.texto = argumentoTexto(resto);
        // An explicit "" is refused too, but quoted blanks pass as text.
        if (p.texto.isEmpty())
            throw Erro(QStringLiteral("%1 sem texto").arg(comando));
        break;
    // Text is optional here: an empty mensagem expects an empty line, and an empty responder is an
    // empty answer.
    case Tipo::responder:
    case Tipo::mensagem:
    case Tipo::mensagemTecnica:
    case Tipo::animal:
        p.texto = argumentoTexto(resto);
        break;
    case Tipo::dialogo:
        p.texto = argumentoTexto(resto);
        if (p.texto.isEmpty())
            throw Erro(QStringLiteral("dialogo sem texto"));
        break;
    case Tipo::serial: {
        const QStringList a = separarArgumentos(resto);
        if (a.isEmpty() || a.size() > 3)
            throw Erro(QStringLiteral("uso: serial DISPOSITIVO [INICIO [FIM]]"));
        p.nome = a.at(0);
        // value gives an empty start text when the argument is absent.
        p.inicio = a.value(1);
        p.fim = a.size() > 2 ? a.at(2) : QStringLiteral("\r");
        break;
    }
    case Tipo::captura:
        p.nome = argumentoTexto(resto);
        if (p.nome.isEmpty())
            throw Erro(QStringLiteral("captura sem arquivo"));
        break;
    case Tipo::lote:
        p.numero = inteiroNaoNegativo(resto, QStringLiteral("número de linha"));
        // Zero passes inteiroNaoNegativo, so it is refused here, as grid rows count from 1.
        if (p.numero < 1)
            throw Erro(QStringLiteral("a primeira linha do lote é 1"));
        break;
    case Tipo::esperar:
    case Tipo::pausa:
        p.numero = inteiroNaoNegativo(resto, QStringLiteral("tempo"));
        break;
    case Tipo::campo: {
        const QString t = resto.trimmed();
        // The name runs to the first blank, so it cannot contain one or be quoted; the remainder
        // follows the rules of a text argument. With no remainder the field is expected to be
        // empty.
        const qsizetype espaco = t.indexOf(QRegularExpression(QStringLiteral("\\s")));
        p.nome = espaco < 0 ? t : t.left(espaco);
        if (p.nome.isEmpty())
            throw Erro(QStringLiteral("uso: campo NOME TEXTO"));
        p.texto = espaco < 0 ? QString() : argumentoTexto(t.mid(espaco + 1));
        break;
    }
    case Tipo::cancelar:
    case Tipo::fechar:
        if (!resto.trimmed().isEmpty())
            throw Erro(QStringLiteral("%1 não leva argumentos").arg(comando));
        break;
    }
    return p;
}

} // namespace

// Must match the cases that reach fimAcao in the executor. A new type counts as no action until it
// is listed here.
bool Passo::ehAcao() const {
    switch (tipo) {
    case Tipo::abrir:
    case Tipo::tecla:
    case Tipo::digitar:
    case Tipo::ler:
    case Tipo::lerSerial:
    case Tipo::esperar:
    case Tipo::fechar:
        return true;
    default:
        return false;
    }
}

QString interpretarEscapes(const QString& texto) {
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'\\') {
            r += c;
            continue;
        }
        if (i + 1 >= texto.size())
            throw Erro(QStringLiteral("barra invertida no fim do texto"));
        // Consuming the escaped character here keeps a doubled backslash from starting a second
        // escape: \\n gives a backslash and the letter n.
        const QChar e = texto.at(++i);
        if (e == u'r')
            r += u'\r';
        else if (e == u'n')
            r += u'\n';
        else if (e == u't')
            r += u'\t';
        else if (e == u'\\' || e == u'"')
            r += e;
        else if (e == u'x') {
            bool ok = false;
            const int v = texto.mid(i + 1, 2).toInt(&ok, 16);
            // The length is checked because toInt accepts a single digit, which would let a \x4 at
            // the end of the text through.
            if (!ok || texto.mid(i + 1, 2).size() != 2)
                throw Erro(QStringLiteral("escape \\x precisa de dois dígitos hexadecimais"));
            r += QChar(v);
            // Skips the two digits; the loop steps on from there. \x41 gives A.
            i += 2;
        } else {
            throw Erro(QStringLiteral("escape desconhecido: \\%1").arg(e));
        }
    }
    return r;
}

QList<Passo> interpretarRoteiro(const QString& texto, const QString& nomeArquivo) {
    QList<Passo> passos;
    int numero = 0;
    // The CR LF pair comes first in the pattern; otherwise a Windows line end would count as two
    // lines and shift the numbers.
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++numero;
        // Trailing blanks are lost here, before the argument is parsed; only quotes preserve them.
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        const qsizetype espaco = t.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString comando = espaco < 0 ? t : t.left(espaco);
        const QString resto = espaco < 0 ? QString() : t.mid(espaco + 1);
        try {
            Passo p = interpretarLinha(comando, resto);
            p.linha = numero;
            p.textoOriginal = t;
            passos << p;
        } catch (const Erro& e) {
            // Gives the helper's reason its position in the scenario.
            throw Erro(QStringLiteral("%1, linha %2: %3").arg(nomeArquivo).arg(numero).arg(e.mensagem()));
        }
    }
    return passos;
}

// The text is read as UTF-8, and the path doubles as the name shown in errors.
QList<Passo> lerRoteiro(const QString& caminho) {
    return interpretarRoteiro(
        QString::fromUtf8(lerArquivoLimitado(caminho, kLimiteRoteiro, QStringLiteral("roteiro"))), caminho);
}

} // namespace korim::host
