/*
 * Runs the station's query and storage classes against a real database and checks what they return
 * and write. A fixture loads one slaughter scenario and takes the server's date. The tests then
 * arrange rows as the administrator and call the classes under test through the station's
 * connection. Schema constraints come first, then ear tag and document lookup, readings already
 * used, reasons known before slaughter, destination rules, and finally the insert with its
 * history. Within a test the steps build on each other: later expectations depend on rows and
 * updates made earlier, so reordering them changes the results.
 */
#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/consultas_elegibilidade.h"
#include "station/consultas_identificacao.h"
#include "station/elegibilidade.h"
#include "station/historico_anomalias.h"
#include "station/registro_abate_banco.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/impressao_qt.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {

// Gives the tests two ways into the same database: banco runs SQL as administrator to arrange and
// inspect data, while conexao() and dialeto() are what the classes under test receive. Rows
// written through the station's connection inside an open transaction are therefore not visible to
// the helpers that read through banco.
class BancoEstacao : public teste::TesteComBanco {
protected:
    // The base SetUp has to run first, because banco and db are used right after it. The scenario
    // supplies the lots, documents and orders that the tests name by fixed ids, such as lot 1 and
    // document 1001.
    void SetUp() override {
        TesteComBanco::SetUp();
        teste::criaCenarioAbate(banco);
        hoje = DataServidor(*db).date();
    }
    QSqlDatabase conexao() { return db->DBXConnection(); }
    const Dialeto& dialeto() { return db->dialeto(); }

    // A registration written as the superuser, for arranging what the station later finds.
    void registra(int id, int lote, int sequencia, const QString& extras = QString(),
                  const QString& valores = QString(), int empresa = 1) {
        // Each arg() call fills the lowest-numbered marker left, so the calls must stay in marker
        // order: %1 extra columns, %2 id, %3 company, %4 lot, %5 sequence, %6 extra values. With
        // "id_dia" and "1001" the statement ends in "sequencia_abate, id_dia) VALUES (1,
        // CURRENT_DATE, 1, 1, 1, 1001)". Both extras are pasted in as SQL, so callers quote their
        // own texts and pass as many values as columns.
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "id_lote_abate, sequencia_abate%1) VALUES (%2, CURRENT_DATE, %3, %4, %5%6)")
                .arg(extras.isEmpty() ? QString() : QStringLiteral(", ") + extras)
                .arg(id)
                .arg(empresa)
                .arg(lote)
                .arg(sequencia)
                .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    // Reads through the administrator's access, so it counts committed rows. The transaction test
    // relies on this to show that an insert is still pending.
    qint64 conta(const QString& sql) { return comoInteiro(banco.adminValor(sql)); }

    // Taken from the server because the arranged rows use CURRENT_DATE. The test machine's clock
    // could be on another day, and lookups by date would then miss those rows.
    QDate hoje;
};

// True only when the statement fails and the error text contains trecho. Callers pass the
// constraint's name, so a failure for another reason, such as a mistyped column, does not count as
// the expected refusal. A statement that succeeds returns false and leaves its row in place.
bool falhaComo(const teste::BancoTeste& banco, const QString& sql, const QString& trecho) {
    try {
        banco.admin(sql);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what()).contains(trecho);
    }
    return false;
}

} // namespace

// Each refused insert breaks one rule at a time, so that the constraint named in the error is the
// one meant. Row 2 repeats document 1001 but takes sequence 2, and row 4 has no document but
// repeats sequence 1.
TEST_F(BancoEstacao, EsquemaGuardaOsDadosInteiros) {
    // One registration per document and slaughter date.
    registra(1, 1, 1, QStringLiteral("id_dia"), QStringLiteral("1001"));
    EXPECT_TRUE(falhaComo(
        banco,
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate, id_dia) VALUES (2, CURRENT_DATE, 1, 1, 2, 1001)"),
        QStringLiteral("registro_abate_dia_data")));
    // The same document on another date is another registration.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
        "id_lote_abate, sequencia_abate, id_dia) VALUES (3, CURRENT_DATE - 1, 1, 1, 1, 1001)"));

    // Without numbering per company, two companies share the sequence of the date.
    EXPECT_TRUE(falhaComo(
        banco,
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate) VALUES (4, CURRENT_DATE, 2, 2, 1)"),
        QStringLiteral("registro_abate_sequencia")));
    // Numbered per company ("E"): each company has its own sequence 1, but not twice.
    banco.admin(QStringLiteral("INSERT INTO korim.config_korim (id, tipo_sequencia_abate) VALUES (1, 'E')"));
    // Company 2 takes sequence 1 on the date where company 1 already holds it in row 1. Before the
    // configuration row was written, the same combination was refused for row 4.
    registra(5, 2, 1, {}, {}, 2);
    EXPECT_TRUE(falhaComo(
        banco,
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate) VALUES (6, CURRENT_DATE, 2, 2, 1)"),
        QStringLiteral("registro_abate_sequencia")));

    // History rows belong to their registration: deleting it (as the station's role does after a
    // failed first label) leaves none behind; a reason is kept once per control point.
    banco.admin(QStringLiteral("INSERT INTO korim_pec.historico_anomalia VALUES (1, 1, 'NE', 'B#D.I.A.', "
                               "'CAL'), (2, 1, 'NE', 'VACINA', 'CUR')"));
    // The result differs from the first history row ('EX' against 'NE') and the insert is still
    // refused: registration, reason and control point make the row unique, and the result has no
    // part in it.
    EXPECT_TRUE(falhaComo(
        banco,
        QStringLiteral("INSERT INTO korim_pec.historico_anomalia VALUES (3, 1, 'EX', 'B#D.I.A.', 'CAL')"),
        QStringLiteral("historico_anomalia_unica")));
    // The delete goes through the station's connection instead of banco, so it also proves that
    // this role may delete registrations and that their history goes with them.
    Consulta apaga(conexao());
    apaga.preparar(dialeto().excluirDe() +
                   QStringLiteral("korim_pec.registro_abate where id_registro_abate = :id_registro_abate"));
    apaga.vincular(QStringLiteral("id_registro_abate"), 1.0);
    apaga.executar();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM korim_pec.historico_anomalia")), 0);
    // Registrations 1, 3 and 5 were accepted above. Deleting 1 leaves 3 and 5.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM korim_pec.registro_abate")), 2);
}

// Checks how a read ear tag, whole or partial, is matched to a document of the lot, which transit
// documents a lot may draw on, and how an age in months or a typed code leads to an age bracket.
TEST_F(BancoEstacao, DocumentoDoBrincoEntreOsDoLote) {
    ConsultasIdentificacao c(conexao(), dialeto());
    TDia dia;
    struct Caso {
        const char* brinco;
        QVariant lote;
        double esperado;
    };
    // An expected id of 0 stands for "not found", since comoDouble gives 0 for the null id left by
    // a miss. The tag 105350099999999 appears twice on purpose: lot 1 does not find it and lot 2
    // finds document 2001, so the lot alone decides.
    const Caso casos[] = {
        {"105350012345678", 1.0, 1001}, // the whole number
        {"12345678", 1.0, 1001},        // its last digits
        {"345678", 1.0, 1001},          // characters 10 to 15
        {"105350087654321", 1.0, 1002}, // a 16-character number without its leading zero
        {"4321001", 1.0, 1003},
        {"105350099999999", 1.0, 0}, // a document of another lot
        {"105350099999999", 2.0, 2001},
        {"5350012345678X", 1.0, 0},
        {"0012345", 1.0, 0}, // inside the number, not at its end
    };
    // The same dia is reused for all cases, so a miss that follows a hit also shows that the
    // previous document's id is cleared instead of carried over to the next animal.
    for (const Caso& k : casos) {
        const bool achou = c.verificaDia(k.lote, QString::fromUtf8(k.brinco), dia);
        EXPECT_EQ(achou, k.esperado != 0) << k.brinco;
        EXPECT_EQ(comoDouble(dia.idDIA), k.esperado) << k.brinco;
    }

    ASSERT_TRUE(c.verificaDia(1.0, QStringLiteral("105350012345678"), dia));
    EXPECT_EQ(dia.sexo.value.toString(), QStringLiteral("M"));
    EXPECT_EQ(comoInteiro(dia.idade.meses), 20);
    EXPECT_EQ(comoInteiro(dia.Raca.idRaca), 1);
    EXPECT_EQ(dia.Raca.descricao.toString(), QStringLiteral("NELORE"));
    // Document 1002 is found here by its last eight digits. Its age comes from the birth date,
    // unlike document 1001, whose 20 months were checked just above.
    ASSERT_TRUE(c.verificaDia(1.0, QStringLiteral("87654321"), dia));
    EXPECT_EQ(comoInteiro(dia.idade.meses), 30) << "whole months since birth when the document has none";

    // A company that assigns transit documents to lots directly finds only those.
    banco.admin(QStringLiteral(
        "UPDATE korim_pec.parametros SET cadastrar_gta_lote_abate = 1 WHERE codigo_empresa = 1"));
    EXPECT_FALSE(c.verificaDia(1.0, QStringLiteral("105350012345678"), dia));
    // A failed search empties sex, age and breed along with the id. dia still held document 1002
    // from the search before, so a partial reset would show up here.
    EXPECT_TRUE(ehNulo(dia.idDIA) && ehNulo(dia.sexo.value) && ehNulo(dia.idade.meses) &&
                ehNulo(dia.Raca.idRaca));
    // Once transit document 1 is assigned to lot 1 directly, the tag that was missed a moment ago
    // is found again, with the company's parameter unchanged.
    banco.admin(QStringLiteral("UPDATE korim_pec.gta SET id_lote_abate = 1 WHERE id_gta = 1"));
    EXPECT_TRUE(c.verificaDia(1.0, QStringLiteral("105350012345678"), dia));
    // A company without a parameter row takes the pens' transit documents.
    banco.admin(QStringLiteral("DELETE FROM korim_pec.parametros WHERE codigo_empresa = 2"));
    EXPECT_TRUE(c.verificaDia(2.0, QStringLiteral("99999999"), dia));

    // The age bracket of the document's months, and of a typed code.
    TIdade idade;
    EXPECT_TRUE(c.faixaPorMeses(QVariant::fromValue<qint16>(20), idade));
    EXPECT_EQ(comoInteiro(idade.idFaixa), 2);
    EXPECT_EQ(idade.codigoFaixa.toString(), QStringLiteral("2"));
    // A negative age belongs to no bracket. The lookup returns false and clears the bracket found
    // for 20 months, so idade never keeps a stale id. The unknown code "9" below behaves the same
    // way.
    EXPECT_FALSE(c.faixaPorMeses(QVariant(-3), idade));
    EXPECT_TRUE(ehNulo(idade.idFaixa));
    EXPECT_TRUE(c.faixaPorCodigo(QStringLiteral("3"), idade));
    EXPECT_EQ(comoInteiro(idade.faixaInicial), 25);
    EXPECT_EQ(comoInteiro(idade.faixaFinal), 36);
    EXPECT_FALSE(c.faixaPorCodigo(QStringLiteral("9"), idade));
    EXPECT_TRUE(ehNulo(idade.idFaixa) && ehNulo(idade.faixaInicial));
}

// Searches by the six-digit short code, whose position depends on the length of the document
// number. For 10535004321001, characters 8 to 13 are 432100; for 0105350087654321, characters 10
// to 15 are 765432. The later steps add documents one after another to move the same code from
// ambiguous to found and back.
TEST_F(BancoEstacao, CodigoCurtoSisbov) {
    ConsultasIdentificacao c(conexao(), dialeto());
    using S = ResultadoSisbov::Situacao;
    // 14 characters, code at 8-13.
    ResultadoSisbov r = c.buscaSisbov(QStringLiteral("432100"), hoje, 1, 1.0);
    EXPECT_EQ(r.situacao, S::Achado);
    EXPECT_EQ(r.numeroDia, QStringLiteral("10535004321001"));
    // 16 characters, code at 10-15.
    r = c.buscaSisbov(QStringLiteral("765432"), hoje, 1, 1.0);
    EXPECT_EQ(r.numeroDia, QStringLiteral("0105350087654321"));
    // 15 characters: only the company's orders of the slaughter date, through characters 10 to 15.
    r = c.buscaSisbov(QStringLiteral("345678"), hoje, 1, 1.0);
    EXPECT_EQ(r.situacao, S::Achado);
    EXPECT_EQ(r.numeroDia, QStringLiteral("105350012345678"));
    EXPECT_EQ(c.buscaSisbov(QStringLiteral("345678"), hoje, 2, 1.0).situacao, S::NaoAchado);
    EXPECT_EQ(c.buscaSisbov(QStringLiteral("345678"), hoje.addDays(1), 1, 1.0).situacao, S::NaoAchado);

    // A registered document is no longer offered.
    registra(1, 1, 1, QStringLiteral("id_dia"), QStringLiteral("1003"));
    EXPECT_EQ(c.buscaSisbov(QStringLiteral("432100"), hoje, 1, 1.0).situacao, S::NaoAchado);

    // Two unregistered documents on the newest date: ambiguous; an older one does not count.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) VALUES "
        "(3, 1, CURRENT_DATE - 10);"
        "INSERT INTO korim_pec.recebimento_gado VALUES (3, 3, 1, NULL, NULL);"
        "INSERT INTO korim_pec.gta (id_gta, numero_gta, id_recebimento_gado) VALUES (3, 'VELHA', 3);"
        "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta) VALUES (3001, '99999991111110', 3), (3002, "
        "'0999999991111110', 3);"));
    r = c.buscaSisbov(QStringLiteral("111111"), hoje, 1, 1.0);
    EXPECT_EQ(r.situacao, S::Ambiguo) << "two documents of the same older date";
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta) VALUES (1005, '77777771111119', 1)"));
    r = c.buscaSisbov(QStringLiteral("111111"), hoje, 1, 1.0);
    EXPECT_EQ(r.situacao, S::Achado) << "the newest date has one";
    EXPECT_EQ(r.numeroDia, QStringLiteral("77777771111119"));
    // Document 1005 (14 characters) and document 1007 (16 characters) now both carry 111111 under
    // transit document 1. The newest date has more than one match, and the result is ambiguous
    // again.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta) VALUES (1006, '7777777111111', 1), "
        "(1007, '6666666661111112', 1)"));
    EXPECT_EQ(c.buscaSisbov(QStringLiteral("111111"), hoje, 1, 1.0).situacao, S::Ambiguo);

    // Several documents of the date with the same code at 10-15: the lot's pens narrow it down.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta) VALUES (2002, '205350012345678', 2)"));
    // Putting order 2 under company 1 makes both 15-character numbers candidates for the same
    // company and date. The code 345678 then fits 105350012345678 and 205350012345678, and only
    // the lot passed as the last argument separates them.
    banco.admin(QStringLiteral(
        "UPDATE korim_pec.ordem_compra_gado SET codigo_empresa = 1 WHERE id_ordem_compra_gado = 2"));
    r = c.buscaSisbov(QStringLiteral("345678"), hoje, 1, 2.0);
    EXPECT_EQ(r.numeroDia, QStringLiteral("205350012345678"));
    r = c.buscaSisbov(QStringLiteral("345678"), hoje, 1, 1.0);
    EXPECT_EQ(r.numeroDia, QStringLiteral("105350012345678"));
}

// Each kind of reading has its own scope for being "already used": a document counts for the date
// in any lot, an ear tag for the lot on the date, a badge for the date, and an RFID tag for the
// lot. The four rows cover these scopes and the texts that stand for a missing tag.
TEST_F(BancoEstacao, LeiturasJaUsadas) {
    ConsultasIdentificacao c(conexao(), dialeto());
    registra(1, 1, 1, QStringLiteral("id_dia, numero_brinco, cracha, tag_rfid"),
             QStringLiteral("1001, '105350012345678', '0001', '982000000000001'"));
    registra(2, 1, 2, QStringLiteral("numero_brinco"), QStringLiteral("'SB'"));
    registra(3, 1, 3, QStringLiteral("numero_brinco"), QStringLiteral("'123'"));
    registra(4, 2, 4, QStringLiteral("numero_brinco"), QStringLiteral("'SEM-BRINCO'"), 2);

    // The same document on the date, in any lot.
    EXPECT_TRUE(c.documentoJaRegistrado(1001.0, hoje, 2.0));
    EXPECT_FALSE(c.documentoJaRegistrado(1002.0, hoje, 1.0));
    EXPECT_FALSE(c.documentoJaRegistrado(1001.0, hoje.addDays(-1), 1.0));
    // The same ear tag in the lot on the date, except the destination's no-tag texts.
    EXPECT_TRUE(c.brincoJaRegistrado(QStringLiteral("123"), hoje, 1.0));
    EXPECT_FALSE(c.brincoJaRegistrado(QStringLiteral("123"), hoje, 2.0));
    // Both texts are stored in the lot asked about, in rows 2 and 4, and are still not reported.
    // Many animals can lack a tag, so treating these texts as a used tag would block the second
    // such animal of a lot.
    EXPECT_FALSE(c.brincoJaRegistrado(QStringLiteral("SB"), hoje, 1.0));
    EXPECT_FALSE(c.brincoJaRegistrado(QStringLiteral("SEM-BRINCO"), hoje, 2.0));
    // Badge per date, RFID tag per lot.
    EXPECT_TRUE(c.crachaJaLido(QStringLiteral("0001"), hoje));
    EXPECT_FALSE(c.crachaJaLido(QStringLiteral("0001"), hoje.addDays(1)));
    EXPECT_TRUE(c.tagRFIDJaLida(1.0, QStringLiteral("982000000000001")));
    EXPECT_FALSE(c.tagRFIDJaLida(2.0, QStringLiteral("982000000000001")));

    // Pen registration of the animal, newest first, by number or characters 10 to 15.
    EXPECT_FALSE(c.verificaDiaCurral(1.0, QStringLiteral("105350012345678")).has_value());
    // Two pen rows for the same number with different sex, bracket and breed, so the fields
    // checked below show which one was taken. Row 2 wins, giving F, bracket 3 and ANGUS.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo, "
        "id_idade, "
        "codigo_idade, idade_meses, id_raca) VALUES (1, 1, '105350012345678', 'M', 2, '2', 20, 1), "
        "(2, 1, '105350012345678', 'F', 3, '3', 26, 2)"));
    const auto curral = c.verificaDiaCurral(1.0, QStringLiteral("345678"));
    // ASSERT stops the test here when nothing was found, because the next lines read through
    // curral and an empty optional must not be dereferenced.
    ASSERT_TRUE(curral.has_value());
    EXPECT_EQ(curral->sexo.toString(), QStringLiteral("F"));
    EXPECT_EQ(curral->codigoIdade.toString(), QStringLiteral("3"));
    EXPECT_EQ(comoInteiro(curral->idIdade), 3);
    EXPECT_EQ(curral->descricaoRaca.toString(), QStringLiteral("ANGUS"));
    EXPECT_FALSE(c.verificaDiaCurral(2.0, QStringLiteral("345678")).has_value());
}

// Recorded reasons count only when their transit document or document is flagged as disqualified,
// when the reason disqualifies for the destination, and, for a transit document, when the lot
// reaches it. The steps switch these conditions one at a time.
TEST_F(BancoEstacao, AnomaliasAntesDoAbate) {
    ConsultasIdentificacao c(conexao(), dialeto());
    banco.admin(QStringLiteral("INSERT INTO korim_pec.historico_anomalia_gta (id_historico_anomalia_gta, "
                               "id_gta, motivo_desclassificacao, resultado_classificacao) "
                               "VALUES (1, 1, 'VACINA', 'NE'), (2, 1, 'CONTUSAO', 'NE');"
                               "INSERT INTO korim_pec.historico_anomalia_dia (id_historico_anomalia_dia, "
                               "id_dia, motivo_desclassificacao, resultado_classificacao) "
                               "VALUES (1, 1001, 'S#D.I.A.', 'NE');"));
    // Neither the transit document nor the document is flagged: nothing.
    EXPECT_TRUE(c.desclassificacoes(1001.0, QStringLiteral("UE"), 1.0).itens.empty());

    banco.admin(QStringLiteral("UPDATE korim_pec.gta SET desclassificado = 1; UPDATE korim_pec.dia SET "
                               "desclassificado = 1 WHERE id_dia = 1001"));
    DesclassificacaoPreAbate d = c.desclassificacoes(1001.0, QStringLiteral("UE"), 1.0);
    // Three reasons are recorded: VACINA and CONTUSAO for the transit document and S#D.I.A. for
    // the document. Both flags are now set, so the destination alone removes one of them.
    ASSERT_EQ(d.itens.size(), 2u) << "CONTUSAO does not disqualify for UE";
    QStringList motivos;
    for (const auto& i : d.itens) {
        motivos << i.siglaMotivo;
        EXPECT_EQ(i.resultadoClassificacao, QStringLiteral("NE"));
    }
    // Sorted so that the check does not depend on the order in which the reasons come back.
    motivos.sort();
    EXPECT_EQ(motivos, (QStringList{QStringLiteral("S#D.I.A."), QStringLiteral("VACINA")}));
    EXPECT_TRUE(d.descricao.contains(QStringLiteral("Vacinação vencida")));
    EXPECT_TRUE(d.descricao.contains(QStringLiteral(",")));
    // Another lot does not reach this transit document; another destination lists other reasons.
    EXPECT_EQ(c.desclassificacoes(1001.0, QStringLiteral("UE"), 2.0).itens.size(), 1u);
    EXPECT_TRUE(c.desclassificacoes(1001.0, QStringLiteral("LISTA"), 1.0).itens.empty());

    // Long descriptions are cut at 100 characters.
    banco.admin(QStringLiteral("UPDATE korim_pec.motivo_desclassificacao SET descricao = repeat('x', 90) "
                               "WHERE sigla IN ('VACINA', 'S#D.I.A.')"));
    EXPECT_EQ(c.desclassificacoes(1001.0, QStringLiteral("UE"), 1.0).descricao.size(), 100);
}

// Covers the destination's reason lookup, the validations built on it, the texts for untraceable
// animals, the totals of a transit document and the count of slaughtered animals by sex.
TEST_F(BancoEstacao, DestinoSiglasGtaEAbatidos) {
    ConsultasElegibilidade c(conexao(), dialeto());
    // Destination lookup: listed and disqualifying, listed with 0, inactive reason, no row.
    EXPECT_TRUE(c.desclassifica(QStringLiteral("B#D.I.A."), QStringLiteral("UE")));
    EXPECT_TRUE(c.desclassifica(QStringLiteral("S#RECEB"), QStringLiteral("UE")))
        << "a null ATIVO counts as active";
    EXPECT_FALSE(c.desclassifica(QStringLiteral("R#D.I.A."), QStringLiteral("UE")));
    // motivoDestino tells apart what desclassifica reduces to false: a reason listed with 0 gives
    // a valid 0, while an inactive reason or a destination without a row gives an invalid
    // QVariant.
    EXPECT_TRUE(igual(c.motivoDestino(QStringLiteral("R#D.I.A."), QStringLiteral("UE")), 0));
    EXPECT_FALSE(c.motivoDestino(QStringLiteral("INATIVO"), QStringLiteral("UE")).isValid());
    EXPECT_FALSE(c.motivoDestino(QStringLiteral("B#D.I.A."), QStringLiteral("LISTA")).isValid());
    EXPECT_TRUE(igual(c.motivoDestino(QStringLiteral("CONTUSAO"), QStringLiteral("UE")), 0))
        << "only type P destinations";

    // The validations of lot 1 through the real lookup.
    TRegistroAbate r;
    semeiaMotivosFixos(r.anomalias);
    r.destino.siglaDestinoAbate = QStringLiteral("UE");
    r.destino.motivoDesclassCronologia = QStringLiteral("CRONO30");
    // The lambda fixes the destination to UE and leaves the reason code as its only argument, so
    // the validations are decided by the same table lookup checked above. The fixed reasons are
    // seeded into r.anomalias before this call.
    AplicaValidacoes(r.anomalias, 1.0, r.destino,
                     [&](const QString& s) { return c.desclassifica(s, r.destino.siglaDestinoAbate); });
    EXPECT_TRUE(r.anomalias.DIA.validar && r.anomalias.sexo.validar && r.anomalias.idade.validar &&
                r.anomalias.cronologia.validar && r.anomalias.sexoRecebimento.validar);
    EXPECT_FALSE(r.anomalias.raca.validar);
    EXPECT_EQ(r.anomalias.formaClassificacao, QStringLiteral("DIA"));

    TSiglaRastreabilidade s;
    c.carregaSiglas(2.0, s);
    EXPECT_EQ(s.SB, QStringLiteral("SEM-BRINCO"));
    EXPECT_EQ(s.NR, QStringLiteral("NR"));
    // A recognisable old value shows whether the load writes the field at all. The null id further
    // down then puts the default texts back, replacing both this value and SEM-BRINCO.
    s.NR = QStringLiteral("antigo");
    c.carregaSiglas(2.0, s);
    EXPECT_EQ(s.NR, QStringLiteral("antigo")) << "a text without a row keeps its value";
    c.carregaSiglas(QVariant(), s);
    EXPECT_EQ(s.NR, QStringLiteral("NR"));
    EXPECT_EQ(s.SB, QStringLiteral("SB"));
    EXPECT_EQ(s.SB_EX, QStringLiteral("SB-EX"));

    TGta g = c.carregaGta(1.0);
    EXPECT_EQ(g.qtdMacho, 10);
    EXPECT_EQ(g.qtdFemea, 10);
    EXPECT_EQ(comoInteiro(g.faixa2_f), 10);
    EXPECT_EQ(comoInteiro(g.faixa1_m), 0);
    EXPECT_EQ(g.qtdDIAGTA, 3.0);
    // An id without a row gives zero totals instead of an error or the figures of the transit
    // document loaded before.
    g = c.carregaGta(99.0);
    EXPECT_EQ(g.qtdMacho, 0);
    EXPECT_EQ(g.qtdDIAGTA, 0.0);

    registra(1, 1, 1, QStringLiteral("sexo"), QStringLiteral("'F'"));
    registra(2, 1, 2, QStringLiteral("sexo"), QStringLiteral("'F'"));
    registra(3, 1, 3, QStringLiteral("sexo"), QStringLiteral("'M'"));
    // A registration without sex counts as neither male nor female: four rows in the lot give 1
    // male and 2 females.
    registra(4, 1, 4);
    const ContagemSexo abatidos = c.faixaAnimaisAbatidos(1.0);
    EXPECT_EQ(abatidos.machos, 1);
    EXPECT_EQ(abatidos.femeas, 2);
    EXPECT_EQ(c.faixaAnimaisAbatidos(2.0).femeas, 0);
}

// Follows one record through insert and history: committed, rolled back, stored again and finally
// refused as a duplicate. r is changed between the steps, so each insert inherits the fields not
// set again.
TEST_F(BancoEstacao, InsereRegistroEHistoricoNumaTransacao) {
    RegistroAbateBanco banco_(conexao(), dialeto());
    TParametros p;
    p.defaultCompany = 1;
    p.metodoIdentificaAnimalAbate = MetodoIdentificacao::etiqueta;
    p.pontoLeituraCracha = PontoLeituraCracha::aqui;

    TRegistroAbate r;
    r.idRegistroAbate = ProximoSequencial(*db, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE"));
    r.idLoteAbate = 1.0;
    r.numeroBrinco = QStringLiteral("105350012345678");
    // This text must not reach the table while animals are identified by ear tag. The row stores
    // 0007 instead, the sequence 7 padded to four digits.
    r.numeroCracha = QStringLiteral("ignorado");
    r.sequenciaAbate = 0.0;
    r.DIA.idDIA = 1001.0;
    r.sexo.value = QString(); // not informed: stored as null
    r.idade.idFaixa = QVariant::fromValue<qint32>(2);
    r.idade.meses = QVariant::fromValue<qint16>(20);
    r.raca.idRaca = 1.0;
    r.resultadoClassificacao = QStringLiteral("NE");
    r.idLinhaAbate = 2.0;
    r.especie.idEspecieGado = 1.0;
    r.id_recebimento_gado = 1.0;
    r.tagRFID = QStringLiteral("982000000000007");
    r.Tipificacao.idTipificacao = QVariant();
    int recalculos = 0;
    {
        Transacao t(conexao());
        // The callback sets the sequence during the insert. The stored row has sequence 7 and
        // badge 0007, not the initial 0, so both values are taken after the callback has run.
        banco_.insereRegistro(r, p, hoje, 1, [&] {
            ++recalculos;
            r.sequenciaAbate = 7.0;
        });
        // Four lines go in and three are stored. An empty control point becomes CAL, which makes
        // the third line repeat the reason and point of the first; it is dropped and the first
        // result, NE, stays. Sent to the database, it would break the unique key and fail the
        // transaction. The empty result of the fourth line is stored as null.
        banco_.gravaHistorico(r.idRegistroAbate,
                              {{QStringLiteral("NE"), QStringLiteral("B#D.I.A."), QStringLiteral("CAL")},
                               {QStringLiteral("NE"), QStringLiteral("VACINA"), QStringLiteral("CUR")},
                               {QStringLiteral("EX"), QStringLiteral("B#D.I.A."), QString()},
                               {QVariant(QString()), QStringLiteral("CRONO30"), QString()}});
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM korim_pec.registro_abate")), 0)
            << "not committed yet";
        t.confirmar();
    }
    EXPECT_EQ(recalculos, 1);
    const QString linha =
        banco
            .adminValor(QStringLiteral("SELECT concat_ws('|', data_abate = CURRENT_DATE, codigo_empresa, "
                                       "cracha, numero_brinco, id_dia, id_lote_abate, "
                                       "sequencia_abate, coalesce(sexo, '<nulo>'), id_idade, idade_meses, "
                                       "id_raca, resultado_classificacao, manual, "
                                       "id_linha_abate, id_especie, id_recebimento_gado, tag_rfid, "
                                       "coalesce(id_tipificacao::text, '<nulo>')) "
                                       "FROM korim_pec.registro_abate"))
            .toString();
    EXPECT_EQ(
        linha,
        QStringLiteral("t|1|0007|105350012345678|1001|1|7|<nulo>|2|20|1|NE|1|2|1|1|982000000000007|<nulo>"));
    EXPECT_EQ(banco
                  .adminValor(
                      QStringLiteral("SELECT string_agg(concat_ws('/', coalesce(resultado_classificacao, "
                                     "'<nulo>'), motivo_desclassificacao, ponto_controle), "
                                     "' ' ORDER BY id_historico_anomalia) FROM korim_pec.historico_anomalia"))
                  .toString(),
              QStringLiteral("NE/B#D.I.A./CAL NE/VACINA/CUR <nulo>/CRONO30/CAL"));

    // The badge read is stored when the animal is identified by a badge; a failed transaction leaves nothing.
    p.metodoIdentificaAnimalAbate = MetodoIdentificacao::cracha;
    r.idRegistroAbate = ProximoSequencial(*db, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE"));
    r.DIA.idDIA = 1002.0;
    r.numeroCracha = QStringLiteral("C-77");
    r.sequenciaAbate = 8.0;
    {
        // The guard leaves its block without confirmar(), so the registration and its history line
        // are both undone. The callback is not called for this insert, and recalculos stays at 1.
        Transacao t(conexao());
        banco_.insereRegistro(r, p, hoje, 0, [&] { ++recalculos; });
        banco_.gravaHistorico(
            r.idRegistroAbate,
            LinhaHistoricoAnomalia{QStringLiteral("NE"), QStringLiteral("SB"), QStringLiteral("CAL")});
        EXPECT_EQ(recalculos, 1);
        // Rolled back when the guard goes.
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM korim_pec.registro_abate")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM korim_pec.historico_anomalia")), 3);
    // Reuses the id of the rolled-back insert, which works only because that row is gone. The
    // empty callback is accepted here, as this combination of arguments does not use it.
    banco_.insereRegistro(r, p, hoje, 0, {});
    EXPECT_EQ(
        banco.adminValor(QStringLiteral("SELECT cracha FROM korim_pec.registro_abate WHERE id_dia = 1002"))
            .toString(),
        QStringLiteral("C-77"));

    // The same document twice on the date is refused by the database as well.
    r.idRegistroAbate = ProximoSequencial(*db, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE"));
    // A new id and a new sequence leave document 1002 on the same date as the only conflict, so
    // the ErroBanco comes from that rule.
    r.sequenciaAbate = 9.0;
    EXPECT_THROW(banco_.insereRegistro(r, p, hoje, 0, {}), ErroBanco);
}

TEST_F(BancoEstacao, VerificacoesDoConfirma) {
    RegistroAbateBanco b(conexao(), dialeto());
    EXPECT_TRUE(b.idadeCadastrada(QStringLiteral("2")));
    // The code is compared as exact text: "02" does not match "2", although both are the same
    // number.
    EXPECT_FALSE(b.idadeCadastrada(QStringLiteral("02")));
    EXPECT_FALSE(b.idadeCadastrada(QStringLiteral("2-")));

    // Three outcomes to keep apart: no such row gives no value, row 2 gives F, and row 3 exists
    // but has an empty sex. A caller that checks only has_value() would take the last one for a
    // known sex.
    EXPECT_FALSE(b.sexoDoGenero(99.0).has_value());
    EXPECT_EQ(comoTexto(*b.sexoDoGenero(2.0)), QStringLiteral("F"));
    EXPECT_TRUE(comoTexto(*b.sexoDoGenero(3.0)).isEmpty());

    EXPECT_FALSE(b.sequenciaDoDocumentoRegistrado(hoje, 1001.0).has_value());
    registra(1, 1, 7, QStringLiteral("id_dia"), QStringLiteral("1001"));
    // The sequence comes back as text padded to three digits, so 7 becomes 007, while the badge
    // stored from a sequence has four.
    EXPECT_EQ(b.sequenciaDoDocumentoRegistrado(hoje, 1001.0).value_or(QString()), QStringLiteral("007"));
    EXPECT_FALSE(b.sequenciaDoDocumentoRegistrado(hoje.addDays(1), 1001.0).has_value());

    // The weighing classification table belongs to the integration schema; a minimal one stands in
    // while that schema is not in the template.
    if (banco.adminValor(QStringLiteral("SELECT to_regclass('korim_pec.classificacao_pesagem') IS NULL"))
            .toBool())
        banco.admin(QStringLiteral("CREATE TABLE korim_pec.classificacao_pesagem (codigo_empresa numeric(5), "
                                   "id_especie_gado numeric(10));"
                                   "GRANT SELECT ON korim_pec.classificacao_pesagem TO korim_user"));
    // Removes any matching row first, so the negative answer holds whether the table was just
    // created or already had data.
    banco.admin(QStringLiteral(
        "DELETE FROM korim_pec.classificacao_pesagem WHERE codigo_empresa = 1 AND id_especie_gado = 2"));
    EXPECT_FALSE(b.existeClassificacaoPesagem(QVariant::fromValue<qint32>(1), 2.0));
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.classificacao_pesagem (codigo_empresa, id_especie_gado) VALUES (1, 2)"));
    EXPECT_TRUE(b.existeClassificacaoPesagem(QVariant::fromValue<qint32>(1), 2.0));
}
