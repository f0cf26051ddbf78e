/*
 * Builds the search statement as a list of lines in which two SQL comments mark where the clauses
 * go. linhasPesquisa or linhasPesquisaReport makes the list, montarPredicado makes a condition and
 * its bound value, and the substituir functions replace what follows a marker. Markers are kept on
 * each replacement, so the same list can be rewritten repeatedly.
 */
#include "framework/pesquisa_sql.h"

#include "module/dialeto.h"
#include "module/erro.h"

namespace korim::pesquisa {

const QStringList& operadores() {
    static const QStringList lista{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return lista;
}

namespace {
// The backslash is escaped too, because it is the escape character named in the ESCAPE clause:
// 10%_a becomes 10\%\_a.
QString escaparLike(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor) {
        if (c == u'\\' || c == u'%' || c == u'_')
            r += u'\\';
        r += c;
    }
    return r;
}
} // namespace

Predicado montarPredicado(const QString& coluna, const QString& operador, const QString& valor, Caixa caixa,
                          bool textoNoServidor) {
    const bool like = operador == QStringLiteral("Contendo") || operador == QStringLiteral("Iniciado") ||
                      operador == QStringLiteral("Finalizado");
    // The operator is copied into the statement text, so a name outside the list is refused.
    if (!like && !operadores().contains(operador))
        throw Erro(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));

    QString expressao = identificadorSql(coluna);
    // A plain comparison in the original case uses neither LIKE nor a text function, so the column
    // keeps its own type.
    if (textoNoServidor && (like || caixa != Caixa::identico))
        expressao = QStringLiteral("CAST(%1 AS VARCHAR)").arg(expressao);
    QString texto = valor.trimmed();
    if (caixa == Caixa::maiuscula) {
        expressao = QStringLiteral("Upper(%1)").arg(expressao);
        texto = texto.toUpper();
    } else if (caixa == Caixa::minuscula) {
        expressao = QStringLiteral("Lower(%1)").arg(expressao);
        texto = texto.toLower();
    }

    Predicado p;
    const QString marcador = u':' + parametroValor;
    if (like) {
        // Escaping comes before the outer wildcards are added, or these would be taken literally
        // as well. With Contendo, 10% is bound as %10\%%.
        const QString padrao = escaparLike(texto);
        if (operador == QStringLiteral("Contendo"))
            p.valor = u'%' + padrao + u'%';
        else if (operador == QStringLiteral("Iniciado"))
            p.valor = padrao + u'%';
        else
            p.valor = u'%' + padrao;
        p.condicao = expressao + QStringLiteral(" LIKE ") + marcador + QStringLiteral(" ESCAPE '\\'");
    } else {
        p.valor = texto;
        p.condicao = expressao + u' ' + operador + u' ' + marcador;
    }
    return p;
}

QStringList linhasPesquisa(const QString& sql, const QString& campoOrdem, bool nomeiaSubconsulta) {
    QStringList linhas{QStringLiteral("SELECT * FROM ("), sql,
                       nomeiaSubconsulta ? QStringLiteral(") P") : QStringLiteral(")"), marcadorWhere,
                       marcadorOrderBy};
    if (!campoOrdem.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + identificadorSql(campoOrdem.trimmed());
    return linhas;
}

QStringList linhasPesquisaReport(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), marcadorWhere,
            marcadorOrderBy};
}

// Searching from the end finds the wrapper's own marker even if the caller's SQL, held in an
// earlier line, contains the same text.
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador) {
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas.at(i).contains(marcador))
            return i;
    return -1;
}

void substituirWhere(QStringList& linhas, const QString& condicao) {
    const int onde = ultimaLinhaCom(linhas, marcadorWhere);
    const int ordem = ultimaLinhaCom(linhas, marcadorOrderBy);
    if (onde < 0 || ordem < onde)
        throw Erro(QStringLiteral("Consulta de pesquisa sem as marcas de cláusula"));
    linhas.erase(linhas.begin() + onde, linhas.begin() + ordem);
    linhas.insert(onde, QStringLiteral("WHERE ") + condicao);
    linhas.insert(onde, marcadorWhere);
}

void substituirOrderBy(QStringList& linhas, const QString& coluna) {
    const int ordem = ultimaLinhaCom(linhas, marcadorOrderBy);
    if (ordem < 0)
        throw Erro(QStringLiteral("Consulta de pesquisa sem as marcas de cláusula"));
    // Everything after the marker goes, including any line a caller appended there.
    linhas.erase(linhas.begin() + ordem, linhas.end());
    linhas << marcadorOrderBy << QStringLiteral("ORDER BY ") + identificadorSql(coluna);
}

} // namespace korim::pesquisa
