// The screen state machine: the dispatcher, the field reset, the highlight and the confirm button.
#include "station/fluxo_estacao.h"

#include "module/global_library.h"
#include "module/nulavel.h"
#include "station/elegibilidade.h"
#include "station/valores_parametro.h"

namespace korim {

namespace {

const QString brincoIncompleto = QStringLiteral("É necessário LER O BRINCO antes !");

} // namespace

// Relies on Qt numbering F1 to F12 in a row: Key_F3 is two past Key_F1 and gives 112 + 2 = 114,
// lote. The 0 for other keys is also the value of inicio, so a caller must test for it before
// dispatching, or the screen starts over.
qint32 atalho::doTecla(int teclaQt) {
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12)
        return tipificacao + (teclaQt - Qt::Key_F1);
    return 0;
}

// The four lot queries take the connection here; the other query groups wait for their first use.
// db and vista are held by reference and must outlive this object.
FluxoEstacao::FluxoEstacao(TGlobal_Library& db, VistaEstacao& vista)
    : Q_LoteAbateAutomaticoEscala(db.DBXConnection()), Q_LoteAbate(db.DBXConnection()),
      Q_SeqLote(db.DBXConnection()), Q_SeqGlobal(db.DBXConnection()), db_(db), vista_(vista) {}

// The optional stays empty until the first call, so the statements are built then and later calls
// return the same object. The accessors below follow the same pattern.
ConsultasIdentificacao& FluxoEstacao::consultasIdentificacao() {
    if (!consultasIdentificacao_)
        consultasIdentificacao_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasIdentificacao_;
}

ConsultasAtributos& FluxoEstacao::consultasAtributos() {
    if (!consultasAtributos_)
        consultasAtributos_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasAtributos_;
}

ConsultasElegibilidade& FluxoEstacao::consultasElegibilidade() {
    if (!consultasElegibilidade_)
        consultasElegibilidade_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasElegibilidade_;
}

RegistroAbateBanco& FluxoEstacao::registroAbateBanco() {
    if (!registroAbateBanco_)
        registroAbateBanco_.emplace(db_.DBXConnection(), db_.dialeto());
    return *registroAbateBanco_;
}

TCorrelacionamentoEstacao& FluxoEstacao::correlacionamento() {
    if (!correlacionamento_)
        correlacionamento_.emplace(db_);
    return *correlacionamento_;
}

// The state may differ on return, since the dispatcher can redirect it, for example to brinco when
// no ear tag has been read.
void FluxoEstacao::executaEstado(qint32 estado) {
    operacaoTela.atalhoAcionado = estado;
    ExecutaAtalho();
}

// Each run first closes the lists and disables the fields, then the case opens what its state
// needs. A case may change atalhoAcionado; the new state's own case does not run, but the closing
// steps paint and highlight by it. A case that returns early skips those closing steps.
void FluxoEstacao::ExecutaAtalho() {
    vista_.FechaListas();
    vista_.DesabilitaCampos();
    TOperacao& op = operacaoTela;
    const bool lerBrincoAntes = !op.leuBrinco;

    switch (op.atalhoAcionado) {
    // Ends in the lote state without running that case, so the lot selection does not open by
    // itself.
    case atalho::inicio:
        op.leuCracha = false;
        LimpaRegistro();
        // Also drops a pending RFID error, which would otherwise keep confirm disabled.
        LimpaTagRFID();
        op.atalhoAcionado = atalho::lote;
        op.selecionouLoteAbate = false;
        vista_.mostraRotulosLote(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"));
        limpaCampos(true);
        break;

    case atalho::novoAnimal:
        op.leuCracha = false;
        vista_.limpaMensagens();
        LimpaRegistro();
        vista_.escreveCampo(CampoEstacao::brinco, QStringLiteral("?"));
        vista_.aguardaBrinco(true);
        // The false keeps the "?" just written in the ear tag field.
        limpaCampos(false);
        // The lot step runs before the sequence and the closed-lot test, because both concern the
        // lot that the next animal will enter.
        if (!Parametros.utilizaSeqLoteAutomatica)
            AtualizaLote();
        else
            LoteAutomaticoEscala();
        atualizaRotulosLote();
        CalculaSequencia();
        if (loteEncerrado()) {
            vista_.mostraMensagem(QStringLiteral("LOTE ENCERRADO!"), CorMensagem::vermelha);
        } else if (op.selecionouLoteAbate) {
            vista_.mostraMensagem(QStringLiteral("Aguardando Leitura do BRINCO!"), CorMensagem::branca);
        }
        op.leuCracha = false;
        // Only the state is set: the field for typing the ear tag is enabled by the brinco case,
        // which this path does not run.
        op.atalhoAcionado = atalho::brinco;
        break;

    case atalho::tipificacao:
        // A hidden box ends the run here, with the fields already disabled and confirm and
        // highlight left as they were.
        if (!vista_.campoVisivel(CampoEstacao::tipificacao))
            return;
        // Going back to brinco makes the closing steps highlight the ear tag, the read that is
        // due.
        if (lerBrincoAntes) {
            op.atalhoAcionado = atalho::brinco;
            vista_.mostraMensagem(brincoIncompleto, CorMensagem::branca);
        } else {
            vista_.Entrada(CampoEstacao::tipificacao);
        }
        break;

    // The ear tag can be typed only once a lot is selected; otherwise the state becomes lote and
    // the operator is told to choose one.
    case atalho::brinco:
        if (op.selecionouLoteAbate) {
            vista_.aguardaBrinco(false);
            vista_.habilitaCampo(CampoEstacao::brinco);
        } else {
            op.atalhoAcionado = atalho::lote;
            vista_.mostraMensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"),
                                  CorMensagem::branca);
        }
        break;

    case atalho::lote:
        vista_.limpaMensagens();
        if (!Parametros.utilizaSeqLoteAutomatica) {
            vista_.SelecionaLote();
        } else {
            LoteAutomaticoEscala();
            vista_.mostraMensagem(
                QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."),
                CorMensagem::branca);
        }
        // selecionouLoteAbate decides, whichever way the lot was chosen. With reader type
        // voltaAoBrinco the state stays at lote, and this step neither recalculates the sequence
        // nor resets the fields.
        if (op.selecionouLoteAbate && Parametros.tipo_leitor != TipoLeitor::voltaAoBrinco) {
            op.atalhoAcionado = atalho::brinco;
            vista_.aguardaBrinco(true);
            CalculaSequencia();
            vista_.escreveCampo(CampoEstacao::brinco, QStringLiteral("?"));
            limpaCampos(false);
        }
        atualizaRotulosLote();
        if (!ehNulo(RegistroAbate.idLoteAbate))
            vista_.CarregaCarimbos(RegistroAbate.idLoteAbate);
        // CapturaCarimbo fills this id from the stamp box, so an earlier choice is dropped when
        // the lot step runs again and cannot pass to another lot's animal.
        RegistroAbate.id_recebimento_gado = QVariant();
        break;

    // Two parameters decide: where the badge is read and how the animal is identified. Only
    // reading here with identification by badge enables the field, and only after the ear tag.
    // With the label method the state stays at cracha and just a message is shown.
    case atalho::cracha: {
        const bool pontoAqui = Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui;
        const bool porCracha = Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::cracha;
        const bool porEtiqueta = Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::etiqueta;
        if (!pontoAqui && !porCracha) {
            vista_.mostraMensagem(QStringLiteral("A Etiqueta será impressa no 2º PONTO!"),
                                  CorMensagem::branca);
        } else if (!pontoAqui) {
            vista_.aviso(QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"), 15, false);
            if (op.leuBrinco) {
                // Moves the highlight on to sex; the sex entry itself is not opened, since its
                // case does not run.
                op.atalhoAcionado = atalho::sexo;
            } else {
                vista_.mostraMensagem(QStringLiteral("É necessário LER O BRINCO antes!"),
                                      CorMensagem::branca);
                op.atalhoAcionado = atalho::brinco;
            }
        } else if (porEtiqueta) {
            vista_.mostraMensagem(QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"),
                                  CorMensagem::branca);
        } else if (porCracha) {
            if (op.leuBrinco) {
                vista_.habilitaCampo(CampoEstacao::cracha);
            } else {
                vista_.mostraMensagem(QStringLiteral("É necessário LER O BRINCO antes!"),
                                      CorMensagem::branca);
                op.atalhoAcionado = atalho::brinco;
            }
        }
        break;
    }

    case atalho::sexo:
        if (lerBrincoAntes)
            vista_.mostraMensagem(brincoIncompleto, CorMensagem::branca);
        else
            vista_.Entrada(CampoEstacao::sexo);
        break;

    case atalho::idade:
    case atalho::raca:
    case atalho::desclassificacao:
    case atalho::carimbo:
    case atalho::qualidade: {
        const qint32 estado = op.atalhoAcionado;
        // Visibility is tested before the ear tag, so the key of a hidden box does not pull the
        // state back to brinco.
        if (estado == atalho::carimbo && !vista_.campoVisivel(CampoEstacao::carimbo))
            return;
        if (estado == atalho::qualidade && !vista_.campoVisivel(CampoEstacao::qualidade))
            return;
        if (lerBrincoAntes) {
            op.atalhoAcionado = atalho::brinco;
            vista_.mostraMensagem(brincoIncompleto, CorMensagem::branca);
        } else if (estado == atalho::idade) {
            vista_.Entrada(CampoEstacao::idade);
        } else if (estado == atalho::raca) {
            vista_.Entrada(CampoEstacao::raca);
        } else if (estado == atalho::desclassificacao) {
            vista_.Entrada(CampoEstacao::desclassificacao);
        } else if (estado == atalho::carimbo) {
            vista_.Entrada(CampoEstacao::carimbo);
        } else {
            vista_.Entrada(CampoEstacao::qualidade);
        }
        break;
    }

    // The genus can be entered before the ear tag is read, so leuBrinco is not tested here.
    case atalho::genero:
        if (!vista_.campoVisivel(CampoEstacao::genero))
            return;
        vista_.Entrada(CampoEstacao::genero);
        break;

    default: // F12, Enter passed on by a field, anything else: only the closing steps
        break;
    }

    // Confirm comes last, after the anomalies are painted and the button is updated for the
    // current record. The click is made even if the button ended up disabled, so the confirm
    // checks must refuse an incomplete animal themselves.
    vista_.PintaAnomalias();
    HabilitaConfirma();
    if (op.atalhoAcionado == atalho::confirma)
        vista_.btnConfirmaClick();
}

// The test on the previous tag precedes everything, so after such an animal even tambemBrinco =
// true leaves the ear tag field alone.
void FluxoEstacao::limpaCampos(bool tambemBrinco) {
    // After an animal registered without a usable tag the next one keeps what was entered.
    if (ehAnimalSemBrinco(QVariant(vDIAOld), SiglaRastreabilidade))
        return;
    if (tambemBrinco)
        vista_.limpaCampo(CampoEstacao::brinco);
    vista_.limpaCampo(CampoEstacao::cracha);
    vista_.limpaCampo(CampoEstacao::identificadorRFID);
    vista_.limpaCampo(CampoEstacao::sexo);
    vista_.limpaCampo(CampoEstacao::idade);
    vista_.mostraIdadeMeses(QString());
    for (CampoEstacao c : {CampoEstacao::raca, CampoEstacao::tipificacao, CampoEstacao::qualidade})
        vista_.limpaCampo(c);
    vista_.marcaMotivos(false);
}

// Call it after the confirm button has been updated: both the default branch and textoEspera read
// confirmaHabilitado. It first marks the current state's shortcut, then adds the data shortcuts
// when the animal is ready for them.
void FluxoEstacao::DestacaAtalho() {
    for (CampoEstacao c :
         {CampoEstacao::lote, CampoEstacao::brinco, CampoEstacao::cracha, CampoEstacao::sexo,
          CampoEstacao::idade, CampoEstacao::raca, CampoEstacao::confirma, CampoEstacao::genero})
        vista_.destacaAtalho(c, false);

    const qint32 estado = operacaoTela.atalhoAcionado;
    // Stays empty, with no state shortcut marked, when a state without its own branch finds
    // confirm disabled.
    std::optional<CampoEstacao> destacado;
    switch (estado) {
    case atalho::inicio:
    case atalho::lote:
        destacado = CampoEstacao::lote;
        break;
    case atalho::novoAnimal:
    case atalho::brinco:
        destacado = CampoEstacao::brinco;
        break;
    case atalho::tipificacao:
        destacado = CampoEstacao::tipificacao;
        break;
    case atalho::cracha:
        destacado = CampoEstacao::cracha;
        break;
    case atalho::sexo:
        destacado = CampoEstacao::sexo;
        break;
    case atalho::idade:
        destacado = CampoEstacao::idade;
        break;
    case atalho::raca:
        destacado = CampoEstacao::raca;
        break;
    case atalho::genero:
        destacado = CampoEstacao::genero;
        break;
    case atalho::carimbo:
        destacado = CampoEstacao::carimbo;
        break;
    case atalho::qualidade:
        destacado = CampoEstacao::qualidade;
        break;
    // Takes in desclassificacao and enterCampo as well: they point to confirm once it is enabled.
    default:
        if (estado == atalho::confirma || vista_.confirmaHabilitado())
            destacado = CampoEstacao::confirma;
        break;
    }
    if (destacado)
        vista_.destacaAtalho(*destacado, true);

    const TOperacao& op = operacaoTela;
    // Reading the badge here requires leuCracha whatever the identification method, and an RFID
    // error counts only while the reader is active.
    const bool crachaOk = Parametros.pontoLeituraCracha != PontoLeituraCracha::aqui || op.leuCracha;
    const bool rfidOk = !vista_.leitorRFIDAtivo() || !op.erroLeituraRFID;
    if (op.selecionouLoteAbate && op.leuBrinco && loteComSaldo() && crachaOk && rfidOk)
        for (CampoEstacao c :
             {CampoEstacao::confirma, CampoEstacao::sexo, CampoEstacao::idade, CampoEstacao::raca,
              CampoEstacao::genero, CampoEstacao::tipificacao, CampoEstacao::qualidade})
            vista_.destacaAtalho(c, true);
    vista_.mostraEspera(textoEspera());
}

// The first match wins, so the order is the priority: a missing lot hides everything else, and a
// closed lot hides the wait for an ear tag. With the tag read but confirm still disabled, the last
// line shows the ear tag text again.
QString FluxoEstacao::textoEspera() const {
    const TOperacao& op = operacaoTela;
    if (!op.selecionouLoteAbate)
        return QStringLiteral("Selecione o lote (F3)");
    if (loteEncerrado())
        return QStringLiteral("LOTE ENCERRADO!");
    if (!op.leuBrinco)
        return QStringLiteral("Aguardando Leitura de Brinco ...");
    if (op.atalhoAcionado == atalho::cracha && Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui &&
        !op.leuCracha)
        return QStringLiteral("Aguardando Leitura do Crachá ...");
    if (vista_.confirmaHabilitado())
        return QStringLiteral("Informe os dados do animal e CONFIRME com F12");
    return QStringLiteral("Aguardando Leitura de Brinco ...");
}

// loteComSaldo is not simply the opposite of loteEncerrado: with an unknown head count both are
// false, so confirm stays disabled without the lot being reported closed. With 50 heads, 49
// registered still allow confirm and 50 do not.
void FluxoEstacao::HabilitaConfirma() {
    const TOperacao& op = operacaoTela;
    const bool exigeCracha = Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui &&
                             Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::cracha;
    vista_.habilitaConfirma(!op.erroLeituraRFID && op.selecionouLoteAbate && op.leuBrinco && loteComSaldo() &&
                            (!exigeCracha || op.leuCracha));
    // Must follow habilitaConfirma, because the highlight reads the button's new state.
    DestacaAtalho();
}

// The ids, anomaly marks and leuBrinco are reset each time. The ear tag and attributes survive
// when the previous animal had a no-tag text, so that a run of such animals need not be entered
// again, unless limpa_brinco_primeiro_ponto forces the reset.
void FluxoEstacao::LimpaRegistro() {
    TRegistroAbate& r = RegistroAbate;
    r.idRegistroAbate = QVariant();
    r.resultadoClassificacao = QVariant();
    r.idLinhaAbate = QVariant();
    r.DIA.idDIA = QVariant();
    if (!ehAnimalSemBrinco(QVariant(vDIAOld), SiglaRastreabilidade) ||
        Parametros.limpa_brinco_primeiro_ponto) {
        r.numeroBrinco = QVariant();
        r.sexo.value = QVariant();
        r.idade = TIdade{};
        r.raca = TRaca{};
        r.DIA.sexo.value = QVariant();
        r.DIA.idade.idFaixa = QVariant();
        r.DIA.idade.codigoFaixa = QVariant();
        r.DIA.idade.meses = QVariant();
        r.DIA.Raca = TRaca{};
        // The boxes are emptied along with the record, since the capture methods copy from them
        // and would bring the old values back. limpaCampos cannot be relied on for this: it
        // returns early after a no-tag animal, even when the parameter forces the reset.
        for (CampoEstacao c :
             {CampoEstacao::raca, CampoEstacao::genero, CampoEstacao::carimbo, CampoEstacao::tipificacao,
              CampoEstacao::qualidade, CampoEstacao::cracha, CampoEstacao::sexo, CampoEstacao::idade})
            vista_.limpaCampo(c);
        vista_.mostraIdadeMeses(QString());
    }
    vista_.esvaziaMotivos();
    vista_.marcaMotivos(false);
    // Only the marks of the animal are cleared. The validar flags stay, because they come from the
    // lot's destination and hold for the next animal too.
    TAnomalia& a = r.anomalias;
    a.desclassificadoPreAbate = false;
    a.DIA.desclassificado = false;
    a.sexo.desclassificado = false;
    a.idade.desclassificado = false;
    a.raca.desclassificado = false;
    a.desclassificadoCanaleta = false;
    a.cronologia.desclassificado = false;
    a.sexoRecebimento.desclassificado = false;
    // Disables confirm at its next update and makes the age evaluation do nothing until another
    // ear tag is accepted.
    operacaoTela.leuBrinco = false;
}

// Tag, field and error flag go together: an error left behind would block confirm for a tag that
// is no longer there.
void FluxoEstacao::LimpaTagRFID() {
    RegistroAbate.tagRFID = QVariant();
    vista_.limpaCampo(CampoEstacao::identificadorRFID);
    operacaoTela.erroLeituraRFID = false;
}

} // namespace korim
