/*
 * Runs two search dialogs against a test database: one returns a single value, the other a list of
 * chosen rows. A test queues a lambda with responderExecutar and then calls Open; the lambda plays
 * the operator while the dialog is up, and its return value ends the dialog unless a step inside
 * it already did. The fixtures create the table as administrator, while the dialogs read it
 * through the application's connection. Local variables carry what the lambda saw out to the
 * checks made after Open returns.
 */
#include "framework/dialogos_pesquisa.h"
#include "framework/dialogos_roteirizados.h"
#include "framework/pesquisa_global7.h"
#include "framework/pesquisa_global7_report.h"
#include "module/erro.h"
#include "module/nulavel.h"
#include "tests/framework/impressao_qt.h"
#include "tests/support/banco_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korim;

namespace {

using Tipo = DialogosRoteirizados::Tipo;

// A small table to search in, readable by the application login.
class Pesquisa : public teste::TesteComBanco {
protected:
    // The base SetUp must run first, since it provides banco and db. The rows come in near pairs
    // that tell a literal match from a wildcard one: '100%' and '1000', 'a_b' and 'axb'. Nine rows
    // in all, of which ids 3 and 6 are inactive.
    void SetUp() override {
        TesteComBanco::SetUp();
        banco.admin(QStringLiteral(
            "CREATE SCHEMA teste_pesquisa;"
            "CREATE TABLE teste_pesquisa.itens (id integer PRIMARY KEY, nome varchar(40), ativo integer NOT "
            "NULL);"
            "INSERT INTO teste_pesquisa.itens VALUES (1, 'Cabo', 1), (2, 'ABC', 1), (3, 'xyz', 0),"
            " (4, 'D''Ávila', 1), (5, '100%', 1), (6, '1000', 0), (7, 'x'' OR ''1''=''1', 1), (8, 'a_b', 1),"
            " (9, 'axb', 1);"
            "GRANT USAGE ON SCHEMA teste_pesquisa TO korim_user;"
            "GRANT SELECT ON teste_pesquisa.itens TO korim_user"));
        pesquisa = std::make_unique<TF_PesquisaGlobal7>(*db, dialogos);
    }
    // The dialog was built on *db, so it goes before the base class takes the connection down.
    void TearDown() override {
        pesquisa.reset();
        TesteComBanco::TearDown();
    }

    static QString sqlItens() { return QStringLiteral("SELECT id, nome, ativo FROM teste_pesquisa.itens"); }

    // Types a value in the search bar and searches with Enter, as the operator does.
    static void buscar(PesquisaGlobalBase& d, const QString& valor, const QString& operador) {
        // The operator is chosen first because Enter runs the search at once with whatever the bar
        // holds.
        d.ComboBox2->setCurrentText(operador);
        d.Word_Search->setText(valor);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    }

    // Names of the current result in result order. The column is looked up by name, so the query
    // must have one called nome.
    static QStringList nomes(PesquisaGlobalBase& d) {
        QStringList r;
        const int c = d.dados().indiceColuna(QStringLiteral("nome"));
        for (int i = 0; i < d.dados().linhas(); ++i)
            r << d.dados().valor(i, c).toString();
        return r;
    }

    // Declared before the dialog, which is given a reference to it, so that it is destroyed later.
    DialogosRoteirizados dialogos;
    std::unique_ptr<TF_PesquisaGlobal7> pesquisa;
};

TEST_F(Pesquisa, ContendoEmMaiusculasAchaCaboEABC) {
    QStringList achados;
    QString texto;
    dialogos.responderExecutar([&](QDialog&) {
        EXPECT_TRUE(pesquisa->RadioMaiuscula->isChecked());
        EXPECT_EQ(pesquisa->ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(pesquisa->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(QApplication::focusWidget(), pesquisa->Word_Search);
        // The blanks are trimmed and the value becomes %AB%, which matches CABO and ABC but
        // neither A_B nor AXB. Two hits keep the dialog open, so the result can be read here.
        buscar(*pesquisa, QStringLiteral(" ab "), QStringLiteral("Contendo"));
        achados = nomes(*pesquisa);
        texto = pesquisa->textoConsulta();
        return int(QDialog::Accepted);
    });
    // The first number picks the returned column, counted from 1: here id, while the tests that
    // pass 2 get nome back. The query's own ORDER BY puts Cabo, id 1, in the first row.
    const QVariant r =
        pesquisa->Open(sqlItens() + QStringLiteral(" ORDER BY id"), 1, 2, 3, pgWordSearch, QString());
    achados.sort();
    EXPECT_EQ(achados, (QStringList{QStringLiteral("ABC"), QStringLiteral("Cabo")}));
    EXPECT_TRUE(texto.contains(QStringLiteral("WHERE Upper(CAST(\"nome\" AS VARCHAR)) LIKE :valorPesquisa")));
    EXPECT_EQ(pesquisa->valorVinculado().value_or(QString()), QStringLiteral("%AB%"));
    // Enter in the search field left the focus on the grid; OK gave the first row's first column.
    EXPECT_TRUE(igual(r, QVariant(1)));
    // No dialog came up for which no answer had been queued.
    EXPECT_EQ(dialogos.semRoteiro(), 0);
}

// Each value must match only itself: "100%" must not find 1000, and "a_b" must not find axb.
// Quotes and SQL fragments are likewise looked for as plain text, so two of the cases find
// nothing.
TEST_F(Pesquisa, ValorDigitadoEhSempreLiteral) {
    const struct {
        const char* valor;
        const char* operador;
        QStringList esperado;
    } casos[] = {
        {"'", "Contendo", {QStringLiteral("D'Ávila"), QStringLiteral("x' OR '1'='1")}},
        {"100%", "Contendo", {QStringLiteral("100%")}},
        {"a_b", "Contendo", {QStringLiteral("a_b")}},
        {"x' OR '1'='1", "=", {QStringLiteral("x' OR '1'='1")}},
        {"' OR 1=1 --", "Contendo", {}},
        {"'; DROP TABLE teste_pesquisa.itens; --", "Iniciado", {}},
        {"%", "Finalizado", {QStringLiteral("100%")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        QStringList achados;
        QString texto;
        // The captured locals belong to this turn of the loop, which works because the lambda runs
        // inside the Open call below.
        dialogos.responderExecutar([&](QDialog&) {
            pesquisa->Word_Search->setText(QString::fromUtf8(c.valor));
            pesquisa->ComboBox2->setCurrentText(QString::fromUtf8(c.operador));
            pesquisa->B_Localiza->click();
            achados = nomes(*pesquisa);
            texto = pesquisa->textoConsulta();
            // Counts only while the dialog is still open, that is after no hit or several; Open
            // then returns null.
            return int(QDialog::Rejected);
        });
        // A row found alone is taken at once: the dialog then returns it.
        const QVariant r = pesquisa->Open(sqlItens(), 2, 2, 3, pgWordSearch, QString());
        if (c.esperado.size() == 1) {
            EXPECT_EQ(r.toString(), c.esperado.first());
        } else {
            EXPECT_TRUE(ehNulo(r));
            achados.sort();
            EXPECT_EQ(achados, c.esperado);
            if (qstrlen(c.valor) > 1) { // a lone quote is also part of the ESCAPE clause
                EXPECT_FALSE(texto.contains(QString::fromUtf8(c.valor)));
            }
        }
        EXPECT_TRUE(dialogos.pedidos(Tipo::mensagem).isEmpty());
        // Clears the scripted dialogs so that one case leaves nothing behind for the next.
        dialogos.limpar();
    }
    // All nine rows are still there after the values that spell out a DROP TABLE.
    EXPECT_EQ(banco.adminValor(QStringLiteral("SELECT count(*) FROM teste_pesquisa.itens")).toInt(), 9);
}

TEST_F(Pesquisa, UmaLinhaAchadaVoltaNaHora) {
    int vistas = 0;
    dialogos.responderExecutar([&](QDialog& d) {
        // Upper case is the setting at the start, so "cab" is searched as CAB% and finds only
        // Cabo.
        buscar(*pesquisa, QStringLiteral("cab"), QStringLiteral("Iniciado"));
        // The search has already closed the dialog by the time buscar returns, so it is hidden
        // here and the counter goes to 1.
        vistas += d.isVisible() ? 0 : 1;
        return int(QDialog::Rejected); // not used: the dialog already closed with OK
    });
    const QVariant r = pesquisa->Open(sqlItens(), 2, 2, 3, pgWordSearch, QString());
    EXPECT_EQ(r.toString(), QStringLiteral("Cabo"));
    EXPECT_EQ(vistas, 1);
    EXPECT_FALSE(pesquisa->isVisible());
    // Open closes the result set before it returns, so nothing can be read from dados()
    // afterwards.
    EXPECT_FALSE(pesquisa->dados().aberto());
}

TEST_F(Pesquisa, CaixaMinusculaEIdentica) {
    dialogos.responderExecutar([&](QDialog&) {
        pesquisa->RadioIdentico->setChecked(true);
        buscar(*pesquisa, QStringLiteral("abc"), QStringLiteral("="));
        EXPECT_EQ(pesquisa->dados().linhas(), 0); // identical: "abc" is not "ABC"
        EXPECT_TRUE(pesquisa->textoConsulta().contains(QStringLiteral("WHERE \"nome\" = :valorPesquisa")));
        pesquisa->RadioMinuscula->setChecked(true);
        // Both sides are folded to lower case, so "ABC" finds the row ABC. That single hit closes
        // the dialog with OK, and the Rejected below has no effect.
        buscar(*pesquisa, QStringLiteral("ABC"), QStringLiteral("="));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(pesquisa->Open(sqlItens(), 2, 2, 3, pgWordSearch, QString()).toString(), QStringLiteral("ABC"));
    // The command text can still be read after Open has closed the result.
    EXPECT_TRUE(pesquisa->textoConsulta().contains(
        QStringLiteral("Lower(CAST(\"nome\" AS VARCHAR)) = :valorPesquisa")));
    pesquisa->RadioMaiuscula->setChecked(true);
}

TEST_F(Pesquisa, CliqueNoTituloOrdenaComNomeDeColunaCitado) {
    // The alias holds a quote, written doubled in SQL, so the column is really called o"nome and
    // must be quoted again when it is sorted by.
    const QString sql =
        QStringLiteral("SELECT id, nome AS \"o\"\"nome\" FROM teste_pesquisa.itens WHERE id < 4");
    QStringList ordem;
    QString texto;
    dialogos.responderExecutar([&](QDialog&) {
        QHeaderView* titulo = pesquisa->DBGrid1->horizontalHeader();
        // The middle of the second title. Section positions are relative to the header's viewport,
        // so the click has to go to that widget and not to the header itself.
        const QPoint ponto(titulo->sectionViewportPosition(1) + titulo->sectionSize(1) / 2,
                           titulo->height() / 2);
        QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {}, ponto);
        texto = pesquisa->textoConsulta();
        for (int i = 0; i < pesquisa->dados().linhas(); ++i)
            ordem << pesquisa->dados().valor(i, 1).toString();
        return int(QDialog::Rejected);
    });
    pesquisa->Open(sql, 1, 1, 3, pgWordSearch, QStringLiteral(" id "));
    EXPECT_TRUE(dialogos.pedidos(Tipo::mensagem).isEmpty());
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("ABC"), QStringLiteral("Cabo"), QStringLiteral("xyz")}));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"o\"\"nome\"")));
    // The click replaced the initial ORDER BY "id" instead of adding a second clause.
    EXPECT_EQ(texto.count(QStringLiteral("ORDER BY \"")), 1);
}

TEST_F(Pesquisa, OrdenacaoInicialERowidEscondido) {
    // Only a column named exactly ROWID is hidden and left out of the field list; rowid2 stays
    // visible.
    const QString sql =
        QStringLiteral("SELECT id AS \"ROWID\", nome, ativo AS rowid2 FROM teste_pesquisa.itens");
    dialogos.responderExecutar([&](QDialog&) {
        EXPECT_TRUE(pesquisa->DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(pesquisa->DBGrid1->isColumnHidden(2));
        EXPECT_EQ(pesquisa->ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(pesquisa->ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(pesquisa->dados().valor(0, 1).toString(), QStringLiteral("100%"));
        return int(QDialog::Accepted);
    });
    // Hidden columns still count for the returned column: number 1 is ROWID, and the first row by
    // name, '100%', has id 5.
    EXPECT_EQ(pesquisa->Open(sql, 1, 2, 3, pgWordSearch, QStringLiteral("nome")).toInt(), 5);
    EXPECT_TRUE(pesquisa->textoConsulta().endsWith(QStringLiteral("ORDER BY \"nome\"")));
}

// The simple style hides the search bar and its button, disables the search action and starts with
// the focus on the grid. Esc closes the dialog before the lambda returns, so its Accepted cannot
// turn the null into a value.
TEST_F(Pesquisa, EstiloSimplesSemBarraECancelarDaNulo) {
    dialogos.responderExecutar([&](QDialog&) {
        EXPECT_TRUE(pesquisa->Panel1->isHidden());
        EXPECT_TRUE(pesquisa->B_Localiza->isHidden());
        EXPECT_FALSE(pesquisa->Pesquisar1->isEnabled());
        EXPECT_EQ(pesquisa->Tag(), 0);
        EXPECT_EQ(QApplication::focusWidget(), pesquisa->DBGrid1);
        QTest::keyClick(pesquisa->DBGrid1, Qt::Key_Escape);
        return int(QDialog::Accepted); // not used: Esc already cancelled
    });
    EXPECT_TRUE(ehNulo(pesquisa->Open(sqlItens(), 1, 2, 3, pgSingle, QString())));
}

TEST_F(Pesquisa, ErroDeBancoNaPesquisaVaiParaACaixaDeErroEODialogoFica) {
    dialogos.responderExecutar([&](QDialog& d) {
        // id is an integer column, so comparing it with "abc" makes the server raise an error. The
        // dialog reports it in one error message and keeps the nine rows it opened with.
        pesquisa->ComboBox1->setCurrentText(QStringLiteral("id"));
        pesquisa->RadioIdentico->setChecked(true);
        buscar(*pesquisa, QStringLiteral("abc"), QStringLiteral("="));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(pesquisa->dados().linhas(), 9); // the rows of before stay
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ehNulo(pesquisa->Open(sqlItens(), 1, 2, 3, pgWordSearch, QString())));
    ASSERT_EQ(dialogos.pedidos(Tipo::mensagem).size(), 1);
    EXPECT_EQ(dialogos.pedidos(Tipo::mensagem).first().tipoMensagem, TipoMensagem::erro);
    pesquisa->RadioMaiuscula->setChecked(true);
}

// A query that fails while the dialog is opening throws to the caller, before any dialog or
// message is requested. An error in a later search is handled inside the dialog instead.
TEST_F(Pesquisa, ConsultaInvalidaChegaAoChamador) {
    EXPECT_THROW(pesquisa->Open(QStringLiteral("SELECT * FROM nao_existe"), 1, 1, 3, pgWordSearch, QString()),
                 ErroBanco);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
}

// --- multi-select search ---

class PesquisaReport : public Pesquisa {
protected:
    void SetUp() override {
        Pesquisa::SetUp();
        report = std::make_unique<TF_PesquisaGlobal7Report>(*db, dialogos);
    }
    // As in the base fixture, the dialog goes before the connection it was built on.
    void TearDown() override {
        report.reset();
        Pesquisa::TearDown();
    }
    std::unique_ptr<TF_PesquisaGlobal7Report> report;
};

// No answer is queued, because one row in the first search returns without showing the dialog. The
// result is the row's first column, nome. Open also clears the parameters, so they serve one call
// only.
TEST_F(PesquisaReport, PrimeiraPesquisaComUmaLinhaVoltaNaHora) {
    report->parametrosPesquisa.Sql = QStringLiteral("SELECT nome, id FROM teste_pesquisa.itens WHERE id = 2");
    report->parametrosPesquisa.DefaultField = 1;
    const auto r = report->Open();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(dialogos.respostasPendentes(), 0);
    EXPECT_EQ(dialogos.semRoteiro(), 0); // no answer was needed
    EXPECT_TRUE(report->parametrosPesquisa.Sql.isEmpty());
}

TEST_F(PesquisaReport, AtivosEInativos) {
    report->parametrosPesquisa.Sql = sqlItens();
    QList<int> contagens;
    dialogos.responderExecutar([&](QDialog& d) {
        // The test never names the active-flag column; having ativo in the query is enough to show
        // the panel, and the column is kept out of the search fields.
        EXPECT_FALSE(report->pnlAtivo->isHidden());
        EXPECT_EQ(report->ComboBox1->findText(QStringLiteral("ativo")), -1);
        contagens << report->dados().linhas(); // first search: active ones only
        // Clearing the last box is refused with a message and the old rows stay, so the counts run
        // 7 active, 7 unchanged, 2 inactive, then all 9.
        report->chkAtivos->click();            // both unchecked: refused
        contagens << report->dados().linhas();
        report->chkInativos->click(); // inactive ones only
        contagens << report->dados().linhas();
        report->chkAtivos->click(); // both: every row
        contagens << report->dados().linhas();
        // Inactive rows are drawn red.
        QAbstractItemModel* m = report->cxGrid1->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            // Without multiple selection result column i sits in grid column i + 1: column 2 is nome.
            const QString nome = m->data(m->index(i, 2), Qt::EditRole).toString();
            const bool ativo = nome != QStringLiteral("xyz") && nome != QStringLiteral("1000");
            EXPECT_EQ(m->data(m->index(i, 1), Qt::ForegroundRole).value<QColor>(),
                      ativo ? QColor(Qt::black) : QColor(Qt::red));
        }
        // A search from the boxes that finds one row does not accept it.
        report->chkAtivos->click();
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Rejected);
    });
    // Cancelling gives an empty optional, which differs from a list without entries.
    EXPECT_FALSE(report->Open().has_value());
    EXPECT_EQ(contagens, (QList<int>{7, 7, 2, 9}));
    ASSERT_EQ(dialogos.pedidos(Tipo::mensagem).size(), 1);
    EXPECT_EQ(dialogos.pedidos(Tipo::mensagem).first().texto,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(dialogos.pedidos(Tipo::mensagem).first().tipoMensagem, TipoMensagem::informacao);
    EXPECT_TRUE(report->parametrosPesquisa.nomeCampoAtivo.isEmpty()); // reset after cancel
}

TEST_F(PesquisaReport, SelecaoMultipla) {
    const QString sql = QStringLiteral("SELECT 0 AS sel, id, nome FROM teste_pesquisa.itens WHERE id <= 3");
    report->parametrosPesquisa.Sql = sql;
    report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialogos.responderExecutar([&](QDialog&) {
        EXPECT_FALSE(report->pnlMultiplasSelecao->isHidden());
        EXPECT_FALSE(report->cxGrid1->isColumnHidden(0));
        EXPECT_TRUE(report->cxGrid1->isColumnHidden(4)); // after the last bound column
        EXPECT_EQ(report->ComboBox1->findText(QStringLiteral("sel")), -1);
        EXPECT_EQ(report->ComboBox1->currentText(), QStringLiteral("nome"));
        // All three rows are marked and then inverted to none. Marking rows 0 and 2 and inverting
        // again leaves only row 1, whose id is 2.
        report->b_SelecionarTodos->click();
        report->b_InverterSelecao->click(); // all off again
        QAbstractItemModel* m = report->cxGrid1->model();
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        report->b_InverterSelecao->click(); // only the middle row
        return int(QDialog::Accepted);
    });
    auto r = report->Open();
    ASSERT_TRUE(r.has_value());
    // The value comes from id, the column after sel; the marking column itself is not returned.
    EXPECT_EQ(*r, QStringList{QStringLiteral("2")});

    // OK with a single row returns it, marked or not.
    report->parametrosPesquisa.Sql =
        QStringLiteral("SELECT 0 AS sel, id FROM teste_pesquisa.itens WHERE id = 5");
    // Open resets its parameters, so the query and the multiple-selection flag have to be set
    // again before each call.
    report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    r = report->Open();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringList{QStringLiteral("5")});
}

// Unlike the single-choice dialog, this one does not pass a query error on: the caller gets the
// same empty result as after a cancel, with no message. The parameters are reset on this path too.
TEST_F(PesquisaReport, ErroNoOpenEhEngolido) {
    report->parametrosPesquisa.Sql = QStringLiteral("SELECT * FROM nao_existe");
    report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_FALSE(report->Open().has_value());
    EXPECT_TRUE(report->parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(report->parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
}

TEST(DialogosPesquisaDono, CriadosSemConexaoELiberados) {
    TGlobal_Library semConexao; // as at library load: nothing configured, nothing opened
    DialogosRoteirizados dialogos;
    // Declared last, since it is given references to the two objects above and must be destroyed
    // before them.
    DialogosPesquisa dono(semConexao, dialogos);
    ASSERT_NE(dono.F_PesquisaGlobal7(), nullptr);
    ASSERT_NE(dono.F_PesquisaGlobal7Report(), nullptr);
    EXPECT_FALSE(dono.F_PesquisaGlobal7()->isVisible());
    // Creating the dialogs must not open the connection.
    EXPECT_FALSE(semConexao.aberta());
    // Frees both dialogs and leaves their pointers null, so a caller can tell that they are gone.
    dono.liberar();
    EXPECT_EQ(dono.F_PesquisaGlobal7(), nullptr);
    EXPECT_EQ(dono.F_PesquisaGlobal7Report(), nullptr);
}

} // namespace
