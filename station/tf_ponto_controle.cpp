// Creation of the station window and the wiring of its events.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "labels/canal_impressora.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "peripherals/lampada_porta.h"
#include "peripherals/leitores_estacao.h"
#include "station/caixa_marcavel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace korim {

// Sends the fields' own key, enter and leave events to the window (the window's own filter is the
// base form's key preview, installed on the application).
class FiltroCamposEstacao : public QObject {
public:
    explicit FiltroCamposEstacao(TF_PontoControleRastreabilidade1* janela)
        : QObject(janela), janela_(janela) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        return janela_->filtraCampo(objeto, evento);
    }

private:
    TF_PontoControleRastreabilidade1* janela_;
};

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(TGlobal_Library& db, Dialogos& dialogos,
                                                                   QWidget* parent)
    : TCF_Single_Form7(dialogos, parent), Q_PesquisaLote(db.DBXConnection()),
      Q_SequenciaGerada(db.DBXConnection()), Q_ResumoSequenciaGerada(db.DBXConnection()), db_(db),
      fluxo_(db, *this), leitores_(std::make_unique<LeitoresEstacao>(dialogos, this)),
      Parametros(fluxo_.Parametros), operacaoTela(fluxo_.operacaoTela), RegistroAbate(fluxo_.RegistroAbate) {
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    montaTela();
    ligaEventos();
    projeto_ = {pnlEdtGenero->geometry(),        DBLkGenero->geometry(),      pnlAtalhoCarimbo->geometry(),
                pnlEdtCarimbo->geometry(),       dblkCarimbo->geometry(),     pnlEdtCracha->geometry(),
                pnlAvisoPontoCracha->geometry(), pnlGeneroContainer->width(), pnlCarimboContainer->width()};

    // Creation step.
    FormCreate();
    larguraSemQuadro_ = 935;
    setFixedSize(larguraSemQuadro_, 664);
    vAlturaForm = height();
    alturaProjeto_ = 664;
    ajustaAoEcra();
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1() {
    // The fields go in QWidget's destructor, after this one has run: their last focus and leave
    // events, and the focus change they cause, must find nothing left to call in this window.
    delete filtroCampos_;
    filtroCampos_ = nullptr;
    delete observadorCaixas_;
    observadorCaixas_ = nullptr;
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

const TParametrizacaoPeriferico& TF_PontoControleRastreabilidade1::parametroPeriferico() const {
    return leitores_->parametroPeriferico();
}

bool TF_PontoControleRastreabilidade1::leitorRFIDAtivo() const {
    return leitores_->leitor2Ativo();
}

void TF_PontoControleRastreabilidade1::ligaEventos() {
    ligaAtributos();
    filtroCampos_ = new FiltroCamposEstacao(this);
    for (QWidget* campo : std::initializer_list<QWidget*>{
             edtBrinco, edtCracha, edtIdentificadorRFID, edtSexo, edtIdade, dblkRaca, DBLkGenero, dblkCarimbo,
             DBLkTipificacao, DBLkQualidade, dblkDesclassificacao})
        campo->installEventFilter(filtroCampos_);

    connect(edtBrinco, &QLineEdit::textChanged, this,
            [this] { protegido([this] { operacaoTela.leuBrinco = false; }); });
    connect(edtCracha, &QLineEdit::textChanged, this,
            [this] { protegido([this] { operacaoTela.leuCracha = false; }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { protegido([this] { btnConfirmaClick(); }); });
    connect(TimerLimpaMensagem, &QTimer::timeout, this,
            [this] { protegido([this] { TimerLimpaMensagemTimer(); }); });

    connect(leitores_.get(), &LeitoresEstacao::leituraCodigoBarras, this, [this](const QString& leitura) {
        if (confirmando_)
            leiturasAdiadas_.append({OrigemAdiada::leitor, leitura});
        else
            protegido([this, leitura] { ComDataPacketPacket(leitura); });
    });
    connect(leitores_.get(), &LeitoresEstacao::leituraRFID, this, [this](const QString& leitura) {
        if (confirmando_)
            leiturasAdiadas_.append({OrigemAdiada::rfid, leitura});
        else
            protegido([this, leitura] { ComDataPacketRFIDPacket(leitura); });
    });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { protegido([this] { leitores_->B_PortaClick(); }); });
    connect(btnLeitorRFID, &QToolButton::clicked, this,
            [this] { protegido([this] { leitores_->btnLeitorRFIDClick(); }); });
    ComLed1->acompanhar(leitores_->ComPort());
    ComLedRFID->acompanhar(leitores_->ComPortRFID());

    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { protegido([this] { B_SegundaViaClick(); }); });
    connect(B_Impressora, &QToolButton::clicked, this,
            [this] { protegido([this] { B_ImpressoraClick(); }); });
    connect(B_UltimaEtiqueta, &QToolButton::clicked, this,
            [this] { protegido([this] { B_UltimaEtiquetaClick(); }); });
    connect(B_CarregarGRF, &QToolButton::clicked, this,
            [this] { protegido([this] { B_CarregarGRFClick(); }); });
    connect(dblkDesclassificacao, &CaixaMarcavel::marcacaoAlterada, this, [this] {
        protegido([this] {
            RegistroAbate.anomalias.desclassificadoCanaleta = dblkDesclassificacao->algumMarcado();
        });
    });
}

void TF_PontoControleRastreabilidade1::trataLeiturasAdiadas() {
    while (!leiturasAdiadas_.isEmpty() && !confirmando_) {
        const auto [origem, leitura] = leiturasAdiadas_.takeFirst();
        protegido([this, origem = origem, leitura = leitura] {
            switch (origem) {
            case OrigemAdiada::rfid:
                ComDataPacketRFIDPacket(leitura);
                break;
            case OrigemAdiada::leitor:
                ComDataPacketPacket(leitura);
                break;
            case OrigemAdiada::promptCodigoBarras:
                promptCodigoBarras();
                break;
            }
        });
    }
}

bool TF_PontoControleRastreabilidade1::eventFilter(QObject* objeto, QEvent* evento) {
    const bool daJanela = objeto->isWidgetType() && static_cast<QWidget*>(objeto)->window() == this;
    // Keys typed while a confirm waits on the service were meant for a screen that is about to
    // change and are dropped; a barcode is not a key: it is kept and read once the confirm ends.
    if (confirmando_ && daJanela) {
        switch (evento->type()) {
        case QEvent::KeyPress:
            coletaCodigoBarraUSB(*static_cast<QKeyEvent*>(evento));
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            break;
        }
    }
    // The tail of a barcode begun during a confirm belongs to it even when a field has the focus.
    if (daJanela && evento->type() == QEvent::KeyPress && !vCodigoBarraUSB.isEmpty() && !keyPreview() &&
        coletaCodigoBarraUSB(*static_cast<QKeyEvent*>(evento)))
        return true;
    return TCF_Single_Form7::eventFilter(objeto, evento);
}

void TF_PontoControleRastreabilidade1::protegido(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const AbortoSilencioso&) {
    } catch (const ErroConexao& e) {
        relataBancoIndisponivel(e);
    } catch (const ErroImpressora& e) {
        // A printer failure is told with its cause (queue stopped, printer not answering).
        relataErro(e.mensagemComCausa());
    } catch (const Erro& e) {
        relataErro(e.mensagem());
    } catch (const std::exception& e) {
        relataErro(QString::fromUtf8(e.what()));
    }
}

// One line on the screen however many reads arrive while the server is away, never a dialog per
// read; the cause goes to the log. The next read or key after the server is back works again.
void TF_PontoControleRastreabilidade1::relataBancoIndisponivel(const ErroConexao& e) {
    qWarning("Banco de dados indisponível: %s", qUtf8Printable(e.mensagem()));
    mostraMensagem(mensagemBancoIndisponivel(), CorMensagem::vermelha);
    mostraMensagemTecnica(QStringLiteral("Mensagem Técnica: ") + e.mensagem(), CorMensagem::branca, 11);
}

void TF_PontoControleRastreabilidade1::relataErro(const QString& texto) {
    if (!texto.trimmed().isEmpty())
        qWarning("Erro mostrado ao operador: %s", qUtf8Printable(texto));
    dialogos().mensagem(this, TipoMensagem::erro, windowTitle(), texto);
}

} // namespace korim
