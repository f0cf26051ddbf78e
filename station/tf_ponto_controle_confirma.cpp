// Confirm: the animal's registration, its anomaly history and the report to the traceability service
// in one transaction, then the labels and the next animal. A failure inside the transaction undoes it
// all and leaves the animal on screen for the operator to correct and confirm again.
#include "station/tf_ponto_controle.h"

#include "integration/aviso_tentativas.h"
#include "module/datas.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/caixa_marcavel.h"
#include "station/historico_anomalias.h"
#include "station/sequencia_abate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace korim {

namespace {

bool um(const QVariant& v) {
    return igual(v, QVariant(1));
}

bool texto(const QVariant& v, const char16_t* t) {
    return igual(v, QVariant(QString::fromUtf16(t)));
}

QString textoDoErro(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    if (dynamic_cast<const AbortoSilencioso*>(&e))
        return EtiquetasAnimal::textoOperacaoAbortada();
    return QString::fromUtf8(e.what());
}

QString prefixoEnvio() {
    return QStringLiteral("Enviando ao serviço de rastreabilidade");
}

} // namespace

RegistroAbateBanco& TF_PontoControleRastreabilidade1::registroAbateBanco() {
    if (!registroAbateBanco_)
        registroAbateBanco_.emplace(db_.DBXConnection(), db_.dialeto());
    return *registroAbateBanco_;
}

TCorrelacionamentoEstacao& TF_PontoControleRastreabilidade1::correlacionamento() {
    if (!correlacionamento_)
        correlacionamento_.emplace(db_);
    return *correlacionamento_;
}

void TF_PontoControleRastreabilidade1::abreConsultaIntegracao() {
    correlacionamento().TestaMetodo();
}

void TF_PontoControleRastreabilidade1::fechaConsultaIntegracao() {
    if (correlacionamento_)
        correlacionamento_->FechaTestaMetodo();
}

bool TF_PontoControleRastreabilidade1::consultaIntegracaoAberta() const {
    return correlacionamento_ && correlacionamento_->Q_TestaMetodo.ativa();
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick() {
    // The report to the service holds this thread; the keys typed meanwhile (a second F12, "900000")
    // are delivered by the first event processing inside the confirm or right after it, and must not
    // start another registration.
    if (confirmando_) {
        qInfo("Confirmação ignorada: a anterior ainda não terminou");
        return;
    }
    confirmando_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct FimConfirmacao {
        TF_PontoControleRastreabilidade1* janela;
        QString mensagemAntes;
        QColor corAntes;
        ~FimConfirmacao() {
            // A failure after the report that said nothing of its own must not leave "Enviando ..."
            // on the line as if the station still waited.
            if (janela->lblMensagem->text().startsWith(prefixoEnvio()))
                janela->mostraMensagem(mensagemAntes, corAntes);
            // Input that queued up while the thread was held is dropped now, still under the guard.
            try {
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                qWarning("Falha ao descartar as teclas recebidas durante a confirmação: %s", e.what());
            }
            QGuiApplication::restoreOverrideCursor();
            janela->confirmando_ = false;
            janela->atualizaEspera();
            // Reads that came in meanwhile are handled now, in their order.
            if (!janela->leiturasAdiadas_.isEmpty())
                QTimer::singleShot(0, janela, [j = janela] { j->trataLeiturasAdiadas(); });
        }
    } fim{this, lblMensagem->text(), lblMensagem->palette().color(QPalette::WindowText)};
    AvisoTentativas aviso([this](int tentativa, int total) {
        mostraMensagem(prefixoEnvio() + QStringLiteral(" — tentativa %1 de %2").arg(tentativa).arg(total),
                       cor::mensagemBranca());
        lblMensagem->repaint();
        QGuiApplication::sync(); // on screen, busy cursor included, before the thread waits on the service
    });

    TRegistroAbate& r = RegistroAbate;
    if (ehNulo(r.numeroBrinco) || comoTexto(r.numeroBrinco).isEmpty())
        r.numeroBrinco = QVariant(edtBrinco->text());
    vDIAOld = comoTexto(r.numeroBrinco);

    if (!verificaConfirmacao()) {
        caudaLeitor();
        return;
    }
    operacaoTela.leuBrinco = true;

    bool continua = false;
    try {
        continua = registraAnimal();
    } catch (...) {
        // Failures before the transaction's own handler go to the window's error display; the
        // panel of generated sequences is refreshed all the same.
        CarregaSequenciasGeradas();
        throw;
    }
    CarregaSequenciasGeradas();
    if (continua)
        caudaLeitor();
}

bool TF_PontoControleRastreabilidade1::registraAnimal() {
    TRegistroAbate& r = RegistroAbate;
    if (igual(Parametros.modoDesclassificacaoRastreab, QVariant(2)))
        AvaliaIdade();
    else
        BuscaFaixaIdade();

    if (um(Parametros.pontoLeituraCracha) && ehNulo(r.idade.idFaixa)) {
        edtIdade->clear();
        recusaConfirmacao(QStringLiteral("Informe a IDADE para poder CONFIRMAR!"), cor::mensagemBranca(),
                          atalho::idade);
        return false;
    }

    // The statements are prepared before the transaction, once for the window's life.
    registroAbateBanco();
    correlacionamento();
    // Whatever another routine left uncommitted on the connection is not part of this animal.
    QSqlDatabase conexao = db_.DBXConnection();
    if (db_.dialeto().transacaoPendente(conexao))
        conexao.rollback();
    Transacao transacao(conexao);
    try {
        gravaRegistro();
        transacao.confirmar();

        if (texto(Parametros.metodoIdentificaAnimalAbate, u"E")) {
            try {
                EmitirEtiquetaIdentificacao();
            } catch (...) {
                // The failed first label deleted the registration: the service may already hold it.
                if (!registroAbateBanco().existe(r.idRegistroAbate))
                    correlacionamento().RegistraExclusaoRelatada(r.idRegistroAbate);
                throw;
            }
        }
        EmitirEtiquetaCouro();

        executaEstado(atalho::novoAnimal);
        LimpaTagRFID();
        // The colour stays as the next-animal step left it: red when that step found the lot closed.
        lblMensagem->setText(QStringLiteral("CONFIRMADO!"));
    } catch (const std::exception& e) {
        // The message line keeps what the failing step said; the animal stays on screen.
        transacao.desfazer();
        if (const auto* perdida = dynamic_cast<const ErroConexao*>(&e)) {
            relataBancoIndisponivel(*perdida);
        } else {
            // A blank text marks a refusal already told on the message line.
            if (!textoDoErro(e).trimmed().isEmpty())
                qWarning("Confirmação desfeita: %s", qUtf8Printable(textoDoErro(e)));
            mostraMensagemTecnica(QStringLiteral("Mensagem Técnica: ") + textoDoErro(e),
                                  cor::mensagemBranca(), 11);
        }
    }
    return true;
}

void TF_PontoControleRastreabilidade1::gravaRegistro() {
    TRegistroAbate& r = RegistroAbate;
    RegistroAbateBanco& banco = registroAbateBanco();

    // Stations of one numbering scope take turns from here to their commit: each sees the others'
    // registrations before it checks the document and computes the sequence.
    banco.travaNumeracao(dataAbate(), empresaDaNumeracao(Parametros.tipo_sequencia_abate,
                                                         comoInteiro(Parametros.defaultCompany)));

    const auto recusaDocumento = [this](const QString& sequencia) {
        mostraMensagem(QStringLiteral("Atenção! Brinco já registrado na sequência ") + sequencia,
                       cor::mensagemVermelha());
        operacaoTela.atalhoAcionado = atalho::brinco;
        DestacaAtalho();
        throw Erro(QStringLiteral(" "));
    };
    if (!ehNulo(r.DIA.idDIA)) {
        if (const std::optional<QString> sequencia =
                banco.sequenciaDoDocumentoRegistrado(dataAbate(), r.DIA.idDIA))
            recusaDocumento(*sequencia);
    }

    // A lot missing from the day's schedule has no range: never register an animal at sequence 0.
    const auto calculaSequencia = [this, &r] {
        CalculaSequencia();
        if (comoInteiro(r.sequenciaAbate) <= 0) {
            const QString mensagem = QStringLiteral("Sequência de abate não encontrada para o lote ") +
                                     lblDescricaoLote->text().trimmed() +
                                     QStringLiteral(" na escala de abate de ") + textoData(dataAbate()) +
                                     QStringLiteral("!");
            mostraMensagem(mensagem, cor::mensagemVermelha());
            throw Erro(mensagem);
        }
    };
    r.idRegistroAbate = QVariant(ProximoSequencial(db_, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE")));
    calculaSequencia();
    r.resultadoClassificacao = QVariant(ClassificaRegistro());

    // The unique indexes stay the last word against a writer that does not take turns (another
    // program, a station of an older version): what they refuse is told as the checks tell it, and a
    // sequence taken meanwhile is computed again.
    constexpr int tentativasSequencia = 3;
    for (int tentativa = 1;; ++tentativa) {
        banco.marcaInsercao();
        try {
            banco.insereRegistro(r, Parametros, dataAbate(), operacaoTela.brincoManual, calculaSequencia);
            break;
        } catch (const ErroBanco& e) {
            const ViolacaoUnica violacao = RegistroAbateBanco::violacaoUnica(e.mensagem());
            if (violacao == ViolacaoUnica::nenhuma)
                throw;
            qWarning("registro do abate recusado pelo índice único: %s", e.what());
            banco.desfazInsercao();
            if (violacao == ViolacaoUnica::documento) {
                recusaDocumento(
                    banco.sequenciaDoDocumentoRegistrado(dataAbate(), r.DIA.idDIA).value_or(QString()));
            } else if (violacao == ViolacaoUnica::cracha) {
                RegistroAbate.numeroCracha = QVariant();
                mostraMensagem(QStringLiteral("Crachá já lido nesta data de abate (") +
                                   textoData(dataAbate()) + QStringLiteral(") !"),
                               cor::mensagemVermelha());
                operacaoTela.atalhoAcionado = atalho::cracha;
                DestacaAtalho();
                throw Erro(QStringLiteral(" "));
            } else if (violacao == ViolacaoUnica::sequencia && tentativa < tentativasSequencia) {
                calculaSequencia();
                continue;
            }
            const QString mensagem =
                QStringLiteral("Sequência de abate ") + QString::number(comoInteiro(r.sequenciaAbate)) +
                QStringLiteral(" já registrada em ") + textoData(dataAbate()) + QStringLiteral("!");
            mostraMensagem(mensagem, cor::mensagemVermelha());
            throw Erro(mensagem);
        }
    }
    gravaHistoricoAnomalias();
    relataRegistro();
}

void TF_PontoControleRastreabilidade1::gravaHistoricoAnomalias() {
    const TRegistroAbate& r = RegistroAbate;
    const QVariant siglaDestino = r.destino.siglaDestinoAbate;
    const auto motivoDestino = [this, siglaDestino](const QString& siglaMotivo) {
        return consultasElegibilidade().motivoDestino(siglaMotivo, siglaDestino);
    };
    registroAbateBanco().gravaHistorico(
        r.idRegistroAbate,
        HistoricoAnomalias(r, SiglaRastreabilidade, dblkDesclassificacao->marcados(), motivoDestino));
}

void TF_PontoControleRastreabilidade1::relataRegistro() {
    TCorrelacionamentoEstacao& relato = correlacionamento();
    if (!relato.TestaMetodo())
        return;
    const QString lote = lblDescricaoLote->text();
    bool inteiro = false;
    const int posicao = lote.trimmed().toInt(&inteiro);
    if (!inteiro)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(lote));
    LoteCorrelacionamentoEcoTrace = posicao;
    try {
        relato.IntegraCorrelacionamentoEcoTrace(Parametros.defaultCompany, RegistroAbate.idLoteAbate,
                                                RegistroAbate.idRegistroAbate);
    } catch (...) {
        mostraMensagem(mensagemFalhaCorrelacionamento(), cor::mensagemVermelha());
        operacaoTela.atalhoAcionado = atalho::confirma;
        DestacaAtalho();
        throw;
    }
}

void TF_PontoControleRastreabilidade1::caudaLeitor() {
    if (texto(Parametros.tipo_leitor, u"L"))
        executaEstado(atalho::brinco);
}

} // namespace korim
