/*
 * Turns a failure at start into a short message for the operator and a dialog that keeps the
 * technical text as its detail. Settings and library failures have one fixed message each, while a
 * database failure is told apart by fragments of its technical text. Showing the dialog blocks
 * until it is closed, by hand or by a timer.
 */
#include "host/falha_inicio.h"

#include <QMessageBox>
#include <QTimer>

namespace korim::host {

namespace {
bool contemAlgum(const QString& texto, std::initializer_list<const char*> trechos) {
    // The fragments are decoded as UTF-8 so that accented ones such as "autenticação" match.
    for (const char* t : trechos)
        if (texto.contains(QString::fromUtf8(t), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

QString mensagemOperador(FalhaInicio falha, const QString& tecnico) {
    switch (falha) {
    case FalhaInicio::configuracao:
        return QStringLiteral("A configuração da estação está ausente ou inválida. Chame o suporte.");
    case FalhaInicio::biblioteca:
        return QStringLiteral("Não foi possível carregar o módulo da estação. Chame o suporte.");
    // The database case leaves the switch to be sorted by the text tests below.
    case FalhaInicio::banco:
        break;
    }
    // The role's refusal also speaks of a password: it is looked for first.
    if (contemAlgum(tecnico, {"senha do papel", "KORIM_USER", "ORA-01979"}))
        return QStringLiteral(
            "A senha do papel da estação no banco de dados está ausente ou errada. Chame o suporte.");
    if (contemAlgum(tecnico, {"password authentication failed", "autenticação do tipo senha falhou",
                              "no password supplied", "ORA-01017", "ORA-28000"}))
        return QStringLiteral("O banco de dados recusou o usuário ou a senha da estação. Chame o suporte.");
    return QStringLiteral("Não foi possível conectar ao banco de dados. Chame o suporte.");
}

// An empty name counts as no screen. The prefix test covers "minimal" and also names that extend
// it, such as "minimalegl".
bool plataformaMostraDialogos(const QString& plataforma) {
    return !plataforma.isEmpty() && plataforma != QStringLiteral("offscreen") &&
           !plataforma.startsWith(QStringLiteral("minimal"));
}

std::unique_ptr<QMessageBox> criarDialogoFalha(FalhaInicio falha, const QString& tecnico) {
    auto caixa =
        std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Falha ao iniciar a estação"),
                                      mensagemOperador(falha, tecnico), QMessageBox::Ok);
    caixa->setDetailedText(tecnico);
    return caixa;
}

void mostrarFalhaInicio(FalhaInicio falha, const QString& tecnico, int fecharAposMs) {
    const std::unique_ptr<QMessageBox> caixa = criarDialogoFalha(falha, tecnico);
    // Set up before exec(), which does not return until the box closes. A value of 0 closes it as
    // soon as its event loop runs, and a negative one sets no timer.
    if (fecharAposMs >= 0)
        QTimer::singleShot(fecharAposMs, caixa.get(), &QMessageBox::accept);
    caixa->exec();
}

} // namespace korim::host
