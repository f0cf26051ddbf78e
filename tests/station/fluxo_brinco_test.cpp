// Ear tags read into the station's flow, without a window: the document found by the whole tag or a
// short code, tags already read, the lot's documents, anomalies before slaughter, pen data over the
// document, the sex against the transit document and the message's colour when the read has ended.
#include "module/erro.h"
#include "module/nulavel.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/fluxo_banco.h"
#include "tests/support/variavel_ambiente.h"

#include <gtest/gtest.h>

namespace korim::teste {
namespace {

const QString kEstacao = QStringLiteral("ESTACAO-ID");

// The core scenario's day (lot 1 of company 1, destination "UE", documents 1001 to 1003) with the
// lot taken from the schedule when the station is shown: the station waits for the ear tag.
class FluxoBrinco : public FluxoBanco {
protected:
    void SetUp() override {
        FluxoBanco::SetUp();
        criaCenarioAbate(banco);
    }

    // Company 1's parameters (the scenario has the row) and the station shown on lot 1.
    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(
            QStringLiteral(
                "UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1%1 WHERE codigo_empresa = 1")
                .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        mostra();
        ASSERT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
        ASSERT_TRUE(igual(fluxo->RegistroAbate.idLoteAbate, QVariant(1)));
        // The operator goes to the ear tag (F2).
        fluxo->executaEstado(atalho::brinco);
        ASSERT_EQ(vista.habilitados, QList<CampoEstacao>{CampoEstacao::brinco});
    }

    // A reader-1 read.
    void le(const QString& texto) { fluxo->TrataLeitura(texto); }

    void registra(int id, int lote, int empresa, const QString& colunas = QString(),
                  const QString& valores = QString()) {
        registraHoje(banco, id, lote, empresa, colunas, valores);
    }

    QString brinco() const { return vista.textos.value(CampoEstacao::brinco); }
    QVariant idDia() const { return fluxo->RegistroAbate.DIA.idDIA; }
    bool leuBrinco() const { return fluxo->operacaoTela.leuBrinco; }

    // The station's name for the whole test, the previous value back after TearDown.
    teste::VariavelAmbiente cliente{"ClientName", kEstacao.toUtf8()};
};

} // namespace

TEST_F(FluxoBrinco, CodigoCurtoPegaADataDeAbateMaisNova) {
    // The code 765432 sits at characters 10 to 15 of document 1002 (today) and of 3001, whose
    // order slaughtered ten days ago.
    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) VALUES "
        "(3, 1, CURRENT_DATE - 10);"
        "INSERT INTO korim_pec.recebimento_gado VALUES (3, 3, 1, LOCALTIMESTAMP(0), NULL);"
        "INSERT INTO korim_pec.gta (id_gta, numero_gta, id_recebimento_gado) VALUES (3, '333333', 3);"
        "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, sexo) VALUES (3001, '0105350017654329', 3, "
        "'M');"));
    abreNoLote();

    le(QStringLiteral("765432"));
    EXPECT_EQ(brinco(), QStringLiteral("105350087654321"));
    EXPECT_TRUE(igual(idDia(), QVariant(1002)));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Brinco OK"));
    EXPECT_TRUE(vista.avisos.isEmpty());

    // A second unregistered document of today with the same code: the operator is told to read the
    // whole tag and the read ends there, changing nothing (the window's handler lets the abort go).
    banco.admin(QStringLiteral("INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, sexo) VALUES (1004, "
                               "'0205350027654321', 1, 'F')"));
    EXPECT_THROW(le(QStringLiteral("765432")), AbortoSilencioso);
    ASSERT_EQ(vista.avisos.size(), 1);
    EXPECT_EQ(vista.avisos[0].texto,
              QStringLiteral("Operação não permitida! \rIdentificado mais de um brinco com o número "
                             "informado.\rInforme o brinco inteiro."));
    EXPECT_EQ(vista.avisos[0].tamanhoFonte, 15);
    EXPECT_FALSE(vista.avisos[0].somErro);
    EXPECT_EQ(brinco(), QStringLiteral("105350087654321"));
    EXPECT_TRUE(igual(idDia(), QVariant(1002)));
    EXPECT_TRUE(leuBrinco());
    EXPECT_EQ(estado(), atalho::brinco);

    // Once one of them is registered, the code points at the other one again.
    registra(900, 1, 1, QStringLiteral("id_dia"), QStringLiteral("1002"));
    le(QStringLiteral("765432"));
    EXPECT_EQ(brinco(), QStringLiteral("205350027654321"));
    EXPECT_TRUE(igual(idDia(), QVariant(1004)));
    EXPECT_EQ(vista.avisos.size(), 1);
}

TEST_F(FluxoBrinco, BrincoJaLido) {
    // Document 1001 registered today in company 2's lot; tag 777 (no document) in lot 1 and tag 778
    // in lot 2; the no-tag text "SB" in lot 1.
    registra(901, 2, 2, QStringLiteral("id_dia, numero_brinco"), QStringLiteral("1001, '105350012345678'"));
    registra(902, 1, 1, QStringLiteral("numero_brinco"), QStringLiteral("'777'"));
    registra(903, 2, 2, QStringLiteral("numero_brinco"), QStringLiteral("'778'"));
    registra(904, 1, 1, QStringLiteral("numero_brinco"), QStringLiteral("'SB'"));
    abreNoLote();

    struct Caso {
        QString leitura;
        bool aceito;
        QString mensagem;
    };
    const Caso casos[] = {
        {QStringLiteral("105350012345678"), false, QStringLiteral("Brinco já foi lido")},
        {QStringLiteral("0105350087654321"), true, QStringLiteral("Brinco OK")},
        {QStringLiteral("777"), false, QStringLiteral("Brinco já foi lido")},
        {QStringLiteral("778"), true, QStringLiteral("D.I.A. Não Localizado!")},
        {QStringLiteral("SB"), true, QStringLiteral("Animal Sem Brinco!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leitura.toStdString());
        le(c.leitura);
        EXPECT_EQ(leuBrinco(), c.aceito);
        EXPECT_EQ(vista.mensagem, c.mensagem);
        EXPECT_EQ(vista.confirmaHabilitada, c.aceito);
    }
}

TEST_F(FluxoBrinco, DocumentosDoLotePeloParametroDaEmpresa) {
    abreNoLote();
    struct Caso {
        int cadastrarGtaLote;
        QString loteDaGta;
        bool achado;
    };
    // 0: transit documents of the receptions penned for the lot; 1: those assigned to the lot.
    const Caso casos[] = {{0, QStringLiteral("NULL"), true},
                          {1, QStringLiteral("NULL"), false},
                          {1, QStringLiteral("1"), true},
                          {0, QStringLiteral("2"), true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cadastrarGtaLote);
        banco.admin(
            QStringLiteral(
                "UPDATE korim_pec.parametros SET cadastrar_gta_lote_abate = %1 WHERE codigo_empresa = 1;"
                "UPDATE korim_pec.gta SET id_lote_abate = %2 WHERE id_gta = 1")
                .arg(c.cadastrarGtaLote)
                .arg(c.loteDaGta));
        le(QStringLiteral("105350012345678"));
        EXPECT_EQ(!ehNulo(idDia()), c.achado);
        EXPECT_EQ(vista.mensagem,
                  c.achado ? QStringLiteral("Brinco OK") : QStringLiteral("D.I.A. Não Localizado!"));
    }
}

TEST_F(FluxoBrinco, AnomaliasAntesDoAbate) {
    abreNoLote();
    // Recorded after the lot was taken (so the lot keeps its destination "UE"): document 1002 has
    // a vaccination anomaly, its transit document a bruise the destination does not count.
    banco.admin(QStringLiteral("UPDATE korim_pec.dia SET desclassificado = 1 WHERE id_dia = 1002;"
                               "UPDATE korim_pec.gta SET desclassificado = 1 WHERE id_gta = 1;"
                               "INSERT INTO korim_pec.historico_anomalia_dia (id_historico_anomalia_dia, "
                               "id_dia, motivo_desclassificacao, "
                               "resultado_classificacao) VALUES (1, 1002, 'VACINA', 'NE');"
                               "INSERT INTO korim_pec.historico_anomalia_gta (id_historico_anomalia_gta, "
                               "id_gta, motivo_desclassificacao, "
                               "resultado_classificacao) VALUES (1, 1, 'CONTUSAO', 'NE');"));

    le(QStringLiteral("0105350087654321"));
    const TAnomalia& a = fluxo->RegistroAbate.anomalias;
    EXPECT_TRUE(leuBrinco());
    EXPECT_EQ(vista.mensagem, QStringLiteral("Vacinação vencida"));
    EXPECT_TRUE(a.desclassificadoPreAbate);
    ASSERT_EQ(a.preAbate.size(), 1u);
    EXPECT_EQ(a.preAbate[0].siglaMotivo, QStringLiteral("VACINA"));
    EXPECT_EQ(a.preAbate[0].resultadoClassificacao, QStringLiteral("NE"));

    // The next animal's clean document leaves nothing of it behind.
    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Brinco OK"));
    EXPECT_FALSE(a.desclassificadoPreAbate);
    EXPECT_TRUE(a.preAbate.empty());
}

TEST_F(FluxoBrinco, DadosDoCurralPrevalecem) {
    banco.admin(QStringLiteral("INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, "
                               "numero_dia, sexo, id_idade, codigo_idade, "
                               "idade_meses, id_raca) VALUES (1, 1, '105350012345678', 'F', 3, '3', 30, 2),"
                               " (2, 1, '10535004321001', NULL, NULL, NULL, NULL, NULL)"));
    abreNoLote();

    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("F"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::idade), QStringLiteral("3"));
    EXPECT_TRUE(igual(vista.escolhas.value(CampoEstacao::raca).chave, QVariant(2)));
    // The document's values stay the document's.
    EXPECT_TRUE(igual(fluxo->RegistroAbate.DIA.sexo.value, QVariant(QStringLiteral("M"))));

    // A pen row that says nothing changes nothing.
    le(QStringLiteral("10535004321001"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("M"));
    EXPECT_EQ(vista.textos.value(CampoEstacao::idade), QStringLiteral("4"));
}

// The sex is weighed against the transit document for every accepted ear tag, with or without a pen
// row: the 11th male of a document that declares 10 is not eligible either way.
TEST_F(FluxoBrinco, SexoPeloDocumentoDeTransitoComOuSemCurral) {
    banco.admin(QStringLiteral("UPDATE korim_pec.destino_abate_motivo SET desclassifica = 0 "
                               "WHERE motivo_desclassificacao = 'B#D.I.A.'"));
    for (int id = 901; id <= 910; ++id)
        registra(id, 1, 1, QStringLiteral("sexo"), QStringLiteral("'M'"));
    abreNoLote(QStringLiteral("modo_desclassificacao_rastreab = 2"));
    const TAnomalia& a = fluxo->RegistroAbate.anomalias;
    ASSERT_EQ(a.formaClassificacao, QStringLiteral("GTA"));

    le(QStringLiteral("105350012345678"));
    ASSERT_TRUE(leuBrinco());
    EXPECT_TRUE(a.sexo.desclassificado) << "no pen row";
    EXPECT_EQ(fluxo->ClassificaRegistro(), QStringLiteral("NE"));

    banco.admin(QStringLiteral(
        "INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo) "
        "VALUES (1, 1, '105350012345678', 'M')"));
    le(QStringLiteral("105350012345678"));
    ASSERT_TRUE(leuBrinco());
    EXPECT_TRUE(a.sexo.desclassificado) << "a pen row that agrees";
    EXPECT_EQ(fluxo->ClassificaRegistro(), QStringLiteral("NE"));
}

// Classified by the document's own form, an animal gets the same anomalies and classification
// whether or not it has a pen row that changes nothing; in manual mode only the operator flips the
// sex anomaly, never the evaluation that follows the read.
TEST_F(FluxoBrinco, MesmaClassificacaoComOuSemCurral) {
    const struct {
        QString modo;
        QString brinco;
        QString sexoCurral;
        bool sexoDesclassificado;
        QString classificacao;
    } casos[] = {
        // manual: the document found keeps the cleared anomaly, the one not found keeps its mark
        {QStringLiteral("1"), QStringLiteral("105350012345678"), QStringLiteral("'M'"), false,
         QStringLiteral("EX")},
        {QStringLiteral("1"), QStringLiteral("999888777"), QStringLiteral("NULL"), true,
         QStringLiteral("NE")},
        // automatic: the sex is weighed against the document's (none when it was not found)
        {QStringLiteral("2"), QStringLiteral("105350012345678"), QStringLiteral("'M'"), false,
         QStringLiteral("EX")},
        {QStringLiteral("2"), QStringLiteral("999888777"), QStringLiteral("NULL"), false,
         QStringLiteral("NE")},
    };
    bool aberto = false;
    for (const auto& c : casos) {
        SCOPED_TRACE((c.modo + QStringLiteral(" ") + c.brinco).toStdString());
        banco.admin(QStringLiteral("DELETE FROM korim_pec.registro_curral"));
        if (!aberto || fluxo->Parametros.modoDesclassificacaoRastreab !=
                           (c.modo == QStringLiteral("1") ? ModoDesclassificacao::operador
                                                          : ModoDesclassificacao::calculado)) {
            abreNoLote(QStringLiteral("modo_desclassificacao_rastreab = ") + c.modo);
            aberto = true;
        }
        const TAnomalia& a = fluxo->RegistroAbate.anomalias;
        ASSERT_EQ(a.formaClassificacao, QStringLiteral("DIA"));
        for (const bool comCurral : {false, true}) {
            SCOPED_TRACE(comCurral ? "with a pen row" : "without a pen row");
            if (comCurral)
                banco.admin(QStringLiteral("INSERT INTO korim_pec.registro_curral (id_registro_curral, "
                                           "id_lote_abate, numero_dia, sexo) VALUES (1, 1, '%1', %2)")
                                .arg(c.brinco, c.sexoCurral));
            fluxo->executaEstado(atalho::brinco);
            le(c.brinco);
            ASSERT_TRUE(leuBrinco());
            EXPECT_EQ(a.sexo.desclassificado, c.sexoDesclassificado);
            EXPECT_EQ(fluxo->ClassificaRegistro(), c.classificacao);
        }
    }
}

// A plain read in a state that takes none is not taken, and the operator is told so in red; the
// hint then says what to do instead of asking for the current animal's data as if the read were it.
TEST_F(FluxoBrinco, LeituraIgnoradaNuncaEmSilencio) {
    abreNoLote();
    le(QStringLiteral("105350012345678"));
    ASSERT_TRUE(leuBrinco());
    fluxo->executaEstado(atalho::sexo); // the operator completes the animal
    ASSERT_TRUE(vista.confirmaHabilitada);

    le(QStringLiteral("10535004321001"));
    EXPECT_TRUE(igual(idDia(), QVariant(1001))) << "the record is unchanged";
    EXPECT_EQ(brinco(), QStringLiteral("105350012345678"));
    EXPECT_EQ(
        vista.mensagem,
        QStringLiteral("Leitura ignorada: conclua o animal atual (F12) ou tecle F2 para um novo brinco"));
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    EXPECT_NE(vista.espera, QStringLiteral("Informe os dados do animal e CONFIRME com F12"));
    EXPECT_FALSE(vista.espera.isEmpty());

    // F2 and the same read: the new animal is taken.
    fluxo->executaEstado(atalho::brinco);
    le(QStringLiteral("10535004321001"));
    EXPECT_TRUE(igual(idDia(), QVariant(1003)));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Brinco OK"));

    // With nothing to confirm (the ear tag refused, F5 keeps its state), the read is refused too.
    registra(900, 1, 1, QStringLiteral("id_dia"), QStringLiteral("1002"));
    le(QStringLiteral("0105350087654321"));
    ASSERT_EQ(vista.mensagem, QStringLiteral("Brinco já foi lido"));
    fluxo->executaEstado(atalho::sexo);
    ASSERT_EQ(estado(), atalho::sexo);
    ASSERT_FALSE(vista.confirmaHabilitada);
    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Leitura ignorada: tecle F2 para ler um novo brinco"));
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    EXPECT_NE(vista.espera, QStringLiteral("Aguardando Leitura de Brinco ..."));
}

// When a read has ended, a refusal or an anomaly is still red and an acceptance white: the operator
// tells them apart at a glance.
TEST_F(FluxoBrinco, CoresDaMensagemDepoisDaLeitura) {
    registra(900, 1, 1, QStringLiteral("id_dia"), QStringLiteral("1002"));
    abreNoLote();
    const struct {
        QString leitura;
        QString mensagem;
        CorMensagem cor;
    } casos[] = {
        {QStringLiteral("0105350087654321"), QStringLiteral("Brinco já foi lido"), CorMensagem::vermelha},
        {QStringLiteral("105350012345678"), QStringLiteral("Brinco OK"), CorMensagem::branca},
        {QStringLiteral("999888777"), QStringLiteral("D.I.A. Não Localizado!"), CorMensagem::vermelha},
        {QStringLiteral("NR"), QStringLiteral("Animal Não Rastreado!"), CorMensagem::branca},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leitura.toStdString());
        fluxo->executaEstado(atalho::brinco);
        le(c.leitura);
        EXPECT_EQ(vista.mensagem, c.mensagem);
        EXPECT_EQ(vista.cor, c.cor);
    }
}

TEST_F(FluxoBrinco, RecusasAntesDoDocumento) {
    abreNoLote();
    TRegistroAbate& r = fluxo->RegistroAbate;

    le(QStringLiteral("BC?"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Informe o Número do BRINCO antes!"));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_FALSE(leuBrinco());

    // Refusals are red when given; the end of the read greys the screen and the line turns white.
    const QVariant abatidos = r.quantidadeCbAbatidaLote;
    r.quantidadeCbAbatidaLote = r.quantidadeCbLote;
    fluxo->ProcessaBrinco(QStringLiteral("105350012345678"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Lote Esgotado !"));
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Lote Esgotado !"));
    EXPECT_FALSE(leuBrinco());
    EXPECT_TRUE(ehNulo(idDia()));
    r.quantidadeCbAbatidaLote = abatidos;

    fluxo->operacaoTela.selecionouLoteAbate = false;
    le(QStringLiteral("BC105350012345678"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("Selecione o Lote para informar o Brinco!"));
    EXPECT_FALSE(leuBrinco());
    EXPECT_FALSE(vista.confirmaHabilitada);
}

} // namespace korim::teste
