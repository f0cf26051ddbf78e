/*
 * Checks the notice, question, message, entry and execute dialogs through two gateways: a scripted
 * one that records requests and takes its answers from queues, and the real one that opens modal
 * Qt dialogs. A modal call blocks the test, so quandoAbrir has to arm a timer before the call. The
 * timer then fires inside the dialog's own event loop, inspects and closes the dialog, and so lets
 * the call return. What the callback saw travels out through locals captured by reference and is
 * asserted afterwards. The last test uses the scripted gateway to see which exceptions a window
 * reports.
 */
#include "framework/aviso.h"
#include "framework/bipe.h"
#include "framework/dialogos_roteirizados.h"
#include "framework/single_form7.h"
#include "framework/tocador_som.h"
#include "module/erro.h"
#include "tests/framework/impressao_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korim;

namespace {

// Acts on the modal dialog once the real gateway has shown it.
template <typename T> void quandoAbrir(std::function<void(T*)> acao) {
    // Owned by the application, so the timer outlives this function and keeps ticking while the
    // dialog under test blocks its caller.
    auto* tentativa = new QTimer(qApp);
    tentativa->setInterval(10);
    QObject::connect(tentativa, &QTimer::timeout, tentativa, [tentativa, acao] {
        // The cast gives null while no modal widget is open, or when the open one is of another
        // type; the timer then simply tries again 10 ms later.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping before the action keeps a later tick from running it twice. The timer is
            // still emitting its signal here, so deletion has to wait for the event loop.
            tentativa->stop();
            tentativa->deleteLater();
            acao(d);
        }
    });
    tentativa->start();
}

TEST(Aviso, MostraAvisoPedeAoGatewayComTextoAparado) {
    DialogosRoteirizados d;
    // Blanks surround the text on both sides and a CR LF sits at the end; the ends must go while
    // the single blanks between words stay.
    MostraAviso(d, nullptr, QStringLiteral("  O Crachá será lido no 2º Ponto de Controle!\r\n "), 15, false);
    ASSERT_EQ(d.pedidos().size(), 1);
    const auto& p = d.pedidos().first();
    EXPECT_EQ(p.tipo, DialogosRoteirizados::Tipo::aviso);
    EXPECT_EQ(p.texto, QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"));
    EXPECT_EQ(p.tamanhoFonte, 15);
    EXPECT_FALSE(p.somErro);
}

TEST(Aviso, DialogoRealSoComOkEBipePadraoSemArquivo) {
    // Each local starts with a value the assertions would refuse, so the test also fails if the
    // callback never runs.
    QString texto;
    int tamanho = 0;
    bool simVisivel = true;
    bool naoVisivel = true;
    bool okVisivel = false;
    quint32 resposta = 0;
    quandoAbrir<TF_Aviso>([&](TF_Aviso* a) {
        texto = a->lblAviso->text();
        tamanho = a->lblAviso->font().pointSize();
        simVisivel = a->btnSim->isVisible();
        naoVisivel = a->btnNao->isVisible();
        okVisivel = a->btnOk->isVisible();
        EXPECT_EQ(a->size(), QSize(605, 222));
        // click() runs its handlers before returning, so the answer can be read on the next line.
        // It is read here because the test has no pointer to the dialog once MostraAviso returns.
        a->btnOk->click();
        resposta = a->resposta;
    });
    // The counter has to exist before the call. The sound path points nowhere, so the request for
    // a sound ends in one default beep.
    ContadorBipes bipes;
    DialogosReais reais(QStringLiteral("/caminho/que/nao/existe/Erro.wav"));
    MostraAviso(reais, nullptr, QStringLiteral("  Atenção  "), 15, true);
    EXPECT_EQ(texto, QStringLiteral("Atenção"));
    EXPECT_EQ(tamanho, 15);
    EXPECT_FALSE(simVisivel);
    EXPECT_FALSE(naoVisivel);
    EXPECT_TRUE(okVisivel);
    EXPECT_EQ(resposta, TF_Aviso::mrOk);
    EXPECT_EQ(bipes.total(), 1);

    // Without the sound flag: silence.
    quandoAbrir<TF_Aviso>([](TF_Aviso* a) { a->btnOk->click(); });
    // The count is cumulative: it was 1 after the first notice and must still be 1 after this one.
    MostraAviso(reais, nullptr, QStringLiteral("Sem som"), 12, false);
    EXPECT_EQ(bipes.total(), 1);
}

TEST(Aviso, FalhaDoSomNaoImpedeOAviso) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Erro.wav"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e um wav");
    // Closing flushes the buffered bytes, so the player finds a file that exists but holds plain
    // text instead of audio.
    f.close();
    TocadorSom player;
    player.FileName = arquivo;
    ContadorBipes bipes;
    EXPECT_NO_THROW(DisparaSom(player));
    EXPECT_TRUE(player.Enabled);
    EXPECT_EQ(bipes.total(), 0); // the file is there: no default beep, whatever the player makes of it

    // The same file name on a player that did not go through DisparaSom: calling tocar() directly
    // lets Erro out, whereas DisparaSom above must not throw.
    TocadorSom desligado;
    desligado.FileName = arquivo;
    EXPECT_THROW(desligado.tocar(), Erro);
}

TEST(Aviso, BotoesDeRespostaDoAviso) {
    const struct {
        // A pointer to member lets one loop press a different button on a new dialog each time.
        // For the btnSim row, 6 must end up both in resposta and in the dialog result.
        QPushButton* TF_Aviso::*botao;
        quint32 codigo;
    } casos[] = {{&TF_Aviso::btnOk, 1}, {&TF_Aviso::btnSim, 6}, {&TF_Aviso::btnNao, 7}};
    for (const auto& c : casos) {
        // The braces matter: with QString() in their place this line would declare a function.
        // show() does not block, so no timer is needed here.
        TF_Aviso a(QString{});
        a.show();
        (a.*c.botao)->click();
        EXPECT_EQ(a.resposta, c.codigo);
        EXPECT_EQ(quint32(a.result()), c.codigo);
        EXPECT_FALSE(a.isVisible());
    }
    TF_Aviso fechado(QString{});
    fechado.show();
    // Closing without pressing a button leaves resposta at 0, which differs from the three button
    // codes above.
    fechado.close();
    EXPECT_EQ(fechado.resposta, 0u);
}

TEST(DialogosReais, PerguntaEntradaEMensagem) {
    DialogosReais reais(QString{});
    QStringList botoes;
    // Texts are gathered in a loop of their own before the click that closes the box. The list is
    // sorted later, so the check does not depend on the order in which Qt returns the buttons.
    quandoAbrir<QMessageBox>([&](QMessageBox* m) {
        for (QAbstractButton* b : m->buttons())
            botoes << b->text();
        for (QAbstractButton* b : m->buttons())
            if (b->text() == QStringLiteral("&Não"))
                b->click();
    });
    EXPECT_FALSE(reais.pergunta(nullptr, QStringLiteral("Confirma"), QStringLiteral("Imprimir?")));
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));

    // There is no result to compare; the call returning at all shows that OK closed the box.
    quandoAbrir<QMessageBox>([&](QMessageBox* m) { m->button(QMessageBox::Ok)->click(); });
    reais.mensagem(nullptr, TipoMensagem::aviso, QStringLiteral("Atenção"),
                   QStringLiteral("Etiqueta não encontrada"));

    quandoAbrir<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->labelText(), QStringLiteral("Código de Barras:"));
        d->setTextValue(QStringLiteral("x123"));
        d->accept();
    });
    // value_or turns a cancelled entry into a text that cannot match, so a failure prints a
    // readable difference instead of throwing on an empty optional.
    EXPECT_EQ(reais
                  .entrada(nullptr, QStringLiteral("Código de Barras - MANUAL"),
                           QStringLiteral("Código de Barras:"), QString())
                  .value_or(QStringLiteral("<cancelado>")),
              QStringLiteral("x123"));

    // Rejecting must give an empty optional, not an empty text and not the "p" passed in.
    quandoAbrir<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_FALSE(
        reais.entrada(nullptr, QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("p")).has_value());
}

// A dialog that closes itself once shown, as a search with one row does.
class DialogoQueFechaSozinho : public QDialog {
protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // A zero delay postpones done() until the show event has finished and the event loop runs
        // again. With this as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
};

TEST(DialogosRoteirizados, RespostasEmFilaERegistro) {
    DialogosRoteirizados d;
    // Each kind of request has its own answers, taken in the order they were queued. One question
    // and two entries are scripted, and the nullopt is a scripted cancel.
    d.responderPergunta(true);
    d.responderEntrada(QStringLiteral("15/01/2026"));
    d.responderEntrada(std::nullopt);
    EXPECT_TRUE(d.pergunta(nullptr, QStringLiteral("T"), QStringLiteral("Q?")));
    EXPECT_FALSE(d.pergunta(nullptr, QStringLiteral("T"), QStringLiteral("De novo?"))); // unscripted
    EXPECT_EQ(
        d.entrada(nullptr, QStringLiteral("Alteração Data Abate"), QStringLiteral("Data Abate:"), {}).value(),
        QStringLiteral("15/01/2026"));
    EXPECT_FALSE(d.entrada(nullptr, QStringLiteral("t"), QStringLiteral("r"), {}).has_value());
    // Only the second question found no answer. The cancelled entry used up its nullopt, so it
    // does not count as unscripted.
    EXPECT_EQ(d.semRoteiro(), 1);

    // A callback fills the dialog in and gives the code; the dialog is closed with it.
    QDialog qualquer;
    qualquer.setObjectName(QStringLiteral("F_Qualquer"));
    qualquer.setWindowTitle(QStringLiteral("Impressoras"));
    bool visivelNoRoteiro = false;
    // The callback runs while the dialog is on screen, and the 7 it returns becomes the result of
    // executar.
    d.responderExecutar([&](QDialog& dlg) {
        visivelNoRoteiro = dlg.isVisible();
        return 7;
    });
    EXPECT_EQ(d.executar(qualquer), 7);
    EXPECT_TRUE(visivelNoRoteiro);
    EXPECT_FALSE(qualquer.isVisible());

    // A dialog that closes itself keeps the queued answer for the next one.
    DialogoQueFechaSozinho sozinho;
    // The dialog finishes with Accepted before this answer is used, so executar returns Accepted
    // rather than the queued Rejected, and one answer stays pending.
    d.responderExecutar([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(d.executar(sozinho), int(QDialog::Accepted));
    EXPECT_EQ(d.respostasPendentes(), 1);

    // Filtering by kind leaves out the questions and entries recorded earlier in the test; the two
    // left are qualquer and sozinho.
    const auto execucoes = d.pedidos(DialogosRoteirizados::Tipo::executar);
    ASSERT_EQ(execucoes.size(), 2);
    EXPECT_EQ(execucoes.first().titulo, QStringLiteral("Impressoras"));
    EXPECT_EQ(execucoes.first().texto, QStringLiteral("F_Qualquer"));
}

TEST(ExecutaProtegido, ErroVaiParaCaixaEAbortoSilencioso) {
    DialogosRoteirizados d;
    TCF_Single_Form7 janela(d);
    // protegido returns false when the action throws and true when it completes. ErroBanco also
    // reaches the gateway as an error message, while AbortoSilencioso leaves no request, so three
    // calls record just one.
    EXPECT_FALSE(
        janela.protegido([] { throw ErroBanco(QStringLiteral("ORA-00942: table or view does not exist")); }));
    EXPECT_FALSE(janela.protegido([] { throw AbortoSilencioso(); }));
    EXPECT_TRUE(janela.protegido([] {}));
    ASSERT_EQ(d.pedidos().size(), 1);
    EXPECT_EQ(d.pedidos().first().tipoMensagem, TipoMensagem::erro);
    EXPECT_EQ(d.pedidos().first().texto, QStringLiteral("ORA-00942: table or view does not exist"));
}

} // namespace
