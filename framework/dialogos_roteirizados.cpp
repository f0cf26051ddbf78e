/*
 * Stands in for the real dialogs: each request is logged in pedidos_ first and then answered from
 * the front of a queue. Questions, prompts and dialog runs have separate queues, so answers must
 * be queued in order within a kind but not across kinds. An empty queue gives the negative answer
 * and raises semRoteiro_.
 */
#include "framework/dialogos_roteirizados.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

namespace korim {

namespace {
DialogosRoteirizados::Pedido novoPedido(DialogosRoteirizados::Tipo tipo, const QString& titulo,
                                        const QString& texto) {
    DialogosRoteirizados::Pedido p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.texto = texto;
    return p;
}
} // namespace

void DialogosRoteirizados::aviso(QWidget*, const QString& texto, int tamanhoFonte, bool somErro) {
    Pedido p = novoPedido(Tipo::aviso, QString(), texto);
    p.tamanhoFonte = tamanhoFonte;
    p.somErro = somErro;
    pedidos_.append(p);
}

void DialogosRoteirizados::mensagem(QWidget*, TipoMensagem tipo, const QString& titulo,
                                    const QString& texto) {
    Pedido p = novoPedido(Tipo::mensagem, titulo, texto);
    p.tipoMensagem = tipo;
    pedidos_.append(p);
}

bool DialogosRoteirizados::pergunta(QWidget*, const QString& titulo, const QString& texto) {
    pedidos_.append(novoPedido(Tipo::pergunta, titulo, texto));
    if (perguntas_.empty()) {
        ++semRoteiro_;
        return false;
    }
    const bool r = perguntas_.front();
    perguntas_.pop_front();
    return r;
}

std::optional<QString> DialogosRoteirizados::entrada(QWidget*, const QString& titulo, const QString& rotulo,
                                                     const QString& padrao) {
    Pedido p = novoPedido(Tipo::entrada, titulo, rotulo);
    p.padrao = padrao;
    pedidos_.append(p);
    if (entradas_.empty()) {
        ++semRoteiro_;
        return std::nullopt;
    }
    // Two levels of emptiness: an empty queue was handled above as unscripted, whereas a queued
    // nullopt is a scripted cancel and is not counted.
    const bool cancelada = !entradas_.front().has_value();
    const QString valor = entradas_.front().value_or(QString());
    entradas_.pop_front();
    if (cancelada)
        return std::nullopt;
    return valor;
}

int DialogosRoteirizados::executar(QDialog& dialogo) {
    Pedido p = novoPedido(Tipo::executar, dialogo.windowTitle(), dialogo.objectName());
    p.classe = QString::fromLatin1(dialogo.metaObject()->className());
    pedidos_.append(p);

    // Clears the result of an earlier run, so a dialog that merely hides itself is not reported as
    // accepted.
    dialogo.setResult(QDialog::Rejected);
    // Showing the dialog, running events or the callback may delete it; the guarded pointer then
    // becomes null and the dialog is not touched again.
    QPointer<QDialog> guarda(&dialogo);
    dialogo.show();
    QCoreApplication::processEvents();
    if (!guarda)
        return QDialog::Rejected;
    if (!dialogo.isVisible())
        return dialogo.result();

    int codigo = QDialog::Rejected;
    if (execucoes_.empty()) {
        ++semRoteiro_;
    } else {
        // Taken off the queue before it runs, so a callback that opens another dialog through this
        // gateway gets the next answer, not itself.
        std::function<int(QDialog&)> resposta = std::move(execucoes_.front());
        execucoes_.pop_front();
        codigo = resposta(dialogo);
    }
    // A dialog still open is closed with the callback's code. If the callback closed it, say by
    // accepting it and then returning 0, the dialog's own result of 1 wins. If it was deleted, the
    // callback's code stands.
    if (guarda && dialogo.isVisible())
        dialogo.done(codigo);
    else if (guarda)
        codigo = dialogo.result();
    return codigo;
}

QList<DialogosRoteirizados::Pedido> DialogosRoteirizados::pedidos(Tipo tipo) const {
    QList<Pedido> r;
    for (const Pedido& p : pedidos_)
        if (p.tipo == tipo)
            r.append(p);
    return r;
}

QStringList DialogosRoteirizados::textosMostrados() const {
    QStringList r;
    for (const Pedido& p : pedidos_)
        if (p.tipo == Tipo::aviso || p.tipo == Tipo::mensagem)
            r.append(p.texto);
    return r;
}

// Resets the log, the unused answers and the unscripted count together, so the object can be
// reused as if new.
void DialogosRoteirizados::limpar() {
    pedidos_.clear();
    perguntas_.clear();
    entradas_.clear();
    execucoes_.clear();
    semRoteiro_ = 0;
}

} // namespace korim
