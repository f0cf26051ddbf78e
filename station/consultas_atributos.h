#pragma once

#include "module/consulta.h"
#include "module/utilitarios_banco.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace korim {

class Dialeto;

// The statements of the animal's attributes (lists of the lookup boxes, genus and age rules, slaughter
// line), prepared once and reused. The lists' rows are copied into the boxes' in-memory lists.
class ConsultasAtributos {
public:
    ConsultasAtributos(const QSqlDatabase& db, const Dialeto& dialeto);

    Consulta Q_Raca;                   // every breed
    Consulta Q_Tipificacao;            // active carcass typifications
    Consulta Q_Qualidade;              // every carcass quality
    Consulta Q_Genero;                 // :id_lote_abate, :sexo ("X": any)
    Consulta Q_ValidaIdadeGenero;      // :ID_ESPECIE_GADO, :ID_IDADE (0: any)
    Consulta Q_LinhaAbate;             // :id_raca
    Consulta Q_Carimbo;                // :id_lote_abate
    Consulta Q_MotivoDesclassificacao; // reasons offered for the manual disqualification
    ClausulaIn clausulaIn;             // the genera admitted for the age bracket (key 10)

    void vinculaGeneros(const QVariant& idLoteAbate, const QString& sexo);
    void vinculaCarimbos(const QVariant& idLoteAbate);
    // Genera admitting the bracket for the species (0 or null: any), as floating values.
    QList<QVariant> generosAdmitidos(const QVariant& idIdade, const QVariant& idEspecieGado);
    // The breed's slaughter line, else the default line; invalid when there is neither.
    QVariant linhaAbate(const QVariant& idRaca);

    static QString sqlRaca(const Dialeto& d);
    static QString sqlTipificacao(const Dialeto& d);
    static QString sqlQualidade(const Dialeto& d);
    static QString sqlGenero(const Dialeto& d);
    static QString sqlValidaIdadeGenero(const Dialeto& d);
    static QString sqlLinhaAbate(const Dialeto& d);
    static QString sqlCarimbo(const Dialeto& d);
    static QString sqlMotivoDesclassificacao(const Dialeto& d);
};

} // namespace korim
