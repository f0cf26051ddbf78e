// The station's flow on the real database with a recorded screen, without a window: the lot, the ear
// tag, coded reads, the checks of confirm and the registration.
#include "module/global_library.h"
#include "module/nulavel.h"
#include "station/fluxo_estacao.h"
#include "station/valores_parametro.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/fluxo_banco.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace korim::teste {
namespace {

const QString kBrinco1001 = QStringLiteral("105350012345678");

// The core scenario's day (lot 1 of company 1, destination "UE", documents 1001 to 1003) with the lot
// taken from the schedule, as the window's show leaves it.
class FluxoEstacaoBanco : public FluxoBanco {
protected:
    void SetUp() override {
        FluxoBanco::SetUp();
        criaCenarioAbate(banco);
    }

    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(
            QStringLiteral(
                "UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1%1 WHERE codigo_empresa = 1")
                .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        ASSERT_TRUE(fluxo->CarregaParametros());
        fluxo->executaEstado(atalho::inicio);
        fluxo->executaEstado(atalho::lote);
        ASSERT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
        ASSERT_TRUE(igual(fluxo->RegistroAbate.idLoteAbate, QVariant(1)));
    }
};

} // namespace

TEST_F(FluxoEstacaoBanco, LoteBrincoEConfirmacaoGravamORegistro) {
    abreNoLote();
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_EQ(vista.espera, QStringLiteral("Aguardando Leitura de Brinco ..."));
    EXPECT_EQ(vista.lote, QStringLiteral("1"));
    EXPECT_EQ(vista.sequencia, 1);

    fluxo->executaEstado(atalho::brinco);
    EXPECT_EQ(vista.habilitados, QList<CampoEstacao>{CampoEstacao::brinco});
    EXPECT_TRUE(vista.destacados.contains(CampoEstacao::brinco));

    fluxo->TrataLeitura(kBrinco1001);
    EXPECT_TRUE(fluxo->operacaoTela.leuBrinco);
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), kBrinco1001);
    EXPECT_TRUE(igual(fluxo->RegistroAbate.DIA.idDIA, QVariant(1001)));
    EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("M"));
    EXPECT_TRUE(vista.confirmaHabilitada);
    EXPECT_TRUE(vista.destacados.contains(CampoEstacao::confirma));
    EXPECT_EQ(vista.espera, QStringLiteral("Informe os dados do animal e CONFIRME com F12"));

    fluxo->TrataLeitura(QStringLiteral("900000"));
    EXPECT_EQ(vista.confirmacoes, 1);
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(
        banco
            .adminValor(QStringLiteral("SELECT numero_brinco || '|' || id_lote_abate || '|' || "
                                       "sequencia_abate || '|' || id_dia FROM korim_pec.registro_abate"))
            .toString(),
        kBrinco1001 + QStringLiteral("|1|1|1001"));
    EXPECT_EQ(vista.mensagem, QStringLiteral("CONFIRMADO!"));
    EXPECT_EQ(vista.etiquetasCouro, 1);
    // The next animal: the ear tag again, the next sequence.
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_FALSE(fluxo->operacaoTela.leuBrinco);
    EXPECT_EQ(vista.sequencia, 2);
    EXPECT_EQ(fluxo->vDIAOld, kBrinco1001);
}

// Each refused confirm shows its message in its colour, moves to the field to fix and writes nothing.
TEST_F(FluxoEstacaoBanco, ConfirmacaoRecusadaMostraAMensagemEOEstado) {
    struct Caso {
        const char* nome;
        QString parametros;
        std::function<void(FluxoEstacao&)> prepara;
        QString mensagem;
        CorMensagem cor;
        qint32 estado;
        CampoEstacao destacado;
    };
    const Caso casos[] = {
        {"sem lote",
         {},
         [](FluxoEstacao& f) { f.operacaoTela.selecionouLoteAbate = false; },
         QStringLiteral("Selecione o LOTE para poder CONFIRMAR!"),
         CorMensagem::branca,
         atalho::lote,
         CampoEstacao::lote},
        {"sem brinco",
         {},
         [](FluxoEstacao& f) { f.operacaoTela.leuBrinco = false; },
         QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"),
         CorMensagem::branca,
         atalho::brinco,
         CampoEstacao::brinco},
        {"sem carimbo", QStringLiteral("informar_veiculo_ponto1 = 1"), [](FluxoEstacao&) {},
         QStringLiteral("Informe o CARIMBO para poder CONFIRMAR!"), CorMensagem::vermelha, atalho::carimbo,
         CampoEstacao::carimbo},
        {"sem raca obrigatoria", QStringLiteral("obriga_raca_primeiro_ponto = 1"),
         [](FluxoEstacao& f) { f.RegistroAbate.raca = TRaca{}; },
         QStringLiteral("Informe a RAÇA para poder CONFIRMAR!"), CorMensagem::branca, atalho::raca,
         CampoEstacao::raca},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET informar_veiculo_ponto1 = 0, "
                                   "obriga_raca_primeiro_ponto = 0 WHERE codigo_empresa = 1"));
        abreNoLote(c.parametros);
        fluxo->executaEstado(atalho::brinco);
        fluxo->TrataLeitura(kBrinco1001);
        ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
        c.prepara(*fluxo);

        fluxo->executaEstado(atalho::confirma);
        EXPECT_EQ(vista.mensagem, c.mensagem);
        EXPECT_EQ(vista.cor, c.cor);
        EXPECT_EQ(estado(), c.estado);
        EXPECT_TRUE(vista.destacados.contains(c.destacado));
        EXPECT_EQ(registros(), 0);
    }
}

// Coded reads go to their state and fill their field; a read naming an unknown key is refused.
TEST_F(FluxoEstacaoBanco, LeiturasCodificadas) {
    abreNoLote();
    fluxo->executaEstado(atalho::brinco);
    fluxo->TrataLeitura(kBrinco1001);
    ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);

    struct Caso {
        QString leitura;
        qint32 estado;
        std::function<void()> confere;
    };
    const Caso casos[] = {
        {QStringLiteral("S2"), atalho::sexo,
         [&] {
             EXPECT_EQ(vista.textos.value(CampoEstacao::sexo), QStringLiteral("F"));
             EXPECT_TRUE(igual(fluxo->RegistroAbate.sexo.value, QVariant(QStringLiteral("F"))));
             EXPECT_EQ(vista.entradas.last(), CampoEstacao::sexo);
         }},
        {QStringLiteral("I3"), atalho::idade,
         [&] {
             EXPECT_EQ(vista.textos.value(CampoEstacao::idade), QStringLiteral("3"));
             EXPECT_TRUE(igual(fluxo->RegistroAbate.idade.codigoFaixa, QVariant(QStringLiteral("3"))));
             EXPECT_FALSE(ehNulo(fluxo->RegistroAbate.idade.idFaixa));
         }},
        {QStringLiteral("F7"), atalho::raca, [&] { EXPECT_EQ(vista.entradas.last(), CampoEstacao::raca); }},
        {QStringLiteral("T7"), atalho::tipificacao,
         [&] { EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.Tipificacao.idTipificacao)); }},
        {QStringLiteral("DMNAOEXISTE"), atalho::desclassificacao,
         [&] {
             EXPECT_TRUE(vista.motivos.isEmpty());
             EXPECT_TRUE(fluxo->RegistroAbate.anomalias.desclassificadoCanaleta);
         }},
        {QStringLiteral("F12"), atalho::desclassificacao,
         [&] {
             EXPECT_EQ(vista.mensagem, QStringLiteral("Código de leitura desconhecido: F12"));
             EXPECT_EQ(vista.cor, CorMensagem::vermelha);
             EXPECT_EQ(vista.confirmacoes, 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leitura.toStdString());
        fluxo->TrataLeitura(c.leitura);
        EXPECT_EQ(estado(), c.estado);
        c.confere();
    }
    EXPECT_EQ(registros(), 0);
}

// A tag already used in the lot is refused until a new one is read: the RFID field turns red and
// confirm stays shut, also when it is asked for.
TEST_F(FluxoEstacaoBanco, TagRFIDJaUsadaNoLoteFechaAConfirmacao) {
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate, tag_rfid) VALUES (906, CURRENT_DATE, 1, 1, 6, "
                       "'982000123456789')"));
    vista.rfidAtivo = true;
    abreNoLote();
    fluxo->executaEstado(atalho::brinco);
    fluxo->TrataLeitura(kBrinco1001);
    ASSERT_TRUE(vista.confirmaHabilitada);

    fluxo->RegistroAbate.tagRFID = QStringLiteral("982000123456789");
    EXPECT_FALSE(fluxo->VerificaTagRFIDLote());
    EXPECT_EQ(vista.mensagem, QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    EXPECT_TRUE(vista.rfidRecusado);
    EXPECT_TRUE(fluxo->operacaoTela.erroLeituraRFID);
    EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.tagRFID));
    EXPECT_FALSE(vista.confirmaHabilitada);

    fluxo->RegistroAbate.tagRFID = QStringLiteral("982000999999999");
    EXPECT_TRUE(fluxo->VerificaTagRFIDLote());
    EXPECT_FALSE(vista.rfidRecusado);
    EXPECT_FALSE(fluxo->operacaoTela.erroLeituraRFID);
    fluxo->executaEstado(atalho::confirma);
    EXPECT_EQ(registros(), 2); // the earlier animal and this one
    EXPECT_EQ(banco
                  .adminValor(QStringLiteral("SELECT tag_rfid FROM korim_pec.registro_abate WHERE "
                                             "id_registro_abate <> 906"))
                  .toString(),
              QStringLiteral("982000999999999"));
}

// With reader type "L" a refused confirm puts the operator back on the ear-tag field; otherwise the
// fields stay shut on the refusal.
TEST_F(FluxoEstacaoBanco, LeitorDoTipoLVoltaAoBrinco) {
    abreNoLote();
    struct Caso {
        QVariant tipoLeitor;
        QList<CampoEstacao> habilitados;
    };
    const Caso casos[] = {{QStringLiteral("L"), {CampoEstacao::brinco}}, {QStringLiteral("S"), {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(comoTexto(c.tipoLeitor).toStdString());
        fluxo->Parametros.tipo_leitor = tipoLeitorDe(c.tipoLeitor);
        fluxo->executaEstado(atalho::confirma);
        EXPECT_EQ(vista.mensagem, QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
        EXPECT_EQ(estado(), atalho::brinco);
        // As vectors: Qt's own comparison of an empty list with an unallocated one is undefined.
        EXPECT_EQ(std::vector<CampoEstacao>(vista.habilitados.cbegin(), vista.habilitados.cend()),
                  std::vector<CampoEstacao>(c.habilitados.cbegin(), c.habilitados.cend()));
    }
    EXPECT_EQ(registros(), 0);
}

} // namespace korim::teste
