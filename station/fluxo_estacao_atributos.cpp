// The animal's attributes as the screen captured them, and their eligibility: sex, age bracket and
// genera, breed and slaughter line, typification, quality, stamp and the manual disqualification.
#include "station/fluxo_estacao.h"

#include "module/nulavel.h"
#include "station/elegibilidade.h"
#include "station/valores_parametro.h"

namespace korim {

// --- sex and age ----------------------------------------------------------------------------------

bool FluxoEstacao::AvaliaSexoGta(const QString& argumento) {
    // Returning here saves the count query for arguments that the rule would answer with false
    // anyway.
    if (argumento != QStringLiteral("SEXO"))
        return false;
    // The korim:: prefix is needed because this member hides the free function of the same name.
    return korim::AvaliaSexoGta(argumento, RegistroAbate.sexo.value, RegistroAbate.Gta,
                                consultasElegibilidade().faixaAnimaisAbatidos(RegistroAbate.idLoteAbate));
}

// The counts are passed as a function, not a value, so the query runs only if a rule asks for
// them. The repaint follows because the rule changes only the record.
void FluxoEstacao::AvaliaSexo(OrigemAvaliacaoSexo origem) {
    AvaliaSexoRegra(
        RegistroAbate, vista_.textoCampo(CampoEstacao::sexo), Parametros,
        [this] { return consultasElegibilidade().faixaAnimaisAbatidos(RegistroAbate.idLoteAbate); }, origem);
    vista_.PintaAnomalias();
}

// Without an ear tag the age anomaly and its painting stay as they were. The bracket is resolved
// first, as the rule compares against its id and limits.
void FluxoEstacao::AvaliaIdade() {
    if (!operacaoTela.leuBrinco)
        return;
    BuscaFaixaIdade();
    AvaliaIdadeRegra(RegistroAbate, Parametros);
    vista_.PintaAnomalias();
}

void FluxoEstacao::BuscaFaixaIdade() {
    if (!operacaoTela.leuBrinco)
        return;
    TIdade& idade = RegistroAbate.idade;
    const QString codigo = vista_.textoCampo(CampoEstacao::idade).trimmed();
    // Blank text becomes a null code rather than an empty one.
    idade.codigoFaixa = codigo.isEmpty() ? QVariant() : QVariant(codigo);
    consultasIdentificacao().faixaPorCodigo(idade.codigoFaixa, idade);
    // Cleared before the null test, so a code without a bracket does not keep the genera of the
    // previous one. The genus box is reloaded in both cases.
    consultasAtributos().clausulaIn.limpa(10);
    if (!ehNulo(idade.idFaixa))
        GenerosDaFaixa(idade.idFaixa);
    vista_.CarregaGeneros();
}

void FluxoEstacao::GenerosDaFaixa(const QVariant& idIdade) {
    ConsultasAtributos& q = consultasAtributos();
    // Adds to key 10 without clearing it, so the caller clears it first. The 0 takes the place of
    // the single genus that SaidaGenero passes, since the bracket's whole list is wanted here.
    q.clausulaIn.insereNumeros(10, q.generosAdmitidos(idIdade, QVariant(0)));
}

// Looks the code up into a throwaway TIdade, leaving the animal's own age untouched.
bool FluxoEstacao::idadeCadastrada(const QString& codigo) {
    TIdade faixa;
    return consultasIdentificacao().faixaPorCodigo(QVariant(codigo), faixa);
}

// --- choices of the lookup boxes ------------------------------------------------------------------

void FluxoEstacao::CapturaGenero() {
    TEspecieGado& especie = RegistroAbate.especie;
    // With the parameter at any value but 1 the genus is reset, so nothing from an earlier capture
    // reaches the record.
    if (Parametros.informa_genero_primeiro_ponto != 1) {
        especie = TEspecieGado{};
        return;
    }
    const Escolha e = vista_.escolhido(CampoEstacao::genero);
    especie.idEspecieGado = e.chave;
    especie.descricao = e.texto;
}

// The breed is stored first because both the breed rule and the slaughter line lookup read it from
// the record.
void FluxoEstacao::CapturaRaca() {
    const Escolha e = vista_.escolhido(CampoEstacao::raca);
    RegistroAbate.raca.idRaca = e.chave;
    RegistroAbate.raca.descricao = e.texto;
    AvaliaRacaRegra(RegistroAbate, Parametros);
    vista_.PintaAnomalias();
    BuscaLinhaAbate();
}

// LimpaRegistro nulls the line for each animal, so a line that stays comes from an earlier choice
// for this animal, not from the previous one.
void FluxoEstacao::BuscaLinhaAbate() {
    const QVariant linha = consultasAtributos().linhaAbate(RegistroAbate.raca.idRaca);
    if (linha.isValid())
        RegistroAbate.idLinhaAbate = linha;
}

// With the parameter off, a default Escolha overwrites key and text, so an earlier typification
// does not linger. CapturaQualidade works alike.
void FluxoEstacao::CapturaTipificacao() {
    const bool usa = Parametros.NaoAlteraClassifPontoAnt;
    const Escolha e = usa ? vista_.escolhido(CampoEstacao::tipificacao) : Escolha{};
    RegistroAbate.Tipificacao.idTipificacao = e.chave;
    RegistroAbate.Tipificacao.descricao = e.texto;
}

void FluxoEstacao::CapturaQualidade() {
    const bool usa = Parametros.NaoAlteraClassifPontoAnt;
    const Escolha e = usa ? vista_.escolhido(CampoEstacao::qualidade) : Escolha{};
    RegistroAbate.Qualidade.idQualidade = e.chave;
    RegistroAbate.Qualidade.descricao = e.texto;
}

// The stamp box's key is a cattle reception id; it is taken only when the parameter is 1 and
// nulled otherwise.
void FluxoEstacao::CapturaCarimbo() {
    RegistroAbate.id_recebimento_gado =
        Parametros.informar_veiculo_ponto1 == 1 ? vista_.escolhido(CampoEstacao::carimbo).chave : QVariant();
}

// Copies the choice without running the breed rule, so leaving the box keeps the anomaly as
// CapturaRaca left it.
void FluxoEstacao::SaidaRaca() {
    const Escolha e = vista_.escolhido(CampoEstacao::raca);
    RegistroAbate.raca.idRaca = e.chave;
    RegistroAbate.raca.descricao = e.texto;
}

void FluxoEstacao::SaidaGenero() {
    // The genus chosen must admit the age bracket; otherwise the age is asked again.
    const QVariant especie = vista_.escolhido(CampoEstacao::genero).chave;
    // No genus chosen means nothing to check, so the age is kept.
    if (ehNulo(especie))
        return;
    TIdade& idade = RegistroAbate.idade;
    if (!consultasAtributos().generosAdmitidos(idade.idFaixa, especie).isEmpty())
        return;
    vista_.limpaCampo(CampoEstacao::idade);
    vista_.mostraIdadeMeses(QString());
    // Code and id go with the field, so the record does not hold a bracket that the screen no
    // longer shows.
    idade.codigoFaixa = QVariant();
    idade.idFaixa = QVariant();
}

void FluxoEstacao::SaidaTipificacao() {
    const Escolha e = vista_.escolhido(CampoEstacao::tipificacao);
    RegistroAbate.Tipificacao.idTipificacao = e.chave;
    RegistroAbate.Tipificacao.descricao = e.texto;
}

void FluxoEstacao::SaidaQualidade() {
    const Escolha e = vista_.escolhido(CampoEstacao::qualidade);
    RegistroAbate.Qualidade.idQualidade = e.chave;
    RegistroAbate.Qualidade.descricao = e.texto;
}

// --- manual disqualification ----------------------------------------------------------------------

void FluxoEstacao::MarcaDesclassificacaoManual() {
    // Only sets the mark; LimpaRegistro takes it away for the next animal.
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    vista_.PintaAnomalias();
}

void FluxoEstacao::CarregaMotivosDesclassificacao() {
    CDS_MotivoDesclassificacao.abre(consultasAtributos().Q_MotivoDesclassificacao);
}

// The list is loaded on first need and then reused, so later changes to the reasons show only
// after CarregaMotivosDesclassificacao runs again. A match in the first row gives index 0, hence
// the >= 0.
bool FluxoEstacao::motivoDesclassificacaoAtivo(const QString& sigla) {
    if (!CDS_MotivoDesclassificacao.aberta())
        CarregaMotivosDesclassificacao();
    return CDS_MotivoDesclassificacao.localiza(QStringLiteral("SIGLA"), QVariant(sigla.trimmed())) >= 0;
}

QString FluxoEstacao::ClassificaRegistro() const {
    return korim::ClassificaRegistro(RegistroAbate, SiglaRastreabilidade);
}

} // namespace korim
