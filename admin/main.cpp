// korim-admin: the plant administrator's commands on the station's database, through the same
// settings, module and dialect as the station.
#include "admin/conexao_admin.h"
#include "admin/configuracao_admin.h"
#include "admin/esquema_banco.h"
#include "admin/passos_esquema.h"
#include "module/erro.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace korim;

namespace {
// Distinct so that a script can tell what to fix; the man page lists them.
enum Saida { SaidaOk = 0, SaidaRecusa = 1, SaidaUso = 2, SaidaConfiguracao = 3, SaidaBanco = 4 };

int falha(Saida codigo, const QString& mensagem) {
    std::fprintf(stderr, "korim-admin: %s\n", mensagem.simplified().toLocal8Bit().constData());
    return codigo;
}

QString textoAjuda() {
    return QString::fromUtf16(
        u"uso: korim-admin [--settings ARQUIVO] esquema instalar|atualizar|versao\n"
        u"       korim-admin --help | --version\n"
        u"  --settings         arquivo de configuração (SERVER NAME, USER NAME, PASSWORD, DRIVER NAME), com\n"
        u"                     um login que possa fazer o que o comando pede; sem ele:\n"
        u"                     $XDG_CONFIG_HOME/korim/estacao.conf (~/.config/korim/estacao.conf),\n"
        u"                     depois /etc/korim/estacao.conf; sem PASSWORD, a senha é pedida no terminal\n"
        u"  esquema instalar   cria o esquema num banco vazio\n"
        u"  esquema atualizar  aplica os passos que faltam ao banco (um banco de antes do registro de\n"
        u"                     versões tem adotados os passos que já tem)\n"
        u"  esquema versao     mostra a versão do esquema do banco e a do programa\n"
        u"saída: 0 sucesso, 1 recusado pelo estado do banco (nada alterado), 2 uso, 3 configuração,\n"
        u"       4 banco de dados (conexão ou passo que falhou)\n");
}

int uso(const QString& mensagem) {
    falha(SaidaUso, mensagem);
    std::fputs(qUtf8Printable(textoAjuda()), stderr);
    return SaidaUso;
}

// One line from standard input, without echo when it is a terminal.
QString lerSenha(const QString& pergunta) {
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        std::fputs(qUtf8Printable(pergunta), stderr);
        tcgetattr(STDIN_FILENO, &antes);
        termios sem = antes;
        sem.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    QTextStream entrada(stdin);
    const QString linha = entrada.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        std::fputs("\n", stderr);
    }
    return linha;
}

void escrever(const QString& linha) {
    std::fputs((linha + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

int esquema(const QString& acao, QString arquivo) {
    admin::ConfiguracaoAdmin configuracao;
    QList<admin::PassoEsquema> passos;
    try {
        if (arquivo.isEmpty())
            arquivo = admin::localizarConfiguracaoAdmin(
                admin::locaisConfiguracaoAdmin(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
        configuracao = admin::ConfiguracaoAdmin::interpretar(admin::lerConfiguracaoAdmin(arquivo));
        passos = admin::passosDoPrograma();
    } catch (const Erro& e) {
        return falha(SaidaConfiguracao, e.mensagem());
    }
    if (configuracao.faltaSenha())
        configuracao.conexao.password =
            lerSenha(QString::fromUtf16(u"Senha de %1: ").arg(configuracao.conexao.userName));

    std::unique_ptr<admin::ConexaoAdmin> conexao;
    try {
        conexao = std::make_unique<admin::ConexaoAdmin>(configuracao.conexao);
    } catch (const Erro& e) {
        qCritical("korim-admin: conexão com %s recusada: %s", qUtf8Printable(configuracao.conexao.serverName),
                  qUtf8Printable(e.mensagem()));
        return falha(SaidaBanco,
                     QString::fromUtf16(u"não foi possível conectar ao banco de dados: ") + e.mensagem());
    }
    admin::EsquemaBanco esquemaBanco(conexao->db(), passos, QStringLiteral(KORIM_VERSAO), escrever);
    try {
        if (acao == QStringLiteral("instalar"))
            esquemaBanco.instalar();
        else if (acao == QStringLiteral("atualizar"))
            esquemaBanco.atualizar();
        else
            for (const QString& linha : esquemaBanco.versao())
                escrever(linha);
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

    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser p;
    p.addOptions({settings, help, version});
    if (!p.parse(app.arguments()))
        return uso(
            p.unknownOptionNames().isEmpty()
                ? QString::fromUtf16(u"opção --settings sem valor")
                : QString::fromUtf16(u"opção desconhecida: %1").arg(p.unknownOptionNames().constFirst()));
    if (p.isSet(help)) {
        std::fputs(qUtf8Printable(textoAjuda()), stdout);
        return SaidaOk;
    }
    if (p.isSet(version)) {
        std::printf("korim-admin %s\n", KORIM_VERSAO);
        return SaidaOk;
    }
    const QStringList argumentos = p.positionalArguments();
    if (argumentos.isEmpty())
        return uso(QString::fromUtf16(u"falta o comando"));
    if (argumentos.constFirst() != QStringLiteral("esquema"))
        return uso(QString::fromUtf16(u"comando desconhecido: %1").arg(argumentos.constFirst()));
    static const QStringList acoes{QStringLiteral("instalar"), QStringLiteral("atualizar"),
                                   QStringLiteral("versao")};
    if (argumentos.size() < 2 || !acoes.contains(argumentos.at(1)))
        return uso(argumentos.size() < 2
                       ? QString::fromUtf16(u"falta a ação de esquema: instalar, atualizar ou versao")
                       : QString::fromUtf16(u"ação de esquema desconhecida: %1").arg(argumentos.at(1)));
    if (argumentos.size() > 2)
        return uso(QString::fromUtf16(u"argumento inesperado: %1").arg(argumentos.at(2)));
    return esquema(argumentos.at(1), p.value(settings));
}
