// What the operator sees when the station cannot start: the short message for each failure, and the
// dialog that carries it with the technical text.
#include "host/falha_inicio.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korim::host;

// Covers how a start-up failure turns into words for the operator, inside the test process and
// without running the host. mensagemOperador gets a failure kind plus the technical text and
// returns the short message, plataformaMostraDialogos decides from a Qt platform name whether a
// dialog makes sense, and mostrarFalhaInicio shows the real dialog. That last call blocks until
// the dialog closes, so its test looks at the box from a timer queued beforehand. It needs a live
// QApplication, since it works with widgets.
TEST(HostFalhaInicio, MensagemCurtaDeCadaFalha) {
    const QString banco = QStringLiteral("Não foi possível conectar ao banco de dados. Chame o suporte.");
    const QString login =
        QStringLiteral("O banco de dados recusou o usuário ou a senha da estação. Chame o suporte.");
    const QString papel = QStringLiteral(
        "A senha do papel da estação no banco de dados está ausente ou errada. Chame o suporte.");
    struct Caso {
        FalhaInicio falha;
        QString tecnico;
        QString esperada;
    };
    // The banco rows share one kind but expect three messages, so the choice rests on the
    // technical text: a refused connection or unknown host name gives the connection message,
    // "password authentication failed" or ORA-01017 the login one, ORA-01979 or an undefined role
    // password the role one.
    const Caso casos[] = {
        {FalhaInicio::configuracao, QStringLiteral("arquivo de configuração não encontrado: nenhum em /x"),
         QStringLiteral("A configuração da estação está ausente ou inválida. Chame o suporte.")},
        {FalhaInicio::biblioteca,
         QStringLiteral("não foi possível carregar a biblioteca: /x.so: cannot open"),
         QStringLiteral("Não foi possível carregar o módulo da estação. Chame o suporte.")},
        {FalhaInicio::banco,
         QStringLiteral(
             "falha ao conectar ao banco: connection to server at \"127.0.0.1\", port 1 failed: Connection "
             "refused"),
         banco},
        {FalhaInicio::banco,
         QStringLiteral("falha ao conectar ao banco: could not translate host name \"x\""), banco},
        {FalhaInicio::banco,
         QStringLiteral(
             "falha ao conectar ao banco: connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: "
             "FATAL:  password authentication failed for user \"korim_app\""),
         login},
        {FalhaInicio::banco,
         QStringLiteral("falha ao conectar ao banco: ORA-01017: invalid username/password"), login},
        // The role's refusal speaks of a password too; it is the role's message all the same.
        {FalhaInicio::banco,
         QStringLiteral(
             "falha ao conectar ao banco: ORA-01979: missing or invalid password for role 'KORIM_USER'"),
         papel},
        {FalhaInicio::banco,
         QStringLiteral(
             "falha ao conectar ao banco: Senha do papel KORIM_USER não definida: grave-a na primeira linha "
             "do arquivo /home/x/.config/korim/role-password"),
         papel},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecnico.toStdString());
        EXPECT_EQ(mensagemOperador(c.falha, c.tecnico), c.esperada);
    }
}

TEST(HostFalhaInicio, SoComDisplayDeVerdade) {
    for (const char* p : {"xcb", "wayland", "eglfs", "vnc"})
        EXPECT_TRUE(plataformaMostraDialogos(QString::fromLatin1(p))) << p;
    // An empty platform name counts as having no display, like the plugins that draw on no screen.
    for (const char* p : {"offscreen", "minimal", "minimalegl", ""})
        EXPECT_FALSE(plataformaMostraDialogos(QString::fromLatin1(p))) << p;
}

// The dialog is a real one: shown modal with the short text and the technical detail, closed by the
// time given (the demo's and the tests' --close-after).
TEST(HostFalhaInicio, DialogoMostradoComDetalheTecnico) {
    const QString tecnico = QStringLiteral("falha ao conectar ao banco: connection refused");
    QString texto, detalhe, titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    bool visivel = false;
    // Queued before the blocking call: the zero timer fires once the dialog's own event loop runs,
    // when the box is the active modal widget. Queued after the call, it would find the box
    // already closed.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        // Values are copied out here because the box is gone by the time the checks below run.
        // With no box found, visivel stays false and the first check fails.
        visivel = caixa->isVisible();
        texto = caixa->text();
        detalhe = caixa->detailedText();
        titulo = caixa->windowTitle();
        icone = caixa->icon();
    });
    mostrarFalhaInicio(FalhaInicio::banco, tecnico, 200);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(texto, QStringLiteral("Não foi possível conectar ao banco de dados. Chame o suporte."));
    EXPECT_EQ(detalhe, tecnico);
    EXPECT_EQ(titulo, QStringLiteral("Falha ao iniciar a estação"));
    EXPECT_EQ(icone, QMessageBox::Critical);
    // No modal widget may outlive the call, or it would block input to whatever comes next.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
