// Confirm: the checks before anything is written (the first one that fails refuses the animal, names
// the field to fix and writes nothing), then the animal's registration, its anomaly history and the
// report to the traceability service in one transaction, the labels and the next animal. A failure
// inside the transaction undoes it all and leaves the animal on screen to correct and confirm again.
#include "station/fluxo_estacao.h"

#include "module/datas.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/historico_anomalias.h"
#include "station/sequencia_abate.h"
#include "station/valores_parametro.h"

namespace korim {

namespace {

QString textoDoErro(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    if (dynamic_cast<const AbortoSilencioso*>(&e))
        return QStringLiteral("Operação abortada");
    return QString::fromUtf8(e.what());
}

} // namespace

void FluxoEstacao::confirma() {
    TRegistroAbate& r = RegistroAbate;
    if (ehNulo(r.numeroBrinco) || comoTexto(r.numeroBrinco).isEmpty())
        r.numeroBrinco = QVariant(vista_.textoCampo(CampoEstacao::brinco));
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
        vista_.CarregaSequenciasGeradas();
        throw;
    }
    vista_.CarregaSequenciasGeradas();
    if (continua)
        caudaLeitor();
}

void FluxoEstacao::recusaConfirmacao(const QString& mensagem, CorMensagem cor, qint32 estado) {
    vista_.mostraMensagem(mensagem, cor);
    operacaoTela.atalhoAcionado = estado;
    DestacaAtalho();
}

bool FluxoEstacao::verificaConfirmacao() {
    const TParametros& p = Parametros;
    const TRegistroAbate& r = RegistroAbate;
    const TOperacao& op = operacaoTela;
    const CorMensagem branca = CorMensagem::branca;
    const CorMensagem vermelha = CorMensagem::vermelha;
    const bool pontoCracha = p.pontoLeituraCracha == PontoLeituraCracha::aqui;
    const bool informaGenero = p.informa_genero_primeiro_ponto == 1;

    // The RFID check shows its own message and leaves the state as it is.
    if (!VerificaTagRFIDLote()) {
        DestacaAtalho();
        return false;
    }
    if (!op.selecionouLoteAbate) {
        recusaConfirmacao(QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"), branca, atalho::lote);
        return false;
    }
    if (!op.leuBrinco || comoTexto(r.numeroBrinco).trimmed().size() < 2) {
        recusaConfirmacao(QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"), branca, atalho::brinco);
        return false;
    }
    if (pontoCracha && p.metodoIdentificaAnimalAbate == MetodoIdentificacao::cracha &&
        (!op.leuCracha || naoInformado(r.numeroCracha) || comoTexto(r.numeroCracha) == QStringLiteral("?"))) {
        recusaConfirmacao(QStringLiteral("Informe o CRACHÁ para poder CONFIRMAR!"), branca, atalho::cracha);
        return false;
    }
    if (pontoCracha && naoInformado(r.sexo.value)) {
        recusaConfirmacao(QStringLiteral("Informe o SEXO para poder CONFIRMAR!"), branca, atalho::sexo);
        return false;
    }
    if (pontoCracha && ehNulo(r.idade.idFaixa)) {
        // A code that exists has not been resolved yet (that happens when the field is left): the
        // operator confirms again, so the message stays as it is.
        QString mensagem = vista_.textoMensagem();
        const QString idade = vista_.textoCampo(CampoEstacao::idade);
        if (idade.trimmed().isEmpty())
            mensagem = QStringLiteral("Informe a IDADE para poder CONFIRMAR!");
        else if (!registroAbateBanco().idadeCadastrada(idade))
            mensagem = QStringLiteral("IDADE informada não cadastrada!!");
        recusaConfirmacao(mensagem, branca, atalho::idade);
        return false;
    }
    if (p.obriga_raca_primeiro_ponto && naoInformado(r.raca.idRaca)) {
        recusaConfirmacao(QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), branca, atalho::raca);
        return false;
    }
    if (informaGenero && ehNulo(r.especie.idEspecieGado)) {
        recusaConfirmacao(QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"), branca, atalho::genero);
        return false;
    }
    if (informaGenero && !registroAbateBanco().existeClassificacaoPesagem(comoVariante(p.defaultCompany),
                                                                          r.especie.idEspecieGado)) {
        recusaConfirmacao(QStringLiteral("Não existe Classificação Pesagem para o Gênero Selecionado!"),
                          vermelha, atalho::genero);
        return false;
    }
    if (informaGenero) {
        // A genus without a row passes; an empty SEXO differs from any sex.
        const std::optional<QVariant> sexoGenero = registroAbateBanco().sexoDoGenero(r.especie.idEspecieGado);
        if (sexoGenero && diferente(QVariant(comoTexto(*sexoGenero)), r.sexo.value)) {
            recusaConfirmacao(QStringLiteral("Sexo informado difere do Sexo do Gênero Selecionado!"),
                              vermelha, atalho::sexo);
            return false;
        }
    }
    if (p.informar_veiculo_ponto1 == 1 && ehNulo(r.id_recebimento_gado)) {
        recusaConfirmacao(QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), vermelha,
                          atalho::carimbo);
        return false;
    }
    return true;
}

bool FluxoEstacao::registraAnimal() {
    TRegistroAbate& r = RegistroAbate;
    if (Parametros.modoDesclassificacaoRastreab == ModoDesclassificacao::calculado)
        AvaliaIdade();
    else
        BuscaFaixaIdade();

    if (Parametros.pontoLeituraCracha == PontoLeituraCracha::aqui && ehNulo(r.idade.idFaixa)) {
        vista_.limpaCampo(CampoEstacao::idade);
        recusaConfirmacao(QStringLiteral("Informe a IDADE para poder CONFIRMAR!"), CorMensagem::branca,
                          atalho::idade);
        return false;
    }

    // The statements are prepared before the transaction, once for the flow's life.
    registroAbateBanco();
    correlacionamento();
    // Whatever another routine left uncommitted on the connection is not part of this animal.
    QSqlDatabase conexao = db_.DBXConnection();
    if (db_.dialeto().transacaoPendente(conexao))
        conexao.rollback();
    Transacao transacao(conexao);
    // A label that fails has told the operator itself: both lines in red, the port's cause included.
    bool etiquetaFalhou = false;
    try {
        gravaRegistro();
        transacao.confirmar();

        if (Parametros.metodoIdentificaAnimalAbate == MetodoIdentificacao::etiqueta) {
            try {
                vista_.EmitirEtiquetaIdentificacao();
            } catch (...) {
                // The failed first label deleted the registration: the service may already hold it.
                if (!registroAbateBanco().existe(r.idRegistroAbate))
                    correlacionamento().RegistraExclusaoRelatada(r.idRegistroAbate);
                etiquetaFalhou = true;
                throw;
            }
        }
        try {
            vista_.EmitirEtiquetaCouro();
        } catch (...) {
            etiquetaFalhou = true;
            throw;
        }

        executaEstado(atalho::novoAnimal);
        LimpaTagRFID();
        // White, whatever the line said before; a lot this animal closed is told, in red, below it.
        vista_.mostraMensagem(QStringLiteral("CONFIRMADO!"), CorMensagem::branca);
        if (loteEncerrado())
            vista_.mostraMensagemTecnica(QStringLiteral("LOTE ENCERRADO!"), CorMensagem::vermelha, 15);
    } catch (const std::exception& e) {
        // The message line keeps what the failing step said; the animal stays on screen.
        transacao.desfazer();
        if (const auto* perdida = dynamic_cast<const ErroConexao*>(&e)) {
            vista_.relataBancoIndisponivel(*perdida);
        } else if (!etiquetaFalhou) {
            // A blank text marks a refusal already told on the message line.
            if (!textoDoErro(e).trimmed().isEmpty())
                qWarning("Confirmação desfeita: %s", qUtf8Printable(textoDoErro(e)));
            vista_.mostraMensagemTecnica(QStringLiteral("Mensagem Técnica: ") + textoDoErro(e),
                                         CorMensagem::branca, 11);
        }
    }
    return true;
}

void FluxoEstacao::gravaRegistro() {
    TRegistroAbate& r = RegistroAbate;
    RegistroAbateBanco& banco = registroAbateBanco();
    const QDate dataAbate = vista_.dataAbate();

    // Stations of one numbering scope take turns from here to their commit: each sees the others'
    // registrations before it checks the document and computes the sequence.
    banco.travaNumeracao(dataAbate, empresaDaNumeracao(codigoSequencia(Parametros.tipo_sequencia_abate),
                                                       Parametros.defaultCompany.value_or(0)));

    const auto recusaDocumento = [this](const QString& sequencia) {
        vista_.mostraMensagem(QStringLiteral("Atenção! Brinco já registrado na sequência ") + sequencia,
                              CorMensagem::vermelha);
        operacaoTela.atalhoAcionado = atalho::brinco;
        DestacaAtalho();
        throw Erro(QStringLiteral(" "));
    };
    if (!ehNulo(r.DIA.idDIA)) {
        if (const std::optional<QString> sequencia =
                banco.sequenciaDoDocumentoRegistrado(dataAbate, r.DIA.idDIA))
            recusaDocumento(*sequencia);
    }

    // A lot missing from the day's schedule has no range: never register an animal at sequence 0.
    const auto calculaSequencia = [this, &r, dataAbate] {
        CalculaSequencia();
        if (comoInteiro(r.sequenciaAbate) <= 0) {
            const QString mensagem = QStringLiteral("Sequência de abate não encontrada para o lote ") +
                                     vista_.rotuloLote().trimmed() +
                                     QStringLiteral(" na escala de abate de ") + textoData(dataAbate) +
                                     QStringLiteral("!");
            vista_.mostraMensagem(mensagem, CorMensagem::vermelha);
            qWarning("%s", qUtf8Printable(mensagem));
            throw Erro(QStringLiteral(" ")); // told on the message line, not again below it
        }
    };
    r.idRegistroAbate = QVariant(ProximoSequencial(db_, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE")));
    calculaSequencia();
    r.resultadoClassificacao = QVariant(ClassificaRegistro());

    // With per-lot ranges, a number that another lot has registered comes back however often it is
    // computed: the schedule changed under the lots' ranges, and only the supervisor can correct it.
    const bool faixaDoLote =
        modoSequencia(QVariant(qint64(Parametros.buscaSequenciaRastreabilidade)),
                      codigoSequencia(Parametros.tipo_sequencia_abate)) == ModoSequencia::FaixaDoLote;
    const auto recusaFaixaDeOutroLote = [this, &r, &banco, dataAbate] {
        const std::optional<LoteRegistrado> dono = banco.loteDaSequenciaRegistrada(
            dataAbate,
            empresaDaNumeracao(codigoSequencia(Parametros.tipo_sequencia_abate),
                               Parametros.defaultCompany.value_or(0)),
            r.sequenciaAbate);
        if (!dono || igual(dono->idLoteAbate, r.idLoteAbate))
            return; // taken meanwhile by this lot: computed again
        const QString mensagem =
            QStringLiteral(
                "Sequência de abate %1 já registrada no lote %2: chame o supervisor para corrigir a "
                "escala de abate!")
                .arg(comoInteiro(r.sequenciaAbate))
                .arg(ehNulo(dono->sequenciaLote) ? QStringLiteral("?")
                                                 : QString::number(comoInteiro(dono->sequenciaLote)));
        vista_.mostraMensagem(mensagem, CorMensagem::vermelha);
        qWarning("%s", qUtf8Printable(mensagem));
        throw Erro(QStringLiteral(" ")); // told on the message line, not again below it
    };

    // The unique indexes stay the last word against a writer that does not take turns (another
    // program, a station of an older version): what they refuse is told as the checks tell it, and a
    // sequence taken meanwhile is computed again.
    constexpr int tentativasSequencia = 3;
    for (int tentativa = 1;; ++tentativa) {
        banco.marcaInsercao();
        try {
            banco.insereRegistro(r, Parametros, dataAbate, operacaoTela.brincoManual, calculaSequencia);
            break;
        } catch (const ErroBanco& e) {
            const ViolacaoUnica violacao = RegistroAbateBanco::violacaoUnica(e.mensagem());
            if (violacao == ViolacaoUnica::nenhuma)
                throw;
            qWarning("registro do abate recusado pelo índice único: %s", e.what());
            banco.desfazInsercao();
            if (violacao == ViolacaoUnica::documento) {
                recusaDocumento(
                    banco.sequenciaDoDocumentoRegistrado(dataAbate, r.DIA.idDIA).value_or(QString()));
            } else if (violacao == ViolacaoUnica::cracha) {
                r.numeroCracha = QVariant();
                vista_.mostraMensagem(QStringLiteral("Crachá já lido nesta data de abate (") +
                                          textoData(dataAbate) + QStringLiteral(") !"),
                                      CorMensagem::vermelha);
                operacaoTela.atalhoAcionado = atalho::cracha;
                DestacaAtalho();
                throw Erro(QStringLiteral(" "));
            } else if (violacao == ViolacaoUnica::sequencia) {
                if (faixaDoLote)
                    recusaFaixaDeOutroLote();
                if (tentativa < tentativasSequencia) {
                    calculaSequencia();
                    continue;
                }
            }
            const QString mensagem =
                QStringLiteral("Sequência de abate ") + QString::number(comoInteiro(r.sequenciaAbate)) +
                QStringLiteral(" já registrada em ") + textoData(dataAbate) + QStringLiteral("!");
            vista_.mostraMensagem(mensagem, CorMensagem::vermelha);
            throw Erro(mensagem);
        }
    }
    gravaHistoricoAnomalias();
    relataRegistro();
}

void FluxoEstacao::gravaHistoricoAnomalias() {
    const TRegistroAbate& r = RegistroAbate;
    const QVariant siglaDestino = r.destino.siglaDestinoAbate;
    const auto motivoDestino = [this, siglaDestino](const QString& siglaMotivo) {
        return consultasElegibilidade().motivoDestino(siglaMotivo, siglaDestino);
    };
    registroAbateBanco().gravaHistorico(
        r.idRegistroAbate,
        HistoricoAnomalias(r, SiglaRastreabilidade, vista_.motivosMarcados(), motivoDestino));
}

void FluxoEstacao::relataRegistro() {
    TCorrelacionamentoEstacao& relato = correlacionamento();
    if (!relato.TestaMetodo())
        return;
    const QString lote = vista_.rotuloLote();
    bool inteiro = false;
    const int posicao = lote.trimmed().toInt(&inteiro);
    if (!inteiro)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(lote));
    LoteCorrelacionamentoEcoTrace = posicao;
    try {
        relato.IntegraCorrelacionamentoEcoTrace(comoVariante(Parametros.defaultCompany),
                                                RegistroAbate.idLoteAbate, RegistroAbate.idRegistroAbate);
    } catch (const CorrelacionamentoRecusado& recusa) {
        // Nothing was sent: the message names what the lot lacks, told once (the blank text keeps
        // it off the technical line); the cause is already in the log and the integration log.
        vista_.mostraMensagem(recusa.mensagem(), CorMensagem::vermelha);
        operacaoTela.atalhoAcionado = atalho::confirma;
        DestacaAtalho();
        throw Erro(QStringLiteral(" "));
    } catch (...) {
        vista_.mostraMensagem(mensagemFalhaCorrelacionamento(), CorMensagem::vermelha);
        operacaoTela.atalhoAcionado = atalho::confirma;
        DestacaAtalho();
        throw;
    }
}

void FluxoEstacao::caudaLeitor() {
    if (Parametros.tipo_leitor == TipoLeitor::voltaAoBrinco)
        executaEstado(atalho::brinco);
}

} // namespace korim
