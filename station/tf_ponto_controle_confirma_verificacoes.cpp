// The checks of confirm before anything is written: the first one that fails refuses the animal,
// names the field to fix and writes nothing.
#include "station/tf_ponto_controle.h"

#include "module/nulavel.h"

#include <QLabel>
#include <QLineEdit>

namespace korim {

namespace {

bool um(const QVariant& v) {
    return igual(v, QVariant(1));
}

bool texto(const QVariant& v, const char16_t* t) {
    return igual(v, QVariant(QString::fromUtf16(t)));
}

} // namespace

void TF_PontoControleRastreabilidade1::recusaConfirmacao(const QString& mensagem, const QColor& corTexto,
                                                         qint32 estado) {
    mostraMensagem(mensagem, corTexto);
    operacaoTela.atalhoAcionado = estado;
    DestacaAtalho();
}

bool TF_PontoControleRastreabilidade1::verificaConfirmacao() {
    const TParametros& p = Parametros;
    const TRegistroAbate& r = RegistroAbate;
    const TOperacao& op = operacaoTela;
    const QColor branca = cor::mensagemBranca();
    const QColor vermelha = cor::mensagemVermelha();
    const bool pontoCracha = um(p.pontoLeituraCracha);
    const bool informaGenero = um(p.informa_genero_primeiro_ponto);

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
    if (pontoCracha && texto(p.metodoIdentificaAnimalAbate, u"C") &&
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
        QString mensagem = lblMensagem->text();
        if (edtIdade->text().trimmed().isEmpty())
            mensagem = QStringLiteral("Informe a IDADE para poder CONFIRMAR!");
        else if (!registroAbateBanco().idadeCadastrada(edtIdade->text()))
            mensagem = QStringLiteral("IDADE informada não cadastrada!!");
        recusaConfirmacao(mensagem, branca, atalho::idade);
        return false;
    }
    if (um(p.obriga_raca_primeiro_ponto) && naoInformado(r.raca.idRaca)) {
        recusaConfirmacao(QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), branca, atalho::raca);
        return false;
    }
    if (informaGenero && ehNulo(r.especie.idEspecieGado)) {
        recusaConfirmacao(QStringLiteral("Informe o GÊNERO para poder CONFIRMAR!"), branca, atalho::genero);
        return false;
    }
    if (informaGenero &&
        !registroAbateBanco().existeClassificacaoPesagem(p.defaultCompany, r.especie.idEspecieGado)) {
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
    if (um(p.informar_veiculo_ponto1) && ehNulo(r.id_recebimento_gado)) {
        recusaConfirmacao(QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), vermelha,
                          atalho::carimbo);
        return false;
    }
    return true;
}

} // namespace korim
