// TLS to the database, against a private cluster serving TLS with a certificate made for the run
// (cluster_tls.sh: for "localhost" only, signed by ca.crt) and the plain cluster of the other tests.
#include "diagnostico/itens_banco.h"
#include "module/configuracao_conexao.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/opcoes_conexao.h"
#include "painel/conexao_painel.h"
#include "painel/configuracao_painel.h"
#include "tests/host/processo_host.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace korim;

namespace {

// KORIM_TLS_DIR has to be a string literal, because the slash is joined to it while compiling. The
// result names a file among those made for the run.
QString naPasta(const QString& nome) {
    return QStringLiteral(KORIM_TLS_DIR "/") + nome;
}
QString naPasta(const char* nome) {
    return naPasta(QString::fromLatin1(nome));
}

// Throws when the file can't be opened, so a missing cluster shows up as an error naming the path
// and not as an empty port or password. Trimming matters for the password: the newline that ends
// the file would otherwise become part of it.
QString leArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + caminho.toStdString());
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The port is read on the first call and kept for the rest of the process. If reading throws, the
// static stays uninitialised and the next call tries again.
int portaTls() {
    static const int porta = leArquivo(naPasta(QStringLiteral("cluster/port"))).toInt();
    return porta;
}

// The station's settings text for `host` on the TLS cluster (or the plain one), plus `extras` lines.
QString textoEstacao(const QString& host, const QString& extras, bool servidorPlano = false,
                     const QString& usuario = teste::usuarioTeste()) {
    // The plain cluster and the TLS one differ here only in the port; the database, the user and
    // the password are written the same way for both.
    const int porta = servidorPlano ? teste::Cluster::atual().porta : portaTls();
    // User and password go in through one arg() call, so a percent sign in the first can't be
    // taken for the place of the second. The extras are appended after the substitution for the
    // same reason, and each of their lines must bring its own newline.
    return QStringLiteral("SERVER NAME=%1:%2/korim_template\nUSER NAME=%3\nPASSWORD=%4\nDEFAULT COMPANY=1\n"
                          "DRIVER NAME=PostgreSQL\n")
               .arg(host)
               .arg(porta)
               .arg(usuario, teste::senhaTeste()) +
           extras;
}

// What the program logs meanwhile.
class RegistroCapturado {
public:
    // Qt's message handler is a plain function for the whole process, so the object being filled
    // is reached through the static atual_. This allows one capture at a time: a second one alive
    // would take over the pointer, and its end would clear it.
    RegistroCapturado() : anterior_(qInstallMessageHandler(&RegistroCapturado::trata)) { atual_ = this; }
    ~RegistroCapturado() {
        // The previous handler goes back first, so that no new message is sent to trata once the
        // pointer is cleared.
        qInstallMessageHandler(anterior_);
        atual_ = nullptr;
    }
    RegistroCapturado(const RegistroCapturado&) = delete;
    RegistroCapturado& operator=(const RegistroCapturado&) = delete;
    QString texto() const { return linhas_.join(u'\n'); }

private:
    // Messages are kept and not passed on to the previous handler, so they don't appear in the
    // test's output while a capture lives. That is why a failed expectation on the log prints
    // texto() itself.
    static void trata(QtMsgType, const QMessageLogContext&, const QString& m) {
        if (atual_)
            atual_->linhas_ << m;
    }
    static inline RegistroCapturado* atual_ = nullptr;
    QtMessageHandler anterior_;
    QStringList linhas_;
};

// The message of what `f` raised; "" when it raised nothing. `banco`: whether it was an ErroBanco.
template <typename F> QString falha(F&& f, bool* banco = nullptr) {
    // ErroBanco has its own handler ahead of Erro, which is how the two are told apart. An
    // exception of another type goes through to the test framework. When nothing is raised `banco`
    // is left untouched, so callers start it with the opposite of what they expect.
    try {
        f();
    } catch (const ErroBanco& e) {
        if (banco)
            *banco = true;
        return e.mensagem();
    } catch (const Erro& e) {
        if (banco)
            *banco = false;
        return e.mensagem();
    }
    return QString();
}

class Tls : public ::testing::Test {
protected:
    // PGSSLMODE is where libpq takes its sslmode from when the connection names none. Left over
    // from the shell that runs the tests, it could decide the cases whose settings have no SSL
    // MODE line.
    void SetUp() override { qunsetenv("PGSSLMODE"); }
};

} // namespace

// The good case: the address is the name in the certificate, the authority is the one that signed
// it, and no SSL MODE is given. The dialect must report the session as encrypted and the warning
// text must be empty.
TEST_F(Tls, AutoridadeEEnderecoCertosConectamCriptografado) {
    TGlobal_Library db;
    db.configurar(ConfiguracaoConexao::interpretar(textoEstacao(
        QStringLiteral("localhost"), QStringLiteral("SSL ROOT CERT=%1\n").arg(naPasta("ca.crt")))));
    ASSERT_NO_THROW(db.abrir());
    const QSqlDatabase sessao = db.DBXConnection();
    EXPECT_EQ(db.dialeto().conexaoCriptografada(sessao), Dialeto::Criptografia::criptografada);
    EXPECT_EQ(db.avisoCriptografia(sessao), QString());
    // The session is the station's, prepared as always.
    Consulta q(sessao);
    // In PostgreSQL current_user follows a SET ROLE, while session_user follows the login. This
    // one therefore shows the role that statements run under.
    q.executar(QStringLiteral("SELECT current_user"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(q.valor(0).toString(), QStringLiteral("korim_user"));
}

TEST_F(Tls, ServidorRecusadoDizACausaEOTextoDoLibpqVaiParaORegistro) {
    const QString prefixo = QString::fromUtf16(u"Conexão com o banco de dados recusada: ");
    // `mensagem` must match the whole text shown to the user, while `noRegistro` is only looked
    // for inside the log, where libpq's words may have others around them.
    struct Caso {
        const char* nome;
        QString texto;
        QString mensagem;
        QString noRegistro;
    };
    const QList<Caso> casos{
        // No SSL MODE: a named authority means verify-full, which checks the name too.
        {"nome do servidor errado",
         textoEstacao(QStringLiteral("127.0.0.1"),
                      QStringLiteral("SSL ROOT CERT=%1\n").arg(naPasta("ca.crt"))),
         prefixo + QString::fromUtf16(u"certificado do servidor não confere com o endereço 127.0.0.1 (o "
                                      u"certificado é de localhost)"),
         QStringLiteral("does not match host name \"127.0.0.1\"")},
        {"autoridade desconhecida",
         textoEstacao(
             QStringLiteral("localhost"),
             QStringLiteral("SSL MODE=verify-full\nSSL ROOT CERT=%1\n").arg(naPasta("outra_ca.crt"))),
         prefixo + QString::fromUtf16(u"autoridade certificadora desconhecida: o certificado do servidor não "
                                      u"foi emitido pela autoridade de SSL ROOT CERT (%1), ou está vencido")
                       .arg(naPasta("outra_ca.crt")),
         QStringLiteral("certificate verify failed")},
        {"servidor sem TLS sob require",
         textoEstacao(QStringLiteral("127.0.0.1"), QStringLiteral("SSL MODE=require\n"), true),
         prefixo +
             QString::fromUtf16(u"o servidor não oferece conexão criptografada, e SSL MODE=require a exige"),
         QStringLiteral("server does not support SSL")},
        {"login que exige certificado de cliente, sem ele",
         textoEstacao(QStringLiteral("localhost"),
                      QStringLiteral("SSL ROOT CERT=%1\n").arg(naPasta("ca.crt")), false,
                      QStringLiteral("korim_cert")),
         prefixo +
             QString::fromUtf16(u"o servidor exige um certificado de cliente (defina SSL CERT e SSL KEY)"),
         QStringLiteral("requires a valid client certificate")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Installed before the library object is created, so that everything logged during
        // configuration and opening is captured. Each case has its own capture and can't pass on
        // the log of the one before.
        RegistroCapturado registro;
        TGlobal_Library db;
        db.configurar(ConfiguracaoConexao::interpretar(c.texto));
        // Starts as false so that the check below also fails when open() raises nothing.
        bool banco = false;
        EXPECT_EQ(falha([&] { db.abrir(); }, &banco), c.mensagem);
        EXPECT_TRUE(banco);
        EXPECT_TRUE(registro.texto().contains(c.noRegistro)) << registro.texto().toStdString();
    }
}

TEST_F(Tls, VerifyCaConfereAAutoridadeMasNaoONome) {
    const auto conecta = [](const QString& autoridade) {
        TGlobal_Library db;
        db.configurar(ConfiguracaoConexao::interpretar(
            textoEstacao(QStringLiteral("127.0.0.1"),
                         QStringLiteral("ssl mode = Verify-CA\nSSL ROOT CERT=%1\n").arg(autoridade))));
        db.abrir();
        return db.dialeto().conexaoCriptografada(db.DBXConnection());
    };
    EXPECT_EQ(conecta(naPasta("ca.crt")), Dialeto::Criptografia::criptografada);
    // The counterpart of the line above: with another authority the same mode must still refuse,
    // which shows that verify-ca does check the signature.
    EXPECT_TRUE(falha([&] {
                    conecta(naPasta("outra_ca.crt"));
                }).contains(QString::fromUtf16(u"autoridade certificadora desconhecida")));
}

TEST_F(Tls, CertificadoDeClienteAceitoOndeOServidorOExigeMesmoEmCaminhoComEspacoEAspas) {
    // libpq's connection string quotes what the driver passes on: a folder with a space and a quote.
    QTemporaryDir raiz;
    // The folder name has spaces, accents and an apostrophe. In a libpq connection string a space
    // ends an unquoted value and an apostrophe ends a quoted one, so a path passed on without
    // quoting and escaping would be cut short.
    const QString pasta = raiz.filePath(QString::fromUtf16(u"certificados da estação/d'Ávila"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char* nome : {"ca.crt", "cliente.crt", "cliente.key"})
        ASSERT_TRUE(
            QFile::copy(naPasta(QString::fromLatin1(nome)), pasta + u'/' + QString::fromLatin1(nome)));
    // libpq refuses a private key file that group or others can read, and the copy takes its
    // permissions from the source file. Leaving only the owner's read and write makes the key
    // acceptable wherever it was copied from.
    ASSERT_TRUE(
        QFile::setPermissions(pasta + QStringLiteral("/cliente.key"), QFile::ReadOwner | QFile::WriteOwner));

    TGlobal_Library db;
    // The single arg() fills all three places marked %1 with the same folder.
    db.configurar(ConfiguracaoConexao::interpretar(textoEstacao(
        QStringLiteral("localhost"),
        QStringLiteral("SSL ROOT CERT=%1/ca.crt\nSSL CERT=%1/cliente.crt\nSSL KEY=%1/cliente.key\n")
            .arg(pasta),
        false, QStringLiteral("korim_cert"))));
    ASSERT_NO_THROW(db.abrir());
    Consulta q(db.DBXConnection());
    // session_user is the login that was authenticated, whatever role is set afterwards, so it
    // proves that the server accepted korim_cert itself.
    q.executar(QStringLiteral("SELECT session_user"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(q.valor(0).toString(), QStringLiteral("korim_cert"));
}

// Four mistakes in the settings: an authority file that doesn't exist, a relative path, a
// certificate without its key and a key that doesn't exist. Each must name the option at fault and
// must come as a plain Erro, not as a refusal by the server.
TEST_F(Tls, ArquivoDeCertificadoAusenteEErroDeConfiguracaoQueONomeia) {
    struct Caso {
        QString extras;
        QString mensagem;
    };
    // The real authority file, so that the cases about SSL CERT and SSL KEY get past the check of
    // SSL ROOT CERT and fail on what they are meant to test.
    const QString ca = naPasta(QStringLiteral("ca.crt"));
    const QList<Caso> casos{
        {QStringLiteral("SSL ROOT CERT=/etc/korim/nao-existe/ca.crt\n"),
         QString::fromUtf16(u"configuração: SSL ROOT CERT /etc/korim/nao-existe/ca.crt não existe")},
        {QStringLiteral("SSL ROOT CERT=ca.crt\n"),
         QString::fromUtf16(u"configuração: SSL ROOT CERT deve ser um caminho absoluto: ca.crt")},
        {QStringLiteral("SSL ROOT CERT=%1\nSSL CERT=%2\n").arg(ca, naPasta("cliente.crt")),
         QString::fromUtf16(u"configuração: SSL CERT sem SSL KEY (a chave do certificado)")},
        {QStringLiteral("SSL ROOT CERT=%1\nSSL CERT=%2\nSSL KEY=/tmp/nao-existe.key\n")
             .arg(ca, naPasta("cliente.crt")),
         QString::fromUtf16(u"configuração: SSL KEY /tmp/nao-existe.key não existe")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.extras.toStdString());
        const QString texto = textoEstacao(QStringLiteral("localhost"), c.extras);
        TGlobal_Library db;
        db.configurar(ConfiguracaoConexao::interpretar(texto));
        // Starts as true, since false is expected: if nothing were raised the value would stay
        // true and the check would fail.
        bool banco = true;
        EXPECT_EQ(falha([&] { db.abrir(); }, &banco), c.mensagem);
        EXPECT_FALSE(banco) << "a configuration error, not the server's";
        // The panel reads the same names by the same rules.
        EXPECT_EQ(falha([&] { painel::ConexaoPainel p(ConfiguracaoConexao::interpretar(texto)); }),
                  c.mensagem);
    }
}

TEST_F(Tls, SslModeDesconhecidoRecusadoNomeandoALinha) {
    const QString modos = QStringLiteral("disable, allow, prefer, require, verify-ca, verify-full");
    EXPECT_EQ(
        falha([&] {
            linhasConfiguracao(
                QStringLiteral("SERVER NAME=db1:5432/korim\n\n# TLS\nSSL MODE=verify\n"),
                QString::fromUtf16(u"arquivo de configuração malformado: /etc/korim/estacao.conf, "));
        }),
        QString::fromUtf16(u"arquivo de configuração malformado: /etc/korim/estacao.conf, linha 4: SSL MODE "
                           u"inválido: verify (use %1)")
            .arg(modos));
    EXPECT_EQ(
        falha([&] {
            // The panel's own reader has another prefix, but the same wording and list of modes.
            // Here the bad value stands on the third line, under a name written in lower case.
            painel::ConfiguracaoPainel::interpretar(
                QStringLiteral("SERVER NAME=db1:5432/korim\nDRIVER NAME=PostgreSQL\nssl mode = sim\n"));
        }),
        QString::fromUtf16(u"configuração do painel malformada: linha 3: SSL MODE inválido: sim (use %1)")
            .arg(modos));
    // Any case, as libpq's names are written in the documentation or not.
    EXPECT_NO_THROW(linhasConfiguracao(QStringLiteral("SSL MODE= Verify-Full \n"), QString()));
    // The value is stored trimmed and in lower case, so code that compares modes needs only one
    // spelling.
    EXPECT_EQ(ConfiguracaoConexao::interpretar(QStringLiteral("SSL MODE= Verify-Full \n")).sslMode,
              QStringLiteral("verify-full"));
}

TEST_F(Tls, PainelConectaComAsMesmasRegrasERecusaComAsMesmasMensagens) {
    // This login has its own password, written to a file of the run, and so can't use
    // textoEstacao, which fills in the common test password.
    const QString senha = leArquivo(naPasta(QStringLiteral("senha_painel")));
    const auto configuracao = [&](const QString& host) {
        return ConfiguracaoConexao::interpretar(
            QStringLiteral("SERVER NAME=%1:%2/korim_template\nUSER NAME=korim_painel_tls\nPASSWORD=%3\n"
                           "DRIVER NAME=PostgreSQL\nSSL ROOT CERT=%4\n")
                .arg(host)
                .arg(portaTls())
                .arg(senha, naPasta(QStringLiteral("ca.crt"))));
    };
    {
        // ConexaoPainel connects in its constructor and raises from there when refused. The block
        // ends this connection before the second attempt below.
        painel::ConexaoPainel conexao(configuracao(QStringLiteral("localhost")));
        // There is no TGlobal_Library here to supply the dialect, so it is taken from the name of
        // the Qt driver.
        const auto dialeto = Dialeto::paraDriver(QStringLiteral("QPSQL"));
        EXPECT_EQ(dialeto->conexaoCriptografada(conexao.db()), Dialeto::Criptografia::criptografada);
    }
    bool banco = false;
    EXPECT_EQ(
        falha([&] { painel::ConexaoPainel p(configuracao(QStringLiteral("127.0.0.1"))); }, &banco),
        QString::fromUtf16(u"Conexão com o banco de dados recusada: certificado do servidor não confere com "
                           u"o endereço 127.0.0.1 (o certificado é de localhost)"));
    EXPECT_TRUE(banco);
}

// An unencrypted login is a warning and not a failure: the item must pass, with the notice added
// to its detail. The notice depends on the session in use and on the mode, which is why a local
// socket has none.
TEST_F(Tls, VerificacaoAvisaDeLoginSemCriptografiaSemFalhar) {
    struct Caso {
        const char* nome;
        QString texto;
        QString aviso; // empty: none
    };
    // The place left open is for the mode in force. With no SSL MODE line the notice says prefer,
    // so the mode is named even when the settings don't give it.
    const QString aviso =
        QString::fromUtf16(u" — AVISO: conexão sem criptografia (SSL MODE=%1): defina SSL ROOT "
                           u"CERT (a autoridade do certificado do servidor) e SSL MODE=verify-full");
    const QList<Caso> casos{
        {"servidor sem TLS, modo padrão", textoEstacao(QStringLiteral("127.0.0.1"), QString(), true),
         aviso.arg(QStringLiteral("prefer"))},
        {"TLS desligado na estação",
         textoEstacao(QStringLiteral("127.0.0.1"), QStringLiteral("SSL MODE=disable\n")),
         aviso.arg(QStringLiteral("disable"))},
        {"verify-full",
         textoEstacao(QStringLiteral("localhost"),
                      QStringLiteral("SSL ROOT CERT=%1\n").arg(naPasta("ca.crt"))),
         QString()},
        // A local socket never crosses the network.
        {"soquete local",
         QStringLiteral(
             "SERVER NAME=%1:%2/korim_template\nUSER NAME=%3\nPASSWORD=%4\nDRIVER NAME=PostgreSQL\n")
             .arg(teste::Cluster::atual().socket)
             .arg(teste::Cluster::atual().porta)
             .arg(teste::usuarioTeste(), teste::senhaTeste()),
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ConfiguracaoConexao configuracao = ConfiguracaoConexao::interpretar(c.texto);
        TGlobal_Library dados;
        dados.configurar(configuracao);
        // The same connection name serves every case, which works because each turn removes it at
        // the end.
        const QString nome = QStringLiteral("tls-verificacao");
        {
            // Qt requires that no QSqlDatabase handle to a connection be left when it is removed;
            // otherwise it warns that the connection is still in use. The block ends `login`
            // before removeDatabase runs.
            QSqlDatabase login;
            const auto item = diagnostico::verificarLogin(dados, nome, login);
            EXPECT_TRUE(item.passou()) << item.linha().toStdString();
            // Compares the whole detail, user and server as the settings give them followed by the
            // notice, so a notice that shouldn't be there fails the case as well.
            EXPECT_EQ(item.detalhe,
                      QStringLiteral("%1 em %2").arg(configuracao.userName, configuracao.serverName) +
                          c.aviso);
            login.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

// The administrator's program asks for a password only when libpq, tried with the same options, says
// the server wants one: the quoted TLS options must reach libpq as the driver passes them.
TEST_F(Tls, PedidoDeSenhaPerguntaAoLibpqComAsMesmasOpcoes) {
    const DialetoPostgres dialeto;
    const auto pedeSenha = [&](const QString& autoridade) {
        ConfiguracaoConexao c = ConfiguracaoConexao::interpretar(
            textoEstacao(QStringLiteral("localhost"), QStringLiteral("SSL ROOT CERT=%1\n").arg(autoridade)));
        // The settings text carries a password, so it is cleared after parsing. With it in place
        // the login would simply succeed and there would be nothing to ask.
        c.password.clear();
        bool pede = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tls-senha"));
            // The session text has a space and an apostrophe on purpose: it travels with the TLS
            // options, and its quoting must not disturb them.
            configurarConexaoPostgres(db, c, PedidoSessao{QStringLiteral("prova d'aspas"), false});
            // Opening must fail for both authorities. Only conexaoPedeSenha, asked on the failed
            // connection, tells a missing password from a refused certificate.
            EXPECT_FALSE(db.open());
            pede = dialeto.conexaoPedeSenha(db);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tls-senha"));
        return pede;
    };
    // With the right authority the TLS handshake completes and the server gets as far as asking
    // for the password.
    EXPECT_TRUE(pedeSenha(naPasta("ca.crt")));
    // Refused for its certificate before any password is asked.
    EXPECT_FALSE(pedeSenha(naPasta("outra_ca.crt")));
}

// The host as IT runs it: the login's line of korim-host --check, refused and unencrypted.
TEST_F(Tls, VerificacaoDoHostMostraARecusaEOAvisoNaLinhaDoLogin) {
    struct Caso {
        const char* nome;
        QString texto;
        QString linha;      // how the login's line starts
        QString noRegistro; // libpq's text, in the log; empty: nothing asked
    };
    // Each expected line is only a beginning. The second stops after the mode in parentheses,
    // which leaves the advice that follows in the notice free to differ.
    const QList<Caso> casos{
        {"nome do servidor errado",
         textoEstacao(QStringLiteral("127.0.0.1"),
                      QStringLiteral("SSL ROOT CERT=%1\n").arg(naPasta("ca.crt"))),
         QString::fromUtf16(
             u"Login no banco de dados: FALHA — Conexão com o banco de dados recusada: certificado "
             u"do servidor não confere com o endereço 127.0.0.1 (o certificado é de localhost)"),
         QStringLiteral("does not match host name")},
        {"sem criptografia", textoEstacao(QStringLiteral("127.0.0.1"), QStringLiteral("SSL MODE=disable\n")),
         QString::fromUtf16(
             u"Login no banco de dados: OK (%1 em 127.0.0.1:%2/korim_template — AVISO: conexão sem "
             u"criptografia (SSL MODE=disable)")
             .arg(teste::usuarioTeste())
             .arg(portaTls()),
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs the real host program on a settings file written from the case's text, so this
        // covers the whole way from the file to the printed line.
        const teste::ExecucaoHost r = teste::executarHost(
            {QStringLiteral("--check"), QStringLiteral("--settings"), teste::arquivoConfiguracao(c.texto),
             QStringLiteral("--library"), QStringLiteral(KORIM_BIBLIOTECA)});
        // Stays empty when the host prints no login line, and the check below then fails and shows
        // the whole output.
        QString linha;
        for (const QString& l : r.saida.split(u'\n'))
            if (l.startsWith(QStringLiteral("Login no banco de dados:")))
                linha = l;
        EXPECT_TRUE(linha.startsWith(c.linha)) << r.saida.toStdString();
        if (!c.noRegistro.isEmpty()) {
            // libpq's text may come out on the error stream or in the log, and either one will do.
            EXPECT_TRUE(r.linhasErro.join(u'\n').contains(c.noRegistro) ||
                        r.linhasLog.join(u'\n').contains(c.noRegistro))
                << r.linhasErro.join(u'\n').toStdString();
        }
    }
}
