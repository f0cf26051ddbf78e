#pragma once

#include "labels/parametros_etiqueta.h"
#include "module/consulta.h"

#include <QString>

namespace korim {

class Dialeto;
class TGlobal_Library;

// Template (ZPL) label layouts: the layout's data statement is run with the caller's values and each
// row fills the template of the station's printer resolution, sent to the port as one label.

// The statements of template printing, for a caller that prints on every confirm: each is prepared
// at its first use and kept, the layout's data statement prepared again only when its text changes.
struct ConsultasEtiquetaZpl {
    explicit ConsultasEtiquetaZpl(const QSqlDatabase& db);
    Consulta resolucao;
    Consulta layout;
    Consulta dados;
    Consulta dataUtilizacao;
    QString textoDados; // what `dados` holds prepared
};

// Prints a template layout with the values of the command's parameters; true when every row was sent.
bool ImprimirEtiquetaZPL(TGlobal_Library& db, const ComandoEtiqueta& query, const QString& porta,
                         double idLayoutExp);
bool ImprimirEtiquetaZPL(TGlobal_Library& db, const ComandoEtiqueta& query, const QString& porta,
                         double idLayoutExp, ConsultasEtiquetaZpl& consultas);

// Records that the layout was used.
void SetarDataUtilizacaoLayout(TGlobal_Library& db, double idLayoutExp);

// A layout key as messages write it: the shortest general decimal form (15 is "15").
QString textoChaveLayout(double idLayoutExp);

// Template column of a printer resolution code ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi); empty for
// any other code, which prints nothing.
QString colunaModeloDaResolucao(const QString& resolucao);

namespace sql {
QString resolucaoImpressoraZebra(const Dialeto& d);
QString layoutEtiquetaZpl();
QString setarDataUtilizacaoLayout(const Dialeto& d);
} // namespace sql

} // namespace korim
