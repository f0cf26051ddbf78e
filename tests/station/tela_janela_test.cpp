// The station window as an operator on the line sees it: on a line terminal's screen, on a
// 1024x768 one and with 120 dpi fonts (the offscreen screens of the test run) everything it needs
// is on the screen and readable; the message line always says what the station waits for; the
// focused field is framed; the dialogs it opens are driven by their keys.
#include "labels/tf_selecionar_etiqueta.h"
#include "module/nome_estacao.h"
#include "station/caixa_marcavel.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

const QString kBrincoLongo = s(u"0105540033083655");

QScreen* telaChamada(const QString& nome) {
    for (QScreen* t : QGuiApplication::screens())
        if (t->name() == nome)
            return t;
    return nullptr;
}

// Relative luminance contrast of two colours (1 to 21).
double contraste(const QColor& a, const QColor& b) {
    const auto lum = [](const QColor& c) {
        const auto canal = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Shown whole: inside every parent up to the window, and the window inside the screen's free area.
::testing::AssertionResult inteiroNaTela(const QWidget* w) {
    const QWidget* janela = w->window();
    QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget()) {
        const QRect doPai(p->mapTo(janela, QPoint(0, 0)), p->size());
        if (!doPai.contains(r))
            return ::testing::AssertionFailure()
                   << w->objectName().toStdString() << " cut by " << p->objectName().toStdString();
    }
    if (!janela->rect().contains(r))
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " outside the window";
    const QRect naTela(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!janela->screen()->availableGeometry().contains(naTela))
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " off the screen";
    return ::testing::AssertionSuccess();
}

// A dialog as the scripted gateway hands it over, shown and active so that its keys reach it.
void mostraAtivo(QDialog& d) {
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        QApplication::setActiveWindow(&d);
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != &d)
        d.setFocus();
}

class TelaEstacao : public JanelaEstacao {
protected:
    void abreNaTela(const QString& nome) {
        QScreen* tela = telaChamada(nome);
        ASSERT_NE(tela, nullptr) << "no offscreen screen " << nome.toStdString();
        janela = std::make_unique<TF_PontoControleRastreabilidade1>(*db, dialogos);
        janela->setScreen(tela);
        janela->move(tela->availableGeometry().topLeft());
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        ASSERT_EQ(janela->screen(), tela);
    }
    // F3 with the lot search answered by its keys: the row, then F12.
    void escolheLote(int linha) {
        dialogos.responderExecutar([linha](QDialog& d) {
            auto& pesquisa = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            mostraAtivo(pesquisa);
            for (int i = 0; i < linha; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            return pesquisa.result();
        });
        tecla(Qt::Key_F3);
        reativa();
    }
    // The offscreen platform does not give the activation back after a dialog.
    void reativa() {
        janela->activateWindow();
        if (!QTest::qWaitForWindowActive(janela.get()))
            QApplication::setActiveWindow(janela.get());
    }
    void registraComBrinco(int sequencia, const QString& brinco) {
        banco.admin(s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                      u"id_lote_abate, sequencia_abate, numero_brinco) VALUES "
                      u"(nextval('korim_pec.sq_registro_abate'), CURRENT_DATE, 1, 10, %1, '%2')")
                        .arg(sequencia)
                        .arg(brinco));
    }
    QList<QWidget*> essenciais() const {
        TF_PontoControleRastreabilidade1& j = *janela;
        QList<QWidget*> w;
        for (QWidget* campo : std::initializer_list<QWidget*>{j.lblDescricaoLote,
                                                              j.lblDescricaoQtd,
                                                              j.lblDescricaoDestino,
                                                              j.edtDataAbate,
                                                              j.lblDescricaoSeqAbate,
                                                              j.edtBrinco,
                                                              j.edtCracha,
                                                              j.edtSexo,
                                                              j.edtIdade,
                                                              j.lblDescricaoIdadeMeses,
                                                              j.dblkRaca,
                                                              j.dblkDesclassificacao,
                                                              j.DBLkGenero,
                                                              j.dblkCarimbo,
                                                              j.DBLkTipificacao,
                                                              j.DBLkQualidade,
                                                              j.btnConfirma,
                                                              j.lblMensagem,
                                                              j.lblMensagemTecnica,
                                                              j.gridSequenciaGerada,
                                                              j.mmLegendaIdade})
            w << campo;
        for (QFrame* p :
             {j.pnlAtalhoLote, j.pnlAtalhoBrinco, j.pnlAtalhoCracha, j.pnlAtalhoSexo, j.pnlAtalhoIdade,
              j.pnlAtalhoRaca, j.pnlAtalhoDesclassificacao, j.pnlAtalhoGenero, j.pnlAtalhoCarimbo,
              j.pnlAtalhoTipificacao, j.pnlAtalhoQualidade, j.pnlAtalhoConfirma})
            w << p;
        for (QAction* a : j.ToolBar1->actions())
            if (QWidget* b = j.ToolBar1->widgetForAction(a); b && a->isVisible())
                w << b;
        return w;
    }
};

} // namespace

// On each screen: the window inside it, every field, key panel, tool bar button and the side grid
// whole; the ear tag and every header of the grid at full width, the ear tag column in view; the
// design height where it fits.
TEST_F(TelaEstacao, TudoNaTelaELegivelNasTresTelas) {
    parametros(
        s(u"exibir_quadro_ponto1 = 1, nao_altera_classif_ponto_ant = 1, informa_genero_primeiro_ponto = 1, "
          u"informar_veiculo_ponto1 = 1"));
    criaDia();
    registraComBrinco(1, kBrincoLongo);
    registraComBrinco(2, s(u"0105540033084188"));
    for (const QString& nome : {s(u"terminal"), s(u"1024x768"), s(u"120dpi")}) {
        SCOPED_TRACE(nome.toStdString());
        abreNaTela(nome);
        escolheLote(0);
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        janela->edtIdentificadorRFID->setText(s(u"982000123456789"));
        QApplication::processEvents();

        const QRect area = janela->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(janela->frameGeometry()))
            << "window " << janela->frameGeometry().width() << "x" << janela->frameGeometry().height()
            << " on " << area.width() << "x" << area.height();
        if (area.height() >= 742 + janela->frameGeometry().height() - janela->height()) {
            EXPECT_EQ(janela->height(), 742) << "the design height where it fits";
        }
        for (QWidget* w : essenciais()) {
            if (w->isVisible()) {
                EXPECT_TRUE(inteiroNaTela(w));
            }
        }
        ASSERT_TRUE(janela->gridSequenciaGerada->isVisible());

        // The grid: every header and every ear tag whole, the ear tag column without scrolling.
        const QTableView* grade = janela->gridSequenciaGerada;
        const QHeaderView* cabecalho = grade->horizontalHeader();
        const QAbstractItemModel* m = grade->model();
        ASSERT_GE(m->rowCount(), 2);
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString titulo = m->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(cabecalho->sectionSize(c), cabecalho->fontMetrics().horizontalAdvance(titulo))
                << titulo.toStdString();
            for (int l = 0; l < m->rowCount(); ++l) {
                const QString valor = m->index(l, c).data().toString();
                EXPECT_GE(cabecalho->sectionSize(c), grade->fontMetrics().horizontalAdvance(valor))
                    << valor.toStdString();
            }
        }
        EXPECT_LE(cabecalho->sectionViewportPosition(2) + cabecalho->sectionSize(2),
                  grade->viewport()->width())
            << "the ear tag column is in view";

        // The fields show all they hold.
        const QFontMetrics brinco(janela->edtBrinco->font());
        EXPECT_LE(brinco.horizontalAdvance(kBrincoLongo), janela->edtBrinco->contentsRect().width() - 8);
        const QFontMetrics rfid(janela->edtIdentificadorRFID->font());
        EXPECT_LE(rfid.horizontalAdvance(janela->edtIdentificadorRFID->text()),
                  janela->edtIdentificadorRFID->contentsRect().width() - 8);
        const QFontMetrics data(janela->edtDataAbate->font());
        EXPECT_LE(data.horizontalAdvance(janela->edtDataAbate->text()), janela->edtDataAbate->width() - 20);
        fecha();
    }
}

// The notice that the badge is read at control point #2 is read whole on each screen, beside the
// RFID field and where that field is absent and the notice takes its room.
TEST_F(TelaEstacao, AvisoDoCrachaNoPontoDoisInteiroNasTresTelas) {
    parametros(s(u"exibir_quadro_ponto1 = 1, ponto_leitura_cracha_rastreab = 2"));
    for (const bool rfid : {false, true}) {
        if (rfid)
            banco.admin(
                s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, ativa_leitor_2, "
                  u"tipo_leitor_2) VALUES ('%1', 1, 1, 'T')")
                    .arg(NomeEstacao()));
        for (const QString& nome : {s(u"terminal"), s(u"1024x768"), s(u"120dpi")}) {
            SCOPED_TRACE((nome + (rfid ? s(u", com RFID") : s(u", sem RFID"))).toStdString());
            abreNaTela(nome);
            ASSERT_TRUE(janela->pnlAvisoPontoCracha->isVisible());
            ASSERT_EQ(janela->pnlIdentificadorRFID->isVisible(), rfid);
            const QLabel* aviso = janela->pnlAvisoPontoCracha->findChild<QLabel*>();
            ASSERT_NE(aviso, nullptr);
            EXPECT_EQ(aviso->text(), s(u"Exec no Ponto de Ctrl #2"));
            EXPECT_TRUE(inteiroNaTela(aviso));
            // The text as the label lays it out on its screen, within the label's own room.
            const QRect area = aviso->contentsRect();
            const int opcoes = int(aviso->alignment()) | (aviso->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect texto = QFontMetrics(aviso->font(), aviso).boundingRect(area, opcoes, aviso->text());
            EXPECT_TRUE(area.contains(texto)) << "text " << texto.width() << "x" << texto.height() << " in "
                                              << area.width() << "x" << area.height();
            EXPECT_GE(aviso->font().pointSize(), 10);
            fecha();
        }
    }
}

// What a shut field shows stays readable: the value of a lookup filled from its list, and the
// captions, keep a contrast of at least 4.5 against their background (the grey of a disabled control
// has about 2).
TEST_F(TelaEstacao, CampoFechadoNaoFicaCinzaSobreCinza) {
    parametros(s(u"informa_genero_primeiro_ponto = 1, informar_veiculo_ponto1 = 1"));
    criaDia();
    abre();
    ASSERT_FALSE(janela->DBLkGenero->isEnabled());
    for (QComboBox* c :
         {static_cast<QComboBox*>(janela->DBLkGenero), static_cast<QComboBox*>(janela->dblkCarimbo),
          static_cast<QComboBox*>(janela->DBLkTipificacao), static_cast<QComboBox*>(janela->dblkRaca)}) {
        const QPalette p = c->palette();
        EXPECT_GE(contraste(p.color(QPalette::Disabled, QPalette::ButtonText),
                            p.color(QPalette::Disabled, QPalette::Button)),
                  4.5)
            << c->objectName().toStdString();
        EXPECT_GE(contraste(p.color(QPalette::Disabled, QPalette::Text),
                            p.color(QPalette::Disabled, QPalette::Base)),
                  4.5)
            << c->objectName().toStdString();
    }
    for (QLabel* legenda : janela->pnlEdtGenero->findChildren<QLabel*>()) {
        const QPalette p = legenda->palette();
        EXPECT_GE(contraste(p.color(QPalette::Disabled, QPalette::WindowText),
                            janela->pnlEdtGenero->palette().color(QPalette::Window)),
                  4.5);
        EXPECT_GE(legenda->font().pointSize(), 10);
    }
}

// From the first screen to a registration refused, the message line is never blank: it says what
// the station waits for.
TEST_F(TelaEstacao, LinhaDeMensagemDizOQueAEstacaoEspera) {
    parametros();
    criaDia();
    abre();
    EXPECT_EQ(janela->textoLinhaMensagem(), s(u"Selecione o lote (F3)"));
    struct Passo {
        const char* nome;
        std::function<void()> acao;
    };
    const Passo passos[] = {
        {"F2 sem lote", [this] { tecla(Qt::Key_F2); }},
        {"F3", [this] { escolheLote(0); }},
        {"F5 sem brinco", [this] { tecla(Qt::Key_F5); }},
        {"F2", [this] { tecla(Qt::Key_F2); }},
        {"brinco desconhecido", [this] { digita(s(u"123\r")); }},
        {"F12 sem brinco", [this] { tecla(Qt::Key_F12); }},
        {"F3 de novo", [this] { escolheLote(1); }},
    };
    for (const Passo& p : passos) {
        p.acao();
        EXPECT_FALSE(janela->textoLinhaMensagem().trimmed().isEmpty()) << "blank after " << p.nome;
    }
    // Right after the lot is chosen the line was emptied; it shows the wait for the ear tag.
    escolheLote(0);
    EXPECT_EQ(mensagem(), QString());
    EXPECT_EQ(janela->textoLinhaMensagem(), s(u"Aguardando Leitura de Brinco ..."));
}

// A message that takes two lines, and a long technical remark, are drawn whole on the narrowest
// screen: as the label paints it, no white of its text touches an edge of the grey line.
TEST_F(TelaEstacao, MensagemDeDuasLinhasInteira) {
    parametros();
    criaDia();
    abreNaTela(s(u"1024x768"));
    struct Caso {
        bool tecnica;
        QString texto;
    };
    const Caso casos[] = {
        {false, s(u"Está parametrizado para seguir a sequência da ESCALA DE ABATE.")},
        {false, s(u"Atenção! Falha na Impressão da Etiqueta! Sequência: 1234")},
        {true, s(u"Mensagem Técnica: Não foi possível abrir a porta /dev/usb/lp0 da impressora de etiquetas: "
                 u"o dispositivo não existe ou está ocupado por outro programa (errno 2)")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        QLabel* linha = c.tecnica ? janela->lblMensagemTecnica : janela->lblMensagem;
        if (c.tecnica)
            janela->mostraMensagemTecnica(c.texto, CorMensagem::branca, 9);
        else
            janela->mostraMensagem(c.texto, CorMensagem::branca);
        const QImage imagem = linha->grab().toImage();
        const auto branco = [&imagem](int x, int y) { return QColor(imagem.pixel(x, y)).lightness() > 230; };
        bool emCima = false, embaixo = false, nasPontas = false;
        for (int x = 0; x < imagem.width(); ++x) {
            emCima = emCima || branco(x, 0);
            embaixo = embaixo || branco(x, imagem.height() - 1);
        }
        for (int y = 0; y < imagem.height(); ++y)
            nasPontas = nasPontas || branco(0, y) || branco(imagem.width() - 1, y);
        EXPECT_FALSE(emCima) << "cut at the top";
        EXPECT_FALSE(embaixo) << "cut at the bottom";
        EXPECT_FALSE(nasPontas) << "cut at a side";
    }
}

// The focused field carries a frame at least 3 pixels thick around it; none when the window has it.
TEST_F(TelaEstacao, CampoComFocoTemMolduraForte) {
    parametros();
    criaDia();
    abre();
    escolheLote(0);
    tecla(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), janela->edtBrinco);
    auto* moldura = janela->findChild<QFrame*>(s(u"molduraFoco"));
    ASSERT_NE(moldura, nullptr);
    EXPECT_TRUE(moldura->isVisible());
    EXPECT_EQ(moldura->parentWidget(), janela->edtBrinco->parentWidget());
    EXPECT_TRUE(moldura->geometry().contains(janela->edtBrinco->geometry().adjusted(-3, -3, 3, 3)));
    janela->DesabilitaCampos(); // the fields shut: the window keeps the focus
    QApplication::processEvents();
    EXPECT_FALSE(moldura->isVisible());
}

// The lot search by its keys: F12 takes the row the arrows chose, F11 cancels (as their captions
// say), like Enter and Esc.
TEST_F(TelaEstacao, PesquisaDeLotePelasTeclasDasLegendas) {
    parametros();
    criaDia();
    abre();
    struct Caso {
        Qt::Key tecla;
        int resultado;
    };
    for (const Caso& c : {Caso{Qt::Key_F12, QDialog::Accepted}, Caso{Qt::Key_F11, QDialog::Rejected},
                          Caso{Qt::Key_Return, QDialog::Accepted}, Caso{Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(c.tecla);
        int resultado = -1;
        QString segunda;
        dialogos.responderExecutar([&](QDialog& d) {
            auto& pesquisa = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            segunda = pesquisa.gridLotes->model()->index(1, 0).data().toString();
            mostraAtivo(d);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), c.tecla);
            resultado = d.result();
            return resultado;
        });
        janela->lblDescricaoLote->setText(s(u"?"));
        tecla(Qt::Key_F3);
        EXPECT_EQ(resultado, c.resultado);
        if (c.resultado == QDialog::Accepted) {
            EXPECT_EQ(janela->lblDescricaoLote->text(), segunda);
        }
        reativa();
    }
}

// The reprint choice: Space ticks a box, Enter is OK wherever the focus is.
TEST_F(TelaEstacao, EscolhaDaReimpressaoPeloTeclado) {
    TF_PontoControleRastreabilidade1SelecionarEtiqueta dialogo(dialogos);
    mostraAtivo(dialogo);
    dialogo.chkEtiquetaIdentificacao->setFocus();
    QTest::keyClick(dialogo.chkEtiquetaIdentificacao, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialogo.chkEtiquetaCouro);
    QTest::keyClick(dialogo.chkEtiquetaCouro, Qt::Key_Space);
    EXPECT_TRUE(dialogo.chkEtiquetaCouro->isChecked());
    QTest::keyClick(dialogo.chkEtiquetaCouro, Qt::Key_Return);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
}
