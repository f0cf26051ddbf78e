#pragma once

#include <QString>
#include <QStringList>

// Statement text of the search dialogs: the caller's query wrapped between marker lines, and the
// rewriting of the lines after the markers.
namespace korim::pesquisa {

inline const QString marcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString marcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Name of the bound search value inside the WHERE line.
inline const QString parametroValor = QStringLiteral("valorPesquisa");

enum class Caixa { maiuscula, minuscula, identico };

// One search condition: the text after the column ("UPPER("NOME") LIKE :valorPesquisa ESCAPE '\'")
// and the value bound to it. The typed value never enters the text.
struct Predicado {
    QString condicao;
    QString valor;
};

// The operators of the search bar, in their order.
const QStringList& operadores();

// Condition for the column chosen in the search bar. The column is quoted as an identifier; the
// typed value is trimmed, put in the case asked for and bound; in LIKE patterns "%", "_" and "\" are
// taken literally. textoNoServidor: the column is turned to text before a text function or LIKE
// (PostgreSQL does not do it on its own, Oracle does).
Predicado montarPredicado(const QString& coluna, const QString& operador, const QString& valor, Caixa caixa,
                          bool textoNoServidor);

// "SELECT * FROM (", sql, ")", markers, and "ORDER BY "<campo>"" when a field is given. Servers that
// want a name for every subquery (PostgreSQL) get ") P" instead of ")".
QStringList linhasPesquisa(const QString& sql, const QString& campoOrdem, bool nomeiaSubconsulta = false);
// "SELECT T.*  FROM (", sql, ") T ", markers.
QStringList linhasPesquisaReport(const QString& sql);

// Index of the last line holding the marker; -1 when none does.
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador);
// The lines from the WHERE marker up to the ORDER BY marker become the marker and "WHERE <condicao>".
void substituirWhere(QStringList& linhas, const QString& condicao);
// The lines from the ORDER BY marker to the end become the marker and "ORDER BY "<coluna>"".
void substituirOrderBy(QStringList& linhas, const QString& coluna);

} // namespace korim::pesquisa
