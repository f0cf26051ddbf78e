/*
 * Runs a real station window inside a test: it writes the rows the window reads, opens the window
 * on the fixture's connection, feeds it key events and reads back its message and highlighted
 * panels. Rows the window needs while opening must be written before abre(). Keys and readings
 * need an open window, since they use janela directly. After fecha() another abre() builds a new
 * window on the same database.
 */
#include "tests/station/janela_estacao.h"

#include "tests/station/dia_lotes.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace korim::teste {

void JanelaEstacao::TearDown() {
    // The window was built on *db, so it is destroyed before the base fixture's teardown runs.
    fecha();
    TesteComBanco::TearDown();
}

void JanelaEstacao::parametros(const QString& atribuicoes) {
    criaParametros(banco, atribuicoes);
}

void JanelaEstacao::configuracao(const QString& tipoSequencia, int buscarSeq, const QString& codigoPais) {
    criaConfiguracao(banco, tipoSequencia, buscarSeq, codigoPais);
}

void JanelaEstacao::criaDia(bool empresa2) {
    criaDiaLotes(banco, empresa2);
}

void JanelaEstacao::registra(int idLote, int sequencia, int empresa) {
    registraNoLote(banco, idLote, sequencia, empresa);
}

void JanelaEstacao::abre() {
    janela = std::make_unique<TF_PontoControleRastreabilidade1>(*db, dialogos);
    janela->show();
    janela->activateWindow();
    // Key events go to the application's focus widget, which exists only while a window is active,
    // so the wait comes before any key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
}

void JanelaEstacao::fecha() {
    // A hidden window is destroyed without close(), and with no window nothing happens, so
    // TearDown can call this again after a test's own fecha().
    if (janela && janela->isVisible())
        janela->close();
    janela.reset();
}

void JanelaEstacao::tecla(int tecla, Qt::KeyboardModifiers modificadores) {
    QWidget* alvo = QApplication::focusWidget();
    // With no focus, or focus in another window, the station window itself gets the key.
    if (!alvo || alvo->window() != janela.get())
        alvo = janela.get();
    QTest::keyClick(alvo, Qt::Key(tecla), modificadores);
}

void JanelaEstacao::digita(const QString& texto) {
    for (const QChar c : texto) {
        // The focus is looked up again for each character, because the previous key may have moved
        // it.
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || alvo->window() != janela.get())
            alvo = janela.get();
        QTest::keyClick(alvo, c.toLatin1());
    }
}

QString JanelaEstacao::mensagem() const {
    return janela->lblMensagem->text();
}

QColor JanelaEstacao::corMensagem() const {
    return janela->lblMensagem->palette().color(QPalette::WindowText);
}

QStringList JanelaEstacao::destacados() const {
    QStringList nomes;
    // Names come out in the order of this list, which matters when a test compares several.
    for (const QFrame* p : {janela->pnlAtalhoTipificacao, janela->pnlAtalhoBrinco, janela->pnlAtalhoLote,
                            janela->pnlAtalhoCracha, janela->pnlAtalhoSexo, janela->pnlAtalhoIdade,
                            janela->pnlAtalhoRaca, janela->pnlAtalhoDesclassificacao, janela->pnlAtalhoGenero,
                            janela->pnlAtalhoCarimbo, janela->pnlAtalhoQualidade, janela->pnlAtalhoConfirma})
        if (janela->corAtalho(p) == cor::destaque())
            nomes << p->objectName();
    return nomes;
}

} // namespace korim::teste
