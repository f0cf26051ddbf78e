#pragma once

#include "framework/num_edit.h"
#include "framework/single_form7.h"
#include "integration/correlacionamento_estacao.h"
#include "labels/etiquetas_animal.h"
#include "module/consulta.h"
#include "station/anomalias.h"
#include "station/caixa_lookup.h"
#include "station/fluxo_estacao.h"
#include "station/vista_estacao.h"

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

// The colour of a message line.
QColor corDe(CorMensagem cor);

// Traceability control point #1: the lot, the animal's identification and attributes, confirm.
// The station's flow (FluxoEstacao) holds the state machine; the window holds the widgets, their
// layout and the keys, and is the flow's view. Its implementation is split by concern into the
// tf_ponto_controle_*.cpp files.
class TF_PontoControleRastreabilidade1 : public TCF_Single_Form7, public TelaEtiquetas, public VistaEstacao {
    Q_OBJECT
public:
    TF_PontoControleRastreabilidade1(TGlobal_Library& db, Dialogos& dialogos, QWidget* parent = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    TGlobal_Library& db() const { return db_; }
    FluxoEstacao& fluxo() { return fluxo_; }
    const FluxoEstacao& fluxo() const { return fluxo_; }

    QString vCodigoBarraUSB; // keyboard-emulating reader buffer
    int vAlturaForm = 0;     // height at creation
    double Layout_EXP_GRF = 0;

    const TParametrizacaoPeriferico& parametroPeriferico() const;
    LeitoresEstacao& leitores() { return *leitores_; }
    bool leitorRFIDAtivo() const override;

    // --- parameters (tf_ponto_controle_parametros.cpp) -----------------------------------------
    void CarregaParametros();

    // --- the view of the flow (tf_ponto_controle_estado.cpp, tf_ponto_controle_vista.cpp) ------------
    void mostraMensagem(const QString& texto, CorMensagem cor) override;
    void trocaTextoMensagem(const QString& texto) override;
    QString textoMensagem() const override;
    void mostraMensagemTecnica(const QString& texto, CorMensagem cor, int tamanhoFonte = 0) override;
    void limpaMensagemTecnica() override;
    void limpaMensagens() override;
    void relataBancoIndisponivel(const ErroConexao& e) override;
    void aviso(const QString& texto, int tamanhoFonte, bool somErro) override;
    void FechaListas() override;
    void DesabilitaCampos() override;
    void habilitaCampo(CampoEstacao campo) override;
    bool campoVisivel(CampoEstacao campo) const override;
    QString textoCampo(CampoEstacao campo) const override;
    void escreveCampo(CampoEstacao campo, const QString& texto) override;
    void mostraIdadeMeses(const QString& texto) override;
    void limpaCampo(CampoEstacao campo) override;
    void aguardaBrinco(bool mostra) override;
    void destacaAtalho(CampoEstacao campo, bool destaque) override;
    void habilitaConfirma(bool habilita) override;
    bool confirmaHabilitado() const override;
    void PintaAnomalias() override;
    void sinalizaRFID(bool recusado) override;
    void mostraEspera(const QString& texto) override;
    Escolha escolhido(CampoEstacao campo) const override;
    void escolhe(CampoEstacao campo, const QVariant& valor) override;
    void escolheRacaPorCodigo(qint64 codigoRaca) override;
    QStringList motivosMarcados() const override;
    int quantidadeMotivos() const override;
    void esvaziaMotivos() override;
    void adicionaMotivo(const QString& sigla) override;
    void marcaMotivos(bool marcados) override;
    QDate dataAbate() const override;
    QString rotuloLote() const override;
    void mostraRotulosLote(const QString& lote, const QString& quantidades, const QString& destino) override;
    void mostraSequencia(std::optional<qint64> sequencia) override;
    void mostraEtiquetaCouro(bool mostra) override;
    void Entrada(CampoEstacao campo) override;
    void SelecionaLote() override;
    void CarregaGeneros() override;
    void CarregaCarimbos(const QVariant& idLoteAbate) override;
    void CarregaSequenciasGeradas() override;
    void EmitirEtiquetaIdentificacao() override;
    void EmitirEtiquetaCouro() override;
    // F12, the button or the read "900000": the flow's confirm, one at a time, with the busy cursor
    // and the service's retries on the message line.
    void btnConfirmaClick() override;

    // --- screen (tf_ponto_controle_estado.cpp) ---------------------------------------------------
    void pintaAtalho(QFrame* painel, const QColor& cor);
    QColor corAtalho(const QFrame* painel) const;
    // What the message line shows: its message, or what the station waits for when it has none.
    QString textoLinhaMensagem() const;

    // --- reads and keys (tf_ponto_controle_leitura.cpp, tf_ponto_controle_teclado.cpp) -----------
    // Reader 1 and the manual barcode prompt.
    void ComDataPacketPacket(const QString& leitura);
    void ComDataPacketRFIDPacket(const QString& leitura);
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QObject* sender, QChar& key) override;
    void TimerLimpaMensagemTimer();

    // --- lot and sequence (tf_ponto_controle_lote.cpp) -------------------------------------------
    void setDataAbate(const QDate& dia);
    void AjustaQuadroSequencias();

    // --- lifecycle and layout (tf_ponto_controle_ciclo_vida.cpp) --------------------------------
    void FormShow();
    void FormClose();
    void AjustaLayout();
    void empacotaBarraFerramentas();
    // The window's size within the screen: the design size where it fits, else the side grid and
    // then the main column give up width, and the height stops at the screen's.
    void ajustaAoEcra();
    // The one way into the window's slots and event handlers: a failure is shown to the operator
    // (the database's absence on the message line, any other in the error dialog) instead of leaving
    // the handler.
    void protegido(const std::function<void()>& acao);
    void relataErro(const QString& texto);

    // --- identification and attributes that stay with the widgets --------------------------------
    void ProcessaTagRFID(const QString& tag);
    void CarregaRacas();
    void PreencheListaDesclassificacao();
    void EntradaTipificacao();
    void EntradaSexo();
    void EntradaIdade();
    void EntradaRaca();
    void EntradaDesclassificacao();
    void EntradaGenero();
    void EntradaCarimbo();
    void EntradaQualidade();
    // Type-ahead search of a lookup box: appends the key's text, or restarts it when empty.
    void pesquisaCaixa(QObject* caixa, const QString& tecla);
    void LimpaDesclassificacaoManual();
    // Search texts of the lookup boxes' type-ahead; each lives while its box has the focus.
    QString pesquisaRaca, pesquisaGenero, pesquisaTipificacao, pesquisaQualidade, pesquisaCarimbo,
        pesquisaMotivo;

private:
    void ligaAtributos();
    QList<QComboBox*> caixasPesquisa() const;
    QString* textoPesquisa(QObject* caixa);
    // The genus list for the sex on screen and the lot, without the check of the genus chosen.
    void reabreGeneros();
    // The shortcut panel and the field's panel and widget of a field.
    QFrame* atalhoDe(CampoEstacao campo) const;
    QFrame* painelDe(CampoEstacao campo) const;
    QWidget* widgetDe(CampoEstacao campo) const;
    CaixaLookup* caixaDe(CampoEstacao campo) const;
    void pintaMensagem(const QString& texto, const QColor& corTexto);

public:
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
    QLabel* lblAvisoPontoCracha = nullptr;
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
    Consulta Q_SequenciaGerada;
    Consulta Q_ResumoSequenciaGerada;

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

    // Where the layout switches start from, so that every show applies them afresh.
    struct GeometriaProjeto {
        QRect edtGenero, dblkGenero, atalhoCarimbo, edtCarimbo, dblkCarimbo, edtCracha, avisoCracha;
        int generoContainer = 0;
        int carimboContainer = 0;
    };

    TGlobal_Library& db_;
    FluxoEstacao fluxo_;
    std::unique_ptr<LeitoresEstacao> leitores_;
    GeometriaProjeto projeto_;
    QStandardItemModel* modeloSequenciaGerada_ = nullptr;
    QObject* filtroCampos_ = nullptr;
    QObject* observadorCaixas_ = nullptr; // the lookup boxes' search texts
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
    // A confirm under way: plain keys that arrive meanwhile are dropped; reads, the keyboard-emulating
    // reader's barcodes and the manual barcode prompt wait for its end.
    bool confirmando_ = false;
    enum class OrigemAdiada { leitor, rfid, promptCodigoBarras };
    QList<std::pair<OrigemAdiada, QString>> leiturasAdiadas_;
    void trataLeiturasAdiadas();
    // A key of the keyboard-emulating reader's barcode that the key preview does not see (during a
    // confirm, or a barcode begun then whose tail reaches a field): true when it was taken.
    bool coletaCodigoBarraUSB(const QKeyEvent& tecla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // --- labels (tf_ponto_controle_etiquetas.cpp) ----------------------------------------------------
public:
    // The reprint under way (last label or second copy); each label clears its own flags.
    ReimpressaoEtiquetas reimpressao;
    // Packages of the identification layout's graphics; reopened at every show.
    std::unique_ptr<Consulta> Q_Grf;

    // EmitirEtiquetaIdentificacao, EmitirEtiquetaCouro (the view's): print the labels of the
    // registration in memory, or of the one the reprint flags choose.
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

    // --- confirm (tf_ponto_controle_confirma.cpp) ----------------------------------------------------
public:
    // Q_TestaMetodo: opened when the window is shown and kept open until it closes.
    void abreConsultaIntegracao();
    void fechaConsultaIntegracao();
    bool consultaIntegracaoAberta() const;

private:
    // The flow's state under the names the window's routines have always used.
    TParametros& Parametros;
    TOperacao& operacaoTela;
    TRegistroAbate& RegistroAbate;
    // --- end confirm ---------------------------------------------------------------------------------
};

} // namespace korim
