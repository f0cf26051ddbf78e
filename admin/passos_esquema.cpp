/*
 * Loads the SQL steps embedded in the program and works out what each one creates. The files are
 * read in name order and each gets a number and a checksum from its name and text. Separately,
 * regular expressions pick the created objects out of a step's SQL and sort them by whether the
 * statement tolerates an object that already exists.
 */
#include "admin/passos_esquema.h"

#include "module/erro.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace korim::admin {

// "15_classificacao_pesagem" gives number 15; a name without leading digits gives 0. The checksum
// covers the whole text, so even an edited SQL comment changes it.
PassoEsquema PassoEsquema::de(const QString& nome, const QString& texto) {
    PassoEsquema p;
    p.nome = nome;
    static const QRegularExpression numero(QStringLiteral("^(\\d+)"));
    const auto m = numero.match(nome);
    p.numero = m.hasMatch() ? m.captured(1).toInt() : 0;
    p.texto = texto;
    p.soma =
        QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
    return p;
}

QList<PassoEsquema> passosDoPrograma() {
    const QDir pasta(QStringLiteral(":/esquema"));
    // The sort is by text, not by number: a "100_" file would come before "20_", so prefixes need
    // equal width.
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // An empty list would look like a schema with nothing to do, so it is an error.
    if (arquivos.isEmpty())
        throw Erro(QString::fromUtf16(u"este programa não traz os passos do esquema (recursos ausentes)"));
    QList<PassoEsquema> passos;
    for (const QString& arquivo : arquivos) {
        QFile f(pasta.filePath(arquivo));
        if (!f.open(QIODevice::ReadOnly))
            throw Erro(QString::fromUtf16(u"passo do esquema ilegível: %1").arg(arquivo));
        passos << PassoEsquema::de(arquivo.chopped(4), QString::fromUtf8(f.readAll()));
    }
    return passos;
}

QStringList passosAnterioresAoRegistro() {
    return {QStringLiteral("00_compatibilidade"), QStringLiteral("01_korim"),
            QStringLiteral("10_pecuaria"),        QStringLiteral("15_classificacao_pesagem"),
            QStringLiteral("20_perifericos"),     QStringLiteral("30_etiquetas"),
            QStringLiteral("50_integracao"),      QStringLiteral("60_painel")};
}

ObjetosPasso objetosDoPasso(const QString& texto) {
    // Comments are prose: a "CREATE TABLE" in one is no object.
    QString sql;
    for (const QString& linha : texto.split(u'\n')) {
        const qsizetype comentario = linha.indexOf(QStringLiteral("--"));
        // The line break is put back so that words on neighbouring lines do not run together and
        // escape the \s+ in the patterns.
        sql += (comentario < 0 ? linha : linha.left(comentario)) + u'\n';
    }
    ObjetosPasso o;
    // Keeps the order of first appearance and drops repeats within a list.
    const auto guarda = [&o](bool opcional, const QString& objeto) {
        QStringList& lista = opcional ? o.opcionais : o.exigidos;
        if (!lista.contains(objeto))
            lista << objeto;
    };
    const auto opcoes = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression relacao(
        QStringLiteral(
            "\\bCREATE\\s+(?:UNLOGGED\\s+)?(TABLE|SEQUENCE)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\\w+\\.\\w+)"),
        opcoes);
    static const QRegularExpression visao(
        QStringLiteral("\\bCREATE\\s+(OR\\s+REPLACE\\s+)?VIEW\\s+(\\w+\\.\\w+)"), opcoes);
    // Captures only the schema of the table, because PostgreSQL puts an index in its table's
    // schema: "CREATE INDEX ix ON korim.t" is recorded as "korim.ix", among the required ones.
    static const QRegularExpression indice(
        QStringLiteral("\\bCREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(IF\\s+NOT\\s+"
                       "EXISTS\\s+)?(\\w+)\\s+ON\\s+(?:ONLY\\s+)?(\\w+)\\."),
        opcoes);
    static const QRegularExpression coluna(
        QStringLiteral("\\bALTER\\s+TABLE\\s+(?:ONLY\\s+)?(\\w+\\.\\w+)\\s+ADD\\s+"
                       "COLUMN\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        opcoes);
    for (auto it = relacao.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // PostgreSQL folds unquoted names to lower case, so the names are lowered to match the
        // catalog.
        guarda(!m.captured(2).isEmpty(), m.captured(3).toLower());
    }
    for (auto it = visao.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        guarda(!m.captured(1).isEmpty(), m.captured(2).toLower());
    }
    for (auto it = indice.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        guarda(!m.captured(1).isEmpty(), (m.captured(3) + u'.' + m.captured(2)).toLower());
    }
    for (auto it = coluna.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        guarda(!m.captured(2).isEmpty(), (m.captured(1) + u'.' + m.captured(3)).toLower());
    }
    return o;
}

} // namespace korim::admin
