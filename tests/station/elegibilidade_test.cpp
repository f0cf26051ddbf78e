/*
 * Checks the rules that decide whether an animal is disqualified, on records built in memory, with
 * lambdas answering the count and destination lookups. The age, sex and breed rules set the
 * desclassificado flag of an anomaly item, while AplicaValidacoes sets the validar flags from what
 * the destination asks for. ClassificaRegistro, camposAnomalos and HistoricoAnomalias then read
 * those flags to give the EX/NR/NE result, the fields shown in red and the history rows. Many
 * cases reuse one record on purpose, so they also show whether a rule clears or keeps what an
 * earlier evaluation left.
 */
#include "module/nulavel.h"
#include "station/elegibilidade.h"
#include "station/historico_anomalias.h"
#include "station/valores_parametro.h"

#include "tests/station/impressao_qt.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {

// Gives a string variant that is never null: t("") is an empty text, which is a different input
// from QVariant().
QVariant t(const char* s) {
    return QVariant(QString::fromUtf8(s));
}

// Parameters under which the rules compute their result instead of flipping it, with the age
// tolerance switched off. Tests that need manual mode or a tolerance change their own copy.
TParametros automatico() {
    TParametros p;
    p.modoDesclassificacaoRastreab = ModoDesclassificacao::calculado;
    p.utiliza_tolerancia_descl_idade = 0;
    p.tolerancia_mes = 0;
    return p;
}

// A record with an ordinary ear tag, the fixed reason codes seeded and every validation on, but no
// anomaly flagged. A test therefore only has to raise a flag to see whether it counts. The stored
// result is NE although such a record classifies as EX, so an answer merely copied from that field
// would be noticed.
TRegistroAbate registroValidandoTudo() {
    TRegistroAbate r;
    semeiaMotivosFixos(r.anomalias);
    r.numeroBrinco = t("105350012345678");
    for (TAnomaliaItem* i : {&r.anomalias.DIA, &r.anomalias.sexo, &r.anomalias.idade, &r.anomalias.raca,
                             &r.anomalias.cronologia, &r.anomalias.sexoRecebimento})
        i->validar = true;
    r.anomalias.validarPreAbate = true;
    r.resultadoClassificacao = t("NE");
    return r;
}

} // namespace

// Three anomalies are raised first, so any tag that is not one of the special texts must come out
// as NE. EX or NR can then only come from the tag text itself.
TEST(Classificacao, TextosSemBrincoMandamNaClassificacao) {
    const TSiglaRastreabilidade siglas{QStringLiteral("NR"), QStringLiteral("SB"), QStringLiteral("SB-EX")};
    TRegistroAbate r = registroValidandoTudo();
    r.anomalias.DIA.desclassificado = true;
    r.anomalias.sexo.desclassificado = true;
    r.anomalias.desclassificadoPreAbate = true;

    struct Caso {
        const char* brinco;
        const char* esperado;
    };
    // The match is exact: lower case "sb" and "SB-EX " with a trailing blank are treated like any
    // other tag and fall through to the anomalies.
    for (const Caso c : {Caso{"SB-EX", "EX"}, Caso{"SB", "NR"}, Caso{"NR", "NR"},
                         Caso{"105350012345678", "NE"}, Caso{"sb", "NE"}, Caso{"SB-EX ", "NE"}}) {
        r.numeroBrinco = t(c.brinco);
        EXPECT_EQ(ClassificaRegistro(r, siglas), QString::fromUtf8(c.esperado)) << c.brinco;
    }

    // The lot's own texts replace the defaults.
    const TSiglaRastreabilidade doLote{QStringLiteral("NAO-RAST"), QStringLiteral("SEM-BRINCO"),
                                       QStringLiteral("SEM-EXP")};
    // The third text of the set is the one that yields EX. With the lot's own set, "SB-EX" is just
    // another tag, and a null tag matches no text either, so both give NE.
    r.numeroBrinco = t("SEM-EXP");
    EXPECT_EQ(ClassificaRegistro(r, doLote), QStringLiteral("EX"));
    r.numeroBrinco = t("SB-EX");
    EXPECT_EQ(ClassificaRegistro(r, doLote), QStringLiteral("NE"));
    r.numeroBrinco = QVariant();
    EXPECT_EQ(ClassificaRegistro(r, doLote), QStringLiteral("NE"));
}

// An anomaly gives NE only when its desclassificado flag and its validar flag are both set; either
// one alone leaves the animal EX. The reception sex item and the manual canaleta flag do not
// change the class even when set.
TEST(Classificacao, SoContaOQueODestinoValidaEOAnimalMostra) {
    const TSiglaRastreabilidade siglas;
    struct Caso {
        const char* nome;
        void (*arranjo)(TAnomalia&);
        const char* esperado;
    };
    const Caso casos[] = {
        {"nada", [](TAnomalia&) {}, "EX"},
        {"DIA conta", [](TAnomalia& a) { a.DIA.desclassificado = true; }, "NE"},
        {"DIA sem validar",
         [](TAnomalia& a) {
             a.DIA.desclassificado = true;
             a.DIA.validar = false;
         },
         "EX"},
        {"sexo", [](TAnomalia& a) { a.sexo.desclassificado = true; }, "NE"},
        {"idade", [](TAnomalia& a) { a.idade.desclassificado = true; }, "NE"},
        {"raca", [](TAnomalia& a) { a.raca.desclassificado = true; }, "NE"},
        {"cronologia", [](TAnomalia& a) { a.cronologia.desclassificado = true; }, "NE"},
        {"cronologia sem validar",
         [](TAnomalia& a) {
             a.cronologia.desclassificado = true;
             a.cronologia.validar = false;
         },
         "EX"},
        {"pre-abate", [](TAnomalia& a) { a.desclassificadoPreAbate = true; }, "NE"},
        {"pre-abate sem validar",
         [](TAnomalia& a) {
             a.desclassificadoPreAbate = true;
             a.validarPreAbate = false;
         },
         "EX"},
        {"sexo no recebimento nao classifica", [](TAnomalia& a) { a.sexoRecebimento.desclassificado = true; },
         "EX"},
        {"manual nao classifica", [](TAnomalia& a) { a.desclassificadoCanaleta = true; }, "EX"},
    };
    for (const Caso& c : casos) {
        // Each case needs a fresh record, because arranjo leaves its flags set and would spoil the
        // cases after it.
        TRegistroAbate r = registroValidandoTudo();
        c.arranjo(r.anomalias);
        EXPECT_EQ(ClassificaRegistro(r, siglas), QString::fromUtf8(c.esperado)) << c.nome;
    }
}

// With 2 months of tolerance the bracket 13 to 24 becomes 13 - 2 = 11 to 24 + 2 = 26, both ends
// included. So 11 and 26 pass, while 10 and 27 disqualify.
TEST(RegraIdade, ToleranciaAlargaAFaixaNasDuasPontas) {
    TParametros p = automatico();
    p.utiliza_tolerancia_descl_idade = 1;
    p.tolerancia_mes = 2;
    TRegistroAbate r = registroValidandoTudo();
    r.idade.idFaixa = 2.0;
    r.idade.faixaInicial = QVariant::fromValue<qint16>(13);
    r.idade.faixaFinal = QVariant::fromValue<qint16>(24);
    r.DIA.idade.idFaixa = 9.0; // a different bracket on the document does not matter with the tolerance

    struct Caso {
        int meses;
        bool desclassifica;
    };
    for (const Caso c : {Caso{10, true}, Caso{11, false}, Caso{13, false}, Caso{24, false}, Caso{26, false},
                         Caso{27, true}}) {
        r.idade.meses = QVariant::fromValue<qint16>(static_cast<qint16>(c.meses));
        AvaliaIdadeRegra(r, p);
        EXPECT_EQ(r.anomalias.idade.desclassificado, c.desclassifica) << c.meses << " meses";
    }

    // Without a document bracket nothing is known to differ.
    r.DIA.idade.idFaixa = QVariant();
    // 40 months is far above 26, and the previous case left the flag set. The rule must therefore
    // clear it, not just skip the animal.
    r.idade.meses = 40;
    AvaliaIdadeRegra(r, p);
    EXPECT_FALSE(r.anomalias.idade.desclassificado);
}

// Without tolerance only the bracket ids are compared. A bracket missing on the animal counts as
// different from a known one on the document, but a bracket missing on the document never
// disqualifies.
TEST(RegraIdade, SemToleranciaAFaixaDeveSerADoDocumento) {
    const TParametros p = automatico();
    TRegistroAbate r = registroValidandoTudo();
    r.idade.meses = 100; // months are not looked at
    struct Caso {
        QVariant faixa;
        QVariant faixaDocumento;
        bool desclassifica;
    };
    // The first case pairs a double 3.0 with an integer 3: ids are compared by value, so the
    // variant's type must not make them differ.
    const Caso casos[] = {
        {QVariant(3.0), QVariant::fromValue<qint32>(3), false},
        {QVariant(2.0), QVariant(3.0), true},
        {QVariant(), QVariant(3.0), true},
        {QVariant(2.0), QVariant(), false},
        {QVariant(), QVariant(), false},
    };
    for (const Caso& c : casos) {
        r.idade.idFaixa = c.faixa;
        r.DIA.idade.idFaixa = c.faixaDocumento;
        AvaliaIdadeRegra(r, p);
        EXPECT_EQ(r.anomalias.idade.desclassificado, c.desclassifica)
            << comoTexto(c.faixa).toStdString() << " x " << comoTexto(c.faixaDocumento).toStdString();
    }
}

// In this mode an evaluation inverts the flag instead of computing it, so the number of calls
// matters: false, true, false. Evaluating twice by accident would undo the operator's mark.
TEST(RegraIdade, ModoManualInverteACadaAvaliacao) {
    TParametros p = automatico();
    // A null parameter has to behave like 1, so a setting that was never filled in also means
    // manual mode.
    for (const QVariant& modo : {QVariant(1), QVariant()}) {
        p.modoDesclassificacaoRastreab = modoDesclassificacaoDe(modo);
        TRegistroAbate r = registroValidandoTudo();
        AvaliaIdadeRegra(r, p);
        EXPECT_TRUE(r.anomalias.idade.desclassificado);
        AvaliaIdadeRegra(r, p);
        EXPECT_FALSE(r.anomalias.idade.desclassificado);
        AvaliaRacaRegra(r, p);
        AvaliaRacaRegra(r, p);
        EXPECT_FALSE(r.anomalias.raca.desclassificado) << "F7 twice leaves the breed as it was";
    }
}

// The chronology item is decided by the same call that evaluates age. It compares the start of the
// animal's bracket with the destination's maximum month.
TEST(RegraIdade, CronologiaPeloMaximoDoDestino) {
    TParametros p = automatico();
    p.ponto_desclass_cronologia = QStringLiteral("CAL");
    TRegistroAbate r = registroValidandoTudo();
    r.destino.exigenciaCronologia = QVariant::fromValue<qint8>(1);
    r.destino.mesMaximoCronologia = QVariant::fromValue<qint16>(30);
    r.destino.motivoDesclassCronologia = t("CRONO30");

    // The limit itself disqualifies: a bracket starting at 30 with a maximum of 30 is flagged and
    // takes the destination's reason.
    r.idade.faixaInicial = QVariant::fromValue<qint16>(30);
    AvaliaIdadeRegra(r, p);
    EXPECT_TRUE(r.anomalias.cronologia.desclassificado);
    EXPECT_EQ(r.anomalias.cronologia.siglaMotivo, QStringLiteral("CRONO30"));

    // 25 is below 30, so the same record is cleared, and the reason text goes along with the flag.
    r.idade.faixaInicial = QVariant::fromValue<qint16>(25);
    AvaliaIdadeRegra(r, p);
    EXPECT_FALSE(r.anomalias.cronologia.desclassificado);
    EXPECT_TRUE(r.anomalias.cronologia.siglaMotivo.isEmpty());

    // Not this control point, no requirement or no reason: the item is left as it was.
    r.anomalias.cronologia.desclassificado = true;
    // A start of 25 would clear the flag if the rule ran, as it did just above. The flag staying
    // set thus proves the rule was skipped. Each pass works on copies, so only one condition is
    // missing at a time.
    r.idade.faixaInicial = QVariant::fromValue<qint16>(25);
    for (int caso = 0; caso < 3; ++caso) {
        TParametros q = p;
        TRegistroAbate s = r;
        if (caso == 0)
            q.ponto_desclass_cronologia = QStringLiteral("CUR");
        if (caso == 1)
            s.destino.exigenciaCronologia = 0;
        if (caso == 2)
            s.destino.motivoDesclassCronologia = QVariant();
        AvaliaIdadeRegra(s, q);
        EXPECT_TRUE(s.anomalias.cronologia.desclassificado) << caso;
    }
}

// ContagemSexo holds males first, then females. An animal is disqualified once the count for its
// sex has reached the GTA quantity: with 10 females allowed, a count of 10 disqualifies and 9 does
// not.
TEST(RegraSexo, PelasGtasQuandoODestinoNaoClassificaPorDocumento) {
    TGta gta;
    gta.qtdFemea = 10;
    gta.qtdMacho = 4;
    EXPECT_TRUE(AvaliaSexoGta(QStringLiteral("SEXO"), t("F"), gta, {0, 10}));
    EXPECT_FALSE(AvaliaSexoGta(QStringLiteral("SEXO"), t("F"), gta, {0, 9}));
    EXPECT_TRUE(AvaliaSexoGta(QStringLiteral("SEXO"), t("M"), gta, {4, 0}));
    // Only the animal's own sex is compared: 3 males are below 4, and the 99 females are ignored.
    // An unknown sex or a first argument other than SEXO gives false whatever the counts.
    EXPECT_FALSE(AvaliaSexoGta(QStringLiteral("SEXO"), t("M"), gta, {3, 99}));
    EXPECT_FALSE(AvaliaSexoGta(QStringLiteral("SEXO"), t("X"), gta, {99, 99}));
    EXPECT_FALSE(AvaliaSexoGta(QStringLiteral("IDADE"), t("F"), gta, {0, 10}));

    const TParametros p = automatico();
    TRegistroAbate r = registroValidandoTudo();
    r.anomalias.formaClassificacao = QStringLiteral("GTA");
    r.Gta = gta;
    r.DIA.idDIA = 77.0; // has a document: the reception rule does not run
    int leituras = 0;
    // The count arrives through a callback, and leituras records how often it is called. Two
    // evaluations must end in exactly two reads, one for each.
    const FonteContagemSexo nove = [&] {
        ++leituras;
        return ContagemSexo{0, 9};
    };
    // The blanks around the sex are trimmed before it is stored in the record and compared.
    AvaliaSexoRegra(r, QStringLiteral(" F "), p, nove);
    EXPECT_EQ(r.sexo.value.toString(), QStringLiteral("F"));
    EXPECT_FALSE(r.anomalias.sexo.desclassificado);
    const FonteContagemSexo dez = [&] {
        ++leituras;
        return ContagemSexo{0, 10};
    };
    AvaliaSexoRegra(r, QStringLiteral("F"), p, dez);
    EXPECT_TRUE(r.anomalias.sexo.desclassificado);
    EXPECT_EQ(leituras, 2);
}

// Takes one record through three situations in turn: sex compared with the document, no document
// at all, and manual mode. The order matters, since each step starts from the flags and counts
// left by the one before.
TEST(RegraSexo, PeloDocumentoEnoRecebimento) {
    TParametros p = automatico();
    TRegistroAbate r = registroValidandoTudo();
    r.anomalias.formaClassificacao = QStringLiteral("DIA");
    r.DIA.idDIA = 5.0;
    r.DIA.sexo.value = t("M");
    int leituras = 0;
    const FonteContagemSexo contagem = [&] {
        ++leituras;
        return ContagemSexo{3, 1};
    };

    AvaliaSexoRegra(r, QStringLiteral("F"), p, contagem);
    EXPECT_TRUE(r.anomalias.sexo.desclassificado);
    AvaliaSexoRegra(r, QStringLiteral("M"), p, contagem);
    EXPECT_FALSE(r.anomalias.sexo.desclassificado);
    EXPECT_EQ(leituras, 0) << "with a document and classification by document no count is needed";

    // No document: its sex is null, so no difference; the reception counts decide the other item.
    r.DIA = TDia{};
    // The count callback reports 3 males and 1 female against 3 and 5 received. Including the
    // current animal, a male would be the fourth of 3, while a female would be the second of 5.
    r.qtdeMachoRecebimento = 3.0;
    r.qtdeFemeaRecebimento = 5.0;
    AvaliaSexoRegra(r, QStringLiteral("M"), p, contagem);
    EXPECT_FALSE(r.anomalias.sexo.desclassificado);
    EXPECT_TRUE(r.anomalias.sexoRecebimento.desclassificado); // 3 < 3 + 1
    AvaliaSexoRegra(r, QStringLiteral("F"), p, contagem);
    EXPECT_FALSE(r.anomalias.sexoRecebimento.desclassificado); // 5 < 1 + 1 fails
    EXPECT_EQ(leituras, 2);
    AvaliaSexoRegra(r, QString(), p, contagem);
    EXPECT_FALSE(r.anomalias.sexoRecebimento.desclassificado) << "no sex leaves the item as it was";

    // Manual mode flips the sex anomaly when classifying by document.
    p.modoDesclassificacaoRastreab = ModoDesclassificacao::operador;
    // Flipping depends on the starting value, so it is fixed here. The document is still empty and
    // the computed rule would give false, so the true below can only come from the flip.
    r.anomalias.sexo.desclassificado = false;
    AvaliaSexoRegra(r, QStringLiteral("M"), p, contagem);
    EXPECT_TRUE(r.anomalias.sexo.desclassificado);
    AvaliaSexoRegra(r, QStringLiteral("M"), p, contagem);
    EXPECT_FALSE(r.anomalias.sexo.desclassificado);
}

// Breed follows the same pattern as the age bracket without tolerance: ids match by value across
// types, a missing breed differs from a known one, and a document without breed disqualifies
// nothing.
TEST(RegraRaca, DiferenteDoDocumento) {
    const TParametros p = automatico();
    TRegistroAbate r = registroValidandoTudo();
    struct Caso {
        QVariant raca;
        QVariant documento;
        bool desclassifica;
    };
    const Caso casos[] = {
        {QVariant(4.0), QVariant::fromValue<qint32>(4), false},
        {QVariant(4.0), QVariant(5.0), true},
        {QVariant(), QVariant(5.0), true},
        {QVariant(4.0), QVariant(), false},
    };
    for (const Caso& c : casos) {
        r.raca.idRaca = c.raca;
        r.DIA.Raca.idRaca = c.documento;
        AvaliaRacaRegra(r, p);
        EXPECT_EQ(r.anomalias.raca.desclassificado, c.desclassifica);
    }
}

// The validar flags come from asking the destination about each reason code. The lookup records
// its questions, so the test fixes their number and order as well as the answers.
TEST(Validacoes, ConsultaODestinoPorMotivoEDecideAForma) {
    TAnomalia a;
    semeiaMotivosFixos(a);
    TDestino destino;
    destino.siglaDestinoAbate = t("UE");
    destino.motivoDesclassCronologia = t("CRONO30");
    QStringList perguntados;
    const ConsultaDesclassifica consulta = [&](const QString& sigla) {
        perguntados << sigla;
        return sigla == QStringLiteral("B#D.I.A.") || sigla == QStringLiteral("CRONO30");
    };

    // The five fixed reasons are asked first and the destination's own chronology reason last.
    // Only the first and the last get a yes here, so DIA and cronologia are validated and sexo is
    // not.
    AplicaValidacoes(a, QVariant(10.0), destino, consulta);
    EXPECT_EQ(perguntados, (QStringList{QStringLiteral("B#D.I.A."), QStringLiteral("S#D.I.A."),
                                        QStringLiteral("S#RECEB"), QStringLiteral("I#D.I.A."),
                                        QStringLiteral("R#D.I.A."), QStringLiteral("CRONO30")}));
    EXPECT_TRUE(a.DIA.validar);
    EXPECT_FALSE(a.sexo.validar);
    EXPECT_TRUE(a.cronologia.validar);
    EXPECT_TRUE(a.validarPreAbate);
    EXPECT_EQ(a.formaClassificacao, QStringLiteral("DIA"));

    // No lot or no destination code: every validation off, nothing asked.
    perguntados.clear();
    // DIA and cronologia were on after the first call, so finding them off shows that a missing
    // lot resets old values.
    AplicaValidacoes(a, QVariant(), destino, consulta);
    EXPECT_FALSE(a.DIA.validar);
    EXPECT_FALSE(a.cronologia.validar);
    // An empty destination code, not only a null one, counts as no destination.
    destino.siglaDestinoAbate = t("");
    AplicaValidacoes(a, QVariant(10.0), destino, consulta);
    EXPECT_FALSE(a.DIA.validar);
    EXPECT_TRUE(perguntados.isEmpty());
}

// Separates what belongs to the animal from what belongs to the lot. Flags and the preAbate list
// are cleared, while validations, reason codes and the classification form stay for the next
// animal.
TEST(LimpaAnomalias, SoOQueEDoAnimal) {
    TRegistroAbate r = registroValidandoTudo();
    TAnomalia& a = r.anomalias;
    a.formaClassificacao = QStringLiteral("DIA");
    for (TAnomaliaItem* i : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        i->desclassificado = true;
    a.desclassificadoPreAbate = a.desclassificadoCanaleta = true;
    a.preAbate.push_back({QStringLiteral("VACINA"), false, false, QStringLiteral("NE")});
    limpaAnomaliasDoAnimal(a);
    // The validations are still on, so EX can only mean that the flags were cleared. The record
    // sees this because a is a reference into it.
    EXPECT_EQ(ClassificaRegistro(r, {}), QStringLiteral("EX"));
    EXPECT_EQ(camposAnomalos(a), CamposAnomalos{});
    EXPECT_TRUE(a.preAbate.empty());
    EXPECT_TRUE(a.DIA.validar && a.validarPreAbate);
    EXPECT_EQ(a.DIA.siglaMotivo, QStringLiteral("B#D.I.A."));
    EXPECT_EQ(a.formaClassificacao, QStringLiteral("DIA"));
}

// Several items can share one field: the reception sex item turns sexo red, and cronologia turns
// idade red. The manual flag colours desclassificacao and needs no validation.
TEST(PintaAnomalias, VermelhoSoParaAsQueContam) {
    TAnomalia a;
    EXPECT_EQ(camposAnomalos(a), CamposAnomalos{});
    a.sexoRecebimento = {QStringLiteral("S#RECEB"), true, true, {}};
    a.cronologia = {QStringLiteral("C"), true, true, {}};
    a.raca = {QStringLiteral("R"), false, true, {}}; // not validated: not red
    a.desclassificadoCanaleta = true;
    const CamposAnomalos c = camposAnomalos(a);
    EXPECT_FALSE(c.brinco);
    EXPECT_TRUE(c.sexo);
    EXPECT_TRUE(c.idade);
    EXPECT_FALSE(c.raca);
    EXPECT_TRUE(c.desclassificacao);
}

// Fixes which rows the history gets, their order and the result written in each. The same record
// is then changed step by step to show which condition removes which row.
TEST(HistoricoAnomalias, LinhasNaOrdemEComAsCondicoesDeCada) {
    const TSiglaRastreabilidade siglas;
    TRegistroAbate r = registroValidandoTudo();
    TAnomalia& a = r.anomalias;
    for (TAnomaliaItem* i : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        i->desclassificado = true;
    // The last text is the item's own result and is left empty here, which is why the CRONO30 row
    // expects an empty string and not NE.
    a.cronologia = {QStringLiteral("CRONO30"), true, true, QString()};
    a.desclassificadoCanaleta = true;
    a.desclassificadoPreAbate = true;
    a.preAbate = {{QStringLiteral("GTA-VAC"), false, false, QStringLiteral("NE")},
                  {QStringLiteral("GTA-LIVRE"), false, false, QStringLiteral("NE")}};
    r.Gta.qtdDIAGTA = 3;
    // Destination lookup: DESCLASSIFICA per reason; "SEM-LINHA" has no row.
    const ConsultaMotivoDestino destino = [](const QString& s) -> QVariant {
        if (s == QStringLiteral("SEM-LINHA"))
            return QVariant();
        if (s == QStringLiteral("GTA-LIVRE") || s == QStringLiteral("CONTUSAO"))
            return QVariant(0.0);
        return QVariant::fromValue<qint8>(1);
    };
    // Covers the three possible answers for a checked reason: CONTUSAO gets 0 and is written as
    // EX, ABSCESSO gets 1 and is written as NE, and SEM-LINHA gets null and produces no row.
    const QStringList marcados{QStringLiteral("CONTUSAO"), QStringLiteral("SEM-LINHA"),
                               QStringLiteral("ABSCESSO")};
    const QVariant ne = t("NE");
    const QVariant ex = t("EX");
    using L = LinhaHistoricoAnomalia;
    // Of the two preAbate reasons only GTA-VAC appears, since the destination answers 0 for
    // GTA-LIVRE. Its row carries CUR, whereas the others carry CAL.
    const std::vector<L> comBrinco{
        {ne, QStringLiteral("B#D.I.A."), QStringLiteral("CAL")},
        {ne, QStringLiteral("S#D.I.A."), QStringLiteral("CAL")},
        {ne, QStringLiteral("S#RECEB"), QStringLiteral("CAL")},
        {ne, QStringLiteral("I#D.I.A."), QStringLiteral("CAL")},
        {QVariant(QString()), QStringLiteral("CRONO30"), QStringLiteral("CAL")},
        {ne, QStringLiteral("R#D.I.A."), QStringLiteral("CAL")},
        {ex, QStringLiteral("CONTUSAO"), QStringLiteral("CAL")},
        {ne, QStringLiteral("ABSCESSO"), QStringLiteral("CAL")},
        {ne, QStringLiteral("GTA-VAC"), QStringLiteral("CUR")},
    };
    EXPECT_EQ(HistoricoAnomalias(r, siglas, marcados, destino), comBrinco);

    // A no-tag animal: rows a, c, e, g and i disappear; b appears for SB when the lot has documents.
    r.numeroBrinco = t("SB");
    const std::vector<L> semBrinco{
        {ne, QStringLiteral("SB"), QStringLiteral("CAL")},
        {ne, QStringLiteral("S#RECEB"), QStringLiteral("CAL")},
        {QVariant(QString()), QStringLiteral("CRONO30"), QStringLiteral("CAL")},
        {ex, QStringLiteral("CONTUSAO"), QStringLiteral("CAL")},
        {ne, QStringLiteral("ABSCESSO"), QStringLiteral("CAL")},
    };
    EXPECT_EQ(HistoricoAnomalias(r, siglas, marcados, destino), semBrinco);
    // With no documents in the lot the SB row goes away and the reception row moves to the front.
    r.Gta.qtdDIAGTA = 0;
    EXPECT_EQ(HistoricoAnomalias(r, siglas, marcados, destino).front().motivoDesclassificacao,
              QStringLiteral("S#RECEB"));
    // NR gets no row of its own even with 3 documents, so the extra row belongs to the SB text
    // alone.
    r.numeroBrinco = t("NR");
    r.Gta.qtdDIAGTA = 3;
    EXPECT_EQ(HistoricoAnomalias(r, siglas, marcados, destino).front().motivoDesclassificacao,
              QStringLiteral("S#RECEB"));

    // Without the manual flag the checked items write nothing.
    r.anomalias.desclassificadoCanaleta = false;
    // The two rows left are S#RECEB and CRONO30; CONTUSAO and ABSCESSO went with the flag.
    EXPECT_EQ(HistoricoAnomalias(r, siglas, marcados, destino).size(), 2u);
}
