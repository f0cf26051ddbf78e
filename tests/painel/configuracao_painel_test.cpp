/*
 * Checks how the panel's configuration is parsed, searched for and read from disk. The parsing
 * tests start from one valid text built by texto() and add, remove or replace a piece of it, so a
 * refusal can be tied to that piece. The file tests use temporary folders and real permission
 * bits, because the reader refuses a file by its mode before its content matters. Refusals are
 * compared by message text, so rewording a message in the parser or the reader means changing it
 * here too.
 */
#include "module/erro.h"
#include "module/permissao_arquivo.h"
#include "painel/configuracao_painel.h"
#include "painel/senha_painel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korim;
using namespace korim::painel;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// A valid hash made once (hashing is deliberately slow).
const QString& hashValido() {
    static const QString h = gerarHashSenha(QStringLiteral("segredo"), 1000);
    return h;
}

QString texto(const QString& extra, bool comHash = true) {
    return QStringLiteral("SERVER NAME=db.planta:5433/korim\nUSER NAME=korim_painel\nPASSWORD= com espaco\n"
                          "DRIVER NAME=PostgreSQL\n") +
           (comHash ? QStringLiteral("PANEL PASSWORD HASH=") + hashValido() + u'\n' : QString()) + extra;
}

TEST(ConfiguracaoDoPainel, Padroes) {
    const ConfiguracaoPainel c = ConfiguracaoPainel::interpretar(texto(QString()));
    EXPECT_EQ(c.enderecoEscuta, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(c.portaEscuta, 8470);
    EXPECT_EQ(c.retrato.minutosEstacaoParada, 10);
    EXPECT_EQ(c.retrato.minutosFalhaServico, 15);
    EXPECT_EQ(c.retrato.intervaloMs, 1000);
    EXPECT_EQ(s(c.conexao.serverName), "db.planta:5433/korim");
    EXPECT_EQ(s(c.conexao.userName), "korim_painel");
    // The database password as written, as the station reads it.
    EXPECT_EQ(s(c.conexao.password), " com espaco");
    EXPECT_EQ(c.hashSenha, hashValido());
}

TEST(ConfiguracaoDoPainel, ValoresInformados) {
    // Besides the values, the text holds both comment signs, a blank line, and a key in lower case
    // with spaces around the equals sign; all of them must be accepted.
    const ConfiguracaoPainel c = ConfiguracaoPainel::interpretar(texto(QStringLiteral(
        "# comentário\n; outro\n\nlisten address = 192.168.10.5\nLISTEN PORT=9000\nIDLE STATION MINUTES=3\n"
        "SERVICE FAILURE MINUTES=30\nREFRESH MS=2000\n")));
    EXPECT_EQ(c.enderecoEscuta, QHostAddress(QStringLiteral("192.168.10.5")));
    EXPECT_EQ(c.portaEscuta, 9000);
    EXPECT_EQ(c.retrato.minutosEstacaoParada, 3);
    EXPECT_EQ(c.retrato.minutosFalhaServico, 30);
    EXPECT_EQ(c.retrato.intervaloMs, 2000);
}

TEST(ConfiguracaoDoPainel, Recusas) {
    struct Caso {
        const char* nome;
        QString texto;
        const char* trecho; // part of the message
    };
    // Each text departs from the valid one in a single point. The last shows the line count: the
    // five lines of texto() come first, so the faulty one is reported as "linha 6". Removing
    // DRIVER NAME must give the same refusal as naming Oracle, so a missing driver is not taken as
    // PostgreSQL.
    const QList<Caso> casos{
        {"sem hash", texto(QString(), false), "falta PANEL PASSWORD HASH"},
        {"hash vazio", texto(QString(), false) + QStringLiteral("PANEL PASSWORD HASH=\n"),
         "falta PANEL PASSWORD HASH"},
        {"hash malformado", texto(QString(), false) + QStringLiteral("PANEL PASSWORD HASH=segredo\n"),
         "PANEL PASSWORD HASH malformado"},
        {"porta não numérica", texto(QStringLiteral("LISTEN PORT=http\n")), "LISTEN PORT inválido: http"},
        {"porta alta", texto(QStringLiteral("LISTEN PORT=70000\n")), "LISTEN PORT inválido: 70000"},
        {"porta negativa", texto(QStringLiteral("LISTEN PORT=-1\n")), "LISTEN PORT inválido"},
        {"endereço", texto(QStringLiteral("LISTEN ADDRESS=painel.planta\n")), "LISTEN ADDRESS inválido"},
        {"minutos", texto(QStringLiteral("IDLE STATION MINUTES=0\n")), "IDLE STATION MINUTES inválido"},
        {"intervalo", texto(QStringLiteral("REFRESH MS=10\n")), "REFRESH MS inválido"},
        {"Oracle", QString(texto(QString())).replace(QStringLiteral("PostgreSQL"), QStringLiteral("Oracle")),
         "DRIVER NAME deve ser PostgreSQL"},
        {"sem driver (Oracle)", QString(texto(QString())).remove(QStringLiteral("DRIVER NAME=PostgreSQL\n")),
         "DRIVER NAME deve ser PostgreSQL"},
        {"sem servidor",
         QString(texto(QString())).remove(QStringLiteral("SERVER NAME=db.planta:5433/korim\n")),
         "falta SERVER NAME"},
        {"linha sem igual", texto(QStringLiteral("LISTEN PORT\n")), "linha 6: esperado NOME=valor"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // The result is dropped, as only the exception matters. ADD_FAILURE does not stop the
            // loop, so the remaining cases still run.
            ConfiguracaoPainel::interpretar(c.texto);
            ADD_FAILURE() << "accepted";
        } catch (const Erro& e) {
            // The fragments hold accented letters in UTF-8, hence fromUtf8; read as Latin-1 they
            // would never match.
            EXPECT_NE(e.mensagem().indexOf(QString::fromUtf8(c.trecho)), -1) << s(e.mensagem());
        }
    }
}

TEST(ConfiguracaoDoPainel, Locais) {
    // The order is the search order: the user's own file comes before the one under /etc.
    EXPECT_EQ(
        locaisConfiguracaoPainel(QStringLiteral("/x/cfg"), QStringLiteral("/home/u")),
        (QStringList{QStringLiteral("/x/cfg/korim/painel.conf"), QStringLiteral("/etc/korim/painel.conf")}));
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    EXPECT_EQ(locaisConfiguracaoPainel(QStringLiteral("rel"), QStringLiteral("/home/u")).constFirst(),
              QStringLiteral("/home/u/.config/korim/painel.conf"));

    QTemporaryDir dir;
    const QString primeiro = dir.filePath(QStringLiteral("a.conf"));
    const QString segundo = dir.filePath(QStringLiteral("b.conf"));
    QFile f(segundo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Narrowed to the owner because a file created under a common umask is 0644, which the reader
    // refuses.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    f.write("SERVER NAME=x/y\n");
    f.close();
    // `primeiro` is never created, so the search has to pass over it; with it alone in the list,
    // the search must throw.
    EXPECT_EQ(localizarConfiguracaoPainel({primeiro, segundo}), segundo);
    EXPECT_EQ(s(lerConfiguracaoPainel(segundo)), "SERVER NAME=x/y\n");
    EXPECT_THROW(localizarConfiguracaoPainel({primeiro}), Erro);
    // A folder or a device is refused unread.
    EXPECT_THROW(lerConfiguracaoPainel(dir.path()), Erro);
    // /dev/zero never reaches an end, so a reader that tried to take in the whole of it would not
    // return.
    EXPECT_THROW(lerConfiguracaoPainel(QStringLiteral("/dev/zero")), Erro);
}

// It holds the database password: a file others may read or write is refused with the command that
// closes it; its owner and its group (the service's) may read it.
TEST(ConfiguracaoDoPainel, ArquivoAbertoAOutrosERecusado) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 0604 and 0602 open the file to others by reading alone and by writing alone, so either bit
    // is enough for a refusal. 0640 shows that the group's read bit is not.
    const struct {
        mode_t modo;
        bool recusado;
    } casos[] = {{0644, true}, {0604, true}, {0602, true}, {0640, false}, {0600, false}};
    for (const auto& c : casos) {
        // The mode is written in base 8, so 0644 gives painel-644.conf and each case has a file of
        // its own.
        const QString caminho = dir.filePath(QStringLiteral("painel-%1.conf").arg(c.modo, 0, 8));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=x/y\n");
        f.close();
        // Set with chmod once the file exists, because the umask cuts the mode a file is created
        // with; chmod sets exactly the bits of the case.
        ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), c.modo), 0);
        SCOPED_TRACE(caminho.toStdString());
        // The accepted modes must also give the content back unchanged.
        if (!c.recusado) {
            EXPECT_EQ(s(lerConfiguracaoPainel(caminho)), "SERVER NAME=x/y\n");
            continue;
        }
        try {
            lerConfiguracaoPainel(caminho);
            ADD_FAILURE() << "not refused";
        } catch (const ErroArquivoAberto& e) {
            EXPECT_EQ(s(e.causa()),
                      s(QStringLiteral("arquivo de configuração do painel acessível a outros usuários: ") +
                        caminho + QStringLiteral(" (guarda a senha do banco de dados)")));
            // The advice depends on who runs the test: root is told to take the rights from others
            // only, another user to close the file to all but the owner. Asking geteuid() here
            // lets the test pass under both.
            EXPECT_EQ(s(e.comando()), s((::geteuid() == 0 ? QStringLiteral("sudo chmod o-rwx ")
                                                          : QStringLiteral("chmod 0600 ")) +
                                        caminho));
            // The command must also be part of the full message, so whoever prints only the
            // message still shows the remedy.
            EXPECT_TRUE(e.mensagem().contains(e.comando())) << s(e.mensagem());
        }
    }
}

} // namespace
