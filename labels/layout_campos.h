#pragma once

#include "labels/marcadores_etiqueta.h"
#include "labels/parametros_etiqueta.h"
#include "module/consulta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;
class QSqlField;
class QSqlRecord;

namespace korim {

class Dialeto;
class TGlobal_Library;

// Field-based label layouts: records (output lines) of fixed-width fields, each a constant text or a
// formatted column of the layout's data statement, padded and formatted by the database.

// One field of a layout, as the fields statement reads it.
struct CampoLayout {
    QVariant ordemRegistro; // ORDEM_REGISTRO: the record (line) the field belongs to
    QString tipo;           // "V": a column of the data statement; anything else: constant text
    QVariant formato;       // format model for numeric and date columns
    QVariant tamanho;       // width in characters
    QString conteudo;       // the column's name, or the constant text
};

// Kinds of data statement column a field can format; other kinds leave the field out.
enum class TipoColunaLayout { Numero, DataHora, Texto, Outro };

// The kind of a result column once the connection's type mapping is applied: 32-bit integers and
// doubles are numbers (narrow decimals of up to 4 digits map to 8 and 16-bit integers and are not),
// dates and timestamps date-and-time, text text.
TipoColunaLayout tipoColunaLayout(const QSqlField& campo);

// The field's column expression ("RPAD(...) AS X<record>"); empty when the field contributes none.
QString expressaoCampo(const Dialeto& d, const CampoLayout& campo, TipoColunaLayout tipo);

// Appends the field's expression to the select list ("SELECT " before the first, ", " before later
// ones). A "V" field names a column of the data statement exactly; a missing one raises.
void MontarColunaLayout(const Dialeto& d, const CampoLayout& campo, const QSqlRecord& colunasDados,
                        QString& selecao);

// The print statement: the select list over the data statement, or one empty line per row when the
// layout has no fields.
QString comandoImpressaoLayout(const Dialeto& d, const QString& selecao, const QString& comandoDados);

// The lines one row of the print statement gives: consecutive columns of the same record (the column
// name up to its first "_") form one line; each line is trimmed of blanks and control characters.
QStringList linhasDoRegistro(const QList<ColunaEtiqueta>& colunas);

// The statements of a field-based print, kept by a caller that prints one label per animal: the
// fields, the data statement (for its columns' types), the print statement and the layout's date of
// use. Each is prepared again only when its text changes.
struct ConsultasLayoutCampos {
    explicit ConsultasLayoutCampos(const QSqlDatabase& db);
    Consulta campos;
    Consulta colunas;
    Consulta impressao;
    Consulta dataUtilizacao;
};

// Prints a field-based layout: the data statement with its values, the port, the layout key.
void ImprimirLayoutCampos(TGlobal_Library& db, ConsultasLayoutCampos& consultas,
                          const ComandoEtiqueta& comando, const QString& porta, double idLayoutExp);
// Q_Campos is the caller's query for the fields statement, prepared on first use and reused.
void ImprimirLayoutCampos(TGlobal_Library& db, Consulta& Q_Campos, const ComandoEtiqueta& comando,
                          const QString& porta, double idLayoutExp);
void ImprimirLayoutCampos(TGlobal_Library& db, const ComandoEtiqueta& comando, const QString& porta,
                          double idLayoutExp);

namespace sql {
QString camposLayout();
} // namespace sql

} // namespace korim
