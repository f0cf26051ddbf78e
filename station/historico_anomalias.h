#pragma once

#include "station/anomalias.h"
#include "station/registro_abate.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace korim {

// One anomaly history row of a registration (written by Q_AuxiliarUpd).
struct LinhaHistoricoAnomalia {
    QVariant resultadoClassificacao;
    QString motivoDesclassificacao;
    QString pontoControle; // "CAL" or "CUR"
    bool operator==(const LinhaHistoricoAnomalia& o) const {
        return resultadoClassificacao == o.resultadoClassificacao &&
               motivoDesclassificacao == o.motivoDesclassificacao && pontoControle == o.pontoControle;
    }
};

// The destination lookup (Q_MotivoDesclassifica) for one reason code: the first row's DESCLASSIFICA,
// or null when there is no row.
using ConsultaMotivoDestino = std::function<QVariant(const QString& siglaMotivo)>;

// The history rows of a confirmed animal, in writing order. `motivosMarcados` are the checked
// items of the manual disqualification list, in list order.
std::vector<LinhaHistoricoAnomalia> HistoricoAnomalias(const TRegistroAbate& registro,
                                                       const TSiglaRastreabilidade& siglas,
                                                       const QStringList& motivosMarcados,
                                                       const ConsultaMotivoDestino& motivoDestino);

} // namespace korim
