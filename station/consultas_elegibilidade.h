#pragma once

#include "module/consulta.h"
#include "station/anomalias.h"
#include "station/elegibilidade.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace korim {

class Dialeto;

// The statements of the eligibility rules, prepared once and reused.
class ConsultasElegibilidade {
public:
    ConsultasElegibilidade(const QSqlDatabase& db, const Dialeto& dialeto);

    Consulta Q_SiglaRastreabilidade; // :ID_LOTE_ABATE
    Consulta Q_MotivoDesclassifica;  // :sigla_motivo, :sigla_destino
    Consulta Q_MotivosDestino;       // :sigla_destino
    Consulta Q_Gta;                  // :ID_LOTE_ABATE
    Consulta Q_FaixaAnimaisAbatidos; // :ID_LOTE_ABATE

    // CarregaSiglas: the lot's no-tag texts; without any row the defaults "NR", "SB", "SB-EX".
    void carregaSiglas(const QVariant& idLoteAbate, TSiglaRastreabilidade& siglas);
    // The destination lookup: first row's DESCLASSIFICA, or an invalid QVariant when there is none.
    QVariant motivoDestino(const QString& siglaMotivo, const QVariant& siglaDestino);
    bool desclassifica(const QString& siglaMotivo, const QVariant& siglaDestino);
    // Every reason of the destination at once, as motivoDestino answers each: the first row's
    // DESCLASSIFICA by reason; a reason without a row is missing.
    QHash<QString, QVariant> motivosDestino(const QVariant& siglaDestino);
    // CarregaGta: the lot's transit-document counts.
    TGta carregaGta(const QVariant& idLoteAbate);
    // The lot's registrations by sex.
    ContagemSexo faixaAnimaisAbatidos(const QVariant& idLoteAbate);

    static QString sqlSiglaRastreabilidade(const Dialeto& d);
    static QString sqlMotivoDesclassifica(const Dialeto& d);
    static QString sqlMotivosDestino(const Dialeto& d);
    static QString sqlGta(const Dialeto& d);
    static QString sqlFaixaAnimaisAbatidos(const Dialeto& d);
};

} // namespace korim
