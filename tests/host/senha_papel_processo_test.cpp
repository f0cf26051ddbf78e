// korim-host on a workstation whose role password is in its configuration folder, or nowhere.
#include "tests/host/processo_host.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim::teste;

TEST(HostSenhaPapel, DaPastaDeConfiguracaoOuAusente) {
    BancoTeste banco;
    const QString config = arquivoConfiguracao(banco.textoConfiguracao());
    const QStringList argumentos{QStringLiteral("--settings"), config,
                                 QStringLiteral("--library"),  QStringLiteral(KORIM_BIBLIOTECA),
                                 QStringLiteral("--modeless"), QStringLiteral("--close-after"),
                                 QStringLiteral("200")};
    QTemporaryDir xdg;
    const QString arquivo = xdg.filePath(QStringLiteral("korim/role-password"));
    QProcessEnvironment ambiente = ambienteHost();
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg.path());
    ambiente.insert(QStringLiteral("KORIM_ROLE_PASSWORD"), QString());
    ambiente.remove(QStringLiteral("KORIM_ROLE_PASSWORD_FILE"));

    // Nowhere: the station says where to set it; the server's refusal of the role is never reached.
    ExecucaoHost r = executarHost(argumentos, ambiente);
    EXPECT_EQ(r.codigo, 4);
    const QString erros = r.linhasErro.join(u'\n');
    EXPECT_TRUE(erros.contains(QStringLiteral("Senha do papel KORIM_USER não definida")))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(arquivo)) << erros.toStdString();
    EXPECT_FALSE(erros.contains(QStringLiteral("password for role"))) << erros.toStdString();

    // In the configuration folder: the station opens.
    ASSERT_TRUE(QDir(xdg.path()).mkdir(QStringLiteral("korim")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(qgetenv("KORIM_ROLE_PASSWORD") + '\n');
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    r = executarHost(argumentos, ambiente);
    EXPECT_EQ(r.codigo, 0) << r.linhasErro.join(u'\n').toStdString();
}
