#include "admin/linha_comando.h"

#include "admin/erros_admin.h"
#include "admin/esquema_banco.h"
#include "admin/estacoes.h"
#include "admin/parametros_empresa.h"
#include "admin/passos_esquema.h"

#include <QCommandLineParser>

namespace korim::admin {

namespace {
QString t(const char16_t* texto) {
    return QString::fromUtf16(texto);
}

// The positional arguments left for the command: exactly `minimo` up to `maximo` (-1: any number).
void contar(const QStringList& resto, qsizetype minimo, qsizetype maximo, const QString& falta) {
    if (resto.size() < minimo)
        throw ErroUso(falta);
    if (maximo >= 0 && resto.size() > maximo)
        throw ErroUso(t(u"argumento inesperado: %1").arg(resto.at(maximo)));
}

// Where a field of another command's belongs, for the message of an unknown field.
QString campoDeEmpresa(const QString& nome) {
    return campoPorNome(ParametrosEmpresa::camposDefinir(), nome)
               ? t(u"%1 é campo da empresa, não da estação: use korim-admin empresa definir CODIGO %1=VALOR")
                     .arg(nome)
               : QString();
}
QString campoDeEstacao(const QString& nome) {
    return campoPorNome(camposEstacao(), nome) ? t(u"%1 é campo da estação, não da empresa: use korim-admin "
                                                   u"estacao alterar NOME --empresa CODIGO "
                                                   u"%1=VALOR")
                                                     .arg(nome)
                                               : QString();
}
} // namespace

QString textoAjuda() {
    return t(
        u"uso: korim-admin [--settings ARQUIVO] esquema instalar|atualizar|versao\n"
        u"       korim-admin [--settings ARQUIVO] empresa mostrar CODIGO\n"
        u"       korim-admin [--settings ARQUIVO] empresa definir CODIGO CAMPO=VALOR [CAMPO=VALOR …]\n"
        u"       korim-admin [--settings ARQUIVO] estacao listar [--empresa CODIGO]\n"
        u"       korim-admin [--settings ARQUIVO] estacao adicionar NOME --empresa CODIGO [CAMPO=VALOR …]\n"
        u"       korim-admin [--settings ARQUIVO] estacao alterar NOME --empresa CODIGO CAMPO=VALOR "
        u"[CAMPO=VALOR …]\n"
        u"       korim-admin [--settings ARQUIVO] estacao remover NOME --empresa CODIGO\n"
        u"       korim-admin [--settings ARQUIVO] papel senha\n"
        u"       korim-admin [--settings ARQUIVO] login criar NOME --papel estacao|painel\n"
        u"       korim-admin --help | --version\n"
        u"  --settings         arquivo de configuração (SERVER NAME, USER NAME, PASSWORD, DRIVER NAME), com\n"
        u"                     um login que possa fazer o que o comando pede; sem ele:\n"
        u"                     $XDG_CONFIG_HOME/korim/estacao.conf (~/.config/korim/estacao.conf),\n"
        u"                     depois /etc/korim/estacao.conf; sem PASSWORD, a senha é pedida no terminal\n"
        u"                     se o servidor pedir uma\n"
        u"  esquema instalar   cria o esquema num banco vazio\n"
        u"  esquema atualizar  aplica os passos que faltam ao banco (um banco de antes do registro de\n"
        u"                     versões tem adotados os passos que já tem)\n"
        u"  esquema versao     mostra a versão do esquema do banco e a do programa\n"
        u"  empresa mostrar    mostra cada campo dos parâmetros da empresa, com seu valor e significado\n"
        u"  empresa definir    define campos da empresa (korim_pec.parametros) e do sistema\n"
        u"                     (korim.config_korim); cria a linha da empresa se faltar\n"
        u"  estacao ...        estações de trabalho (korim_pcp.parametro_balanca): leitores e portas;\n"
        u"                     NOME em maiúsculas, como a estação o calcula\n"
        u"  papel senha        define a senha do papel KORIM_USER (lida sem eco, duas vezes no terminal)\n"
        u"  login criar        cria o login da estação (papel korim_user) ou do painel (korim_leitura);\n"
        u"                     a senha é lida sem eco e vai ao servidor já cifrada\n"
        u"  CAMPO=VALOR        VALOR vazio apaga o valor; os campos e o que aceitam: man korim-admin\n"
        u"saída: 0 sucesso, 1 recusado pelo estado do banco (nada alterado), 2 uso ou valor inválido,\n"
        u"       3 configuração, 4 banco de dados (conexão ou comando que falhou)\n");
}

Pedido interpretarLinha(const QStringList& argumentos) {
    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QString(), QStringLiteral("CODIGO"));
    const QCommandLineOption papel(QStringLiteral("papel"), QString(), QStringLiteral("PAPEL"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser p;
    p.addOptions({settings, empresa, papel, help, version});
    if (!p.parse(argumentos)) {
        if (!p.unknownOptionNames().isEmpty())
            throw ErroUso(t(u"opção desconhecida: %1").arg(p.unknownOptionNames().constFirst()));
        QString semValor = QStringLiteral("--settings");
        for (const QString& nome :
             {QStringLiteral("--settings"), QStringLiteral("--empresa"), QStringLiteral("--papel")})
            if (argumentos.constLast() == nome)
                semValor = nome;
        throw ErroUso(t(u"opção %1 sem valor").arg(semValor));
    }
    Pedido pedido;
    pedido.arquivoConfiguracao = p.value(settings);
    if (p.isSet(help))
        return pedido;
    if (p.isSet(version)) {
        pedido.comando = Pedido::Comando::versao;
        return pedido;
    }
    QStringList resto = p.positionalArguments();
    if (resto.isEmpty())
        throw ErroUso(t(u"falta o comando"));
    const QString familia = resto.takeFirst();
    const QString acao = resto.isEmpty() ? QString() : resto.takeFirst();
    bool usaEmpresa = false;
    bool exigeEmpresa = false;
    bool usaPapel = false;

    if (familia == u"esquema") {
        if (acao.isEmpty())
            throw ErroUso(t(u"falta a ação de esquema: instalar, atualizar ou versao"));
        if (acao != u"instalar" && acao != u"atualizar" && acao != u"versao")
            throw ErroUso(t(u"ação de esquema desconhecida: %1").arg(acao));
        contar(resto, 0, 0, QString());
        pedido.comando = Pedido::Comando::esquema;
        pedido.acaoEsquema = acao;
    } else if (familia == u"empresa") {
        if (acao.isEmpty())
            throw ErroUso(t(u"falta a ação de empresa: mostrar ou definir"));
        if (acao == u"mostrar") {
            contar(resto, 1, 1, t(u"falta o CODIGO da empresa"));
            pedido.comando = Pedido::Comando::empresaMostrar;
        } else if (acao == u"definir") {
            contar(resto, 2, -1,
                   resto.isEmpty() ? t(u"falta o CODIGO da empresa") : t(u"falta ao menos um CAMPO=VALOR"));
            pedido.comando = Pedido::Comando::empresaDefinir;
            pedido.atribuicoes =
                interpretarAtribuicoes(ParametrosEmpresa::camposDefinir(), resto.mid(1), campoDeEstacao);
        } else {
            throw ErroUso(t(u"ação de empresa desconhecida: %1").arg(acao));
        }
        pedido.empresa = codigoEmpresa(resto.constFirst());
    } else if (familia == u"estacao") {
        if (acao.isEmpty())
            throw ErroUso(t(u"falta a ação de estacao: listar, adicionar, alterar ou remover"));
        usaEmpresa = true;
        if (acao == u"listar") {
            contar(resto, 0, 0, QString());
            pedido.comando = Pedido::Comando::estacaoListar;
        } else if (acao == u"adicionar" || acao == u"alterar" || acao == u"remover") {
            exigeEmpresa = true;
            const bool alterar = acao == u"alterar";
            const bool remover = acao == u"remover";
            contar(resto, alterar ? 2 : 1, remover ? 1 : -1,
                   resto.isEmpty() ? t(u"falta o NOME da estação") : t(u"falta ao menos um CAMPO=VALOR"));
            pedido.comando = alterar   ? Pedido::Comando::estacaoAlterar
                             : remover ? Pedido::Comando::estacaoRemover
                                       : Pedido::Comando::estacaoAdicionar;
            pedido.nome = nomeEstacao(resto.constFirst());
            pedido.atribuicoes = interpretarAtribuicoes(camposEstacao(), resto.mid(1), campoDeEmpresa);
        } else {
            throw ErroUso(t(u"ação de estacao desconhecida: %1").arg(acao));
        }
    } else if (familia == u"papel") {
        if (acao != u"senha")
            throw ErroUso(acao.isEmpty() ? t(u"falta a ação de papel: senha")
                                         : t(u"ação de papel desconhecida: %1").arg(acao));
        contar(resto, 0, 0, QString());
        pedido.comando = Pedido::Comando::papelSenha;
    } else if (familia == u"login") {
        if (acao != u"criar")
            throw ErroUso(acao.isEmpty() ? t(u"falta a ação de login: criar")
                                         : t(u"ação de login desconhecida: %1").arg(acao));
        contar(resto, 1, 1, t(u"falta o NOME do login"));
        if (!p.isSet(papel))
            throw ErroUso(t(u"falta --papel estacao ou --papel painel"));
        usaPapel = true;
        pedido.comando = Pedido::Comando::loginCriar;
        pedido.nome = nomeLogin(resto.constFirst());
        pedido.papel = papelLogin(p.value(papel));
    } else {
        throw ErroUso(t(u"comando desconhecido: %1").arg(familia));
    }

    if (p.isSet(empresa) && !usaEmpresa)
        throw ErroUso(t(u"a opção --empresa não vale para %1 %2").arg(familia, acao));
    if (p.isSet(papel) && !usaPapel)
        throw ErroUso(t(u"a opção --papel não vale para %1 %2").arg(familia, acao));
    if (usaEmpresa && p.isSet(empresa))
        pedido.empresa = codigoEmpresa(p.value(empresa));
    if (exigeEmpresa && !pedido.empresa)
        throw ErroUso(t(u"falta --empresa CODIGO (a estação é da empresa)"));
    return pedido;
}

void executarPedido(const Pedido& pedido, const QSqlDatabase& db, const QString& versaoPrograma,
                    const std::function<void(const QString&)>& relato) {
    using C = Pedido::Comando;
    switch (pedido.comando) {
    case C::esquema: {
        EsquemaBanco esquema(db, passosDoPrograma(), versaoPrograma, relato);
        if (pedido.acaoEsquema == u"instalar")
            esquema.instalar();
        else if (pedido.acaoEsquema == u"atualizar")
            esquema.atualizar();
        else
            for (const QString& linha : esquema.versao())
                relato(linha);
        return;
    }
    case C::empresaMostrar:
        for (const QString& linha : ParametrosEmpresa(db, relato).mostrar(*pedido.empresa))
            relato(linha);
        return;
    case C::empresaDefinir:
        ParametrosEmpresa(db, relato).definir(*pedido.empresa, pedido.atribuicoes);
        return;
    case C::estacaoListar:
        for (const QString& linha : Estacoes(db, relato).listar(pedido.empresa))
            relato(linha);
        return;
    case C::estacaoAdicionar:
        Estacoes(db, relato).adicionar(pedido.nome, *pedido.empresa, pedido.atribuicoes);
        return;
    case C::estacaoAlterar:
        Estacoes(db, relato).alterar(pedido.nome, *pedido.empresa, pedido.atribuicoes);
        return;
    case C::estacaoRemover:
        Estacoes(db, relato).remover(pedido.nome, *pedido.empresa);
        return;
    case C::papelSenha:
        Logins(db, relato).definirSenhaPapel([] { return lerSenhaNova(t(u"do papel KORIM_USER")); });
        return;
    case C::loginCriar:
        Logins(db, relato).criar(pedido.nome, pedido.papel, [&pedido] {
            return lerSenhaNova(t(u"do login %1").arg(pedido.nome));
        });
        return;
    case C::ajuda:
    case C::versao:
        break;
    }
}

} // namespace korim::admin
