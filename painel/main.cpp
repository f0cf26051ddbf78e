// korim-painel: the supervisor's live view of the line, served over HTTP from the station's
// database through a login that can only read.
#include "module/erro.h"
#include "module/senha_terminal.h"
#include "painel/conexao_painel.h"
#include "painel/configuracao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace korim;

namespace {
// A failure to start may mend itself (the database comes up later: 1, the unit tries again); a wrong
// command line (2) or settings the panel cannot use (3) do not.
enum Saida { SaidaOk = 0, SaidaFalha = 1, SaidaUso = 2, SaidaConfiguracao = 3 };

// Returns the code it was given, so a caller can report and leave in one statement. simplified()
// folds line breaks and runs of spaces in the message, which keeps each failure on a single line
// of stderr.
int falha(Saida codigo, const QString& mensagem) {
    std::fprintf(stderr, "korim-painel: %s\n", mensagem.simplified().toLocal8Bit().constData());
    return codigo;
}

QString textoAjuda() {
    return QString::fromUtf16(
        u"uso: korim-painel [--settings ARQUIVO]\n"
        u"       korim-painel --hash-password\n"
        u"       korim-painel --help | --version\n"
        u"  --settings       arquivo de configuração (SERVER NAME, USER NAME, PASSWORD, DRIVER NAME,\n"
        u"                   LISTEN ADDRESS, LISTEN PORT, PANEL PASSWORD HASH, IDLE STATION MINUTES,\n"
        u"                   SERVICE FAILURE MINUTES, REFRESH MS, DATABASE TIMEOUT MS, TLS CERT,\n"
        u"                   TLS KEY); sem ele:\n"
        u"                   $XDG_CONFIG_HOME/korim/painel.conf (~/.config/korim/painel.conf),\n"
        u"                   depois /etc/korim/painel.conf\n"
        u"  --hash-password  lê uma senha da entrada padrão e escreve a linha de PANEL PASSWORD HASH\n"
        u"  -h, --help       mostra este uso\n"
        u"  --version        mostra a versão\n"
        u"saída: 0 sucesso, 1 falha ao iniciar (banco de dados indisponível, endereço em uso), 2 uso,\n"
        u"       3 configuração (arquivo ausente ou ilegível, valor inválido, login com direito de "
        u"escrita)\n");
}

// The hash goes alone to stdout and a failure goes to stderr, so the output can be redirected
// straight to a file. An empty password ends with 2 and prints no hash.
int gerarHash() {
    const QString senha = lerSenhaTerminal(QStringLiteral("Senha: "));
    if (senha.isEmpty())
        return falha(SaidaUso, QStringLiteral("senha vazia: informe a senha do painel na entrada padrão"));
    std::printf("%s\n", qUtf8Printable(painel::gerarHashSenha(senha)));
    return SaidaOk;
}

// Runs in three stages, each with its own exit code: settings and TLS files (3), database (1 or
// 3), listening socket (1). The settings come first because the later stages take their values
// from them.
int servir(QCoreApplication& app, QString arquivo) {
    painel::ConfiguracaoPainel configuracao;
    QSslConfiguration tls; // null: plain HTTP
    try {
        if (arquivo.isEmpty())
            arquivo = painel::localizarConfiguracaoPainel(
                painel::locaisConfiguracaoPainel(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
        configuracao = painel::ConfiguracaoPainel::interpretar(painel::lerConfiguracaoPainel(arquivo));
        // Without a certificate `tls` stays null, and that null is what makes the panel listen in
        // plain HTTP and the address line below say http.
        if (!configuracao.certificadoTls.isEmpty())
            tls = painel::lerTlsPainel(configuracao.certificadoTls, configuracao.chaveTls);
    } catch (const Erro& e) {
        return falha(SaidaConfiguracao, e.mensagem());
    }
    // Declared outside the try because both must last until the event loop returns. Locals are
    // destroyed in reverse order, so the server goes first, then the statements, then the
    // connection they were prepared on; keep this order.
    std::unique_ptr<painel::ConexaoPainel> conexao;
    std::unique_ptr<painel::ConsultasPainel> consultas;
    try {
        conexao =
            std::make_unique<painel::ConexaoPainel>(configuracao.conexao, configuracao.retrato.esperaBancoMs);
        consultas = std::make_unique<painel::ConsultasPainel>(conexao->db(), configuracao.retrato);
    } catch (const ErroBanco& e) {
        // Takes ErroBanco and what derives from it, ErroBancoOcupado included, and ends with 1,
        // worth another try. Any other Erro falls to the next handler and ends with 3.
        return falha(SaidaFalha,
                     QString::fromUtf16(u"não foi possível conectar ao banco de dados: ") + e.mensagem());
    } catch (const Erro& e) {
        // The login the settings name may write, or may not read what the panel shows.
        return falha(SaidaConfiguracao, e.mensagem());
    }
    painel::ServidorPainel servidor(*consultas, configuracao.hashSenha);
    // Zero means the socket could not be opened. The address line prints this returned port, not
    // the configured one.
    const quint16 porta = servidor.escutar(configuracao.enderecoEscuta, configuracao.portaEscuta, tls);
    if (porta == 0)
        return falha(SaidaFalha, QString::fromUtf16(u"não foi possível escutar em %1 porta %2 (em uso?)")
                                     .arg(configuracao.enderecoEscuta.toString())
                                     .arg(configuracao.portaEscuta));
    QString endereco = configuracao.enderecoEscuta.toString();
    if (configuracao.enderecoEscuta.protocol() == QAbstractSocket::IPv6Protocol)
        endereco = u'[' + endereco + u']';
    // Who starts the panel (a test, a benchmark, an administrator) reads the address from this line.
    std::printf("korim-painel: escutando em %s://%s:%u/\n", tls.isNull() ? "http" : "https",
                qUtf8Printable(endereco), unsigned(porta));
    // Into a pipe stdout is fully buffered, and the event loop starts next: without the flush,
    // whoever waits for the address line might not get it while the panel runs.
    std::fflush(stdout);
    return app.exec();
}
} // namespace

int main(int argc, char** argv) {
    // Must exist before the arguments are read from it and before the event loop that servir
    // enters.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korim-painel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORIM_VERSAO));

    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption hashPassword(QStringLiteral("hash-password"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser p;
    p.addOptions({settings, hashPassword, help, version});
    // parse() only reports a bad command line; process() would print its own message and exit by
    // itself, bypassing falha and the exit codes above.
    if (!p.parse(app.arguments()))
        return falha(
            SaidaUso,
            p.unknownOptionNames().isEmpty()
                ? QString::fromUtf16(u"opção --settings sem valor")
                : QString::fromUtf16(u"opção desconhecida: %1").arg(p.unknownOptionNames().constFirst()));
    // Checked before any option is acted on, so "--help x" ends with 2 instead of showing the
    // help.
    if (!p.positionalArguments().isEmpty())
        return falha(
            SaidaUso,
            QString::fromUtf16(u"argumento inesperado: %1").arg(p.positionalArguments().constFirst()));
    // When several options are given the first test that matches wins: help, then version, then
    // hash-password. None of the three reads the settings file or opens the database.
    if (p.isSet(help)) {
        std::fputs(qUtf8Printable(textoAjuda()), stdout);
        return SaidaOk;
    }
    if (p.isSet(version)) {
        std::printf("korim-painel %s\n", KORIM_VERSAO);
        return SaidaOk;
    }
    if (p.isSet(hashPassword))
        return gerarHash();
    // Without --settings the value is an empty string, which servir takes as the request to search
    // the default places.
    return servir(app, p.value(settings));
}
