#include "module/erro.h"
#include "module/global_library.h"
#include "module/senha_papel.h"
#include "tests/support/banco_teste.h"
#include "tests/support/variavel_ambiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using korim::teste::BancoTeste;
using korim::teste::VariavelAmbiente;

namespace {

// A workstation without any role password set: its own home and configuration folder, no variable.
class SenhaPapel : public ::testing::Test {
protected:
    QTemporaryDir raiz;
    // The test cluster's role password, as the test run was given it.
    const QByteArray senhaDoCluster = qgetenv("KORIM_ROLE_PASSWORD");
    VariavelAmbiente home{"HOME", raiz.filePath(QStringLiteral("casa")).toLocal8Bit()};
    VariavelAmbiente xdg{"XDG_CONFIG_HOME", raiz.filePath(QStringLiteral("xdg")).toLocal8Bit()};
    VariavelAmbiente senha{"KORIM_ROLE_PASSWORD", QByteArray()};
    VariavelAmbiente arquivo{"KORIM_ROLE_PASSWORD_FILE", QByteArray()};

    QString emRaiz(const QString& relativo) const { return raiz.filePath(relativo); }
    static void grava(const QString& caminho, const QByteArray& texto,
                      QFileDevice::Permissions permissoes = QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner) {
        QDir().mkpath(caminho.section(u'/', 0, -2));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        ASSERT_TRUE(f.setPermissions(permissoes));
    }
    static QString mensagemDe(const std::function<void()>& f) {
        try {
            f();
        } catch (const Erro& e) {
            return e.mensagem();
        }
        return QString();
    }
};

TEST_F(SenhaPapel, OndeSeLe) {
    grava(emRaiz(QStringLiteral("xdg/korim/role-password")), "do-xdg\nsegunda linha\n");
    grava(emRaiz(QStringLiteral("casa/.config/korim/role-password")), "da-casa\n");
    grava(emRaiz(QStringLiteral("outro")), "  do-arquivo-nomeado  \n");
    struct Caso {
        QByteArray senha;   // KORIM_ROLE_PASSWORD, null: unset
        QByteArray arquivo; // KORIM_ROLE_PASSWORD_FILE
        QByteArray xdg;     // XDG_CONFIG_HOME
        const char* esperada;
    };
    const QByteArray r = raiz.path().toLocal8Bit();
    const Caso casos[] = {
        {QByteArray(), QByteArray(), r + "/xdg", "do-xdg"},
        {QByteArray(), QByteArray(), QByteArray(), "da-casa"},
        // A relative XDG_CONFIG_HOME is not taken.
        {QByteArray(), QByteArray(), "xdg", "da-casa"},
        {QByteArray(), r + "/outro", r + "/xdg", "do-arquivo-nomeado"},
        {"da-variavel", r + "/outro", r + "/xdg", "da-variavel"},
    };
    for (const Caso& c : casos) {
        senha.trocar(c.senha);
        arquivo.trocar(c.arquivo);
        xdg.trocar(c.xdg);
        EXPECT_EQ(lerSenhaPapel(), QString::fromUtf8(c.esperada)) << c.esperada;
    }
}

TEST_F(SenhaPapel, AusenteDizOndeDefinir) {
    struct Caso {
        const char* nome;
        QString caminho;  // where the message must send the operator
        QByteArray texto; // null: no file
        bool nomeado;     // through KORIM_ROLE_PASSWORD_FILE
    };
    const Caso casos[] = {
        {"sem arquivo", emRaiz(QStringLiteral("xdg/korim/role-password")), QByteArray(), false},
        {"primeira linha vazia", emRaiz(QStringLiteral("xdg/korim/role-password")), QByteArray("\nsenha\n"),
         false},
        {"arquivo nomeado ausente", emRaiz(QStringLiteral("nomeado")), QByteArray(), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(c.caminho);
        if (!c.texto.isNull())
            grava(c.caminho, c.texto);
        arquivo.trocar(c.nomeado ? c.caminho.toLocal8Bit() : QByteArray());
        const QString m = mensagemDe([] { lerSenhaPapel(); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Senha do papel KORIM_USER não definida")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(c.caminho)) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("KORIM_ROLE_PASSWORD"))) << m.toStdString();
    }
}

TEST_F(SenhaPapel, ArquivoLegivelPorOutrosRecusado) {
    grava(emRaiz(QStringLiteral("xdg/korim/role-password")), "korim-demo\n",
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(mensagemDe([] { lerSenhaPapel(); }),
              QStringLiteral("O arquivo da senha do papel %1 deve ser legível apenas pelo dono.")
                  .arg(emRaiz(QStringLiteral("xdg/korim/role-password"))));
}

// A real session: the login is right and the role password is missing. The station says so itself,
// before asking the server (whose own text would be "missing or invalid password for role").
TEST_F(SenhaPapel, SessaoSemSenhaDoPapel) {
    BancoTeste banco;
    const QString esperado = mensagemDe([] { lerSenhaPapel(); });
    ASSERT_FALSE(esperado.isEmpty());

    TGlobal_Library db;
    db.configurar(banco.configuracao());
    EXPECT_EQ(mensagemDe([&db] { db.abrir(); }), esperado);
    EXPECT_FALSE(db.aberta());

    // Not even a server that cannot be reached is asked first.
    auto longe = banco.configuracao();
    longe.serverName = QStringLiteral("/nonexistent/korim-socket:5999/%1").arg(banco.nome());
    TGlobal_Library semServidor;
    semServidor.configurar(longe);
    EXPECT_EQ(mensagemDe([&semServidor] { semServidor.abrir(); }), esperado);

    // The same workstation with the file in its configuration folder opens the session.
    grava(emRaiz(QStringLiteral("xdg/korim/role-password")), senhaDoCluster + '\n');
    EXPECT_NO_THROW(db.abrir());
    EXPECT_TRUE(db.aberta());
}

} // namespace
