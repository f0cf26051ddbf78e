/*
 * Holds the eligibility rules of a slaughter registration, working on values in memory; counts and
 * reason lookups come in through callables. AplicaValidacoes decides which anomalies apply to the
 * destination and sets formaClassificacao, so it has to run before AvaliaSexoRegra, which reads
 * it. The Avalia rules then set or toggle the desclassificado flags in the record's TAnomalia.
 * ClassificaRegistro and camposAnomalos turn those flags into a classification and into the fields
 * to mark.
 */
#include "station/elegibilidade.h"

#include "module/nulavel.h"

namespace korim {

namespace {
QVariant texto(const char16_t* t) {
    return QVariant(QString::fromUtf16(t));
}
} // namespace

// A null tag means nothing was entered yet, which differs from a declared no-tag animal, so it
// gives false. The comparison is exact, including case and spaces.
bool ehAnimalSemBrinco(const QVariant& numeroBrinco, const TSiglaRastreabilidade& siglas) {
    if (ehNulo(numeroBrinco))
        return false;
    const QString b = numeroBrinco.toString();
    return b == siglas.NR || b == siglas.SB || b == siglas.SB_EX;
}

bool modoAutomatico(const TParametros& parametros) {
    return parametros.modoDesclassificacaoRastreab == ModoDesclassificacao::calculado;
}

// The no-tag texts are tested first and settle the result, so anomalies are looked at only for
// other tags. An animal with the SB_EX text is therefore "EX" even with flags set.
QString ClassificaRegistro(const TRegistroAbate& r, const TSiglaRastreabilidade& siglas) {
    const QString brinco = comoTexto(r.numeroBrinco);
    if (!ehNulo(r.numeroBrinco) && (brinco == siglas.SB || brinco == siglas.NR))
        return QStringLiteral("NR");
    if (!ehNulo(r.numeroBrinco) && brinco == siglas.SB_EX)
        return QStringLiteral("EX");
    const TAnomalia& a = r.anomalias;
    const bool naoElegivel = (a.validarPreAbate && a.desclassificadoPreAbate) || conta(a.DIA) ||
                             conta(a.sexo) || conta(a.idade) || conta(a.raca) || conta(a.cronologia);
    return naoElegivel ? QStringLiteral("NE") : QStringLiteral("EX");
}

bool AvaliaSexoGta(const QString& argumento, const QVariant& sexo, const TGta& gta,
                   const ContagemSexo& abatidos) {
    if (argumento != QStringLiteral("SEXO"))
        return false;
    // The 1 added is the animal being judged. With 10 males on the transit documents and 9
    // slaughtered, 10 < 10 is false and it still fits; with 10 slaughtered, 10 < 11 flags it.
    if (igual(sexo, texto(u"M")))
        return gta.qtdMacho < abatidos.machos + 1;
    if (igual(sexo, texto(u"F")))
        return gta.qtdFemea < abatidos.femeas + 1;
    return false;
}

void AvaliaSexoRegra(TRegistroAbate& r, const QString& textoSexo, const TParametros& parametros,
                     const FonteContagemSexo& abatidosNoLote, OrigemAvaliacaoSexo origem) {
    // The count is fetched on first use and kept for the rest of this call, so the source runs at
    // most once, and not at all when no branch needs it.
    std::optional<ContagemSexo> contagem;
    const auto abatidos = [&]() -> const ContagemSexo& {
        if (!contagem)
            contagem = abatidosNoLote();
        return *contagem;
    };

    // Stored first, because the comparisons below read the sex from the record.
    r.sexo.value = textoInformado(textoSexo);
    TAnomalia& a = r.anomalias;
    if (a.formaClassificacao != QStringLiteral("DIA")) {
        a.sexo.desclassificado = AvaliaSexoGta(QStringLiteral("SEXO"), r.sexo.value, r.Gta, abatidos());
    } else if (modoAutomatico(parametros)) {
        // A document without a sex is no evidence of a mismatch, so it does not disqualify.
        a.sexo.desclassificado = diferente(r.sexo.value, r.DIA.sexo.value) && !ehNulo(r.DIA.sexo.value);
    } else if (origem == OrigemAvaliacaoSexo::operador) {
        // In manual mode the operator's action flips the verdict; a call from another origin
        // leaves it as it stands.
        a.sexo.desclassificado = !a.sexo.desclassificado;
    }

    if (ehNulo(r.DIA.idDIA)) {
        // A lot without received counts has received none.
        if (igual(r.sexo.value, texto(u"M")))
            a.sexoRecebimento.desclassificado = comoDouble(r.qtdeMachoRecebimento) < abatidos().machos + 1;
        else if (igual(r.sexo.value, texto(u"F")))
            a.sexoRecebimento.desclassificado = comoDouble(r.qtdeFemeaRecebimento) < abatidos().femeas + 1;
    }
}

bool idadeDesclassificada(const TIdade& idade, const TIdade& idadeDocumento,
                          const std::optional<qint64>& utilizaTolerancia,
                          const std::optional<qint64>& toleranciaMes) {
    if (ehNulo(idadeDocumento.idFaixa))
        return false;
    // A missing parameter is not equal to 0, so it takes the tolerance path below, with 0 months
    // if the tolerance is missing too.
    if (utilizaTolerancia == 0)
        return diferente(idade.idFaixa, idadeDocumento.idFaixa);
    // An unresolved bracket cannot hold the age; unknown months give no evidence against it.
    if (ehNulo(idade.faixaInicial) || ehNulo(idade.faixaFinal))
        return true;
    if (ehNulo(idade.meses))
        return false;
    const double t = double(toleranciaMes.value_or(0));
    const double meses = comoDouble(idade.meses);
    // The tolerance widens both ends, which stay inclusive. For a bracket of 13 to 24 and a
    // tolerance of 2, ages 11 to 26 pass and 27 disqualifies.
    return meses < comoDouble(idade.faixaInicial) - t || meses > comoDouble(idade.faixaFinal) + t;
}

// Returns whether the rule applies, not whether the animal is too old. When it does not apply, the
// chronology item is left unchanged.
bool aplicaCronologia(TRegistroAbate& r, const TParametros& parametros) {
    const TDestino& d = r.destino;
    if (parametros.ponto_desclass_cronologia != QStringLiteral("CAL") || !igual(d.exigenciaCronologia, 1) ||
        ehNulo(d.motivoDesclassCronologia))
        return false;
    TAnomaliaItem& c = r.anomalias.cronologia;
    // The start of the bracket is compared, not the months. With a maximum of 30, a bracket
    // starting at 30 is too old, while one of 25 to 36 is not.
    const bool velho = !ehNulo(r.idade.faixaInicial) && !ehNulo(d.mesMaximoCronologia) &&
                       comoDouble(r.idade.faixaInicial) >= comoDouble(d.mesMaximoCronologia);
    c.desclassificado = velho;
    c.siglaMotivo = velho ? comoTexto(d.motivoDesclassCronologia) : QString();
    return true;
}

// In manual mode each call flips the verdict, so a second call undoes the first. Chronology is
// evaluated in both modes.
void AvaliaIdadeRegra(TRegistroAbate& r, const TParametros& parametros) {
    TAnomaliaItem& idade = r.anomalias.idade;
    if (!modoAutomatico(parametros))
        idade.desclassificado = !idade.desclassificado;
    else
        idade.desclassificado = idadeDesclassificada(
            r.idade, r.DIA.idade, parametros.utiliza_tolerancia_descl_idade, parametros.tolerancia_mes);
    aplicaCronologia(r, parametros);
}

void AvaliaRacaRegra(TRegistroAbate& r, const TParametros& parametros) {
    TAnomaliaItem& raca = r.anomalias.raca;
    if (modoAutomatico(parametros))
        raca.desclassificado = diferente(r.raca.idRaca, r.DIA.Raca.idRaca) && !ehNulo(r.DIA.Raca.idRaca);
    else
        raca.desclassificado = !raca.desclassificado;
}

// The reasons in siglaMotivo must be filled in beforehand, as they are the lookup keys. All
// switches are cleared first, so without a lot or destination none stays on from an earlier
// animal.
void AplicaValidacoes(TAnomalia& a, const QVariant& idLoteAbate, const TDestino& destino,
                      const ConsultaDesclassifica& desclassifica) {
    a.validarPreAbate = true;
    for (TAnomaliaItem* item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;
    if (ehNulo(idLoteAbate) || comoTexto(destino.siglaDestinoAbate).isEmpty())
        return;
    for (TAnomaliaItem* item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        item->validar = desclassifica(item->siglaMotivo);
    // The reason comes from the destination because the item's own siglaMotivo is empty until
    // aplicaCronologia flags the animal.
    if (!ehNulo(destino.motivoDesclassCronologia))
        a.cronologia.validar = desclassifica(comoTexto(destino.motivoDesclassCronologia));
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

// Several checks can mark one field: sex covers the transit document and reception counts, and age
// covers bracket and chronology.
CamposAnomalos camposAnomalos(const TAnomalia& a) {
    CamposAnomalos c;
    c.brinco = conta(a.DIA);
    c.sexo = conta(a.sexo) || conta(a.sexoRecebimento);
    c.idade = conta(a.idade) || conta(a.cronologia);
    c.raca = conta(a.raca);
    c.desclassificacao = a.desclassificadoCanaleta;
    return c;
}

} // namespace korim
