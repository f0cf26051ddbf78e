#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/janela_estacao.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

class LoteEstacao : public JanelaEstacao {
protected:
    // The lot dialog answers OK on the given grid row (or cancels with -1) and keeps what it listed.
    void responderLote(int linha) {
        dialogos.responderExecutar([this, linha](QDialog& d) {
            auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            QAbstractItemModel* m = dialogo.gridLotes->model();
            listados.clear();
            for (int r = 0; r < m->rowCount(); ++r)
                listados << m->index(r, 1).data().toString();
            titulos.clear();
            for (int c = 0; c < m->columnCount(); ++c)
                titulos << m->headerData(c, Qt::Horizontal).toString();
            if (linha < 0)
                return int(QDialog::Rejected);
            if (linha < m->rowCount())
                dialogo.gridLotes->setCurrentIndex(m->index(linha, 0));
            return int(QDialog::Accepted);
        });
    }
    QStringList listados;
    QStringList titulos;
};

// The window shows what the flow tells it of the lot: its labels, the waiting panel, the hide
// label's panel, the message line in its colour and the highlighted key.
TEST_F(LoteEstacao, RotulosEPaineisDoLote) {
    parametros(QStringLiteral("utiliza_seq_escala_abate = 1"));
    criaDia();
    abre();
    EXPECT_EQ(janela->lblDescricaoDestino->text(), QStringLiteral("UE"));

    for (int s = 1; s <= 10; ++s)
        registra(10, s);
    registra(11, 11);
    registra(11, 12);
    tecla(Qt::Key_F3);
    EXPECT_EQ(janela->lblDescricaoSeqAbate->text(), QStringLiteral("13"));
    EXPECT_EQ(janela->lblDescricaoLote->text(), QStringLiteral("2"));
    EXPECT_EQ(janela->lblDescricaoQtd->text(), QStringLiteral("2 - 5"));
    EXPECT_TRUE(janela->pnlAguardandoBrinco->isVisible());
    EXPECT_EQ(mensagem(), QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    EXPECT_EQ(corMensagem(), cor::mensagemBranca());
    EXPECT_EQ(destacados(), QStringList{QStringLiteral("pnlAtalhoBrinco")});

    for (int s = 13; s <= 15; ++s)
        registra(11, s);
    tecla(Qt::Key_F3);
    EXPECT_FALSE(janela->pnlEtiquetaCouro->isVisible());
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensagem(), QStringLiteral("Selecione o Lote para informar o Brinco!"));
}

TEST_F(LoteEstacao, DialogoDeLotesEscolheCancelaEVazio) {
    parametros();
    criaDia();
    registra(10, 1);
    abre();
    responderLote(1);
    tecla(Qt::Key_F3);
    ASSERT_EQ(dialogos.pedidos(DialogosRoteirizados::Tipo::executar).size(), 1);
    EXPECT_EQ(dialogos.pedidos(DialogosRoteirizados::Tipo::executar).at(0).titulo,
              QStringLiteral("Pesquisa Lote"));
    EXPECT_EQ(listados, (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Seq"), QStringLiteral("Lote"), QStringLiteral("Curral"),
                                    QStringLiteral("O.C."), QStringLiteral("Pecuarista"),
                                    QStringLiteral("Cidade"), QStringLiteral("Quantidade"), QString(),
                                    QStringLiteral("Procedência"), QStringLiteral("Espécie")}));
    const TRegistroAbate& r = janela->fluxo().RegistroAbate;
    EXPECT_TRUE(igual(r.idLoteAbate, QVariant(11)));
    EXPECT_TRUE(igual(r.numeroLoteAbate, QVariant(502)));
    EXPECT_TRUE(igual(r.quantidadeCbLote, QVariant(5)));
    EXPECT_TRUE(igual(r.quantidadeCbAbatidaLote, QVariant(0)));
    EXPECT_TRUE(igual(r.idOrdemCompraGado, QVariant(1)));
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_TRUE(igual(r.sequenciaAbate, QVariant(2)));
    EXPECT_EQ(janela->lblDescricaoQtd->text(), QStringLiteral("0 - 5"));

    // Cancel: the animal is cleared, the lot stays.
    janela->fluxo().RegistroAbate.numeroBrinco = QVariant(QStringLiteral("123"));
    responderLote(-1);
    tecla(Qt::Key_F3);
    EXPECT_TRUE(igual(r.idLoteAbate, QVariant(11)));
    EXPECT_TRUE(ehNulo(r.numeroBrinco));
    EXPECT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);

    // A date without lots: OK leaves the lot id 0, and the lot counts as selected.
    banco.admin(QStringLiteral("UPDATE korim_pec.lote_abate SET data = CURRENT_DATE - 1"));
    responderLote(0);
    tecla(Qt::Key_F3);
    EXPECT_TRUE(listados.isEmpty());
    EXPECT_TRUE(igual(r.idLoteAbate, QVariant(0)));
    EXPECT_TRUE(ehNulo(r.quantidadeCbLote));
    EXPECT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

TEST_F(LoteEstacao, LeitorDoTipoLVaiDiretoAoBrinco) {
    parametros();
    criaDia();
    banco.admin(
        QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor) "
                       "VALUES ('%1', 1, 'L')")
            .arg(NomeEstacao()));
    abre();
    responderLote(0);
    tecla(Qt::Key_F3);
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_FALSE(janela->pnlAguardandoBrinco->isVisible());
    EXPECT_EQ(janela->focusWidget(), static_cast<QWidget*>(janela->edtBrinco));
}

TEST_F(LoteEstacao, QuadroDeSequenciasGeradas) {
    parametros(QStringLiteral("exibir_quadro_ponto1 = 1"));
    criaDia();
    registra(10, 1);
    registra(10, 2);
    registra(11, 3, 1);
    abre();
    ASSERT_TRUE(janela->pnlSequenciaGerada->isVisible());
    EXPECT_EQ(janela->width(), 935 + janela->pnlSequenciaGerada->width());
    QAbstractItemModel* m = janela->gridSequenciaGerada->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("3")); // newest first
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("2")); // the lot's schedule position
    EXPECT_EQ(m->index(2, 3).data().toString(), QStringLiteral("UE"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QString()); // lot without destination

    janela->hide();
    banco.admin(QStringLiteral("UPDATE korim_pec.parametros SET exibir_quadro_ponto1 = 0"));
    janela->show();
    EXPECT_FALSE(janela->pnlSequenciaGerada->isVisible());
    EXPECT_EQ(janela->width(), 935);
}

// After a confirm the board shows what a full load of the day would, without rebuilding the rows it
// already held: the new registrations go on top (also one written meanwhile by another station).
TEST_F(LoteEstacao, QuadroAcrescentaORegistroConfirmado) {
    criaCenarioAbate(banco);
    banco.admin(QStringLiteral(
        "UPDATE korim_pec.parametros SET exibir_quadro_ponto1 = 1, utiliza_seq_escala_abate = 1 "
        "WHERE codigo_empresa = 1"));
    registra(1, 1);
    registra(2, 2, 2); // another company's, never on this board
    abre();
    ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
    auto* m = qobject_cast<QStandardItemModel*>(janela->gridSequenciaGerada->model());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->rowCount(), 1);
    const QStandardItem* jaMostrado = m->item(0, 0);

    registra(1, 40);
    // Another station holds a registration number and commits after this confirm.
    const qint64 tardio =
        banco.adminValor(QStringLiteral("SELECT nextval('korim_pec.sq_registro_abate')")).toLongLong();
    janela->fluxo().executaEstado(atalho::brinco);
    emit janela->leitores().leituraCodigoBarras(QStringLiteral("105350012345678"));
    janela->fluxo().executaEstado(atalho::confirma);
    ASSERT_EQ(mensagem(), QStringLiteral("CONFIRMADO!"));

    auto linhas = [m] {
        QStringList l;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                l << m->index(r, c).data().toString();
        return l;
    };
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->item(2, 0), jaMostrado) << "rows already on the board are kept";
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("40"));

    banco.admin(
        QStringLiteral(
            "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
            "id_lote_abate, sequencia_abate, numero_brinco) VALUES (%1, CURRENT_DATE, 1, 1, 60, 'B60')")
            .arg(tardio));
    janela->CarregaSequenciasGeradas();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("60"));
    EXPECT_EQ(m->item(3, 0), jaMostrado);
    const QStringList acrescentadas = linhas();

    janela->AjustaQuadroSequencias(); // the full load of the window's show
    EXPECT_EQ(linhas(), acrescentadas);
}

// The board follows what the database holds for the date and company, also what other sessions did:
// a registration deleted by another station (its first label failed) goes, a row changed elsewhere
// shows its new values, and the rows nobody touched stay as they were, not read again.
TEST_F(LoteEstacao, QuadroSegueOQueOBancoGuarda) {
    criaCenarioAbate(banco);
    banco.admin(
        QStringLiteral("UPDATE korim_pec.parametros SET exibir_quadro_ponto1 = 1 WHERE codigo_empresa = 1"));
    // Company 1's earlier registrations of the day, more than the board's top rows (lot 2 is the
    // schedule's, so lot 1 keeps all its heads for this station).
    for (int s = 1; s <= 30; ++s)
        registra(2, s, 1);
    abre();
    responderLote(0);
    tecla(Qt::Key_F3);
    ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(1)));
    auto* m = qobject_cast<QStandardItemModel*>(janela->gridSequenciaGerada->model());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->rowCount(), 30);

    const auto quadro = [m] {
        QStringList linhas;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList l;
            for (int c = 0; c < m->columnCount(); ++c)
                l << m->index(r, c).data().toString();
            linhas << l.join(u'|');
        }
        return linhas.join(u'\n');
    };
    // What a full load of the day lists, newest first.
    const auto doBanco = [this] {
        return banco
            .adminValor(
                QStringLiteral("SELECT string_agg(r.sequencia_abate || '|' || l.sequencia || '|' || "
                               "coalesce(r.numero_brinco, '') || '|' || coalesce(d.sigla, '') || '|' || "
                               "coalesce(i.descricao, '') || '|' || coalesce(r.sexo, ''), E'\\n' ORDER BY "
                               "r.id_registro_abate DESC) FROM korim_pec.registro_abate r "
                               "JOIN korim_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate "
                               "LEFT JOIN korim_pec.destino_abate d ON d.id_destino_abate = "
                               "coalesce(r.procedencia_calha, l.id_destino_abate) "
                               "LEFT JOIN korim_pec.idade i ON i.id_idade = r.id_idade "
                               "WHERE r.data_abate = CURRENT_DATE AND r.codigo_empresa = 1"))
            .toString();
    };
    ASSERT_EQ(quadro(), doBanco());
    const QStandardItem* antigo = m->item(29, 0); // sequence 1

    // Another station's registration deleted after its label failed, another's ear tag corrected; then
    // this station confirms an animal.
    banco.admin(QStringLiteral(
        "DELETE FROM korim_pec.registro_abate WHERE sequencia_abate = 30;"
        "UPDATE korim_pec.registro_abate SET numero_brinco = 'B29-CORRIGIDO' WHERE sequencia_abate = 29"));
    emit janela->leitores().leituraCodigoBarras(QStringLiteral("105350012345678"));
    tecla(Qt::Key_F12);
    ASSERT_EQ(mensagem(), QStringLiteral("CONFIRMADO!"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("30")) << "the new registration on top";
    EXPECT_EQ(quadro(), doBanco());
    EXPECT_EQ(m->item(29, 0), antigo) << "rows nobody touched are kept, not read again";

    // Changes far below the top rows: a registration gone, a sex corrected, a carcass sent to another
    // destination at the rail, the lot moved in the schedule.
    banco.admin(
        QStringLiteral("DELETE FROM korim_pec.registro_abate WHERE sequencia_abate = 2;"
                       "UPDATE korim_pec.registro_abate SET sexo = 'F' WHERE sequencia_abate = 4;"
                       "UPDATE korim_pec.registro_abate SET procedencia_calha = 1 WHERE sequencia_abate = 5;"
                       "UPDATE korim_pec.registro_abate SET id_idade = 3 WHERE sequencia_abate = 6"));
    janela->CarregaSequenciasGeradas();
    EXPECT_EQ(quadro(), doBanco());
    EXPECT_EQ(m->rowCount(), 29);
    banco.admin(QStringLiteral("UPDATE korim_pec.lote_abate SET sequencia = 7 WHERE id_lote_abate = 2"));
    janela->CarregaSequenciasGeradas();
    EXPECT_EQ(quadro(), doBanco());
}

TEST_F(LoteEstacao, DialogoDeLotesPeloTeclado) {
    parametros();
    criaDia();
    abre();
    // Down and Enter in the grid: OK on the second lot.
    dialogos.responderExecutar([](QDialog& d) {
        auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
        dialogo.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        dialogo.gridLotes->setFocus();
        QTest::keyClick(dialogo.gridLotes, Qt::Key_Down);
        QTest::keyClick(dialogo.gridLotes, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible()); // Enter closed it
        return d.result();
    });
    tecla(Qt::Key_F3);
    EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(11)));

    // Esc cancels: the lot stays.
    dialogos.responderExecutar([](QDialog& d) {
        auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
        dialogo.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        dialogo.gridLotes->setFocus();
        QTest::keyClick(dialogo.gridLotes, Qt::Key_Up);
        QTest::keyClick(dialogo.gridLotes, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()); // Esc closed it
        return d.result();
    });
    tecla(Qt::Key_F3);
    EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(11)));
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}
