/*
 * Turns the command line into an OpcoesHost, and finds and reads the settings file.
 * interpretarArgumentos lets Qt parse, then applies stricter checks of its own; a bad argument
 * leaves as a korim::Erro, which main prints after the usage text. In the result an empty string
 * means "option not given", so empty values are refused on the way in. Without --settings, main
 * gets the candidate paths from locaisConfiguracao, picks one with localizarArquivoConfiguracao
 * and passes it to lerArquivoConfiguracao, whose text goes on to DBSyncXE.
 */
#include "host/opcoes_host.h"

#include "module/arquivo_limitado.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/pasta_configuracao.h"
#include "module/permissao_arquivo.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace korim::host {

namespace {
const QString kArquivoPadrao = QStringLiteral("korim/estacao.conf");
const QString kPastaSistema = QStringLiteral("/etc");

// One set of option objects serves both to register the options and to query them. A non-empty
// value name is what marks an option as taking a value; recusar and the empty-value check both
// rely on it. The descriptions stay empty because textoAjuda supplies the help.
struct Opcoes {
    QCommandLineOption settings{QStringLiteral("settings"), QString(), QStringLiteral("ARQUIVO")};
    QCommandLineOption library{QStringLiteral("library"), QString(), QStringLiteral("CAMINHO")};
    QCommandLineOption modeless{QStringLiteral("modeless")};
    QCommandLineOption company{QStringLiteral("company"), QString(), QStringLiteral("N")};
    QCommandLineOption script{QStringLiteral("script"), QString(), QStringLiteral("ROTEIRO")};
    QCommandLineOption closeAfter{QStringLiteral("close-after"), QString(), QStringLiteral("MS")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption check{QStringLiteral("check")};

    // A new option must be added here too: the parser knows only what this list gives it, and
    // would refuse the option as unknown.
    QList<QCommandLineOption> todas() const {
        return {settings, library, modeless, company, script, closeAfter, help, version, check};
    }
};

// Gives a name back the hyphens the parser strips: "h" becomes "-h", "check" becomes "--check".
QString comHifens(const QString& nome) {
    return (nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome;
}

// QCommandLineParser's own texts are English and name no option in a form we can reuse: the
// cause is worked out again from the arguments.
[[noreturn]] void recusar(const QCommandLineParser& p, const Opcoes& opcoes, const QStringList& argumentos) {
    if (!p.unknownOptionNames().isEmpty())
        throw Erro(
            QStringLiteral("opção desconhecida: %1").arg(comHifens(p.unknownOptionNames().constFirst())));
    // Looks for a flag given a value: "--modeless=1" starts with "--modeless=" and is reported as
    // "--modeless". The program's name is skipped, and the search stops at "--", after which
    // nothing is an option.
    for (const QString& a : argumentos.mid(1)) {
        if (a == QStringLiteral("--"))
            break;
        for (const QCommandLineOption& o : opcoes.todas())
            if (o.valueName().isEmpty())
                for (const QString& nome : o.names())
                    if (a.startsWith(comHifens(nome) + u'='))
                        throw Erro(QStringLiteral("opção %1 não leva valor").arg(comHifens(nome)));
    }
    // Otherwise the last argument is an option waiting for its value.
    throw Erro(QStringLiteral("opção %1 sem valor").arg(argumentos.constLast().section(u'=', 0, 0)));
}
} // namespace

// Written by hand, so a change to the options or to main's exit codes has to be repeated here. It
// ends with its own line break, and main prints it as it is.
QString textoAjuda() {
    return QStringLiteral(
        "uso: korim-host [--settings ARQUIVO] [--library CAMINHO] [--modeless] [--company N]\n"
        "                [--script ROTEIRO] [--close-after MS]\n"
        "       korim-host --check [--settings ARQUIVO] [--library CAMINHO]\n"
        "       korim-host --help | --version\n"
        "  --settings     arquivo de configuração (SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY, DRIVER "
        "NAME);\n"
        "                 sem ele: $XDG_CONFIG_HOME/korim/estacao.conf (~/.config/korim/estacao.conf),\n"
        "                 depois /etc/korim/estacao.conf\n"
        "  --library      caminho da biblioteca libpontocontrole1\n"
        "  --modeless     abre a estação sem modal (sem verificação do relógio do servidor)\n"
        "  --company      chama SetEmpresa com a empresa informada\n"
        "  --script       conduz a estação pelo roteiro de um turno (leituras, teclas, respostas)\n"
        "  --close-after  fecha a janela, ou a caixa de falha ao iniciar, depois de MS milissegundos\n"
        "  --check        verifica a estação sem abrir a janela: configuração, login, papel, esquema,\n"
        "                 parâmetros da estação, leitores, impressoras e serviço; uma linha por item\n"
        "                 (OK, ou a causa e o que fazer); saída 0 tudo OK, 1 alguma falha, 2 uso\n"
        "  -h, --help     mostra este uso\n"
        "  --version      mostra a versão\n"
        "saída: 0 sucesso, 1 verificação com falhas, 2 uso ou configuração, 3 biblioteca, 4 banco de dados,\n"
        "       5 janela, 6 roteiro; com display, as falhas ao iniciar também aparecem numa caixa de "
        "diálogo\n");
}

// Has no line break at the end because main also uses it as the application's display name.
// KORIM_VERSAO must be a string literal, since it is joined to the text at compile time.
QString textoVersao() {
    return QStringLiteral("korim-host " KORIM_VERSAO);
}

OpcoesHost interpretarArgumentos(const QStringList& argumentos) {
    const Opcoes opcoes;
    QCommandLineParser p;
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    p.addOptions(opcoes.todas());
    if (!p.parse(argumentos))
        recusar(p, opcoes, argumentos);
    // The host takes options only, so a stray word is an error rather than being ignored.
    if (!p.positionalArguments().isEmpty())
        throw Erro(QStringLiteral("argumento inesperado: %1").arg(p.positionalArguments().constFirst()));
    // Qt accepts "--settings=" with an empty value. Let through, it would look like an option not
    // given and the default file would be used silently. The message can put "--" before the first
    // name because the options that take a value have just one, long, name.
    for (const QCommandLineOption& o : opcoes.todas())
        if (!o.valueName().isEmpty() && p.isSet(o) && p.value(o).isEmpty())
            throw Erro(QStringLiteral("opção --%1 sem valor").arg(o.names().constFirst()));

    OpcoesHost o;
    // Help wins over version, and version over check, whatever their order on the command line.
    // The numbers below are still checked, so "--help --company x" ends in an error and not in the
    // help.
    o.pedido = p.isSet(opcoes.help)      ? Pedido::ajuda
               : p.isSet(opcoes.version) ? Pedido::versao
               : p.isSet(opcoes.check)   ? Pedido::verificar
                                         : Pedido::abrir;
    // value() returns the last one given: with "--settings a --settings b" the file is b.
    o.arquivoConfiguracao = p.value(opcoes.settings);
    o.biblioteca = p.value(opcoes.library);
    o.modal = !p.isSet(opcoes.modeless);
    o.roteiro = p.value(opcoes.script);
    if (p.isSet(opcoes.company)) {
        const QString v = p.value(opcoes.company);
        bool ok = false;
        const double empresa = v.toDouble(&ok);
        // toDouble takes "nan" and "inf"; no company has such a number.
        if (!ok || !std::isfinite(empresa))
            throw Erro(QStringLiteral("empresa inválida: %1").arg(v));
        // Stays unset without --company, and main then does not call SetEmpresa; "--company 0"
        // does set it, and the call is made with 0.
        o.empresa = empresa;
    }
    if (p.isSet(opcoes.closeAfter)) {
        const QString v = p.value(opcoes.closeAfter);
        bool ok = false;
        o.fecharAposMs = v.toInt(&ok);
        // A negative time is refused because below zero means "do not close", as in the default of
        // -1. Zero is accepted. A number too large for an int, such as 3000000000, fails in toInt.
        if (!ok || o.fecharAposMs < 0)
            throw Erro(QStringLiteral("tempo inválido: %1").arg(v));
    }
    return o;
}

QStringList locaisConfiguracao(const QString& xdgConfigHome, const QString& home) {
    return {pastaConfiguracao(xdgConfigHome, home) + QStringLiteral("/estacao.conf"),
            kPastaSistema + u'/' + kArquivoPadrao};
}

QString localizarArquivoConfiguracao(const QStringList& locais) {
    return localizarArquivo(locais, QStringLiteral("arquivo de configuração"));
}

// Permissions are checked before the content is read, so a file open to others is refused for that
// reason even when it is also malformed.
QString lerArquivoConfiguracao(const QString& caminho) {
    recusarAbertoAOutros(caminho, QStringLiteral("arquivo de configuração"));
    return textoArquivoConfiguracao(caminho);
}

// Returns the lines as linhasConfiguracao gives them, joined again with line breaks, and not the
// file's raw text. Bytes that are not valid UTF-8 become replacement characters here instead of
// raising an error.
QString textoArquivoConfiguracao(const QString& caminho) {
    const QString texto = QString::fromUtf8(
        lerArquivoLimitado(caminho, kLimiteArquivoConfiguracao, QStringLiteral("arquivo de configuração")));
    bool temServidor = false;
    QStringList linhas;
    for (const LinhaConfiguracao& l :
         linhasConfiguracao(texto, QStringLiteral("arquivo de configuração malformado: %1, ").arg(caminho))) {
        // Once found, the name stays found whatever lines follow. The comparison is exact,
        // capitals included, and only the name's presence is tested here.
        temServidor = temServidor || l.nome == QStringLiteral("SERVER NAME");
        linhas << l.texto;
    }
    if (!temServidor)
        throw Erro(QStringLiteral("arquivo de configuração malformado: %1: falta SERVER NAME").arg(caminho));
    return linhas.join(u'\n');
}

} // namespace korim::host
