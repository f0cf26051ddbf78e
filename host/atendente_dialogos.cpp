/*
 * Answers the modal dialog on screen each time a timer fires, so that a scenario can run without
 * an operator. The widget's type picks a handler, which takes the answer at the front of fila_
 * when it is of a kind it can use, and otherwise leaves it there and falls back to a default
 * button or to cancelling. The handler returns a record whose falha is filled when the scenario
 * had no fitting answer. Records are kept in atendidos_ until collected and are also sent by
 * signal. Answers are used in the order they were queued, so one that no dialog takes blocks those
 * behind it.
 */
#include "host/atendente_dialogos.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace korim::host {

namespace {
// Qt marks a shortcut letter with & in the caption, so "&Sim" has to become "Sim" before it is
// compared or reported.
QString semAtalho(QString texto) {
    return texto.remove(u'&').trimmed();
}

// Matching the end of the class name accepts a namespace in front of it: "x::TF_Aviso" still ends
// with "TF_Aviso".
bool ehDaClasse(const QObject* o, const char* nomeObjeto, const char* classe) {
    return o->objectName() == QLatin1StringView(nomeObjeto) ||
           QLatin1StringView(o->metaObject()->className()).endsWith(QLatin1StringView(classe));
}

QString textoDaLinha(const QAbstractItemModel& modelo, int linha) {
    QStringList celulas;
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const QString t = modelo.index(linha, c).data().toString().trimmed();
        // Blank cells are left out rather than joined: "12", "" and "A" give "12 | A".
        if (!t.isEmpty())
            celulas << t;
    }
    return celulas.join(QStringLiteral(" | "));
}
} // namespace

QString RespostaDialogo::descricao() const {
    switch (tipo) {
    case Tipo::texto:
        return QStringLiteral("responder \"%1\"").arg(texto);
    case Tipo::cancelar:
        return QStringLiteral("cancelar");
    case Tipo::lote:
        return QStringLiteral("lote %1").arg(lote);
    }
    return QString();
}

AtendenteDialogos::AtendenteDialogos(std::function<bool(QWidget*)> ehEstacao, QObject* parent)
    : QObject(parent), ehEstacao_(std::move(ehEstacao)) {
    connect(&timer_, &QTimer::timeout, this, &AtendenteDialogos::verificar);
}

void AtendenteDialogos::iniciar(int intervaloMs) {
    timer_.start(intervaloMs);
}
void AtendenteDialogos::parar() {
    timer_.stop();
}

void AtendenteDialogos::enfileirar(const RespostaDialogo& resposta) {
    fila_ << resposta;
}

// The exchange empties the queue as it returns it, so leftovers are reported once and cannot
// answer a later dialog.
QList<RespostaDialogo> AtendenteDialogos::retirarPendentes() {
    return std::exchange(fila_, {});
}

QList<DialogoAtendido> AtendenteDialogos::retirarAtendidos() {
    return std::exchange(atendidos_, {});
}

void AtendenteDialogos::verificar() {
    QWidget* dialogo = QApplication::activeModalWidget();
    if (!dialogo || !dialogo->isVisible() || ehEstacao_(dialogo) ||
        dialogo->property("korimAtendendo").toBool())
        return;
    // Answering may open the next dialog at once (its own loop runs this timer again): mark the one
    // being answered so it is answered only once.
    dialogo->setProperty("korimAtendendo", true);
    // Answering can destroy the dialog; the QPointer then turns null and the mark is not written
    // to a dead widget.
    QPointer<QWidget> guarda(dialogo);
    const DialogoAtendido d = atender(dialogo);
    // A dialog that is still open after its answer becomes eligible again at the next tick.
    if (guarda)
        guarda->setProperty("korimAtendendo", false);
    atendidos_ << d;
    emit atendido(d);
}

// The specific kinds are tested before the fallback, since input and message boxes are QDialogs
// too and atenderOutro would accept or cancel them without their own rules.
DialogoAtendido AtendenteDialogos::atender(QWidget* dialogo) {
    if (qobject_cast<QInputDialog*>(dialogo))
        return atenderEntrada(dialogo);
    if (qobject_cast<QMessageBox*>(dialogo))
        return atenderCaixaMensagem(dialogo);
    if (ehDaClasse(dialogo, "F_Aviso", "TF_Aviso"))
        return atenderAviso(dialogo);
    if (ehDaClasse(dialogo, "F_PontoControlePesquisaLote", "TF_PontoControlePesquisaLote"))
        return atenderPesquisaLote(dialogo);
    return atenderOutro(dialogo);
}

DialogoAtendido AtendenteDialogos::atenderEntrada(QWidget* w) {
    auto* caixa = static_cast<QInputDialog*>(w);
    DialogoAtendido d{caixa->windowTitle(), caixa->labelText(), {}, {}};
    // A lot answer at the front is meant for the lot search, so it stays queued and this prompt is
    // cancelled as a failure.
    if (fila_.isEmpty() || fila_.constFirst().tipo == RespostaDialogo::Tipo::lote) {
        d.falha = QStringLiteral("caixa de entrada sem resposta no roteiro");
        d.resposta = QStringLiteral("Cancelar");
        caixa->reject();
        return d;
    }
    const RespostaDialogo r = fila_.takeFirst();
    if (r.tipo == RespostaDialogo::Tipo::cancelar) {
        d.resposta = QStringLiteral("Cancelar");
        caixa->reject();
    } else {
        d.resposta = QStringLiteral("\"%1\" + OK").arg(r.texto);
        // The text must be in place before accept(), which ends the dialog and lets its caller
        // read the value.
        caixa->setTextValue(r.texto);
        caixa->accept();
    }
    return d;
}

DialogoAtendido AtendenteDialogos::atenderCaixaMensagem(QWidget* w) {
    auto* caixa = static_cast<QMessageBox*>(w);
    QString texto = caixa->text();
    if (!caixa->informativeText().isEmpty())
        texto += QStringLiteral(" ") + caixa->informativeText();
    DialogoAtendido d{caixa->windowTitle(), texto, {}, {}};
    const QList<QAbstractButton*> botoes = caixa->buttons();
    // A question takes the queued answer naming one of its buttons; anything else gets its default.
    if (!fila_.isEmpty() && fila_.constFirst().tipo == RespostaDialogo::Tipo::texto) {
        for (QAbstractButton* b : botoes) {
            // Case and outer spaces do not matter: a queued " sim " presses "&Sim".
            if (semAtalho(b->text()).compare(fila_.constFirst().texto.trimmed(), Qt::CaseInsensitive) == 0) {
                // Removed before the click, because the click may lead to another dialog that
                // would find the used answer still at the front.
                fila_.removeFirst();
                d.resposta = semAtalho(b->text());
                b->click();
                return d;
            }
        }
    }
    // With no matching answer the queue is left untouched and the choice falls to the default
    // button, then OK, then the first button; a box without buttons is closed.
    QAbstractButton* botao = caixa->defaultButton();
    if (!botao)
        botao = caixa->button(QMessageBox::Ok);
    if (!botao && !botoes.isEmpty())
        botao = botoes.constFirst();
    if (botao) {
        d.resposta = semAtalho(botao->text());
        if (d.resposta.isEmpty())
            d.resposta = QStringLiteral("OK");
        botao->click();
    } else {
        d.resposta = QStringLiteral("fechar");
        caixa->close();
    }
    return d;
}

// Notices take nothing from the queue and never set falha, so a scenario need not foresee them.
DialogoAtendido AtendenteDialogos::atenderAviso(QWidget* w) {
    auto* rotulo = w->findChild<QLabel*>(QStringLiteral("lblAviso"));
    DialogoAtendido d{w->windowTitle().isEmpty() ? QStringLiteral("Aviso") : w->windowTitle(),
                      rotulo ? rotulo->text() : QString(),
                      QStringLiteral("OK"),
                      {}};
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("btnOk"));
    if (ok && ok->isVisible())
        ok->click();
    else if (auto* dialogo = qobject_cast<QDialog*>(w))
        dialogo->accept();
    else
        w->close();
    return d;
}

DialogoAtendido AtendenteDialogos::atenderPesquisaLote(QWidget* w) {
    auto* dialogo = qobject_cast<QDialog*>(w);
    auto* grade = w->findChild<QTableView*>(QStringLiteral("gridLotes"));
    const int linhas = grade && grade->model() ? grade->model()->rowCount() : 0;
    DialogoAtendido d{w->windowTitle(), QStringLiteral("%1 lote(s) na grade").arg(linhas), {}, {}};
    auto cancelar = [&](const QString& falha) {
        d.falha = falha;
        d.resposta = QStringLiteral("Cancela");
        if (dialogo)
            dialogo->reject();
        else
            w->close();
    };
    // A text answer cannot pick a grid row, so it stays at the front for a later dialog while this
    // search is cancelled with a failure.
    if (fila_.isEmpty() || fila_.constFirst().tipo == RespostaDialogo::Tipo::texto) {
        cancelar(QStringLiteral("pesquisa de lote sem resposta no roteiro"));
        return d;
    }
    const RespostaDialogo r = fila_.takeFirst();
    if (r.tipo == RespostaDialogo::Tipo::cancelar) {
        // The empty text means no failure: the scenario asked for this cancel.
        cancelar(QString());
        return d;
    }
    // Lots count from 1, so with 3 rows in the grid an answer of 3 is accepted and 4 is cancelled
    // with a failure.
    if (r.lote > linhas) {
        cancelar(
            QStringLiteral("a grade tem %1 lote(s), o roteiro pediu a linha %2").arg(linhas).arg(r.lote));
        return d;
    }
    grade->setCurrentIndex(grade->model()->index(r.lote - 1, 0));
    // The row is described before OK is triggered, while the dialog and its grid are still there
    // to read.
    d.resposta =
        QStringLiteral("linha %1 (%2) + OK").arg(r.lote).arg(textoDaLinha(*grade->model(), r.lote - 1));
    // invokeMethod returns false when the dialog has no such invokable method; only then are the
    // button and, last, a plain accept() tried.
    if (!QMetaObject::invokeMethod(w, "B_OkClick")) {
        if (auto* ok = w->findChild<QToolButton*>(QStringLiteral("B_Ok")))
            ok->click();
        else if (dialogo)
            dialogo->accept();
    }
    return d;
}

// An unknown dialog understands just two answers, the text "ok" in any case and a cancel. Whatever
// else is queued, or an empty queue, cancels it and sets falha.
DialogoAtendido AtendenteDialogos::atenderOutro(QWidget* w) {
    auto* dialogo = qobject_cast<QDialog*>(w);
    DialogoAtendido d{w->windowTitle(), QString::fromLatin1(w->metaObject()->className()), {}, {}};
    if (!fila_.isEmpty() && fila_.constFirst().tipo != RespostaDialogo::Tipo::lote) {
        const RespostaDialogo r = fila_.takeFirst();
        if (r.tipo == RespostaDialogo::Tipo::texto &&
            r.texto.compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0) {
            d.resposta = QStringLiteral("OK");
            if (dialogo)
                dialogo->accept();
            else
                w->close();
            return d;
        }
        if (r.tipo == RespostaDialogo::Tipo::cancelar) {
            d.resposta = QStringLiteral("Cancelar");
            if (dialogo)
                dialogo->reject();
            else
                w->close();
            return d;
        }
        // The answer was taken out to be examined; putting it back at the front keeps the queue's
        // order for the next dialog.
        fila_.prepend(r);
    }
    d.falha = QStringLiteral("diálogo sem resposta no roteiro");
    d.resposta = QStringLiteral("Cancelar");
    if (dialogo)
        dialogo->reject();
    else
        w->close();
    return d;
}

} // namespace korim::host
