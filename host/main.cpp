// korim-host: stands in for the enterprise application. Loads the station library at run time,
// hands it the settings and the company, and opens the station window (or, with --check, has the
// library check the workstation).
#include "host/biblioteca_estacao.h"
#include "host/configuracao_host.h"
#include "host/falha_inicio.h"
#include "host/opcoes_host.h"
#include "host/plataforma.h"
#include "host/registro_diario.h"
#include "host/roteiro.h"
#include "host/turno_roteirizado.h"
#include "module/erro.h"
#include "module/permissao_arquivo.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

using namespace korim;

namespace {
enum Saida {
    SaidaOk = 0,
    SaidaVerificacao = 1,
    SaidaUso = 2,
    SaidaBiblioteca = 3,
    SaidaBanco = 4,
    SaidaJanela = 5,
    SaidaRoteiro = 6
};

int falha(Saida codigo, const QString& mensagem) {
    std::fprintf(stderr, "korim-host: %s\n", mensagem.simplified().toLocal8Bit().constData());
    return codigo;
}

// A failure before the window is up: the line on stderr, and where someone sees the screen, the
// operator's dialog (never for the check or a scripted shift, which nobody watches).
int falhaInicio(Saida codigo, host::FalhaInicio tipo, const QString& mensagem,
                const host::OpcoesHost& opcoes) {
    falha(codigo, mensagem);
    if (opcoes.pedido == host::Pedido::abrir && opcoes.roteiro.isEmpty() &&
        host::plataformaMostraDialogos(QGuiApplication::platformName()))
        host::mostrarFalhaInicio(tipo, mensagem.simplified(), opcoes.fecharAposMs);
    return codigo;
}

// The settings file given, or the first of the usual places; raises korim::Erro.
QString lerConfiguracao(host::OpcoesHost& opcoes) {
    if (opcoes.arquivoConfiguracao.isEmpty())
        opcoes.arquivoConfiguracao = host::localizarArquivoConfiguracao(
            host::locaisConfiguracao(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
    qInfo("configuração: %s", qUtf8Printable(opcoes.arquivoConfiguracao));
    return host::lerArquivoConfiguracao(opcoes.arquivoConfiguracao);
}

void escreverLinha(const QString& linha) {
    std::fputs((linha + u'\n').toLocal8Bit().constData(), stdout);
}

QString linhaFalha(const QString& item, const QString& causa, const QString& correcao) {
    return QStringLiteral("%1: FALHA — %2 — O que fazer: %3")
        .arg(item, causa.simplified(), correcao.simplified());
}

// --check: the host's own two items (the settings file, the library), then the library's. A settings
// file that cannot be read still lets the library check what needs no database (it gets an empty text).
int verificar(host::OpcoesHost& opcoes) {
    const QString itemArquivo = QStringLiteral("Arquivo de configuração");
    const host::ArquivoVerificado arquivo = host::verificarArquivoConfiguracao(opcoes.arquivoConfiguracao);
    if (!arquivo.arquivo.isEmpty())
        qInfo("configuração: %s", qUtf8Printable(arquivo.arquivo));
    escreverLinha(arquivo.passou() ? QStringLiteral("%1: OK (%2)").arg(itemArquivo, arquivo.arquivo)
                                   : linhaFalha(itemArquivo, arquivo.causa, arquivo.correcao));
    int resultado = arquivo.passou() ? SaidaOk : SaidaVerificacao;

    const QString itemBiblioteca = QStringLiteral("Biblioteca da estação");
    std::unique_ptr<host::BibliotecaEstacao> biblioteca;
    try {
        biblioteca = std::make_unique<host::BibliotecaEstacao>(opcoes.biblioteca);
    } catch (const Erro& e) {
        escreverLinha(
            linhaFalha(itemBiblioteca, e.mensagem(),
                       QStringLiteral("reinstale o pacote da estação (sudo apt-get install --reinstall "
                                      "korim) ou informe --library CAMINHO")));
        // The other items are the library's own: none of them can run without it.
        escreverLinha(
            QStringLiteral("Itens da estação: NÃO VERIFICADO — depende de: %1").arg(itemBiblioteca));
        return SaidaVerificacao;
    }
    escreverLinha(QStringLiteral("%1: OK (%2)").arg(itemBiblioteca, biblioteca->arquivo()));
    try {
        int falhas = 0;
        std::fputs(biblioteca->VerificaEstacao(arquivo.texto, falhas).toLocal8Bit().constData(), stdout);
        if (falhas > 0)
            resultado = SaidaVerificacao;
    } catch (const Erro& e) {
        escreverLinha(linhaFalha(QStringLiteral("Verificação"), e.mensagem(),
                                 QStringLiteral("veja o registro do sistema (journalctl -t korim-host)")));
        resultado = SaidaVerificacao;
    }
    try {
        biblioteca->LibExit();
    } catch (const Erro& e) {
        falha(SaidaJanela, e.mensagem());
    }
    return resultado;
}

void fecharJanelasApos(int ms) {
    if (ms < 0)
        return;
    QTimer::singleShot(ms, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
}
} // namespace

int main(int argc, char** argv) {
    host::instalarRegistroDiario();
    host::prepararPlataforma();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korim-host"));
    QApplication::setApplicationVersion(QStringLiteral(KORIM_VERSAO));
    // The platform appends the display name to every title bar (X11, Windows): the window names
    // the build it runs without its own caption changing.
    QApplication::setApplicationDisplayName(host::textoVersao());

    host::OpcoesHost opcoes;
    QString configuracao;
    try {
        opcoes = host::interpretarArgumentos(app.arguments());
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s", host::textoAjuda().toLocal8Bit().constData());
        return falha(SaidaUso, e.mensagem());
    }
    if (opcoes.pedido == host::Pedido::ajuda) {
        std::fputs(host::textoAjuda().toLocal8Bit().constData(), stdout);
        return SaidaOk;
    }
    if (opcoes.pedido == host::Pedido::versao) {
        std::fputs((host::textoVersao() + u'\n').toLocal8Bit().constData(), stdout);
        return SaidaOk;
    }
    qInfo("%s", qUtf8Printable(host::textoVersao()));
    if (opcoes.pedido == host::Pedido::verificar)
        return verificar(opcoes);

    try {
        configuracao = lerConfiguracao(opcoes);
        if (!opcoes.roteiro.isEmpty())
            host::lerRoteiro(opcoes.roteiro); // a bad scenario is found before connecting
    } catch (const Erro& e) {
        // A file this user may not read says how to get access (group korim, a new session).
        const QString semAcesso =
            opcoes.arquivoConfiguracao.isEmpty()
                ? QString()
                : correcaoSemAcesso(opcoes.arquivoConfiguracao, QStringLiteral("korim"));
        return falhaInicio(SaidaUso, host::FalhaInicio::configuracao,
                           semAcesso.isEmpty()
                               ? e.mensagem()
                               : e.mensagem() + QStringLiteral(" — O que fazer: ") + semAcesso,
                           opcoes);
    }

    std::unique_ptr<host::BibliotecaEstacao> biblioteca;
    try {
        biblioteca = std::make_unique<host::BibliotecaEstacao>(opcoes.biblioteca);
    } catch (const Erro& e) {
        return falhaInicio(SaidaBiblioteca, host::FalhaInicio::biblioteca, e.mensagem(), opcoes);
    }

    try {
        biblioteca->DBSyncXE(configuracao);
        if (opcoes.empresa)
            biblioteca->SetEmpresa(*opcoes.empresa);
    } catch (const Erro& e) {
        const int codigo = falhaInicio(SaidaBanco, host::FalhaInicio::banco,
                                       QStringLiteral("falha ao conectar ao banco: ") + e.mensagem(), opcoes);
        // What the library made (its windows and dialogs) must go while the application object exists.
        try {
            biblioteca->LibExit();
        } catch (const Erro& x) {
            falha(SaidaJanela, x.mensagem());
        }
        return codigo;
    }

    int resultado = SaidaOk;
    try {
        if (!opcoes.roteiro.isEmpty()) {
            resultado =
                host::executarTurnoRoteirizado(*biblioteca, opcoes, configuracao) ? SaidaOk : SaidaRoteiro;
        } else if (opcoes.modal) {
            fecharJanelasApos(opcoes.fecharAposMs);
            biblioteca->Ex_F_PontoControleRastreabilidade1(true);
        } else {
            biblioteca->Ex_F_PontoControleRastreabilidade1(false);
            fecharJanelasApos(opcoes.fecharAposMs);
            app.exec();
        }
    } catch (const Erro& e) {
        resultado = falha(SaidaJanela, e.mensagem());
    }

    try {
        biblioteca->LibExit();
    } catch (const Erro& e) {
        return falha(SaidaJanela, e.mensagem());
    }
    return resultado;
}
