#pragma once

#include <QString>
#include <QVariant>

namespace korim {

// The station's parameters, loaded each time the window is shown. Every field but the two printer
// ports is a nullable value as the database delivered it (unset = null, unequal to everything).
struct TParametros {
    QVariant defaultCompany;                 // company of every company-dependent statement
    QVariant pontoLeituraCracha;             // 1: badge/label handled here; 2: at control point #2
    QVariant metodoIdentificaAnimalAbate;    // "C": badge read; "E": label printed
    QVariant idLayoutEtqIdentificaAbate;     // identification label layout
    QString portaImpressora;                 // identification label printer port
    QVariant modoDesclassificacaoRastreab;   // 2: anomalies computed; otherwise toggled by the operator
    QVariant motivoDesclassificacaoCanaleta; // reason code of the manual disqualification
    QVariant utilizaSeqLoteAutomatica;       // 1: lot follows the slaughter schedule
    QVariant buscaSequenciaRastreabilidade;  // with tipo_sequencia_abate "E": per-lot sequence ranges
    QVariant limpa_brinco_primeiro_ponto;    // 1: clear between animals even after a no-tag animal
    QVariant tipo_leitor;                    // "L": back to the ear tag after a lot or a confirm
    QVariant estacao;                        // workstation name
    QVariant tipo_sequencia_abate;           // "E": sequences per company; else across companies
    QVariant obriga_raca_primeiro_ponto;     // 1: breed required to confirm
    QVariant informa_genero_primeiro_ponto;  // 1: genus shown and required
    QVariant tolerancia_mes;                 // age tolerance in months
    QVariant utiliza_tolerancia_descl_idade; // 0: the age bracket must match; else the tolerance applies
    QVariant layout_etiqueta_ativo;          // identification layout active
    QVariant exibi_quadro_sequencia_gerada;  // 1: generated-sequences panel shown
    QVariant informar_veiculo_ponto1;        // 1: reception stamp shown and required
    QVariant ponto_desclass_cronologia;      // "CAL": the chronology rule applies at this station
    QVariant novo_layout;                    // identification layout is a template layout
    QVariant NaoAlteraClassifPontoAnt;       // 1: typification and quality shown
    QString portaImpressoraCouro;            // hide label printer port
    QVariant layout_etiqueta_couro;          // hide label layout
    QVariant imprimir_etiqueta_couro_p1;     // hide label printed at this station
    QVariant layout_etiqueta_couro_ativo;    // hide layout active
    QVariant novo_layout_etiqueta_couro;     // hide layout is a template layout
};

} // namespace korim
