/*
 * Plays a scenario against the station window and reports whether it ran without failures. The
 * steps are parsed first; ExecutorTurno then runs them in order, with the robot pressing keys, the
 * attendant answering dialogs from a queue and the summary collecting what was seen. Actions are
 * bracketed by inicioAcao and fimAcao, which log the step, let the window work and note what
 * changed. A modal opening nests the remaining steps inside the library's blocking call. The
 * highest registration id must be read before the first step, because it separates this shift's
 * registrations from earlier ones.
 */
#include "host/turno_roteirizado.h"

#include "host/atendente_dialogos.h"
#include "host/biblioteca_estacao.h"
#include "host/configuracao_host.h"
#include "host/leitura_registros.h"
#include "host/opcoes_host.h"
#include "host/resumo_turno.h"
#include "host/robo_estacao.h"
#include "host/roteiro.h"
#include "module/erro.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace korim::host {

namespace {

using Tipo = Passo::Tipo;

// Flushed line by line, so whoever follows the output sees each step as it happens, and the lines
// survive if the process dies.
void escrever(const QString& linha) {
    std::fputs((linha + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// A step that cannot go on: the rest of the scenario is skipped.
struct Interrupcao {
    // Reported by rodarDe as the failure of the step that raised it.
    QString motivo;
};

// Steps that executarPasso refuses, ending the scenario, when the window is not open. ler-serial
// is not among them because it writes to the device, and captura because it can grab the whole
// screen.
bool precisaDaJanela(Tipo t) {
    switch (t) {
    case Tipo::tecla:
    case Tipo::digitar:
    case Tipo::ler:
    case Tipo::mensagem:
    case Tipo::mensagemTecnica:
    case Tipo::campo:
    case Tipo::fechar:
        return true;
    default:
        return false;
    }
}

// Good for one run: executar does not reset interrompido_, pausaMs_ or the summary. The library
// and the options are held by reference and must outlive it.
class ExecutorTurno {
public:
    ExecutorTurno(BibliotecaEstacao& biblioteca, const OpcoesHost& opcoes, ConfiguracaoHost configuracao)
        : biblioteca_(biblioteca), opcoes_(opcoes), configuracao_(std::move(configuracao)),
          atendente_([](QWidget* w) { return RoboEstacao::ehJanelaEstacao(w); }) {
        QObject::connect(&atendente_, &AtendenteDialogos::atendido, &atendente_,
                         [this](const DialogoAtendido& d) { aoAtender(d); });
    }

    // The attendant starts before the steps, since opening the window may already raise a dialog,
    // and stops only after the final close, which may raise one too. Returns true when the summary
    // holds no failure.
    bool executar(const QList<Passo>& passos) {
        passos_ = passos;
        abrirLeitura();
        atendente_.iniciar();
        rodarDe(0);
        if (robo_.aberta()) {
            robo_.fechar();
            esperar(pausaMs_);
        }
        atendente_.parar();
        listarRegistros();
        contarEtiquetasDoTurno();
        escrever(resumo_.texto());
        return resumo_.falhas() == 0;
    }

private:
    // Entered a second time from abrirModal's timer, with the index after the abrir step.
    // interrompido_ is a member so that an interruption in the inner run also stops the outer one.
    // An Erro or other standard exception fails its own step only, and the loop goes on.
    void rodarDe(qsizetype inicio) {
        for (qsizetype i = inicio; i < passos_.size() && !interrompido_; ++i) {
            const Passo& p = passos_.at(i);
            try {
                if (p.tipo == Tipo::abrir && modal(p)) {
                    if (abrirModal(p, i + 1))
                        return; // the rest of the scenario ran while the window was up
                    continue;
                }
                executarPasso(p);
            } catch (const Interrupcao& x) {
                falha(p, x.motivo);
                interrompido_ = true;
                // Steps after this one: with 10 steps and a stop at index 3, 10 - 3 - 1 = 6 were
                // not run.
                const qsizetype resto = passos_.size() - i - 1;
                if (resto > 0)
                    resumo_.anotarFalha(QStringLiteral("%1 passo(s) do roteiro não executado(s)").arg(resto));
            } catch (const Erro& e) {
                falha(p, e.mensagem());
            } catch (const std::exception& e) {
                falha(p, QString::fromUtf8(e.what()));
            }
        }
    }

    // An explicit modal or nao-modal in the scenario wins over the host's option.
    bool modal(const Passo& p) const {
        return p.modo == Passo::Modo::modal || (p.modo == Passo::Modo::padrao && opcoes_.modal);
    }

    // The modal call returns only when the window closes: the rest of the scenario runs from a timer
    // inside the window's own loop, as soon as the window shows.
    bool abrirModal(const Passo& p, qsizetype proximo) {
        inicioAcao(p);
        bool mostrou = false;
        // Good ticks in a row; a single bad one starts the count again.
        int estavel = 0;
        // The callback uses locals by reference, which works because this method stays on the
        // stack until the modal call returns.
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            // The window's show may ask a dialog (the lot search) in a loop of its own: start only
            // once the window alone is up, a few ticks in a row, so the steps run in its loop.
            QWidget* janela = robo_.procurarNovaJanela();
            QWidget* modalAtivo = QApplication::activeModalWidget();
            if (!janela || (modalAtivo && modalAtivo != janela)) {
                estavel = 0;
                return;
            }
            // Good, good, dialog, good, good, good starts the steps at the sixth tick.
            if (++estavel < 3)
                return;
            // Stopped before the steps, whose own event loops would otherwise fire it again.
            vigia.stop();
            mostrou = true;
            robo_.adotar(janela);
            fimAcao(p);
            // Runs inside a slot, which Qt does not let exceptions leave; rodarDe reports the
            // steps' exceptions itself.
            rodarDe(proximo);
            // Without this the modal call would go on waiting for someone to close the window.
            if (robo_.aberta())
                robo_.fechar();
        });
        vigia.start(20);
        try {
            biblioteca_.Ex_F_PontoControleRastreabilidade1(true);
        } catch (const Erro& e) {
            vigia.stop();
            // The remaining steps have already run, so the error is recorded and true returned;
            // otherwise rodarDe would run them again.
            if (mostrou) {
                falha(p, e.mensagem());
                return true;
            }
            fimAcao(p);
            throw Interrupcao{QStringLiteral("a estação não abriu: ") + e.mensagem()};
        }
        vigia.stop();
        // The call ended without an error and without a window to adopt. This is noted, not
        // failed, and rodarDe goes on; the next step that needs the window interrupts the
        // scenario.
        if (!mostrou) {
            fimAcao(p);
            resumo_.anotar(QStringLiteral("a estação não abriu"));
            escrever(QStringLiteral("    a estação não abriu"));
        }
        return mostrou;
    }

    // Cases that break reach fimAcao and must be those ehAcao accepts; the others return. A step
    // that throws skips fimAcao, so its unused answers stay queued until a later action ends.
    void executarPasso(const Passo& p) {
        if (precisaDaJanela(p.tipo) && !robo_.aberta())
            throw Interrupcao{QStringLiteral("a janela da estação não está aberta")};
        if (p.ehAcao())
            inicioAcao(p);
        switch (p.tipo) {
        case Tipo::abrir: {
            biblioteca_.Ex_F_PontoControleRastreabilidade1(false);
            // Gives the window a chance to show, since procurarNovaJanela skips hidden ones.
            QCoreApplication::processEvents();
            QWidget* janela = robo_.procurarNovaJanela();
            if (!janela)
                throw Interrupcao{QStringLiteral("a estação não abriu")};
            robo_.adotar(janela);
            break;
        }
        case Tipo::tecla:
            for (const QKeyCombination& t : p.teclas) {
                // An earlier key may have closed the window; the remaining keys are then dropped.
                if (!robo_.aberta())
                    break;
                robo_.teclar(t);
                QCoreApplication::processEvents();
            }
            break;
        case Tipo::digitar:
            robo_.digitar(p.texto);
            break;
        case Tipo::ler:
            robo_.lerTeclado(p.texto);
            break;
        case Tipo::serial:
            try {
                leitor_.abrir(p.nome, p.inicio, p.fim);
            } catch (const Erro& e) {
                // Raised to an interruption because the later ler-serial steps depend on this
                // device.
                throw Interrupcao{e.mensagem()};
            }
            return;
        case Tipo::lerSerial:
            leitor_.enviar(p.texto);
            // The port hands the packet to the window through the event loop.
            esperar(200);
            break;
        case Tipo::responder:
            // Only queued: it must come before the action that raises the dialog. The line number
            // lets fimAcao name an answer nobody used.
            atendente_.enfileirar({RespostaDialogo::Tipo::texto, p.texto, 0, p.linha});
            return;
        case Tipo::cancelar:
            atendente_.enfileirar({RespostaDialogo::Tipo::cancelar, {}, 0, p.linha});
            return;
        case Tipo::lote:
            atendente_.enfileirar({RespostaDialogo::Tipo::lote, {}, p.numero, p.linha});
            return;
        case Tipo::esperar:
            // fimAcao adds the pause: esperar 1000 with the default pause takes about 1050 ms.
            esperar(p.numero);
            break;
        case Tipo::pausa:
            // Holds from the next action until another pausa step.
            pausaMs_ = p.numero;
            return;
        case Tipo::mensagem:
            conferir(p, QStringLiteral("mensagem"), robo_.mensagem());
            return;
        case Tipo::mensagemTecnica:
            conferir(p, QStringLiteral("mensagem técnica"), robo_.mensagemTecnica());
            return;
        case Tipo::campo:
            conferir(p, p.nome, robo_.textoCampo(p.nome));
            return;
        case Tipo::dialogo:
            conferirDialogo(p);
            return;
        case Tipo::animal:
            resumo_.novoAnimal(p.texto);
            escrever(QStringLiteral("--- %1").arg(p.texto.isEmpty() ? QStringLiteral("animal") : p.texto));
            return;
        case Tipo::captura:
            robo_.capturar(p.nome);
            escrever(QStringLiteral("      captura: %1").arg(p.nome));
            return;
        case Tipo::fechar:
            robo_.fechar();
            break;
        }
        fimAcao(p);
    }

    void inicioAcao(const Passo& p) {
        escrever(QStringLiteral("[%1] %2").arg(p.linha, 3).arg(p.textoOriginal));
        // An esperar step is an action too and clears the list, so a dialogo expectation has to
        // come before it.
        dialogosDaAcao_.clear();
    }

    // After an action: the window gets its time, then what it shows is noted; an answer queued
    // before the action that no dialog took means the shift went another way than the scenario.
    void fimAcao(const Passo& p) {
        QCoreApplication::processEvents();
        esperar(pausaMs_);
        observarMensagens();
        // Kept while the window is open, because the registrations are listed after it has closed.
        if (robo_.aberta())
            dataAbate_ = robo_.dataAbate();
        // Waiting leaves the queue alone, so an answer may be queued, followed by esperar, and
        // still serve the next action.
        if (p.tipo == Tipo::esperar)
            return;
        for (const RespostaDialogo& r : atendente_.retirarPendentes())
            falha(p, QStringLiteral("resposta da linha %1 não usada por nenhum diálogo: %2")
                         .arg(r.linha)
                         .arg(r.descricao()));
    }

    // Notes only what differs from the last look. A message that stays is recorded once; one that
    // was seen cleared and then returns is recorded again, because the empty text is remembered
    // too.
    void observarMensagens() {
        if (!robo_.janela())
            return;
        const QString m = robo_.mensagem().simplified();
        const QString t = robo_.mensagemTecnica().simplified();
        if (m != ultimaMensagem_) {
            ultimaMensagem_ = m;
            if (!m.isEmpty()) {
                resumo_.anotar(m);
                escrever(QStringLiteral("      mensagem: %1").arg(m));
            }
        }
        QWidget* foco = QApplication::focusWidget();
        // Focus in another window, such as a dialog, counts as no field. Focus changes go to the
        // log only, not to the summary.
        const QString nomeFoco = foco && foco->window() == robo_.janela() ? foco->objectName() : QString();
        if (nomeFoco != ultimoFoco_) {
            ultimoFoco_ = nomeFoco;
            escrever(QStringLiteral("      foco: %1")
                         .arg(nomeFoco.isEmpty() ? QStringLiteral("(nenhum campo)") : nomeFoco));
        }
        if (t != ultimaTecnica_) {
            ultimaTecnica_ = t;
            if (!t.isEmpty()) {
                resumo_.anotar(QStringLiteral("(técnica) ") + t);
                escrever(QStringLiteral("      mensagem técnica: %1").arg(t));
            }
        }
    }

    // Called through the attendant's signal, so it can run in the middle of a step. The dialog is
    // filed under the current animal and kept for conferirDialogo.
    void aoAtender(const DialogoAtendido& d) {
        dialogosDaAcao_ << d;
        const QString texto =
            QStringLiteral("diálogo «%1»: %2 -> %3").arg(d.titulo, d.texto.simplified(), d.resposta);
        resumo_.anotar(texto);
        escrever(QStringLiteral("      ") + texto);
        if (!d.falha.isEmpty()) {
            resumo_.anotarFalha(d.falha + QStringLiteral(" («%1»)").arg(d.titulo));
            escrever(QStringLiteral("      FALHA: %1").arg(d.falha));
        }
    }

    // Runs of blanks and line breaks count as one space on both sides, so "Lote  12 " matches
    // "Lote 12"; upper and lower case still differ.
    void conferir(const Passo& p, const QString& oQue, const QString& visto) {
        if (visto.simplified() == p.texto.simplified())
            return;
        falha(p,
              QStringLiteral("%1: esperado \"%2\", na tela \"%3\"").arg(oQue, p.texto, visto.simplified()));
    }

    void conferirDialogo(const Passo& p) {
        for (const DialogoAtendido& d : dialogosDaAcao_)
            if ((d.titulo + u' ' + d.texto).contains(p.texto, Qt::CaseInsensitive))
                return;
        falha(p, QStringLiteral("nenhum diálogo com \"%1\" depois da última ação").arg(p.texto));
    }

    void falha(const Passo& p, const QString& motivo) {
        // Step text and reason go in with one arg call, so a %3 typed in the scenario is not taken
        // for a placeholder.
        const QString texto = QStringLiteral("linha %1 (%2): %3").arg(p.linha).arg(p.textoOriginal, motivo);
        resumo_.anotarFalha(texto);
        escrever(QStringLiteral("      FALHA: %1").arg(motivo));
    }

    void abrirLeitura() {
        try {
            leitura_ = std::make_unique<LeituraRegistros>(configuracao_);
            idAntes_ = leitura_->maiorIdRegistro();
        } catch (const Erro& e) {
            // The connection may have been made and only the id query failed. Without that id the
            // shift's registrations cannot be told apart, so the reader is dropped.
            leitura_.reset();
            motivoSemLeitura_ = e.mensagem();
            escrever(QStringLiteral("aviso: os registros do turno não serão listados: %1").arg(e.mensagem()));
        }
    }

    void listarRegistros() {
        if (!leitura_) {
            resumo_.definirSemRegistros(motivoSemLeitura_);
            return;
        }
        try {
            // The date last seen on screen decides the day; the server's date serves when no valid
            // one was seen.
            const QDate data = dataAbate_.isValid() ? dataAbate_ : leitura_->dataServidor();
            const double empresa = opcoes_.empresa ? *opcoes_.empresa : configuracao_.empresaPadrao();
            resumo_.definirRegistros(data, empresa, leitura_->registrosDoDia(data, empresa), idAntes_);
        } catch (const Erro& e) {
            // The reason takes the place of the list, so the summary is still printed.
            resumo_.definirSemRegistros(e.mensagem());
        }
    }

    // The files that KORIM_ETIQUETAS_TURNO names (separated as in PATH): where the station's label
    // ports wrote this shift, as the demo sets them up.
    void contarEtiquetasDoTurno() {
        QList<ArquivoEtiquetas> arquivos;
        // An unset variable gives an empty text and therefore no files.
        const QStringList caminhos =
            qEnvironmentVariable("KORIM_ETIQUETAS_TURNO").split(QDir::listSeparator(), Qt::SkipEmptyParts);
        for (const QString& caminho : caminhos)
            arquivos << contarEtiquetas(caminho);
        resumo_.definirEtiquetas(arquivos);
    }

    BibliotecaEstacao& biblioteca_;
    const OpcoesHost& opcoes_;
    ConfiguracaoHost configuracao_;
    AtendenteDialogos atendente_;
    RoboEstacao robo_;
    DispositivoLeitor leitor_;
    ResumoTurno resumo_;
    // Null when abrirLeitura failed; motivoSemLeitura_ then says why.
    std::unique_ptr<LeituraRegistros> leitura_;
    QString motivoSemLeitura_;
    // Highest registration id before the first step: with 500, registrations from 501 on belong to
    // the shift.
    qint64 idAntes_ = 0;

    QList<Passo> passos_;
    bool interrompido_ = false;
    int pausaMs_ = 50;
    // Dialogs answered since the last action began.
    QList<DialogoAtendido> dialogosDaAcao_;
    QString ultimaMensagem_;
    QString ultimaTecnica_;
    QString ultimoFoco_;
    QDate dataAbate_;
};

} // namespace

bool executarTurnoRoteirizado(BibliotecaEstacao& biblioteca, const OpcoesHost& opcoes,
                              const QString& configuracao) {
    // Parsed before the executor exists, so a faulty scenario raises Erro to the caller without
    // touching the station.
    const QList<Passo> passos = lerRoteiro(opcoes.roteiro);
    ExecutorTurno executor(biblioteca, opcoes, ConfiguracaoHost::interpretar(configuracao));
    return executor.executar(passos);
}

} // namespace korim::host
