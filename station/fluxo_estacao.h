#pragma once

#include "integration/correlacionamento_estacao.h"
#include "module/consulta.h"
#include "station/anomalias.h"
#include "station/consultas_atributos.h"
#include "station/consultas_elegibilidade.h"
#include "station/consultas_identificacao.h"
#include "station/elegibilidade.h"
#include "station/lista_memoria.h"
#include "station/parametros.h"
#include "station/registro_abate.h"
#include "station/registro_abate_banco.h"
#include "station/vista_estacao.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace korim {

class TGlobal_Library;

// Screen states: the key codes of F1 to F12, plus start, new animal and Enter passed on by a field.
namespace atalho {
constexpr qint32 enterCampo = -1;
constexpr qint32 inicio = 0;
constexpr qint32 novoAnimal = 1;
constexpr qint32 tipificacao = 112;      // F1
constexpr qint32 brinco = 113;           // F2
constexpr qint32 lote = 114;             // F3
constexpr qint32 cracha = 115;           // F4
constexpr qint32 sexo = 116;             // F5
constexpr qint32 idade = 117;            // F6
constexpr qint32 raca = 118;             // F7
constexpr qint32 desclassificacao = 119; // F8
constexpr qint32 genero = 120;           // F9
constexpr qint32 carimbo = 121;          // F10
constexpr qint32 qualidade = 122;        // F11
constexpr qint32 confirma = 123;         // F12
// The state of a function key (Qt::Key_F1..F12), or 0 for any other key.
qint32 doTecla(int teclaQt);
} // namespace atalho

struct TOperacao {
    qint32 atalhoAcionado = 0;
    bool selecionouLoteAbate = false;
    qint32 brincoManual = 0; // 1: the ear tag was typed; 0: it came from the reader
    bool leuBrinco = false;
    bool leuCracha = false;
    bool erroLeituraRFID = false;
};

// The station's operation without its widgets: the parameters, the state, the animal being
// registered and the state machine over them (the dispatcher, the read routing, the ear tag, the lot,
// the checks of confirm and the registration). It talks to the screen through a VistaEstacao.
class FluxoEstacao {
public:
    FluxoEstacao(TGlobal_Library& db, VistaEstacao& vista);
    FluxoEstacao(const FluxoEstacao&) = delete;
    FluxoEstacao& operator=(const FluxoEstacao&) = delete;

    TParametros Parametros;
    TOperacao operacaoTela;
    TRegistroAbate RegistroAbate;
    TSiglaRastreabilidade SiglaRastreabilidade;
    QString vDIAOld; // ear tag of the last confirm attempt
    qint32 LoteCorrelacionamentoEcoTrace = 0;

    // The company's parameter row and the station's reader type; false without a parameter row
    // (fluxo_estacao_parametros.cpp).
    bool CarregaParametros();

    // --- state machine (fluxo_estacao.cpp) ---
    void ExecutaAtalho();
    // "Runs" a state: sets it and dispatches it.
    void executaEstado(qint32 estado);
    void DestacaAtalho();
    void HabilitaConfirma();
    // What the station waits for, from the state (lot, ear tag, badge, confirm).
    QString textoEspera() const;
    void LimpaRegistro();
    void LimpaTagRFID();
    // The reset of the fields between animals (not after an animal without a usable tag).
    void limpaCampos(bool tambemBrinco);

    // --- reads (fluxo_estacao_leitura.cpp) ---
    void TrataLeitura(const QString& leitura);
    // The typed ear tag or badge, checked before it is read.
    void ValidaLeitura();
    QString NormalizaBrinco(const QString& leitura);
    void ProcessaBrinco(const QString& brinco);
    void ProcessaCracha(const QString& cracha);
    // Pen data over the document where they differ (the ear tag's last step).
    void aplicaDadosCurral(const QString& brinco);
    bool VerificaTagRFIDLote();

    // --- lot and sequence (fluxo_estacao_lote.cpp) ---
    // The lot data from the query's current row; null for every field without a row.
    void copiaDadosLote(const Consulta* q);
    void limpaDadosLote();
    void LoteAutomaticoEscala();
    void AtualizaLote();
    void CalculaSequencia();
    void atualizaRotulosLote();
    // Registered heads have reached the lot's head count (both known).
    bool loteEncerrado() const;
    // Fewer heads registered than the lot holds (both known).
    bool loteComSaldo() const;
    void CarregaSiglas(const QVariant& idLoteAbate);
    void CarregaGta();
    void CarregaValidacoes();

    // --- attributes and eligibility (fluxo_estacao_atributos.cpp) ---
    void AvaliaSexo(OrigemAvaliacaoSexo origem = OrigemAvaliacaoSexo::operador);
    void AvaliaIdade();
    void BuscaFaixaIdade();
    // The genera that admit the age bracket go into the genus work list (key 10).
    void GenerosDaFaixa(const QVariant& idIdade);
    // An age bracket with this code exists.
    bool idadeCadastrada(const QString& codigo);
    // The breed's slaughter line, else the default line; with neither, the line stays as it was.
    void BuscaLinhaAbate();
    // This animal would exceed the animals of its sex that the lot's transit documents declare.
    bool AvaliaSexoGta(const QString& argumento);
    void CapturaRaca();
    void CapturaGenero();
    void CapturaTipificacao();
    void CapturaQualidade();
    void CapturaCarimbo();
    // Leaving a lookup box keeps what it shows; a genus that does not admit the age bracket asks the
    // age again.
    void SaidaRaca();
    void SaidaGenero();
    void SaidaTipificacao();
    void SaidaQualidade();
    void MarcaDesclassificacaoManual();
    void CarregaMotivosDesclassificacao();
    bool motivoDesclassificacaoAtivo(const QString& sigla);
    // "EX", "NE" or "NR" for the animal on screen.
    QString ClassificaRegistro() const;
    // Reasons offered for the manual disqualification (rows of Q_MotivoDesclassificacao).
    ListaMemoria CDS_MotivoDesclassificacao;

    // --- confirm (fluxo_estacao_confirma.cpp) ---
    // The checks, then the registration, its anomaly history and the service report in one
    // transaction, the labels and the next animal.
    void confirma();
    // The checks before any write; false after refusing (message, state and highlight set).
    bool verificaConfirmacao();
    void recusaConfirmacao(const QString& mensagem, CorMensagem cor, qint32 estado);
    // The age again, the transaction and what follows; false when the second age check stops it.
    bool registraAnimal();
    // What the transaction holds: duplicate check, id, sequence, classification, insert, history,
    // service report.
    void gravaRegistro();
    void gravaHistoricoAnomalias();
    void relataRegistro();
    // With reader type "L", back to the ear tag.
    void caudaLeitor();

    // --- statements, each prepared on first use and kept for the flow's life ---
    ConsultasIdentificacao& consultasIdentificacao();
    ConsultasAtributos& consultasAtributos();
    ConsultasElegibilidade& consultasElegibilidade();
    RegistroAbateBanco& registroAbateBanco();
    TCorrelacionamentoEstacao& correlacionamento();
    // Q_TestaMetodo: opened when the window is shown and kept open until it closes.
    void fechaConsultaIntegracao() {
        if (correlacionamento_)
            correlacionamento_->FechaTestaMetodo();
    }
    bool consultaIntegracaoAberta() const {
        return correlacionamento_ && correlacionamento_->Q_TestaMetodo.ativa();
    }
    Consulta Q_LoteAbateAutomaticoEscala;
    Consulta Q_LoteAbate;
    Consulta Q_SeqLote;
    Consulta Q_SeqGlobal;

private:
    void identificaBrinco(const QString& brinco);
    bool trataComando(const QString& texto);
    // After an accepted ear tag, the badge comes next when it is read here and not read yet.
    void etapaCracha();
    // A plain read in a state that takes none: refused in red, the record unchanged.
    void ignoraLeitura();

    TGlobal_Library& db_;
    VistaEstacao& vista_;
    std::optional<ConsultasIdentificacao> consultasIdentificacao_;
    std::optional<ConsultasAtributos> consultasAtributos_;
    std::optional<ConsultasElegibilidade> consultasElegibilidade_;
    std::optional<RegistroAbateBanco> registroAbateBanco_;
    std::optional<TCorrelacionamentoEstacao> correlacionamento_;
};

} // namespace korim
