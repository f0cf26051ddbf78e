// korim-admin: the plant administrator's commands on the station's database, through the same
// settings, module and dialect as the station.
#include "admin/conexao_admin.h"
#include "admin/configuracao_admin.h"
#include "admin/erros_admin.h"
#include "admin/linha_comando.h"
#include "module/senha_terminal.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace korim;

namespace {
// Distinct so that a script can tell what to fix; the man page lists them.
enum Saida { SaidaOk = 0, SaidaRecusa = 1, SaidaUso = 2, SaidaConfiguracao = 3, SaidaBanco = 4 };

// Folds line breaks and runs of spaces in the message into single spaces, so that one failure is
// one line on stderr, and gives the code back so that a caller can report and return in one
// statement.
int falha(Saida codigo, const QString& mensagem) {
    std::fprintf(stderr, "korim-admin: %s\n", mensagem.simplified().toLocal8Bit().constData());
    return codigo;
}

// Flushed at each line, so a reader on a pipe gets the lines as they come and keeps those written
// before a command fails.
void escrever(const QString& linha) {
    std::fputs((linha + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Settings, connection and command are three separate stages, because the same kind of exception
// means a different exit code in each: a plain Erro gives 3 from the settings but 4 from the
// command.
int executar(const admin::Pedido& pedido) {
    admin::ConfiguracaoAdmin configuracao;
    try {
        QString arquivo = pedido.arquivoConfiguracao;
        if (arquivo.isEmpty())
            arquivo = admin::localizarConfiguracaoAdmin(
                admin::locaisConfiguracaoAdmin(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
        configuracao = admin::ConfiguracaoAdmin::interpretar(admin::lerConfiguracaoAdmin(arquivo));
    } catch (const Erro& e) {
        return falha(SaidaConfiguracao, e.mensagem());
    }
    const QString login = configuracao.conexao.userName;
    std::unique_ptr<admin::ConexaoAdmin> conexao;
    try {
        // The password is asked through a callback, which needs the login already read from the
        // settings.
        conexao = std::make_unique<admin::ConexaoAdmin>(configuracao.conexao, [&login] {
            return lerSenhaTerminal(QString::fromUtf16(u"Senha de %1: ").arg(login));
        });
    } catch (const ErroBanco& e) {
        qCritical("korim-admin: conexão com %s recusada: %s", qUtf8Printable(configuracao.conexao.serverName),
                  qUtf8Printable(e.mensagem()));
        return falha(SaidaBanco,
                     QString::fromUtf16(u"não foi possível conectar ao banco de dados: ") + e.mensagem());
    } catch (const Erro& e) {
        return falha(SaidaConfiguracao, e.mensagem());
    }
    // The two specific errors are caught ahead of Erro: a bad value exits with 2, a refusal with
    // 1, and what remains counts as a database failure, 4.
    try {
        admin::executarPedido(pedido, conexao->db(), QStringLiteral(KORIM_VERSAO), escrever);
    } catch (const admin::ErroValor& e) {
        return falha(SaidaUso, e.mensagem());
    } catch (const admin::ErroRecusa& e) {
        return falha(SaidaRecusa, e.mensagem());
    } catch (const Erro& e) {
        return falha(SaidaBanco, e.mensagem());
    }
    return SaidaOk;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korim-admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORIM_VERSAO));

    admin::Pedido pedido;
    try {
        pedido = admin::interpretarLinha(app.arguments());
    } catch (const admin::ErroUso& e) {
        // A malformed command line also gets the help text on stderr; a bad value gets just its
        // one-line message.
        falha(SaidaUso, e.mensagem());
        std::fputs(qUtf8Printable(admin::textoAjuda()), stderr);
        return SaidaUso;
    } catch (const admin::ErroValor& e) {
        return falha(SaidaUso, e.mensagem());
    }
    // Help and version are answered here, so they work without settings or a database.
    switch (pedido.comando) {
    case admin::Pedido::Comando::ajuda:
        std::fputs(qUtf8Printable(admin::textoAjuda()), stdout);
        return SaidaOk;
    case admin::Pedido::Comando::versao:
        std::printf("korim-admin %s\n", KORIM_VERSAO);
        return SaidaOk;
    default:
        return executar(pedido);
    }
}
