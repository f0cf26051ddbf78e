#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace korim::host {

// An answer queued by the scenario for the next dialog that asks for one.
struct RespostaDialogo {
    enum class Tipo { texto, cancelar, lote };
    Tipo tipo = Tipo::texto;
    QString texto; // texto: the prompt's answer, or the caption of the question's button
    int lote = 0;  // lote: grid row, 1 = first
    int linha = 0; // scenario line that queued it

    QString descricao() const;
};

// What the robot did with one dialog.
struct DialogoAtendido {
    QString titulo;
    QString texto;
    QString resposta;
    QString falha; // empty when the dialog got what the scenario meant for it
};

// Answers the modal dialogs of the station while a step runs: a timer looks at the active modal
// widget and answers it like the operator would. Input prompts, the lot search and unknown dialogs
// take the answer queued by the scenario (without one they are cancelled and the step fails);
// message boxes and notices are acknowledged with their default button (OK).
class AtendenteDialogos : public QObject {
    Q_OBJECT
public:
    // ehEstacao tells the station window itself (a modal window too) apart from its dialogs.
    explicit AtendenteDialogos(std::function<bool(QWidget*)> ehEstacao, QObject* parent = nullptr);

    void iniciar(int intervaloMs = 15);
    void parar();

    void enfileirar(const RespostaDialogo& resposta);
    // Answers not taken by any dialog; the queue is emptied.
    QList<RespostaDialogo> retirarPendentes();
    // Dialogs answered since the last call.
    QList<DialogoAtendido> retirarAtendidos();

signals:
    void atendido(const korim::host::DialogoAtendido& dialogo);

private:
    void verificar();
    DialogoAtendido atender(QWidget* dialogo);
    DialogoAtendido atenderEntrada(QWidget* dialogo);
    DialogoAtendido atenderCaixaMensagem(QWidget* dialogo);
    DialogoAtendido atenderAviso(QWidget* dialogo);
    DialogoAtendido atenderPesquisaLote(QWidget* dialogo);
    DialogoAtendido atenderOutro(QWidget* dialogo);

    std::function<bool(QWidget*)> ehEstacao_;
    QTimer timer_;
    QList<RespostaDialogo> fila_;
    QList<DialogoAtendido> atendidos_;
    bool atendendo_ = false;
};

} // namespace korim::host
