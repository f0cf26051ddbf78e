#pragma once

#include "station/anomalias.h"
#include "station/parametros.h"
#include "station/registro_abate.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace korim {

// An anomaly counts when the destination validates its reason and the animal shows it.
inline bool conta(const TAnomaliaItem& item) {
    return item.validar && item.desclassificado;
}

// The ear tag is one of the lot's no-tag texts (exact, case-sensitive).
bool ehAnimalSemBrinco(const QVariant& numeroBrinco, const TSiglaRastreabilidade& siglas);

// 2 computes the sex, age and breed anomalies from the document; any other value (null included)
// lets the operator toggle them.
bool modoAutomatico(const TParametros& parametros);

// "EX", "NE" or "NR".
QString ClassificaRegistro(const TRegistroAbate& registro, const TSiglaRastreabilidade& siglas);

// Registrations of the lot by sex (Q_FaixaAnimaisAbatidos).
struct ContagemSexo {
    qint64 machos = 0;
    qint64 femeas = 0;
};
using FonteContagemSexo = std::function<ContagemSexo()>;

// This animal would exceed the animals of its sex that the transit documents declare. Any argument
// other than "SEXO", and any sex other than "M" or "F", gives false.
bool AvaliaSexoGta(const QString& argumento, const QVariant& sexo, const TGta& gta,
                   const ContagemSexo& abatidos);

// The sex rules: sexo.value := the sex field's trimmed text, then the sex anomaly (by the transit
// documents unless the destination classifies by document) and, for an animal without document, the
// sex-at-reception anomaly. The counts are read at most once, and only when a rule needs them.
// In manual mode the operator's own evaluations flip the sex anomaly; the one that follows an ear-tag
// read keeps what the read decided, so the same animal is marked alike with or without a pen row.
enum class OrigemAvaliacaoSexo { operador, leituraBrinco };
void AvaliaSexoRegra(TRegistroAbate& registro, const QString& textoSexo, const TParametros& parametros,
                     const FonteContagemSexo& abatidosNoLote,
                     OrigemAvaliacaoSexo origem = OrigemAvaliacaoSexo::operador);

// The age and chronology rules, once the bracket (idade.idFaixa, faixaInicial, faixaFinal) is resolved.
void AvaliaIdadeRegra(TRegistroAbate& registro, const TParametros& parametros);
// Only the age anomaly (manual flip, exact bracket, or months within the bracket widened by the tolerance).
bool idadeDesclassificada(const TIdade& idade, const TIdade& idadeDocumento,
                          const std::optional<qint64>& utilizaTolerancia,
                          const std::optional<qint64>& toleranciaMes);
// Only the chronology part; false when it does not apply (the item is then left as it was).
bool aplicaCronologia(TRegistroAbate& registro, const TParametros& parametros);

// The breed rule, after raca has taken the chosen breed.
void AvaliaRacaRegra(TRegistroAbate& registro, const TParametros& parametros);

// Which reasons the lot's destination validates. `desclassifica` is the destination lookup
// (Q_MotivoDesclassifica) for one reason code: true when its first row says DESCLASSIFICA = 1.
using ConsultaDesclassifica = std::function<bool(const QString& siglaMotivo)>;
void AplicaValidacoes(TAnomalia& anomalias, const QVariant& idLoteAbate, const TDestino& destino,
                      const ConsultaDesclassifica& desclassifica);

// Fields PintaAnomalias paints red.
struct CamposAnomalos {
    bool brinco = false;
    bool sexo = false;
    bool idade = false;
    bool raca = false;
    bool desclassificacao = false;
    bool operator==(const CamposAnomalos&) const = default;
};
CamposAnomalos camposAnomalos(const TAnomalia& anomalias);

} // namespace korim
