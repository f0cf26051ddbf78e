// korim-host: stands in for the enterprise application. Loads the station library at run time,
// hands it the settings and the company, and opens the station window.
#include "host/biblioteca_estacao.h"
#include "host/opcoes_host.h"
#include "host/plataforma.h"
#include "host/roteiro.h"
#include "host/turno_roteirizado.h"
#include "module/erro.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

using namespace korim;

namespace {
enum Saida { SaidaOk = 0, SaidaUso = 2, SaidaBiblioteca = 3, SaidaBanco = 4, SaidaJanela = 5, SaidaRoteiro = 6 };

int falha(Saida codigo, const QString& mensagem)
{
    std::fprintf(stderr, "korim-host: %s\n", mensagem.simplified().toLocal8Bit().constData());
    return codigo;
}

void fecharJanelasApos(int ms)
{
    if (ms < 0)
        return;
    QTimer::singleShot(ms, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
}
} // namespace

int main(int argc, char** argv)
{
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

    try {
        if (opcoes.arquivoConfiguracao.isEmpty())
            opcoes.arquivoConfiguracao = host::localizarArquivoConfiguracao(host::locaisConfiguracao(
                qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
        qInfo("configuração: %s", qUtf8Printable(opcoes.arquivoConfiguracao));
        configuracao = host::lerArquivoConfiguracao(opcoes.arquivoConfiguracao);
        if (!opcoes.roteiro.isEmpty())
            host::lerRoteiro(opcoes.roteiro); // a bad scenario is found before connecting
    } catch (const Erro& e) {
        return falha(SaidaUso, e.mensagem());
    }

    std::unique_ptr<host::BibliotecaEstacao> biblioteca;
    try {
        biblioteca = std::make_unique<host::BibliotecaEstacao>(opcoes.biblioteca);
    } catch (const Erro& e) {
        return falha(SaidaBiblioteca, e.mensagem());
    }

    try {
        biblioteca->DBSyncXE(configuracao);
        if (opcoes.empresa)
            biblioteca->SetEmpresa(*opcoes.empresa);
    } catch (const Erro& e) {
        const int codigo = falha(SaidaBanco, QStringLiteral("falha ao conectar ao banco: ") + e.mensagem());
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
            resultado = host::executarTurnoRoteirizado(*biblioteca, opcoes, configuracao) ? SaidaOk : SaidaRoteiro;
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
