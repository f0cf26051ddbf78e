#pragma once

#include "framework/dialogos.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace korim {

// A gateway for tests: records every request and answers from queued answers, without waiting for
// anyone. An unscripted question answers "Não", an unscripted prompt is cancelled and an unscripted
// dialog is cancelled; each such case is counted in semRoteiro() so a test can insist on none.
class DialogosRoteirizados : public Dialogos {
public:
    enum class Tipo { aviso, mensagem, pergunta, entrada, executar };

    struct Pedido {
        Tipo tipo = Tipo::aviso;
        QString titulo; // box or prompt title; for executar the dialog's window title
        QString texto;  // text, question or prompt label; for executar the dialog's objectName
        TipoMensagem tipoMensagem = TipoMensagem::informacao;
        int tamanhoFonte = 0;
        bool somErro = false;
        QString padrao; // default text of a prompt
        QString classe; // for executar: the dialog's class name
    };

    void aviso(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro) override;
    void mensagem(QWidget* pai, TipoMensagem tipo, const QString& titulo, const QString& texto) override;
    bool pergunta(QWidget* pai, const QString& titulo, const QString& texto) override;
    std::optional<QString> entrada(QWidget* pai, const QString& titulo, const QString& rotulo,
                                   const QString& padrao) override;
    // Shows the dialog without a modal loop, so its show steps run, then lets pending events run.
    // When the dialog closed itself meanwhile, its result is returned and no answer is used.
    // Otherwise the next queued callback fills it in and gives the code; the dialog is then closed
    // with that code. A callback may also drive the dialog (click its buttons): when the dialog
    // closes itself, its own result is returned.
    int executar(QDialog& dialogo) override;

    void responderPergunta(bool sim) { perguntas_.push_back(sim); }
    void responderEntrada(std::optional<QString> valor) { entradas_.push_back(std::move(valor)); }
    void responderExecutar(std::function<int(QDialog&)> resposta) {
        execucoes_.push_back(std::move(resposta));
    }

    const QList<Pedido>& pedidos() const { return pedidos_; }
    QList<Pedido> pedidos(Tipo tipo) const;
    // Texts of the notices and boxes shown so far, in order.
    QStringList textosMostrados() const;
    int semRoteiro() const { return semRoteiro_; }
    // Answers still queued.
    int respostasPendentes() const { return int(perguntas_.size() + entradas_.size() + execucoes_.size()); }
    void limpar();

private:
    QList<Pedido> pedidos_;
    std::deque<bool> perguntas_;
    std::deque<std::optional<QString>> entradas_;
    std::deque<std::function<int(QDialog&)>> execucoes_;
    int semRoteiro_ = 0;
};

} // namespace korim
