#pragma once

#include "framework/num_edit.h"
#include "framework/single_form7.h"
#include "integration/correlacionamento_estacao.h"
#include "labels/etiquetas_animal.h"
#include "module/consulta.h"
#include "station/anomalias.h"
#include "station/caixa_lookup.h"
#include "station/consultas_atributos.h"
#include "station/consultas_elegibilidade.h"
#include "station/consultas_identificacao.h"
#include "station/parametros.h"
#include "station/registro_abate.h"
#include "station/registro_abate_banco.h"

#include <QColor>
#include <QDate>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;

namespace korim {

class CaixaMarcavel;
class ErroConexao;
class LampadaPorta;
class LeitoresEstacao;
class TGlobal_Library;
struct TParametrizacaoPeriferico;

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

// Colours of the screen.
namespace cor {
inline QColor destaque() {
    return QColor(247, 234, 164);
}
inline QColor prata() {
    return QColor(192, 192, 192);
}
inline QColor faceBotao() {
    return QColor(240, 240, 240);
}
inline QColor textoCampo() {
    return QColor(0, 0, 255);
}
inline QColor mensagemBranca() {
    return QColor(255, 255, 255);
}
inline QColor mensagemVermelha() {
    return QColor(255, 0, 0);
}
} // namespace cor

// Traceability control point #1: the lot, the animal's identification and attributes, confirm.
// The window is a state machine driven by function keys, Enter and reader reads (atalhoAcionado,
// ExecutaAtalho). Its implementation is split by concern into the tf_ponto_controle_*.cpp files.
class TF_PontoControleRastreabilidade1 : public TCF_Single_Form7, public TelaEtiquetas {
    Q_OBJECT
public:
    TF_PontoControleRastreabilidade1(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    TGlobal_Library& db() const { return db_; }

    // --- state ---------------------------------------------------------------------------------
    TParametros Parametros;
    TOperacao operacaoTela;
    TRegistroAbate RegistroAbate;
    TSiglaRastreabilidade SiglaRastreabilidade;
    QString vCodigoBarraUSB; // keyboard-emulating reader buffer
    QString vDIAOld;         // ear tag of the last confirm attempt
    int vAlturaForm = 0;     // height at creation
    double Layout_EXP_GRF = 0;
    qint32 LoteCorrelacionamentoEcoTrace = 0;

    const TParametrizacaoPeriferico& parametroPeriferico() const;
    LeitoresEstacao& leitores() { return *leitores_; }
    // Reader 2 (RFID) in use at this workstation.
    bool leitorRFIDAtivo() const;

    // --- parameters (tf_ponto_controle_parametros.cpp) -----------------------------------------
    void CarregaParametros();

    // --- screen state (tf_ponto_controle_estado.cpp) ---------------------------------------------
    void ExecutaAtalho();
    // "Runs" a state: sets it and dispatches it.
    void executaEstado(qint32 estado);
    void DesabilitaCampos();
    void DestacaAtalho();
    void HabilitaConfirma();
    void FechaListas();
    void LimpaRegistro();
    void LimpaTagRFID();
    // The reset of the fields between animals (not after an animal without a usable tag).
    void limpaCampos(bool tambemBrinco);
    void pintaAtalho(QFrame* painel, const QColor& cor);
    QColor corAtalho(const QFrame* painel) const;

    // --- messages ------------------------------------------------------------------------------
    void mostraMensagem(const QString& texto, const QColor& corTexto);
    void mostraMensagemTecnica(const QString& texto, const QColor& corTexto, int tamanhoFonte = 0);
    void limpaMensagens();
    // What the message line shows: its message, or what the station waits for when it has none.
    QString textoLinhaMensagem() const;
    // The waiting text of the message line, from the state (lot, ear tag, badge, confirm).
    void atualizaEspera();

    // --- reads and keys (tf_ponto_controle_leitura.cpp, tf_ponto_controle_teclado.cpp) -----------
    void TrataLeitura(const QString& leitura);
    // Reader 1 and the manual barcode prompt.
    void ComDataPacketPacket(const QString& leitura);
    void ComDataPacketRFIDPacket(const QString& leitura);
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QObject* sender, QChar& key) override;
    void TimerLimpaMensagemTimer();

    // --- lot and sequence (tf_ponto_controle_lote.cpp) -------------------------------------------
    QDate dataAbate() const;
    void setDataAbate(const QDate& data);
    void SelecionaLote();
    void LoteAutomaticoEscala();
    void AtualizaLote();
    void CalculaSequencia();
    void CarregaSequenciasGeradas();
    void AjustaQuadroSequencias();
    void atualizaRotulosLote();
    // Registered heads have reached the lot's head count (both known).
    bool loteEncerrado() const;
    // Fewer heads registered than the lot holds (both known).
    bool loteComSaldo() const;

    // --- lifecycle and layout (tf_ponto_controle_ciclo_vida.cpp) --------------------------------
    void FormShow();
    void FormClose();
    void AjustaLayout();
    void empacotaBarraFerramentas();
    // The window's size within the screen: the design size where it fits, else the side grid and
    // then the main column give up width, and the height stops at the screen's.
    void ajustaAoEcra();
    // Runs an event handler; a failure is shown to the operator instead of leaving the handler.
    void protegido(const std::function<void()>& acao);
    void relataErro(const QString& texto);
    void relataBancoIndisponivel(const ErroConexao& e);

    // --- operations of identification, attributes, eligibility, confirm and labels --------------
    // Not built yet: each does nothing (tf_ponto_controle_pendente.cpp).
    void ValidaLeitura();
    QString NormalizaBrinco(const QString& leitura);
    void ProcessaBrinco(const QString& brinco);
    void ProcessaCracha(const QString& cracha);
    void ProcessaTagRFID(const QString& tag);
    bool VerificaTagRFIDLote();
    void CarregaSiglas(const QVariant& idLoteAbate);
    void CarregaGta();
    void CarregaValidacoes();
    void CarregaGeneros();
    void CarregaCarimbos(const QVariant& idLoteAbate);
    void CarregaRacas();
    void CarregaMotivosDesclassificacao();
    void PreencheListaDesclassificacao();
    bool motivoDesclassificacaoAtivo(const QString& sigla);
    void EntradaTipificacao();
    void EntradaSexo();
    void EntradaIdade();
    void EntradaRaca();
    void EntradaDesclassificacao();
    void EntradaGenero();
    void EntradaCarimbo();
    void EntradaQualidade();
    void AvaliaSexo();
    void AvaliaIdade();
    void BuscaFaixaIdade();
    void CapturaRaca();
    void CapturaGenero();
    void CapturaTipificacao();
    void CapturaQualidade();
    void CapturaCarimbo();
    void SaidaRaca();
    void SaidaGenero();
    void SaidaTipificacao();
    void SaidaQualidade();
    // Type-ahead search of a lookup box: appends the key's text, or restarts it when empty.
    void pesquisaCaixa(QObject* caixa, const QString& tecla);
    void escolheRacaPorCodigo(qint64 codigoRaca);
    void escolheTipificacaoPorId(qint64 id);
    void escolheQualidadePorId(qint64 id);
    void escolheGeneroPorId(qint64 id);
    void MarcaDesclassificacaoManual();
    void LimpaDesclassificacaoManual();
    void PintaAnomalias();

    // --- attributes and eligibility (tf_ponto_controle_atributos.cpp, tf_ponto_controle_elegibilidade.cpp)
    // The attribute and eligibility statements, prepared on first use and reused.
    ConsultasAtributos& consultasAtributos();
    ConsultasElegibilidade& consultasElegibilidade();
    // This animal would exceed the animals of its sex that the lot's transit documents declare.
    bool AvaliaSexoGta(const QString& argumento);
    // "EX", "NE" or "NR" for the animal on screen.
    QString ClassificaRegistro() const;
    // The genera that admit the age bracket go into the genus work list (key 10).
    void GenerosDaFaixa(const QVariant& idIdade);
    // The breed's slaughter line, else the default line; with neither, the line stays as it was.
    void BuscaLinhaAbate();
    // Search texts of the lookup boxes' type-ahead; each lives while its box has the focus.
    QString pesquisaRaca, pesquisaGenero, pesquisaTipificacao, pesquisaQualidade, pesquisaCarimbo,
        pesquisaMotivo;
    // Reasons offered for the manual disqualification (rows of Q_MotivoDesclassificacao).
    ListaMemoria* CDS_MotivoDesclassificacao = nullptr;

private:
    void ligaAtributos();
    QList<QComboBox*> caixasPesquisa() const;
    QString* textoPesquisa(QObject* caixa);
    // The genus list for the sex on screen and the lot, without the check of the genus chosen.
    void reabreGeneros();
    // An age bracket with this code exists.
    bool idadeCadastrada(const QString& codigo);
    std::optional<ConsultasAtributos> consultasAtributos_;
    std::optional<ConsultasElegibilidade> consultasElegibilidade_;

public:
    // --- end attributes and eligibility ---

    // --- widgets -------------------------------------------------------------------------------
    // tool bar
    QToolButton* btnLeitorRFID = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* B_Impressora = nullptr;
    QToolButton* B_UltimaEtiqueta = nullptr;
    QToolButton* B_CarregarGRF = nullptr;
    QAction* ToolButton1 = nullptr;
    LampadaPorta* ComLed1 = nullptr;
    LampadaPorta* ComLedRFID = nullptr;

    // lot, date, sequence
    QFrame* pnlLote = nullptr;
    QFrame* pnlAtalhoLote = nullptr;
    QLabel* lblDescricaoLote = nullptr;
    QLabel* lblDescricaoQtd = nullptr;
    QLabel* lblDescricaoDestino = nullptr;
    QDateEdit* edtDataAbate = nullptr;
    QLabel* lblDescricaoSeqAbate = nullptr;
    QFrame* pnlEtiquetaCouro = nullptr;

    // ear tag, badge, RFID
    QFrame* pnlAtalhoBrinco = nullptr;
    QFrame* pnlEdtBrinco = nullptr;
    QLineEdit* edtBrinco = nullptr;
    QFrame* pnlAguardandoBrinco = nullptr;
    QFrame* pnlAtalhoCracha = nullptr;
    QLabel* lblAtalhoCracha = nullptr;
    QFrame* pnlEdtCracha = nullptr;
    QLabel* lblTopoCracha = nullptr;
    QLineEdit* edtCracha = nullptr;
    QFrame* pnlAvisoPontoCracha = nullptr;
    QFrame* pnlIdentificadorRFID = nullptr;
    QFrame* pnlEdtRFID = nullptr;
    QLineEdit* edtIdentificadorRFID = nullptr;

    // sex, age
    QFrame* pnlAtalhoSexo = nullptr;
    QFrame* pnlEdtSexo = nullptr;
    QLineEdit* edtSexo = nullptr;
    QFrame* pnlAtalhoIdade = nullptr;
    QFrame* pnlEdtIdade = nullptr;
    QLineEdit* edtIdade = nullptr;
    QLabel* lblDescricaoIdadeMeses = nullptr;
    QPlainTextEdit* mmLegendaIdade = nullptr;

    // breed, manual disqualification
    QFrame* pnlAtalhoRaca = nullptr;
    QFrame* pnlEdtRaca = nullptr;
    CaixaLookup* dblkRaca = nullptr;
    QFrame* pnlAtalhoDesclassificacao = nullptr;
    QFrame* pnlEdtDesclassificacao = nullptr;
    CaixaMarcavel* dblkDesclassificacao = nullptr;

    // genus and stamp strip
    QFrame* pnlGeneroCarimbo = nullptr;
    QFrame* pnlGeneroContainer = nullptr;
    QFrame* pnlAtalhoGenero = nullptr;
    QFrame* pnlEdtGenero = nullptr;
    CaixaLookup* DBLkGenero = nullptr;
    QFrame* pnlCarimboContainer = nullptr;
    QFrame* pnlAtalhoCarimbo = nullptr;
    QFrame* pnlEdtCarimbo = nullptr;
    CaixaLookup* dblkCarimbo = nullptr;

    // typification and quality
    QFrame* pnlTipificacaoQualidade = nullptr;
    QFrame* pnlAtalhoTipificacao = nullptr;
    QFrame* pnlEdtTipificacao = nullptr;
    CaixaLookup* DBLkTipificacao = nullptr;
    QFrame* pnlAtalhoQualidade = nullptr;
    QFrame* pnlEdtQualidade = nullptr;
    CaixaLookup* DBLkQualidade = nullptr;

    // confirm, messages, second copy
    QFrame* pnlAtalhoConfirma = nullptr;
    QPushButton* btnConfirma = nullptr;
    QLabel* lblMensagem = nullptr;
    QLabel* lblMensagemTecnica = nullptr;
    QFrame* PanelSequenciaAbate = nullptr;
    TNumEdit* edtSequenciaAbate = nullptr;
    QTimer* TimerLimpaMensagem = nullptr;

    // generated sequences
    QFrame* pnlSequenciaGerada = nullptr;
    QTableView* gridSequenciaGerada = nullptr;

    // --- queries kept by the window --------------------------------------------------------------
    Consulta Q_PesquisaLote;
    Consulta Q_LoteAbateAutomaticoEscala;
    Consulta Q_LoteAbate;
    Consulta Q_SeqLote;
    Consulta Q_SeqGlobal;
    Consulta Q_SequenciaGerada;

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;

private:
    friend class FiltroCamposEstacao;

    void montaTela();
    void montaBarraFerramentas();
    void montaLote(QWidget* pai);
    void montaIdentificacao(QWidget* pai);
    void montaSexoIdade(QWidget* pai);
    void montaRacaDesclassificacao(QWidget* pai);
    void montaGeneroCarimbo(QWidget* pai);
    void montaTipificacaoQualidade(QWidget* pai);
    void montaConfirmaMensagens(QWidget* pai);
    void montaSequenciaGerada(QWidget* pai);
    void ligaEventos();
    void preparaConsultas();

    // Keys of the fields that handle their own (key preview off while they have the focus).
    bool filtraCampo(QObject* campo, QEvent* evento);
    bool teclaEdtBrinco(int tecla);
    bool teclaEdtCracha(int tecla);
    bool teclaEdtIdentificadorRFID(int tecla);
    bool teclaEdtSexo(QKeyEvent* evento);
    bool teclaEdtIdade(QKeyEvent* evento);
    bool teclaCaixa(QObject* caixa, int tecla);
    void passaEnter(QObject* campo);
    void entraCampo(QObject* campo);
    void saiCampo(QObject* campo);
    void promptCodigoBarras();
    void promptDataAbate();

    // TrataLeitura's routes
    bool trataComando(const QString& leitura);
    void etapaCracha();

    // lot data
    // The lot data from the query's current row; null for every field without a row.
    void copiaDadosLote(const Consulta* q);
    void limpaDadosLote();
    bool estadoTerminaCedo(qint32 estado) const;

    // Where the layout switches start from, so that every show applies them afresh.
    struct GeometriaProjeto {
        QRect edtGenero, dblkGenero, atalhoCarimbo, edtCarimbo, dblkCarimbo, edtCracha, avisoCracha;
        int generoContainer = 0;
        int carimboContainer = 0;
    };

    TGlobal_Library& db_;
    std::unique_ptr<LeitoresEstacao> leitores_;
    GeometriaProjeto projeto_;
    QStandardItemModel* modeloSequenciaGerada_ = nullptr;
    QObject* filtroCampos_ = nullptr;
    int larguraSemQuadro_ = 0;
    int alturaProjeto_ = 664;

    // The main column drawn narrower than designed (1 = as designed): x and width of its widgets.
    void escalaColuna(double fator);
    void registraProjetoColuna();
    // The side grid's narrowest width that still shows its first columns (sequence, lot, ear tag).
    int larguraMinimaQuadro() const;
    void ajustaColunasQuadro(int linhas, bool soCresce);
    void seguirFoco(QWidget* foco);
    QWidget* pnlPrincipal_ = nullptr;
    QFrame* molduraFoco_ = nullptr;
    double fatorColuna_ = 1.0;
    // A confirm under way: keys that arrive meanwhile are dropped, reads wait for its end.
    bool confirmando_ = false;
    QList<std::pair<bool, QString>> leiturasAdiadas_; // (RFID reader, read)
    void trataLeiturasAdiadas();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // --- identification (tf_ponto_controle_identificacao*.cpp) -----------------------------------
public:
    // The ear tag, badge and RFID statements, prepared on the first read and reused.
    ConsultasIdentificacao& consultasIdentificacao();
    // Pen data over the document where they differ (the ear tag's last step).
    void aplicaDadosCurral(const QString& brinco);
    // The breed of that ID_RACA in dblkRaca; no value for null or an unknown breed.
    void escolheRacaPorId(const QVariant& idRaca);

private:
    void identificaBrinco(const QString& brinco);
    std::optional<ConsultasIdentificacao> consultasIdentificacao_;
    // --- end identification ----------------------------------------------------------------------

    // --- labels (tf_ponto_controle_etiquetas.cpp) ----------------------------------------------------
public:
    // The reprint under way (last label or second copy); each label clears its own flags.
    ReimpressaoEtiquetas reimpressao;
    // Packages of the identification layout's graphics; reopened at every show.
    std::unique_ptr<Consulta> Q_Grf;

    // Print the labels of the registration in memory, or of the one the reprint flags choose.
    void EmitirEtiquetaIdentificacao();
    void EmitirEtiquetaCouro();
    // Enter on the second-copy panel with a sequence above 0.
    void confirmaSegundaVia();
    void abreConsultaPacoteGRF();
    void Q_GrfBeforeOpen();
    void B_ImpressoraClick();
    void B_UltimaEtiquetaClick();
    void B_SegundaViaClick();
    void B_CarregarGRFClick();

    // The window as the labels see it.
    QWidget* janela() override;
    QString dataAbateTexto() const override;
    QString sequenciaSegundaVia() const override;
    void encerrarSegundaVia() override;
    void mostrarFalhaImpressao(const QString& mensagem, const QString& mensagemTecnica) override;

private:
    // Which labels a reprint includes: the identification label, unless a station with hide labels
    // chooses in the dialog.
    void escolheEtiquetasReimpressao();
    EtiquetasAnimal& etiquetas();
    std::unique_ptr<EtiquetasAnimal> etiquetas_;
    // --- end labels ----------------------------------------------------------------------------------

    // --- confirm (tf_ponto_controle_confirma*.cpp) ---------------------------------------------------
public:
    // F12, the button or the read "900000": checks, then the registration, its anomaly history and
    // the service report in one transaction, the labels and the next animal.
    void btnConfirmaClick();
    // Q_TestaMetodo: opened when the window is shown and kept open until it closes.
    void abreConsultaIntegracao();
    void fechaConsultaIntegracao();
    bool consultaIntegracaoAberta() const;
    // The registration statements and the service report, prepared on first use and kept.
    RegistroAbateBanco& registroAbateBanco();
    TCorrelacionamentoEstacao& correlacionamento();

private:
    // The checks before any write; false after refusing (message, state and highlight set).
    bool verificaConfirmacao();
    void recusaConfirmacao(const QString& mensagem, const QColor& corTexto, qint32 estado);
    // The age again, the transaction and what follows; false when the second age check stops it.
    bool registraAnimal();
    // What the transaction holds: duplicate check, id, sequence, classification, insert, history,
    // service report.
    void gravaRegistro();
    void gravaHistoricoAnomalias();
    void relataRegistro();
    // With reader type "L", back to the ear tag.
    void caudaLeitor();
    std::optional<RegistroAbateBanco> registroAbateBanco_;
    std::optional<TCorrelacionamentoEstacao> correlacionamento_;
    // --- end confirm ---------------------------------------------------------------------------------
};

} // namespace korim
