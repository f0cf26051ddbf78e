// The checks of confirm in the station's flow, without a window: each refusal's message, colour and
// state, nothing written, the age looked up again at confirm, a document already registered on the
// date and a lot the day's schedule does not hold.
#include "module/datas.h"
#include "module/nulavel.h"
#include "station/valores_parametro.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/dia_lotes.h"
#include "tests/station/fluxo_banco.h"
#include "tests/support/variavel_ambiente.h"

#include <functional>
#include <gtest/gtest.h>

namespace korim::teste {
namespace {

const QString kEstacao = QStringLiteral("ESTACAO-CF");
const QString kBrinco1001 = QStringLiteral("105350012345678");

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// The core scenario's day: lot 1 of company 1 (20 head, destination "UE") taken from the schedule
// when the station is shown, documents 1001 to 1003; the station waits for the ear tag.
class FluxoConfirma : public FluxoBanco {
protected:
    void SetUp() override {
        FluxoBanco::SetUp();
        criaCenarioAbate(banco);
        banco.admin(s(u"INSERT INTO korim_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao, ativo) "
                      u"VALUES (1, 'C - MACHO CASTRADO', 1);"
                      u"INSERT INTO korim_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) "
                      u"VALUES (3, '3 - GORDURA MEDIANA')"));
    }

    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(
            s(u"UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1%1 WHERE codigo_empresa = 1")
                .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        mostra();
        ASSERT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
        fluxo->executaEstado(atalho::brinco);
    }
    // F12.
    void confirma() { fluxo->executaEstado(atalho::confirma); }
    qint64 conta(const QString& sql) const { return banco.adminValor(sql).toLongLong(); }

    // The station's name for the whole test, the previous value back after TearDown.
    teste::VariavelAmbiente cliente{"ClientName", kEstacao.toUtf8()};
};

} // namespace

// Each check refuses with its message, colour and field, and writes nothing; the first failing one
// wins, so each case breaks one thing of an animal that would otherwise pass.
TEST_F(FluxoConfirma, VerificacoesRecusamSemGravar) {
    banco.admin(s(u"INSERT INTO korim_pec.classificacao_pesagem (codigo_empresa, id_especie_gado) VALUES (1, "
                  u"2), (1, 3)"));
    abreNoLote();
    const TParametros parametros = fluxo->Parametros;
    const qint64 sequenciaAntes = conta(s(u"SELECT last_value FROM korim_pec.sq_registro_abate"));

    struct Caso {
        const char* nome;
        std::function<void(FluxoEstacao&, VistaGravada&)> prepara;
        QString mensagem;
        CorMensagem cor;
        qint32 estado;
    };
    const auto pontoCracha = [](FluxoEstacao& f, const char16_t* metodo) {
        f.Parametros.pontoLeituraCracha = PontoLeituraCracha::aqui;
        f.Parametros.metodoIdentificaAnimalAbate = metodoIdentificacaoDe(QString::fromUtf16(metodo));
    };
    const auto genero = [](FluxoEstacao& f, const QVariant& especie) {
        f.Parametros.informa_genero_primeiro_ponto = 1;
        f.RegistroAbate.especie.idEspecieGado = especie;
    };
    const auto idadeDigitada = [&](FluxoEstacao& f, VistaGravada& v, const char16_t* texto) {
        pontoCracha(f, u"E");
        f.RegistroAbate.idade.idFaixa = QVariant();
        v.textos[CampoEstacao::idade] = QString::fromUtf16(texto);
    };
    const CorMensagem branca = CorMensagem::branca;
    const CorMensagem vermelha = CorMensagem::vermelha;
    const QString anterior = s(u"mensagem anterior");
    const Caso casos[] = {
        {"sem lote", [](auto& f, auto&) { f.operacaoTela.selecionouLoteAbate = false; },
         s(u"Selecione o LOTE para poder CONFIRMAR!"), branca, atalho::lote},
        {"brinco nao lido", [](auto& f, auto&) { f.operacaoTela.leuBrinco = false; },
         s(u"Informe o BRINCO para poder CONFIRMAR!"), branca, atalho::brinco},
        {"brinco de um caractere", [](auto& f, auto&) { f.RegistroAbate.numeroBrinco = s(u" X "); },
         s(u"Informe o BRINCO para poder CONFIRMAR!"), branca, atalho::brinco},
        {"cracha interrogacao",
         [&](auto& f, auto&) {
             pontoCracha(f, u"C");
             f.operacaoTela.leuCracha = true;
             f.RegistroAbate.numeroCracha = s(u"?");
         },
         s(u"Informe o CRACHÁ para poder CONFIRMAR!"), branca, atalho::cracha},
        {"cracha nao lido",
         [&](auto& f, auto&) {
             pontoCracha(f, u"C");
             f.operacaoTela.leuCracha = false;
             f.RegistroAbate.numeroCracha = s(u"CR-1");
         },
         s(u"Informe o CRACHÁ para poder CONFIRMAR!"), branca, atalho::cracha},
        // Two characters pass the ear-tag check; the sex check is the next one.
        {"brinco de dois caracteres e sem sexo",
         [&](auto& f, auto&) {
             pontoCracha(f, u"E");
             f.RegistroAbate.numeroBrinco = s(u"XY");
             f.RegistroAbate.sexo.value = QVariant();
         },
         s(u"Informe o SEXO para poder CONFIRMAR!"), branca, atalho::sexo},
        {"idade vazia", [&](auto& f, auto& v) { idadeDigitada(f, v, u"  "); },
         s(u"Informe a IDADE para poder CONFIRMAR!"), branca, atalho::idade},
        {"idade nao cadastrada", [&](auto& f, auto& v) { idadeDigitada(f, v, u"9"); },
         s(u"IDADE informada não cadastrada!!"), branca, atalho::idade},
        // A code that exists is resolved when the field is left: the message stays.
        {"idade por resolver", [&](auto& f, auto& v) { idadeDigitada(f, v, u"3"); }, anterior, branca,
         atalho::idade},
        {"raca",
         [](auto& f, auto&) {
             f.Parametros.obriga_raca_primeiro_ponto = true;
             f.RegistroAbate.raca.idRaca = QVariant();
         },
         s(u"Informe a RAÇA para poder CONFIRMAR!"), branca, atalho::raca},
        {"genero", [&](auto& f, auto&) { genero(f, QVariant()); },
         s(u"Informe o GÊNERO para poder CONFIRMAR!"), branca, atalho::genero},
        {"genero sem classificacao de pesagem", [&](auto& f, auto&) { genero(f, 1); },
         s(u"Não existe Classificação Pesagem para o Gênero Selecionado!"), vermelha, atalho::genero},
        {"genero de outro sexo", [&](auto& f, auto&) { genero(f, 2); },
         s(u"Sexo informado difere do Sexo do Gênero Selecionado!"), vermelha, atalho::sexo},
        {"genero de sexo vazio", [&](auto& f, auto&) { genero(f, 3); },
         s(u"Sexo informado difere do Sexo do Gênero Selecionado!"), vermelha, atalho::sexo},
        {"carimbo",
         [](auto& f, auto&) {
             f.Parametros.informar_veiculo_ponto1 = 1;
             f.RegistroAbate.id_recebimento_gado = QVariant();
         },
         s(u"Informe o CARIMBO para poder CONFIRMAR!"), vermelha, atalho::carimbo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fluxo->Parametros = parametros;
        fluxo->operacaoTela.selecionouLoteAbate = true;
        fluxo->executaEstado(atalho::brinco);
        fluxo->TrataLeitura(kBrinco1001);
        ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
        c.prepara(*fluxo, vista);
        vista.trocaTextoMensagem(anterior);
        confirma();
        EXPECT_EQ(vista.mensagem, c.mensagem);
        EXPECT_EQ(vista.cor, c.cor);
        EXPECT_EQ(estado(), c.estado);
        EXPECT_TRUE(vista.mensagemTecnica.isEmpty()) << vista.mensagemTecnica.toStdString();
        EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.idRegistroAbate)) << "no id taken";
    }
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.historico_anomalia")), 0);
    EXPECT_EQ(conta(s(u"SELECT last_value FROM korim_pec.sq_registro_abate")), sequenciaAntes);

    // With the reader type "L" a refusal puts the operator back on the ear tag, message kept.
    fluxo->Parametros = parametros;
    fluxo->Parametros.tipo_leitor = TipoLeitor::voltaAoBrinco;
    fluxo->TrataLeitura(kBrinco1001);
    fluxo->Parametros.obriga_raca_primeiro_ponto = true;
    fluxo->RegistroAbate.raca.idRaca = QVariant();
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"Informe a RAÇA para poder CONFIRMAR!"));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_EQ(vista.habilitados, QList<CampoEstacao>{CampoEstacao::brinco});
    EXPECT_EQ(registros(), 0);
}

// Leaving the age field unresolved: the bracket is looked up again at confirm and, when the typed code
// has none, the field is cleared and the operator is sent to it, without going back to the ear tag.
TEST_F(FluxoConfirma, SegundaVerificacaoDaIdade) {
    banco.admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor) VALUES "
                  u"('%1', 1, 'L')")
                    .arg(kEstacao));
    abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E'"));
    ASSERT_EQ(fluxo->Parametros.tipo_leitor, TipoLeitor::voltaAoBrinco);
    fluxo->TrataLeitura(kBrinco1001);
    ASSERT_FALSE(ehNulo(fluxo->RegistroAbate.idade.idFaixa));
    vista.textos[CampoEstacao::idade] = s(u"9");
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"Informe a IDADE para poder CONFIRMAR!"));
    EXPECT_EQ(vista.cor, CorMensagem::branca);
    EXPECT_EQ(estado(), atalho::idade);
    EXPECT_TRUE(vista.textos.value(CampoEstacao::idade).isEmpty());
    EXPECT_TRUE(ehNulo(fluxo->RegistroAbate.idade.idFaixa));
    EXPECT_EQ(registros(), 0);
}

// A document registered on the same date by someone else after it was read here: refused with the
// earlier sequence, nothing written, the animal still on screen.
TEST_F(FluxoConfirma, DocumentoJaRegistradoNaData) {
    abreNoLote();
    fluxo->TrataLeitura(kBrinco1001);
    banco.admin(s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                  u"id_lote_abate, "
                  u"sequencia_abate, id_dia) VALUES (900, CURRENT_DATE, 1, 1, 7, 1001)"));
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"Atenção! Brinco já registrado na sequência 007"));
    EXPECT_EQ(vista.mensagemTecnica, s(u"Mensagem Técnica:  "));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), kBrinco1001);
    EXPECT_TRUE(fluxo->operacaoTela.leuBrinco);

    // The same document on another date does not count.
    banco.admin(s(
        u"UPDATE korim_pec.registro_abate SET data_abate = CURRENT_DATE - 1 WHERE id_registro_abate = 900"));
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 2);
}

// The earlier registration's sequence is padded to three digits and never cut: the operator goes to
// the right carcass.
TEST_F(FluxoConfirma, SequenciaDoDocumentoJaRegistradoNuncaCortada) {
    abreNoLote();
    fluxo->TrataLeitura(kBrinco1001);
    banco.admin(s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                  u"id_lote_abate, "
                  u"sequencia_abate, id_dia) VALUES (900, CURRENT_DATE, 1, 1, 7, 1001)"));
    const struct {
        int sequencia;
        const char16_t* mostrada;
    } casos[] = {{7, u"007"}, {42, u"042"}, {999, u"999"}, {1234, u"1234"}, {123456, u"123456"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sequencia);
        banco.admin(
            s(u"UPDATE korim_pec.registro_abate SET sequencia_abate = %1 WHERE id_registro_abate = 900")
                .arg(c.sequencia));
        confirma();
        EXPECT_EQ(vista.mensagem, s(u"Atenção! Brinco já registrado na sequência ") + s(c.mostrada));
        EXPECT_EQ(vista.cor, CorMensagem::vermelha);
        EXPECT_EQ(registros(), 1);
    }
}

// A lot that the day's schedule does not hold (its order was moved to another date) has no range:
// the confirm is refused naming the lot, never registered at sequence 0.
TEST_F(FluxoConfirma, LoteForaDaEscalaNaoRegistraNaSequenciaZero) {
    criaConfiguracao(banco, s(u"E"), 1);
    abreNoLote();
    banco.admin(s(u"UPDATE korim_pec.ordem_compra_gado SET data_abate = CURRENT_DATE - 1 WHERE "
                  u"id_ordem_compra_gado = 1"));
    const QString lote = vista.lote;
    ASSERT_FALSE(lote.isEmpty());
    fluxo->TrataLeitura(kBrinco1001);
    ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
    confirma();
    EXPECT_TRUE(vista.mensagem.contains(s(u"lote ") + lote)) << vista.mensagem.toStdString();
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE sequencia_abate = 0")), 0);
    EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), kBrinco1001) << "the animal stays on screen";
}

// The same lot seen before the confirm: no sequence is offered for it, and the refusal that names it is
// told once, on the message line, not again on the technical line.
TEST_F(FluxoConfirma, LoteForaDaEscalaSemSequenciaERecusadoUmaVez) {
    criaConfiguracao(banco, s(u"E"), 1);
    abreNoLote();
    ASSERT_EQ(vista.sequencia, 1);
    banco.admin(s(u"UPDATE korim_pec.ordem_compra_gado SET data_abate = CURRENT_DATE - 1 WHERE "
                  u"id_ordem_compra_gado = 1"));
    fluxo->executaEstado(atalho::lote);
    ASSERT_TRUE(fluxo->operacaoTela.selecionouLoteAbate);
    EXPECT_EQ(vista.sequencia, std::nullopt);

    fluxo->TrataLeitura(kBrinco1001);
    ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"Sequência de abate não encontrada para o lote %1 na escala de abate de %2!")
                                  .arg(vista.lote, textoData(vista.data)));
    EXPECT_EQ(vista.cor, CorMensagem::vermelha);
    EXPECT_FALSE(vista.mensagemTecnica.contains(s(u"Sequência"))) << vista.mensagemTecnica.toStdString();
    EXPECT_EQ(vista.sequencia, std::nullopt);
    EXPECT_EQ(registros(), 0);
}

// A confirm that succeeds says so in white, whatever colour the line had before (here the red of an
// ear tag without a document). When it fills the lot the operator also sees, in red, that the lot is
// closed, and no next sequence is offered for it.
TEST_F(FluxoConfirma, ConfirmadoEmBrancoELoteEncerradoEmVermelho) {
    // Ear tags without a document: each is accepted with "D.I.A. Não Localizado!" in red.
    const QString semDocumento[] = {s(u"105357777777771"), s(u"105357777777772")};
    const auto leSemDocumento = [this](const QString& brinco) {
        fluxo->TrataLeitura(brinco);
        ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
        ASSERT_EQ(vista.mensagem, s(u"D.I.A. Não Localizado!"));
        ASSERT_EQ(vista.cor, CorMensagem::vermelha);
    };
    for (int id = 901; id <= 918; ++id)
        registraHoje(banco, id, 1, 1);

    // Chosen in the lot dialog: 18 of 20 heads registered.
    mostra();
    vista.loteEscolhido = 1;
    fluxo->executaEstado(atalho::lote);
    ASSERT_EQ(vista.quantidades, s(u"18 - 20"));
    for (const bool fechaLote : {false, true}) {
        SCOPED_TRACE(fechaLote ? "fecha o lote" : "lote com saldo");
        leSemDocumento(semDocumento[fechaLote ? 1 : 0]);
        confirma();
        EXPECT_EQ(vista.mensagem, s(u"CONFIRMADO!"));
        EXPECT_EQ(vista.cor, CorMensagem::branca);
        if (fechaLote) {
            EXPECT_EQ(vista.quantidades, s(u"20 - 20"));
            EXPECT_EQ(vista.mensagemTecnica, s(u"LOTE ENCERRADO!"));
            EXPECT_EQ(vista.corTecnica, CorMensagem::vermelha);
            EXPECT_EQ(vista.sequencia, std::nullopt);
        } else {
            EXPECT_TRUE(vista.mensagemTecnica.isEmpty()) << vista.mensagemTecnica.toStdString();
            EXPECT_EQ(vista.sequencia, 20);
        }
    }
    EXPECT_EQ(registros(), 20);

    // Followed by the schedule: the last head of its last lot leaves no lot, and no sequence.
    banco.admin(s(u"DELETE FROM korim_pec.registro_abate WHERE sequencia_abate = 20"));
    abreNoLote();
    ASSERT_EQ(vista.sequencia, 20);
    leSemDocumento(semDocumento[1]);
    confirma();
    EXPECT_EQ(vista.mensagem, s(u"CONFIRMADO!"));
    EXPECT_EQ(vista.cor, CorMensagem::branca);
    EXPECT_FALSE(fluxo->operacaoTela.selecionouLoteAbate);
    EXPECT_EQ(vista.sequencia, std::nullopt);
    EXPECT_EQ(registros(), 20);
}

// Per-lot ranges, and a schedule changed mid-day: lot 1 grew into numbers that the next lot of the
// schedule has already registered. Computing the number again gives the same one, so the confirm is
// refused at once, naming the lot that holds the number and sending the operator to the supervisor;
// nothing is written.
TEST_F(FluxoConfirma, FaixaQueInvadeOutroLoteChamaOSupervisor) {
    criaConfiguracao(banco, s(u"E"), 1);
    // Lot 3 (schedule 2, 5 heads) of the same order follows lot 1 (20 heads): range 21 to 25.
    banco.admin(s(u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, "
                  u"data, sequencia, rastreado, id_destino_abate) VALUES (3, 1, 103, CURRENT_DATE, 2, 1, 1);"
                  u"INSERT INTO korim_pec.lote_abate_curral VALUES (4, 3, 1, 'C03', 5)"));
    for (int id = 901; id <= 920; ++id)
        registraHoje(banco, id, 1, 1);
    registraHoje(banco, 921, 3, 1);
    registraHoje(banco, 922, 3, 1);
    // Two more heads of lot 1 found in its pens: its range now runs to 22.
    banco.admin(s(u"UPDATE korim_pec.lote_abate_curral SET quantidade = 12 WHERE id_lote_abate_curral = 2"));

    mostra();
    vista.loteEscolhido = 1;
    fluxo->executaEstado(atalho::lote);
    ASSERT_EQ(vista.sequencia, 21);
    const qint64 antes = registros();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        fluxo->TrataLeitura(kBrinco1001);
        ASSERT_TRUE(fluxo->operacaoTela.leuBrinco);
        confirma();
        EXPECT_EQ(vista.mensagem, s(u"Sequência de abate 21 já registrada no lote 2: chame o supervisor para "
                                    u"corrigir a escala de abate!"));
        EXPECT_EQ(vista.cor, CorMensagem::vermelha);
        EXPECT_FALSE(vista.mensagemTecnica.contains(s(u"Sequência"))) << vista.mensagemTecnica.toStdString();
        EXPECT_EQ(registros(), antes);
        EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE sequencia_abate = 21")), 1);
        EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.historico_anomalia")), 0);
        EXPECT_EQ(vista.textos.value(CampoEstacao::brinco), kBrinco1001) << "the animal stays on screen";
    }
}

} // namespace korim::teste
