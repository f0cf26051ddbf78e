// The animal's attributes: sex, age bracket, breed, genus, stamp, typification, quality and the manual
// disqualification reasons; their lists, the lookup boxes' type-ahead, entry actions and captures.
#include "station/tf_ponto_controle.h"

#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/caixa_marcavel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace korim {

namespace {

bool um(const QVariant& v) {
    return igual(v, QVariant(1));
}

const QString brincoIncompleto = QStringLiteral("É necessário LER O BRINCO antes !");

// Hands the events of the watched objects to a function; never consumes them.
class ObservadorEventos : public QObject {
public:
    ObservadorEventos(QObject* dono, std::function<void(QObject*, QEvent*)> aoEvento)
        : QObject(dono), aoEvento_(std::move(aoEvento)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        aoEvento_(objeto, evento);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> aoEvento_;
};

void habilitaCampo(QWidget* painel, QWidget* campo) {
    painel->setEnabled(true);
    campo->setEnabled(true);
    campo->setFocus();
}

} // namespace

ConsultasAtributos& TF_PontoControleRastreabilidade1::consultasAtributos() {
    // Prepared on first use and reused for every animal.
    if (!consultasAtributos_)
        consultasAtributos_.emplace(db_.DBXConnection(), db_.dialeto());
    return *consultasAtributos_;
}

void TF_PontoControleRastreabilidade1::ligaAtributos() {
    dblkRaca->defineColunas(QStringLiteral("ID_RACA"), QStringLiteral("DESCRICAO"));
    DBLkGenero->defineColunas(QStringLiteral("ID_ESPECIE_GADO"), QStringLiteral("DESCRICAO"));
    DBLkTipificacao->defineColunas(QStringLiteral("ID_TIPIFICACAO_CARCACA"), QStringLiteral("DESCRICAO"));
    DBLkQualidade->defineColunas(QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("DESCRICAO"));
    dblkCarimbo->defineColunas(QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("CARIMBO_RECEPCAO"));
    CDS_MotivoDesclassificacao = new ListaMemoria(this);

    // A search text lives while its box has the focus: entering the box and closing its list start it afresh.
    auto* observador = new ObservadorEventos(this, [this](QObject* objeto, QEvent* evento) {
        if (evento->type() == QEvent::FocusIn) {
            if (QString* texto = textoPesquisa(objeto))
                texto->clear();
            return;
        }
        if (evento->type() != QEvent::Hide)
            return;
        for (QComboBox* caixa : caixasPesquisa())
            if (caixa->view()->parentWidget() == objeto) {
                textoPesquisa(caixa)->clear();
                if (caixa == dblkDesclassificacao && caixa->isEnabled() && caixa->isVisible())
                    caixa->setFocus();
            }
    });
    for (QComboBox* caixa : caixasPesquisa()) {
        caixa->installEventFilter(observador);
        caixa->view()->parentWidget()->installEventFilter(observador);
    }
}

QList<QComboBox*> TF_PontoControleRastreabilidade1::caixasPesquisa() const {
    return {dblkRaca, DBLkGenero, DBLkTipificacao, DBLkQualidade, dblkCarimbo, dblkDesclassificacao};
}

QString* TF_PontoControleRastreabilidade1::textoPesquisa(QObject* caixa) {
    if (caixa == dblkRaca)
        return &pesquisaRaca;
    if (caixa == DBLkGenero)
        return &pesquisaGenero;
    if (caixa == DBLkTipificacao)
        return &pesquisaTipificacao;
    if (caixa == DBLkQualidade)
        return &pesquisaQualidade;
    if (caixa == dblkCarimbo)
        return &pesquisaCarimbo;
    if (caixa == dblkDesclassificacao)
        return &pesquisaMotivo;
    return nullptr;
}

void TF_PontoControleRastreabilidade1::pesquisaCaixa(QObject* caixa, const QString& tecla) {
    QString* texto = textoPesquisa(caixa);
    if (!texto)
        return;
    if (tecla.isEmpty()) {
        texto->clear();
        return;
    }
    texto->append(tecla);
    // The disqualification box keeps its own item handling: its text is kept, nothing is searched.
    auto* lookup = qobject_cast<CaixaLookup*>(caixa);
    if (!lookup)
        return;
    const QString coluna =
        lookup == dblkCarimbo ? QStringLiteral("carimbo_recepcao") : QStringLiteral("DESCRICAO");
    try {
        lookup->posicionaInicio(coluna, *texto);
    } catch (const Erro& e) {
        // A failed search leaves the box where it was.
        qWarning("Pesquisa na caixa %s falhou: %s", qUtf8Printable(lookup->objectName()), e.what());
    }
}

// --- lists ----------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaRacas() {
    dblkRaca->abre(consultasAtributos().Q_Raca);
}

void TF_PontoControleRastreabilidade1::CarregaMotivosDesclassificacao() {
    CDS_MotivoDesclassificacao->abre(consultasAtributos().Q_MotivoDesclassificacao);
}

void TF_PontoControleRastreabilidade1::PreencheListaDesclassificacao() {
    dblkDesclassificacao->limpar();
    for (int i = 0; i < CDS_MotivoDesclassificacao->quantidade(); ++i)
        dblkDesclassificacao->adicionar(
            comoTexto(CDS_MotivoDesclassificacao->valor(i, QStringLiteral("SIGLA"))));
}

bool TF_PontoControleRastreabilidade1::motivoDesclassificacaoAtivo(const QString& sigla) {
    if (!CDS_MotivoDesclassificacao->aberta())
        CarregaMotivosDesclassificacao();
    return CDS_MotivoDesclassificacao->localiza(QStringLiteral("SIGLA"), QVariant(sigla.trimmed())) >= 0;
}

void TF_PontoControleRastreabilidade1::CarregaCarimbos(const QVariant& idLoteAbate) {
    if (!um(Parametros.informar_veiculo_ponto1))
        return;
    ConsultasAtributos& q = consultasAtributos();
    q.vinculaCarimbos(idLoteAbate);
    dblkCarimbo->abre(q.Q_Carimbo);
}

// --- age and genus --------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::BuscaFaixaIdade() {
    if (!operacaoTela.leuBrinco)
        return;
    TIdade& idade = RegistroAbate.idade;
    const QString codigo = edtIdade->text().trimmed();
    idade.codigoFaixa = codigo.isEmpty() ? QVariant() : QVariant(codigo);
    consultasIdentificacao().faixaPorCodigo(idade.codigoFaixa, idade);
    consultasAtributos().clausulaIn.limpa(10);
    if (!ehNulo(idade.idFaixa))
        GenerosDaFaixa(idade.idFaixa);
    CarregaGeneros();
}

void TF_PontoControleRastreabilidade1::GenerosDaFaixa(const QVariant& idIdade) {
    ConsultasAtributos& q = consultasAtributos();
    q.clausulaIn.insereNumeros(10, q.generosAdmitidos(idIdade, QVariant(0)));
}

void TF_PontoControleRastreabilidade1::reabreGeneros() {
    const QString sexo = edtSexo->text().trimmed();
    ConsultasAtributos& q = consultasAtributos();
    q.vinculaGeneros(RegistroAbate.idLoteAbate, sexo.isEmpty() ? QStringLiteral("X") : sexo);
    DBLkGenero->abre(q.Q_Genero);
}

void TF_PontoControleRastreabilidade1::CarregaGeneros() {
    if (!um(Parametros.informa_genero_primeiro_ponto))
        return;
    pnlGeneroContainer->setVisible(true);
    reabreGeneros();
    // A genus that the new list no longer offers (another sex, lot or bracket) is dropped.
    QVariant& especie = RegistroAbate.especie.idEspecieGado;
    bool numero = false;
    const qint64 id = comoTexto(especie).trimmed().toLongLong(&numero);
    if (numero && id > 0 && DBLkGenero->lista().localiza(QStringLiteral("ID_ESPECIE_GADO"), QVariant(id)) < 0)
        especie = QVariant();
}

void TF_PontoControleRastreabilidade1::SaidaGenero() {
    // The genus chosen must admit the age bracket; otherwise the age is asked again.
    const QVariant especie = DBLkGenero->valorChave();
    if (ehNulo(especie))
        return;
    TIdade& idade = RegistroAbate.idade;
    if (!consultasAtributos().generosAdmitidos(idade.idFaixa, especie).isEmpty())
        return;
    edtIdade->clear();
    lblDescricaoIdadeMeses->clear();
    idade.codigoFaixa = QVariant();
    idade.idFaixa = QVariant();
}

void TF_PontoControleRastreabilidade1::CapturaGenero() {
    TEspecieGado& especie = RegistroAbate.especie;
    if (!um(Parametros.informa_genero_primeiro_ponto)) {
        especie = TEspecieGado{};
        return;
    }
    especie.idEspecieGado = DBLkGenero->valorChave();
    especie.descricao = DBLkGenero->textoExibido();
}

void TF_PontoControleRastreabilidade1::escolheGeneroPorId(qint64 id) {
    DBLkGenero->escolhe(QVariant(id));
}

bool TF_PontoControleRastreabilidade1::idadeCadastrada(const QString& codigo) {
    TIdade faixa;
    return consultasIdentificacao().faixaPorCodigo(QVariant(codigo), faixa);
}

// --- breed and slaughter line ---------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CapturaRaca() {
    RegistroAbate.raca.idRaca = dblkRaca->valorChave();
    RegistroAbate.raca.descricao = dblkRaca->textoExibido();
    AvaliaRacaRegra(RegistroAbate, Parametros);
    PintaAnomalias();
    BuscaLinhaAbate();
}

void TF_PontoControleRastreabilidade1::SaidaRaca() {
    RegistroAbate.raca.idRaca = dblkRaca->valorChave();
    RegistroAbate.raca.descricao = dblkRaca->textoExibido();
}

void TF_PontoControleRastreabilidade1::BuscaLinhaAbate() {
    const QVariant linha = consultasAtributos().linhaAbate(RegistroAbate.raca.idRaca);
    if (linha.isValid())
        RegistroAbate.idLinhaAbate = linha;
}

void TF_PontoControleRastreabilidade1::escolheRacaPorCodigo(qint64 codigoRaca) {
    dblkRaca->escolhePor(QStringLiteral("CODIGO_RACA"), QVariant(codigoRaca));
}

// --- typification, quality, stamp -----------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CapturaTipificacao() {
    const bool usa = um(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Tipificacao.idTipificacao = usa ? DBLkTipificacao->valorChave() : QVariant();
    RegistroAbate.Tipificacao.descricao = usa ? DBLkTipificacao->textoExibido() : QVariant();
}

void TF_PontoControleRastreabilidade1::SaidaTipificacao() {
    RegistroAbate.Tipificacao.idTipificacao = DBLkTipificacao->valorChave();
    RegistroAbate.Tipificacao.descricao = DBLkTipificacao->textoExibido();
}

void TF_PontoControleRastreabilidade1::CapturaQualidade() {
    const bool usa = um(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Qualidade.idQualidade = usa ? DBLkQualidade->valorChave() : QVariant();
    RegistroAbate.Qualidade.descricao = usa ? DBLkQualidade->textoExibido() : QVariant();
}

void TF_PontoControleRastreabilidade1::SaidaQualidade() {
    RegistroAbate.Qualidade.idQualidade = DBLkQualidade->valorChave();
    RegistroAbate.Qualidade.descricao = DBLkQualidade->textoExibido();
}

void TF_PontoControleRastreabilidade1::escolheTipificacaoPorId(qint64 id) {
    DBLkTipificacao->escolhe(QVariant(id));
}

void TF_PontoControleRastreabilidade1::escolheQualidadePorId(qint64 id) {
    DBLkQualidade->escolhe(QVariant(id));
}

void TF_PontoControleRastreabilidade1::CapturaCarimbo() {
    RegistroAbate.id_recebimento_gado =
        um(Parametros.informar_veiculo_ponto1) ? dblkCarimbo->valorChave() : QVariant();
}

// --- manual disqualification ----------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::MarcaDesclassificacaoManual() {
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaAnomalias();
}

// --- entry actions (the dispatcher has checked the ear tag and the panels) -------------------------

void TF_PontoControleRastreabilidade1::EntradaTipificacao() {
    DBLkTipificacao->abre(consultasAtributos().Q_Tipificacao);
    lblMensagemTecnica->clear();
    habilitaCampo(pnlEdtTipificacao, DBLkTipificacao);
    CapturaTipificacao();
}

void TF_PontoControleRastreabilidade1::EntradaQualidade() {
    DBLkQualidade->abre(consultasAtributos().Q_Qualidade);
    lblMensagemTecnica->clear();
    habilitaCampo(pnlEdtQualidade, DBLkQualidade);
    CapturaQualidade();
}

void TF_PontoControleRastreabilidade1::EntradaSexo() {
    habilitaCampo(pnlEdtSexo, edtSexo);
    const QString sexo = igual(RegistroAbate.sexo.value, QVariant(QStringLiteral("F"))) ? QStringLiteral("M")
                                                                                        : QStringLiteral("F");
    RegistroAbate.sexo.value = QVariant(sexo);
    edtSexo->setText(sexo);
    AvaliaSexo();
}

void TF_PontoControleRastreabilidade1::EntradaIdade() {
    habilitaCampo(pnlEdtIdade, edtIdade);
    edtIdade->selectAll();
    AvaliaIdade();
}

void TF_PontoControleRastreabilidade1::EntradaRaca() {
    habilitaCampo(pnlEdtRaca, dblkRaca);
    CapturaRaca();
}

void TF_PontoControleRastreabilidade1::EntradaDesclassificacao() {
    RegistroAbate.anomalias.desclassificadoCanaleta = false;
    CarregaMotivosDesclassificacao();
    PreencheListaDesclassificacao();
    habilitaCampo(pnlEdtDesclassificacao, dblkDesclassificacao);
    dblkDesclassificacao->alternarLista();
    LimpaDesclassificacaoManual();
    MarcaDesclassificacaoManual();
}

void TF_PontoControleRastreabilidade1::EntradaGenero() {
    TOperacao& op = operacaoTela;
    const QString codigo = edtIdade->text().trimmed();
    if (codigo.isEmpty()) {
        op.atalhoAcionado = atalho::idade;
        mostraMensagemTecnica(QStringLiteral("É necessário informar a Idade antes !"), cor::mensagemBranca(),
                              15);
        return;
    }
    if (!idadeCadastrada(codigo)) {
        op.atalhoAcionado = atalho::idade;
        mostraMensagemTecnica(QStringLiteral("IDADE informada não cadastrada!!"), cor::mensagemBranca(), 15);
        return;
    }
    if (!op.leuBrinco) {
        op.atalhoAcionado = atalho::brinco;
        mostraMensagem(brincoIncompleto, cor::mensagemBranca());
        return;
    }
    reabreGeneros();
    lblMensagemTecnica->clear();
    habilitaCampo(pnlEdtGenero, DBLkGenero);
    CapturaGenero();
}

void TF_PontoControleRastreabilidade1::EntradaCarimbo() {
    pnlEdtCarimbo->setEnabled(true);
    dblkCarimbo->setEnabled(true);
    // A lot received from a single truck needs no choice.
    if (dblkCarimbo->lista().quantidade() == 1) {
        dblkCarimbo->escolhe(dblkCarimbo->lista().valor(0, QStringLiteral("ID_RECEBIMENTO_GADO")));
        CapturaCarimbo();
        setKeyPreview(true);
    }
    dblkCarimbo->setFocus();
    CapturaCarimbo();
}

} // namespace korim
