/*
 * Runs the panel's executable as a child process and judges it by exit status, standard output and
 * standard error. One-shot runs go through a helper that feeds standard input and waits for the
 * exit, while the serving test drives its own process, which keeps running until told to stop. The
 * database tests share a fixture that owns a test database and a temporary directory and writes
 * settings files there. Those settings ask for port 0, so the serving test must read the announced
 * address before it can send a request.
 */
#include "painel/senha_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// The status starts at -1, so a value never filled in cannot pass for a successful exit.
struct Saida {
    int codigo = -1;
    QString saida;
    QString erro;
};

Saida executar(const QStringList& argumentos, const QByteArray& entrada = {}) {
    QProcess p;
    p.start(QStringLiteral(KORIM_PAINEL), argumentos);
    EXPECT_TRUE(p.waitForStarted());
    p.write(entrada);
    // Closing the channel gives the child end of file; without it, a child reading standard input
    // to its end would wait until the time-out.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    // QProcess goes on buffering both outputs while it waits, so reading them after the exit loses
    // nothing.
    return Saida{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                 QString::fromUtf8(p.readAllStandardError())};
}

TEST(ProgramaDoPainel, HashDaSenhaPelaEntradaPadrao) {
    const Saida r = executar({QStringLiteral("--hash-password")}, QByteArray("senha da planta\n"));
    ASSERT_EQ(r.codigo, 0) << s(r.erro);
    const QString linha = r.saida.trimmed();
    EXPECT_TRUE(painel::conferirSenha(QStringLiteral("senha da planta"), linha)) << s(linha);
    // The newline typed after the password must not be part of what was hashed.
    EXPECT_FALSE(painel::conferirSenha(QStringLiteral("senha da planta\n"), linha));

    // With no password on standard input the program ends with status 2, as it does for an option
    // it cannot use.
    EXPECT_EQ(executar({QStringLiteral("--hash-password")}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("--version")}).saida.trimmed(), QStringLiteral("korim-painel 1.0.0"));
    EXPECT_EQ(executar({QStringLiteral("--help")}).codigo, 0);
    EXPECT_EQ(executar({QStringLiteral("--porta")}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("--settings")}).codigo, 2);
}

class ProgramaComBanco : public ::testing::Test {
protected:
    // Writes the login's lines, then `extra`, always to painel.conf: a second call replaces the
    // first one's settings, so run the program before calling again. The file is flushed and
    // closed on return.
    QString configuracao(const teste::LoginLeitura& login, const QString& extra) {
        const QString caminho = dir.filePath(QStringLiteral("painel.conf"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)); // it holds a password
        f.write((login.textoConfiguracao() + extra).toUtf8());
        return caminho;
    }
    teste::BancoTeste banco;
    QTemporaryDir dir;
    const QString hash = QStringLiteral("PANEL PASSWORD HASH=") +
                         painel::gerarHashSenha(QStringLiteral("x"), 1000) +
                         QStringLiteral("\nLISTEN PORT=0\n");
};

// Settings the panel cannot use are exit status 3, which its unit does not restart on; a database that
// is not up yet stays 1.
TEST_F(ProgramaComBanco, RecusaIniciarSemHashOuComLoginQueEscreve) {
    const teste::LoginLeitura leitura(banco);
    Saida r =
        executar({QStringLiteral("--settings"), configuracao(leitura, QStringLiteral("LISTEN PORT=0\n"))});
    EXPECT_EQ(r.codigo, 3);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("falta PANEL PASSWORD HASH"))) << s(r.erro);

    const teste::LoginLeitura escrita(banco, true);
    r = executar({QStringLiteral("--settings"), configuracao(escrita, hash)});
    EXPECT_EQ(r.codigo, 3);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("pode alterar korim_pec.registro_abate"))) << s(r.erro);

    r = executar({QStringLiteral("--settings"), dir.filePath(QStringLiteral("nenhum.conf"))});
    EXPECT_EQ(r.codigo, 3);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não encontrado"))) << s(r.erro);

    // Nothing listens on port 1 of this machine.
    const QString semServidor = dir.filePath(QStringLiteral("sem-servidor.conf"));
    QFile f(semServidor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(
        (QStringLiteral(
             "SERVER NAME=127.0.0.1:1/korim\nUSER NAME=korim_painel\nPASSWORD=x\nDRIVER NAME=PostgreSQL\n") +
         hash)
            .toUtf8());
    // Closed here because `f` is still in scope when the child reads the file.
    f.close();
    r = executar({QStringLiteral("--settings"), semServidor});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("banco de dados"))) << s(r.erro);
}

TEST_F(ProgramaComBanco, ServeNoEnderecoQueAnuncia) {
    const teste::LoginLeitura leitura(banco);
    QProcess p;
    p.start(QStringLiteral(KORIM_PAINEL), {QStringLiteral("--settings"), configuracao(leitura, hash)});
    ASSERT_TRUE(p.waitForStarted());
    QString linha;
    // The line may come in pieces. The loop also ends when the process exits or stays silent for
    // 30 s, and the match below then fails.
    while (!linha.contains(u'\n') && p.waitForReadyRead(30000))
        linha += QString::fromUtf8(p.readAllStandardOutput());
    const auto m =
        QRegularExpression(QStringLiteral("escutando em (http://127\\.0\\.0\\.1:\\d+/)")).match(linha);
    ASSERT_TRUE(m.hasMatch()) << s(linha) << s(QString::fromUtf8(p.readAllStandardError()));

    QNetworkAccessManager rede;
    std::unique_ptr<QNetworkReply> r(
        rede.get(QNetworkRequest(QUrl(m.captured(1) + QStringLiteral("entrar")))));
    QSignalSpy fim(r.get(), &QNetworkReply::finished);
    // The signal may already have been emitted, and waiting for it would then run out the time.
    ASSERT_TRUE(r->isFinished() || fim.wait(20000));
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(20000));
}

} // namespace
