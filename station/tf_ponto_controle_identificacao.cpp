// Identification of the animal: the typed ear tag or badge, the ear-tag text (no-tag texts and short
// SISBOV codes), the ear tag's document with its duplicate and pre-slaughter checks, and the badge.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "module/datas.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/brinco.h"
#include "station/elegibilidade.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace korim {

namespace {

// Months and codes come from numeric columns: shown without a fraction.
QString textoCampo(const QVariant& v) {
    if (ehNumero(v))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}

// A pen value overrides the document only when the pen says something and it differs.
bool penDifere(const QVariant& curral, const QVariant& documento) {
    return !ehNulo(curral) && diferente(curral, documento);
}

} // namespace

ConsultasIdentificacao& TF_PontoControleRastreabilidade1::consultasIdentificacao() {
    // Prepared on the first read and reused for every read after it.
    if (!consultasIdentificacao_)
        consultasIdentificacao_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasIdentificacao_;
}

// --- typed input ----------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::ValidaLeitura() {
    if (operacaoTela.atalhoAcionado == atalho::brinco) {
        if (brincoDigitadoValido(edtBrinco->text(), SiglaRastreabilidade)) {
            TrataLeitura(edtBrinco->text());
        } else {
            operacaoTela.atalhoAcionado = atalho::brinco;
            mostraMensagem(QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"), cor::mensagemBranca());
        }
    } else if (operacaoTela.atalhoAcionado == atalho::cracha) {
        if (crachaDigitadoValido(edtCracha->text())) {
            TrataLeitura(edtCracha->text());
        } else {
            operacaoTela.atalhoAcionado = atalho::cracha;
            mostraMensagem(QStringLiteral("NÚMERO DO CRACHÁ INVÁLIDO!"), cor::mensagemBranca());
        }
    }
}

// --- ear tag --------------------------------------------------------------------------------------

QString TF_PontoControleRastreabilidade1::NormalizaBrinco(const QString& leitura) {
    const BrincoNormalizado r = korim::NormalizaBrinco(leitura, operacaoTela.atalhoAcionado == atalho::brinco,
                                                       SiglaRastreabilidade, [this](const QString& codigo) {
                                                           return consultasIdentificacao().buscaSisbov(
                                                               codigo, dataAbate(), Parametros.defaultCompany,
                                                               RegistroAbate.idLoteAbate);
                                                       });
    if (r.abandonada) {
        // Several animals share the short code: the operator must read the whole tag; nothing
        // else of this read happens.
        dialogos().aviso(this, mensagemSisbovAmbiguo(), 15, false);
        throw AbortoSilencioso();
    }
    return r.texto;
}

void TF_PontoControleRastreabilidade1::ProcessaBrinco(const QString& brinco) {
    LimpaRegistro();
    pnlAguardandoBrinco->setVisible(false);
    if (!operacaoTela.selecionouLoteAbate)
        mostraMensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"), cor::mensagemVermelha());
    else if (loteEncerrado())
        mostraMensagem(QStringLiteral("Lote Esgotado !"), cor::mensagemVermelha());
    else if (brinco.trimmed().isEmpty() || brinco.trimmed() == QStringLiteral("?")) {
        operacaoTela.atalhoAcionado = atalho::brinco;
        mostraMensagem(QStringLiteral("Informe o Número do BRINCO antes!"), cor::mensagemBranca());
    } else
        identificaBrinco(brinco);

    PintaAnomalias();
    HabilitaConfirma();
    BuscaLinhaAbate();
}

// The ear tag of a selected lot that still has room: its document, duplicates and pen data.
void TF_PontoControleRastreabilidade1::identificaBrinco(const QString& brinco) {
    ConsultasIdentificacao& q = consultasIdentificacao();
    TRegistroAbate& r = RegistroAbate;
    const QVariant lote = r.idLoteAbate;

    // The document replaces whatever the record held of an earlier one.
    r.DIA = TDia{};
    const bool temDocumento = q.verificaDia(lote, brinco, r.DIA);

    if (!ehNulo(r.DIA.idade.meses)) {
        q.faixaPorMeses(r.DIA.idade.meses, r.DIA.idade);
        consultasAtributos().clausulaIn.limpa(10);
        if (!ehNulo(r.DIA.idade.idFaixa))
            GenerosDaFaixa(r.DIA.idade.idFaixa);
        CarregaGeneros();
    }

    r.numeroBrinco = QVariant(brinco);
    const bool semBrinco = ehAnimalSemBrinco(r.numeroBrinco, SiglaRastreabilidade);
    if (!semBrinco) {
        r.sexo = r.DIA.sexo;
        r.idade.idFaixa = r.DIA.idade.idFaixa;
        r.idade.codigoFaixa = r.DIA.idade.codigoFaixa;
        r.idade.meses = r.DIA.idade.meses;
        r.raca = r.DIA.Raca;
        edtIdade->setText(textoCampo(r.DIA.idade.codigoFaixa));
        lblDescricaoIdadeMeses->setText(textoCampo(r.DIA.idade.meses));
        edtSexo->setText(comoTexto(r.DIA.sexo.value));
        escolheRacaPorId(r.DIA.Raca.idRaca);
        if (ehNulo(r.especie.idEspecieGado))
            DBLkGenero->setCurrentIndex(-1);
        else
            escolheGeneroPorId(comoInteiro(r.especie.idEspecieGado));
    }

    if (temDocumento) {
        if (q.documentoJaRegistrado(r.DIA.idDIA, dataAbate(), lote)) {
            operacaoTela.leuBrinco = false;
            mostraMensagem(QStringLiteral("Brinco já foi lido"), cor::mensagemVermelha());
        } else {
            operacaoTela.leuBrinco = true;
            const DesclassificacaoPreAbate pre =
                q.desclassificacoes(r.DIA.idDIA, r.destino.siglaDestinoAbate, lote);
            r.anomalias.preAbate = pre.itens;
            if (!pre.itens.empty()) {
                r.anomalias.desclassificadoPreAbate = true;
                mostraMensagem(pre.descricao, cor::mensagemVermelha());
            } else {
                mostraMensagem(QStringLiteral("Brinco OK"), cor::mensagemBranca());
            }
        }
    } else {
        r.anomalias.DIA.desclassificado = true;
        r.anomalias.sexo.desclassificado = true;
        r.anomalias.idade.desclassificado = true;
        r.anomalias.raca.desclassificado = true;
        r.anomalias.preAbate.clear();
        if (q.brincoJaRegistrado(brinco, dataAbate(), lote)) {
            operacaoTela.leuBrinco = false;
            mostraMensagem(QStringLiteral("Brinco já foi lido"), cor::mensagemVermelha());
        } else {
            operacaoTela.leuBrinco = true;
            const TSiglaRastreabilidade& s = SiglaRastreabilidade;
            if (brinco == s.SB_EX)
                mostraMensagem(QStringLiteral("Animal sem Brinco - Exportável!"), cor::mensagemBranca());
            else if (brinco == s.SB)
                mostraMensagem(QStringLiteral("Animal Sem Brinco!"), cor::mensagemBranca());
            else if (brinco == s.NR)
                mostraMensagem(QStringLiteral("Animal Não Rastreado!"), cor::mensagemBranca());
            else
                mostraMensagem(QStringLiteral("D.I.A. Não Localizado!"), cor::mensagemVermelha());
        }
    }

    aplicaDadosCurral(brinco);
}

// What the pen registration says wins over the document where the two differ; then the sex and the
// genus are evaluated for every ear tag.
void TF_PontoControleRastreabilidade1::aplicaDadosCurral(const QString& brinco) {
    const std::optional<DadosCurral> curral =
        consultasIdentificacao().verificaDiaCurral(RegistroAbate.idLoteAbate, brinco);
    if (curral) {
        const TDia& dia = RegistroAbate.DIA;
        if (penDifere(curral->sexo, dia.sexo.value)) {
            edtSexo->setText(comoTexto(curral->sexo));
            ExecutaAtalho();
        }
        if (penDifere(curral->codigoIdade, dia.idade.codigoFaixa)) {
            edtIdade->setText(textoCampo(curral->codigoIdade));
            AvaliaIdade();
            ExecutaAtalho();
        }
        if (penDifere(curral->idRaca, dia.Raca.idRaca)) {
            escolheRacaPorId(curral->idRaca);
            CapturaRaca();
            ExecutaAtalho();
        }
    }
    // The sex is weighed against the transit documents with or without a pen row. Without one, the
    // document's own form has nothing to weigh: the sex is the document's, and the evaluation would
    // only flip (manual mode) or clear (automatic mode) what the document lookup decided.
    if (curral || RegistroAbate.anomalias.formaClassificacao != QStringLiteral("DIA"))
        AvaliaSexo();
    CapturaGenero();
}

// --- badge ----------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::ProcessaCracha(const QString& cracha) {
    TOperacao& op = operacaoTela;
    op.leuCracha = false;
    bool repinta = true;
    if (!op.leuBrinco) {
        op.atalhoAcionado = atalho::brinco;
        mostraMensagem(QStringLiteral("Informe o BRINCO para poder continuar!"), cor::mensagemBranca());
    } else if (diferente(Parametros.metodoIdentificaAnimalAbate, QVariant(QStringLiteral("E")))) {
        if (consultasIdentificacao().crachaJaLido(cracha, dataAbate())) {
            RegistroAbate.numeroCracha = QVariant();
            mostraMensagem(QStringLiteral("Crachá já lido nesta data de abate (") + textoData(dataAbate()) +
                               QStringLiteral(") !"),
                           cor::mensagemVermelha());
            repinta = false;
        } else {
            op.leuCracha = true;
            RegistroAbate.numeroCracha = QVariant(cracha);
            op.atalhoAcionado = atalho::sexo;
        }
    } else {
        // A printed label identifies the carcass: nothing to keep from the read.
        op.atalhoAcionado = atalho::sexo;
    }
    if (repinta) {
        DesabilitaCampos();
        PintaAnomalias();
    }
    HabilitaConfirma();
}

// --- the breed the document or the pen names -----------------------------------------------------

void TF_PontoControleRastreabilidade1::escolheRacaPorId(const QVariant& idRaca) {
    if (ehNulo(idRaca))
        dblkRaca->limpa();
    else
        dblkRaca->escolhe(idRaca);
}

} // namespace korim
