// korim-host run as the installer or operator would: its exit status and its one-line message.
#include "tests/host/processo_host.h"
#include "tests/support/banco_teste.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korim::teste;

namespace {
const QString biblioteca = QStringLiteral(KORIM_BIBLIOTECA);

QStringList argumentos(const QString& configuracao, const QStringList& mais = {})
{
    return QStringList{QStringLiteral("--settings"), configuracao, QStringLiteral("--library"), biblioteca} + mais;
}

// Exactly one line on stderr, the host's own, holding every expected piece.
void confereUmaLinha(const ExecucaoHost& r, int codigo, const QStringList& trechos)
{
    EXPECT_EQ(r.codigo, codigo);
    ASSERT_EQ(r.linhasErro.size(), 1) << r.linhasErro.join(u'\n').toStdString();
    const QString& linha = r.linhasErro.constFirst();
    EXPECT_TRUE(linha.startsWith(QStringLiteral("korim-host: "))) << linha.toStdString();
    for (const QString& t : trechos)
        EXPECT_TRUE(linha.contains(t)) << linha.toStdString() << "\n  lacks: " << t.toStdString();
}
} // namespace

TEST(HostProcesso, ArquivoDeConfiguracaoAusenteOuMalformado)
{
    struct Caso {
        QString texto; // null: the file does not exist
        QStringList trechos;
    };
    const Caso casos[] = {
        {QString(), {QStringLiteral("arquivo de configuração não encontrado")}},
        {QStringLiteral("# estação\nSERVER NAME=x/y\nesta linha não tem igual\n"),
         {QStringLiteral("malformado"), QStringLiteral("linha 3")}},
        {QStringLiteral("=sem nome\n"), {QStringLiteral("malformado"), QStringLiteral("linha 1")}},
        {QStringLiteral("USER NAME=app\nPASSWORD=x\n"), {QStringLiteral("falta SERVER NAME")}},
    };
    for (const Caso& c : casos) {
        const QString caminho =
            c.texto.isNull() ? QStringLiteral("/nonexistent/korim/estacao.settings") : arquivoConfiguracao(c.texto);
        SCOPED_TRACE(caminho.toStdString());
        confereUmaLinha(executarHost(argumentos(caminho)), 2, c.trechos);
    }
}

// Settings and scenario files are read whole: a device, a FIFO or a huge file must be refused at
// once with the usage exit, never read for ever (a FIFO without a writer blocks its opener).
TEST(HostProcesso, ArquivoQueNaoEComumOuGrandeDemaisERecusado)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fifo = pasta.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString grande = pasta.filePath(QStringLiteral("grande"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n");
        f.write(QByteArray(8 * 1024 * 1024, '#'));
    }
    const QString config = arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));

    struct Caso {
        QString configuracao;
        QString roteiro; // empty: no --script
        QStringList trechos;
    };
    const Caso casos[] = {
        {QStringLiteral("/dev/zero"), {}, {QStringLiteral("arquivo de configuração não é um arquivo comum"), QStringLiteral("/dev/zero")}},
        {fifo, {}, {QStringLiteral("arquivo de configuração não é um arquivo comum"), fifo}},
        {pasta.path(), {}, {QStringLiteral("arquivo de configuração não é um arquivo comum")}},
        {grande, {}, {QStringLiteral("arquivo de configuração grande demais"), QStringLiteral("limite de 65536 bytes")}},
        {config, QStringLiteral("/dev/zero"), {QStringLiteral("roteiro não é um arquivo comum"), QStringLiteral("/dev/zero")}},
        {config, fifo, {QStringLiteral("roteiro não é um arquivo comum"), fifo}},
        {config, grande, {QStringLiteral("roteiro grande demais"), QStringLiteral("limite de 4194304 bytes")}},
        {config, QStringLiteral("/nonexistent/korim/turno.roteiro"), {QStringLiteral("roteiro não encontrado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.configuracao + u' ' + c.roteiro).toStdString());
        QStringList mais;
        if (!c.roteiro.isEmpty())
            mais << QStringLiteral("--script") << c.roteiro;
        confereUmaLinha(executarHost(argumentos(c.configuracao, mais), ambienteHost(), 30000), 2, c.trechos);
    }
}

TEST(HostProcesso, ArgumentosErradosMostramOUso)
{
    const ExecucaoHost r = executarHost({QStringLiteral("--library"), biblioteca});
    EXPECT_EQ(r.codigo, 2);
    ASSERT_FALSE(r.linhasErro.isEmpty());
    EXPECT_TRUE(r.linhasErro.constFirst().startsWith(QStringLiteral("uso: korim-host")));
    EXPECT_EQ(r.linhasErro.constLast(), QStringLiteral("korim-host: falta --settings ARQUIVO"));
}

TEST(HostProcesso, RoteiroInvalidoAntesDeConectar)
{
    // The settings point at nothing: the scenario's fault is reported before any connection.
    const QString config = arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));
    const QString roteiro = arquivoConfiguracao(QStringLiteral("abrir\ntecla F3\npular\n"));
    confereUmaLinha(executarHost(argumentos(config, {QStringLiteral("--script"), roteiro})), 2,
                    {QStringLiteral("linha 3"), QStringLiteral("comando desconhecido: pular")});
}

TEST(HostProcesso, BibliotecaQueNaoCarregaOuNaoEADaEstacao)
{
    const QString config = arquivoConfiguracao(QStringLiteral("SERVER NAME=127.0.0.1:1/nada\nDRIVER NAME=PostgreSQL\n"));
    confereUmaLinha(executarHost({QStringLiteral("--settings"), config, QStringLiteral("--library"),
                                  QStringLiteral("/nonexistent/libpontocontrole1.so")}),
                    3, {QStringLiteral("não foi possível carregar a biblioteca")});

    // A loadable library without the entry points (the host's own Qt Core will do).
    QString outra;
    for (const QString& candidata : {QStringLiteral("/usr/lib/x86_64-linux-gnu/libQt6Core.so.6"),
                                     QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1")})
        if (QFile::exists(candidata)) {
            outra = candidata;
            break;
        }
    ASSERT_FALSE(outra.isEmpty());
    confereUmaLinha(executarHost({QStringLiteral("--settings"), config, QStringLiteral("--library"), outra}), 3,
                    {QStringLiteral("não exporta DBSyncXE")});
}

TEST(HostProcesso, BancoInalcancavel)
{
    // Nothing listens on port 1 of the loopback address.
    const QString config = arquivoConfiguracao(
        QStringLiteral("SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_app\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n"));
    confereUmaLinha(executarHost(argumentos(config)), 4,
                    {QStringLiteral("falha ao conectar ao banco"), QStringLiteral("127.0.0.1")});
}

TEST(HostProcesso, LoginOuPapelRecusados)
{
    BancoTeste banco;
    const QString certo = banco.textoConfiguracao();

    // The wrong login password: the driver's refusal, without the password itself.
    QString errado = certo;
    errado.replace(QStringLiteral("PASSWORD=") + senhaTeste(), QStringLiteral("PASSWORD=senha-trocada-123"));
    ASSERT_NE(errado, certo);
    ExecucaoHost r = executarHost(argumentos(arquivoConfiguracao(errado)));
    confereUmaLinha(r, 4, {QStringLiteral("falha ao conectar ao banco"), QStringLiteral("password authentication failed")});
    EXPECT_FALSE(r.linhasErro.join(u' ').contains(QStringLiteral("senha-trocada-123")));

    // The right login with the wrong role password.
    QProcessEnvironment ambiente = ambienteHost();
    ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QStringLiteral("papel-errado-456"));
    r = executarHost(argumentos(arquivoConfiguracao(certo)), ambiente);
    confereUmaLinha(r, 4, {QStringLiteral("KORIM_USER")});
    EXPECT_FALSE(r.linhasErro.join(u' ').contains(QStringLiteral("papel-errado-456")));

    // An unknown company in --company is the host's usage error, before anything loads.
    r = executarHost(argumentos(arquivoConfiguracao(certo), {QStringLiteral("--company"), QStringLiteral("um")}));
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.linhasErro.constLast(), QStringLiteral("korim-host: empresa inválida: um"));
}

TEST(HostExportacoes, SoOsQuatroPontosDeEntradaEUltimoErro)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), biblioteca});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    // What the linker itself defines in every shared object is not the library's.
    const QSet<QString> doLigador = {QStringLiteral("__bss_start"), QStringLiteral("_edata"), QStringLiteral("_end"),
                                     QStringLiteral("_init"), QStringLiteral("_fini")};
    QSet<QString> funcoes;
    QStringList outros;
    for (const QString& linha : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(partes.size(), 2) << linha.toStdString();
        const QString nome = partes.constLast();
        const QString tipo = partes.at(partes.size() - 2);
        if (doLigador.contains(nome))
            continue;
        if (tipo == QStringLiteral("T"))
            funcoes << nome;
        else
            outros << linha;
    }
    EXPECT_EQ(funcoes, (QSet<QString>{QStringLiteral("DBSyncXE"), QStringLiteral("SetEmpresa"),
                                      QStringLiteral("Ex_F_PontoControleRastreabilidade1"), QStringLiteral("LibExit"),
                                      QStringLiteral("UltimoErro")}));
    EXPECT_TRUE(outros.isEmpty()) << outros.join(u'\n').toStdString();
}
