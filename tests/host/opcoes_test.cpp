// The host's command line and where it finds its settings file when none is named.
#include "host/opcoes_host.h"
#include "module/erro.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::host;

namespace {
// Puts the program name first, where the first entry of an application's argument list stands.
// linha({"--help"}) gives {"korim-host", "--help"}, and linha({}) gives the name alone, which
// stands for a run without options.
QStringList linha(std::initializer_list<const char*> argumentos) {
    QStringList l{QStringLiteral("korim-host")};
    for (const char* a : argumentos)
        l << QString::fromUtf8(a);
    return l;
}
} // namespace

// Compares seven fields of the parsed result in each case, not just the ones the line sets. An
// option that also changed a neighbouring field would therefore fail its case.
TEST(HostOpcoes, ArgumentosAceitos) {
    struct Caso {
        QStringList argumentos;
        OpcoesHost esperado;
    };
    // Starts from a default OpcoesHost and lets the case change only what its command line should
    // change. The untouched fields take the struct's own defaults, so these cases do not repeat
    // the default values.
    const auto opcoes = [](auto&& ajustar) {
        OpcoesHost o;
        ajustar(o);
        return o;
    };
    const Caso casos[] = {
        {linha({}), OpcoesHost{}},
        {linha({"--settings", "/x/e.conf", "--library", "/l.so", "--modeless", "--company", "2", "--script",
                "t.rot", "--close-after", "0"}),
         opcoes([](OpcoesHost& o) {
             o.arquivoConfiguracao = QStringLiteral("/x/e.conf");
             o.biblioteca = QStringLiteral("/l.so");
             o.modal = false;
             o.empresa = 2;
             o.roteiro = QStringLiteral("t.rot");
             // Zero is a value of its own and is accepted; ArgumentosRecusados has -1 turned down.
             o.fecharAposMs = 0;
         })},
        {linha({"--settings=/y.conf", "--company=-1.5"}), opcoes([](OpcoesHost& o) {
             o.arquivoConfiguracao = QStringLiteral("/y.conf");
             // The company may be negative and have a fraction, and the form with an equals sign
             // must keep the minus as part of the value.
             o.empresa = -1.5;
         })},
        // The value is taken as it is, even one that looks like an option.
        {linha({"--script", "--modeless"}),
         opcoes([](OpcoesHost& o) { o.roteiro = QStringLiteral("--modeless"); })},
        {linha({"--help"}), opcoes([](OpcoesHost& o) { o.pedido = Pedido::ajuda; })},
        {linha({"-h", "--company", "3"}), opcoes([](OpcoesHost& o) {
             // Asking for help does not stop the parsing: the company that follows -h is still
             // stored.
             o.pedido = Pedido::ajuda;
             o.empresa = 3;
         })},
        {linha({"--version"}), opcoes([](OpcoesHost& o) { o.pedido = Pedido::versao; })},
        {linha({"--version", "--help"}), opcoes([](OpcoesHost& o) { o.pedido = Pedido::ajuda; })},
        {linha({"--check", "--settings", "/z.conf"}), opcoes([](OpcoesHost& o) {
             // A check request keeps the other options of its line, here the settings file to be
             // checked.
             o.pedido = Pedido::verificar;
             o.arquivoConfiguracao = QStringLiteral("/z.conf");
         })},
        {linha({"--check", "--version"}), opcoes([](OpcoesHost& o) { o.pedido = Pedido::versao; })},
    };
    for (const Caso& c : casos) {
        // Names the command line in a failure, since all cases share the same EXPECT lines.
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const OpcoesHost o = interpretarArgumentos(c.argumentos);
        EXPECT_EQ(o.pedido, c.esperado.pedido);
        EXPECT_EQ(o.arquivoConfiguracao, c.esperado.arquivoConfiguracao);
        EXPECT_EQ(o.biblioteca, c.esperado.biblioteca);
        EXPECT_EQ(o.modal, c.esperado.modal);
        // Plain equality is enough here, because 2, 3 and -1.5 are exact in binary floating point.
        EXPECT_EQ(o.empresa, c.esperado.empresa);
        EXPECT_EQ(o.roteiro, c.esperado.roteiro);
        EXPECT_EQ(o.fecharAposMs, c.esperado.fecharAposMs);
    }
}

// Each line must raise Erro with exactly the given text, so rewording a message in the parser
// means changing it here too.
TEST(HostOpcoes, ArgumentosRecusados) {
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    // After a single dash only the first letter is reported, so -settings is refused as -s. An
    // empty value counts as a missing one. 1e999 is beyond the largest double (about 1.8e308), and
    // 99999999999 is beyond a 32-bit int (2147483647); both must be refused and not cut down to
    // fit.
    const Caso casos[] = {
        {linha({"--nada"}), QStringLiteral("opção desconhecida: --nada")},
        {linha({"-settings", "x"}), QStringLiteral("opção desconhecida: -s")},
        {linha({"--modeless=1"}), QStringLiteral("opção --modeless não leva valor")},
        {linha({"--check=1"}), QStringLiteral("opção --check não leva valor")},
        {linha({"arquivo.conf"}), QStringLiteral("argumento inesperado: arquivo.conf")},
        {linha({"--settings"}), QStringLiteral("opção --settings sem valor")},
        {linha({"--modeless", "--close-after"}), QStringLiteral("opção --close-after sem valor")},
        {linha({"--settings", ""}), QStringLiteral("opção --settings sem valor")},
        {linha({"--company", "nan"}), QStringLiteral("empresa inválida: nan")},
        {linha({"--company", "-inf"}), QStringLiteral("empresa inválida: -inf")},
        {linha({"--company", "1e999"}), QStringLiteral("empresa inválida: 1e999")},
        {linha({"--company", "um"}), QStringLiteral("empresa inválida: um")},
        {linha({"--company", ""}), QStringLiteral("opção --company sem valor")},
        {linha({"--close-after", "-1"}), QStringLiteral("tempo inválido: -1")},
        {linha({"--close-after", "1.5"}), QStringLiteral("tempo inválido: 1.5")},
        {linha({"--close-after", "99999999999"}), QStringLiteral("tempo inválido: 99999999999")},
        // A bad value is an error even next to --help: the line is wrong as a whole.
        {linha({"--help", "--company", "nan"}), QStringLiteral("empresa inválida: nan")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        try {
            // The result is dropped on purpose: reaching the next line already means that the bad
            // command line was taken. ADD_FAILURE only records this, so the remaining cases still
            // run.
            interpretarArgumentos(c.argumentos);
            ADD_FAILURE() << "accepted";
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
}

TEST(HostOpcoes, LocaisDoArquivoDeConfiguracao) {
    struct Caso {
        QString xdgConfigHome;
        QString home;
        QString primeiro;
    };
    // The second case passes a null string for the first folder, and the result falls back to
    // .config under the home folder.
    const Caso casos[] = {
        {QStringLiteral("/srv/cfg"), QStringLiteral("/home/op"),
         QStringLiteral("/srv/cfg/korim/estacao.conf")},
        {QString(), QStringLiteral("/home/op"), QStringLiteral("/home/op/.config/korim/estacao.conf")},
        // Relative folders are ignored, as the base directory rules say.
        {QStringLiteral("cfg"), QStringLiteral("/home/op"),
         QStringLiteral("/home/op/.config/korim/estacao.conf")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xdgConfigHome.toStdString());
        // Compares the whole list, so the order counts too: the user's file comes first, /etc
        // last, and nothing else is tried.
        EXPECT_EQ(locaisConfiguracao(c.xdgConfigHome, c.home),
                  (QStringList{c.primeiro, QStringLiteral("/etc/korim/estacao.conf")}));
    }
}

TEST(HostOpcoes, PrimeiroLocalQueExiste) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString usuario = pasta.filePath(QStringLiteral("u/korim/estacao.conf"));
    const QString sistema = pasta.filePath(QStringLiteral("s/korim/estacao.conf"));
    const QString pastaNoLugar = pasta.filePath(QStringLiteral("d/korim/estacao.conf"));
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("u/korim"))));
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("s/korim"))));
    // Makes a folder that bears the settings file's own name, so the path exists without being a
    // regular file.
    ASSERT_TRUE(QDir().mkpath(pastaNoLugar));
    // The files stay empty: the search must pick them by their presence alone, without looking at
    // the content.
    for (const QString& a : {usuario, sistema}) {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Neither this path nor its parent folders are created.
    const QString ausente = pasta.filePath(QStringLiteral("nada/korim/estacao.conf"));

    struct Caso {
        QStringList locais;
        QString escolhido; // empty: none
    };
    const Caso casos[] = {
        {{usuario, sistema}, usuario},
        {{ausente, sistema}, sistema},
        // Something in the user's place is taken, and refused when read, rather than passed over.
        {{pastaNoLugar, sistema}, pastaNoLugar},
        {{ausente, ausente + QStringLiteral(".2")}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.locais.join(u' ').toStdString());
        // An empty expected path marks the case where the search has to throw instead of returning
        // an empty string.
        if (c.escolhido.isEmpty()) {
            try {
                localizarArquivoConfiguracao(c.locais);
                ADD_FAILURE() << "found one";
            } catch (const Erro& e) {
                EXPECT_TRUE(
                    e.mensagem().startsWith(QStringLiteral("arquivo de configuração não encontrado")));
                // The error has to list every place that was tried, and below also the option that
                // names a file directly, so that the user can act on it.
                for (const QString& l : c.locais)
                    EXPECT_TRUE(e.mensagem().contains(l)) << e.mensagem().toStdString();
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("--settings")));
            }
        } else {
            EXPECT_EQ(localizarArquivoConfiguracao(c.locais), c.escolhido);
        }
    }
}

TEST(HostOpcoes, VersaoDoProjeto) {
    // KORIM_VERSAO is a string literal, joined to the one before it at compile time. The pattern
    // below wants three numeric parts: 1.0.0 matches, while 1.0 or 1.0.0-rc does not.
    EXPECT_EQ(textoVersao(), QStringLiteral("korim-host " KORIM_VERSAO));
    EXPECT_TRUE(
        QStringLiteral(KORIM_VERSAO).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
}
