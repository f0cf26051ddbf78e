#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace korim {

// Where the badge (or the label in its place) of each animal is handled.
enum class PontoLeituraCracha {
    outro,    // any other value, or none: not handled here, no notice
    aqui,     // 1
    pontoDois // 2: at control point #2
};

// How the animal is identified on the line.
enum class MetodoIdentificacao {
    outro,   // any other code, or none
    cracha,  // "C": badge read
    etiqueta // "E": label printed
};

enum class ModoDesclassificacao {
    operador, // any value but 2, or none: the operator toggles each anomaly
    calculado // 2: anomalies computed
};

enum class TipoLeitor {
    outro,
    voltaAoBrinco // "L": back to the ear tag after a lot or a confirm
};

enum class TipoSequenciaAbate {
    todasEmpresas, // any code but "E", or none
    porEmpresa     // "E"
};

// The station's parameters, loaded each time the window is shown and converted once, there. An
// unset optional is a null column; the flags kept as numbers are those whose null behaves unlike 0.
struct TParametros {
    std::optional<qint64> defaultCompany; // company of every company-dependent statement
    PontoLeituraCracha pontoLeituraCracha = PontoLeituraCracha::outro;
    MetodoIdentificacao metodoIdentificaAnimalAbate = MetodoIdentificacao::outro;
    std::optional<qint64> idLayoutEtqIdentificaAbate; // identification label layout
    QString portaImpressora;                          // identification label printer port
    ModoDesclassificacao modoDesclassificacaoRastreab = ModoDesclassificacao::operador;
    std::optional<QString> motivoDesclassificacaoCanaleta; // reason code of the manual disqualification
    bool utilizaSeqLoteAutomatica = false;                 // lot follows the slaughter schedule
    bool buscaSequenciaRastreabilidade = false;            // with "E" sequences: per-lot sequence ranges
    bool limpa_brinco_primeiro_ponto = false;              // clear between animals even after a no-tag animal
    TipoLeitor tipo_leitor = TipoLeitor::outro;
    QString estacao; // workstation name
    TipoSequenciaAbate tipo_sequencia_abate = TipoSequenciaAbate::todasEmpresas;
    bool obriga_raca_primeiro_ponto = false;              // breed required to confirm
    std::optional<qint64> informa_genero_primeiro_ponto;  // 1: genus shown and required
    std::optional<qint64> tolerancia_mes;                 // age tolerance in months
    std::optional<qint64> utiliza_tolerancia_descl_idade; // 0: the age bracket must match; else the tolerance
    std::optional<qint64> layout_etiqueta_ativo;          // 0: identification layout inactive
    bool exibi_quadro_sequencia_gerada = false;           // generated-sequences panel shown
    std::optional<qint64> informar_veiculo_ponto1;        // 1: reception stamp shown and required
    std::optional<QString> ponto_desclass_cronologia;     // "CAL": the chronology rule applies here
    bool novo_layout = false;                             // identification layout is a template layout
    bool NaoAlteraClassifPontoAnt = false;                // typification and quality shown
    QString portaImpressoraCouro;                         // hide label printer port
    std::optional<qint64> layout_etiqueta_couro;          // hide label layout
    std::optional<qint64> imprimir_etiqueta_couro_p1;     // 1: printed here; 0: never, even on reprint
    std::optional<qint64> layout_etiqueta_couro_ativo;    // 0: hide layout inactive
    bool novo_layout_etiqueta_couro = false;              // hide layout is a template layout
};

} // namespace korim
