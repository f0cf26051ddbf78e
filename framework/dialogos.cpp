/*
 * Shows the module's modal interactions as real Qt dialogs, each built on the stack, run to
 * completion and destroyed before the answer goes back to the caller. Notices are handed to
 * mostrarAvisoReal together with the sound file kept since construction. The object holds no other
 * state, so calls do not depend on one another.
 */
#include "framework/dialogos.h"

#include "framework/aviso.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace korim {

DialogosReais::DialogosReais(QString arquivoSomErro) : arquivoSomErro_(std::move(arquivoSomErro)) {}

// Evaluated as the constructor's default argument, so a later change to the variable does not
// reach an existing object.
QString DialogosReais::arquivoSomErroConfigurado() {
    return qEnvironmentVariable("KORIM_SOM_ERRO");
}

void DialogosReais::aviso(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro) {
    mostrarAvisoReal(pai, texto, tamanhoFonte, somErro, arquivoSomErro_);
}

void DialogosReais::mensagem(QWidget* pai, TipoMensagem tipo, const QString& titulo, const QString& texto) {
    const QMessageBox::Icon icone = tipo == TipoMensagem::erro    ? QMessageBox::Critical
                                    : tipo == TipoMensagem::aviso ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox caixa(icone, titulo, texto, QMessageBox::Ok, pai);
    caixa.exec();
}

bool DialogosReais::pergunta(QWidget* pai, const QString& titulo, const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, pai);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(sim);
    // Esc or closing the box counts as the No button, so the question returns false unless Sim is
    // actually chosen.
    caixa.setEscapeButton(nao);
    caixa.exec();
    return caixa.clickedButton() == sim;
}

std::optional<QString> DialogosReais::entrada(QWidget* pai, const QString& titulo, const QString& rotulo,
                                              const QString& padrao) {
    QInputDialog caixa(pai);
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancelled prompt gives nullopt, while an accepted but empty field gives an empty string;
    // callers can tell them apart.
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}

int DialogosReais::executar(QDialog& dialogo) {
    return dialogo.exec();
}

} // namespace korim
