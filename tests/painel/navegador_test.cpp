// The panel's page in a real browser: headless Chromium (Debian's, through chromedriver) logs in to the
// built korim-painel, which reads the test's database through a login that can only read; the scripted
// shift (korim-host on the real station window) registers an animal and the page shows it.
#include "tests/host/processo_host.h"
#include "tests/host/simulador_processo.h"
#include "tests/painel/navegador_webdriver.h"
#include "tests/support/banco_teste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace korim::teste;

namespace {

// Both sides of the login use this one value: ProcessoPainel puts its hash in the settings, and
// the tests type it on the page.
const QString senhaPainel = QStringLiteral("painel-da-linha-42");
// The two station names must differ: the shift test expects one row marked idle and the other not,
// on the same page.
const QString estacaoTurno = QStringLiteral("ESTACAO-01");
const QString estacaoParada = QStringLiteral("ESTACAO-02");

// Base 36 gives digits and lowercase letters, at most 13 of them for 64 bits. The result can
// therefore stand unquoted after a role name's prefix, and inside SQL quotes or a settings line,
// with no escaping.
QString aleatorio() {
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

// A login of the panel's kind (IN ROLE korim_leitura) with a random password; roles are the whole
// cluster's and tests run side by side, so its name is unique; dropped at the end.
class LoginLeitura {
public:
    // Keeps a reference to banco for the destructor, so banco must outlive this object. If the
    // CREATE ROLE throws, no object exists and the destructor does not run.
    explicit LoginLeitura(const BancoTeste& banco)
        : banco_(banco), nome_(QStringLiteral("painel_nav_") + aleatorio()),
          senha_(aleatorio() + aleatorio()) {
        // The name is all lowercase, so PostgreSQL's folding of unquoted names leaves it as nome()
        // returns it, and the panel can log in with that same text.
        banco_.admin(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE korim_leitura").arg(nome_, senha_));
    }
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // turned into a test failure that names the role left behind.
    ~LoginLeitura() {
        try {
            banco_.admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(nome_));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "role " << nome_.toStdString() << " not dropped: " << e.what();
        }
    }
    LoginLeitura(const LoginLeitura&) = delete;
    LoginLeitura& operator=(const LoginLeitura&) = delete;
    const QString& nome() const { return nome_; }
    const QString& senha() const { return senha_; }

private:
    // Not owned. The fixture declares its database before the login, which keeps this reference
    // valid until the role is dropped.
    const BancoTeste& banco_;
    QString nome_;
    QString senha_;
};

// The hash line of a password, as an administrator makes it.
QString hashSenha(const QString& senha) {
    // Runs the panel's own binary, so the hash has the form that the same binary reads back from
    // its settings. Throws when the program does not start, does not end in time or ends with an
    // error code.
    QProcess p;
    p.start(QStringLiteral(KORIM_PAINEL_BIN), {QStringLiteral("--hash-password")});
    if (!p.waitForStarted(10000))
        throw std::runtime_error("korim-painel did not start: " + p.errorString().toStdString());
    // The password goes through standard input, ended by a line break, and closing the channel
    // then tells the program that no more input comes.
    p.write((senha + u'\n').toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("korim-painel --hash-password failed: " +
                                 p.readAllStandardError().toStdString());
    // Takes both a bare hash and a whole settings line. The cut is at the first '=', so "PANEL
    // PASSWORD HASH=ab=" gives "ab=": an '=' inside the hash itself survives.
    const QString linha = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const qsizetype igual = linha.indexOf(u'=');
    return linha.startsWith(QStringLiteral("PANEL PASSWORD HASH"), Qt::CaseInsensitive)
               ? linha.mid(igual + 1).trimmed()
               : linha;
}

// The built korim-painel on the test's database, listening on a free loopback port.
class ProcessoPainel {
public:
    // Returns once the panel has said that it listens, so a page can be opened straight after. A
    // throw skips this class's destructor, but the QProcess member is still destroyed, and that
    // kills the child.
    ProcessoPainel(const BancoTeste& banco, const LoginLeitura& login) {
        const Cluster& c = Cluster::atual();
        const quint16 porta = portaLivre();
        // Each arg() call fills the lowest-numbered marks still left, so the calls must follow the
        // order %1 to %7; the call with three values fills %3 to %5 in one pass. The hash goes in
        // last, so nothing inside it can be taken for a mark.
        const QString configuracao = QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\n"
                                                    "DRIVER NAME=PostgreSQL\nLISTEN PORT=%6\n"
                                                    "PANEL PASSWORD HASH=%7\n")
                                         .arg(c.socket)
                                         .arg(c.porta)
                                         .arg(banco.nome(), login.nome(), login.senha())
                                         .arg(porta)
                                         .arg(hashSenha(senhaPainel));
        processo_.start(QStringLiteral(KORIM_PAINEL_BIN),
                        {QStringLiteral("--settings"), arquivoConfiguracao(configuracao)});
        if (!processo_.waitForStarted(10000))
            throw std::runtime_error("korim-painel did not start");
        // It says where it listens once it does.
        QByteArray saida;
        // Output can arrive in pieces, so it is gathered in saida and the whole is searched. The
        // 30 seconds are for each wait for more output, not for the start as a whole. A panel that
        // ends early also makes the wait fail, and its error output goes into the message.
        while (!saida.contains("escutando em")) {
            if (!processo_.waitForReadyRead(30000))
                throw std::runtime_error("korim-painel did not listen: " + saida.toStdString() +
                                         processo_.readAllStandardError().toStdString());
            saida += processo_.readAllStandardOutput();
        }
        endereco_ = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(porta));
    }
    // Does nothing more when a test has already called encerrar(), which returns at once for a
    // process that is not running.
    ~ProcessoPainel() { encerrar(); }
    ProcessoPainel(const ProcessoPainel&) = delete;
    ProcessoPainel& operator=(const ProcessoPainel&) = delete;

    // Resolved against the base address, so a path with a leading slash replaces the base's path
    // and keeps host and port.
    QUrl url(const QString& caminho) const { return endereco_.resolved(QUrl(caminho)); }
    // Asks the process to end and waits 10 seconds before killing it. It returns after waiting, so
    // a test that calls it can go on to check how the page behaves without its server.
    void encerrar() {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.terminate();
        if (!processo_.waitForFinished(10000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }

private:
    QProcess processo_;
    QUrl endereco_;
};

// The demo slaughter day, its five registrations written by another station that stopped 25
// minutes ago, a failed service attempt two minutes ago; the panel and a browser on it.
class PainelNoNavegador : public ::testing::Test {
protected:
    // The order matters: the data is in place before the panel first reads it, the panel's
    // settings need the login's name and password, and the browser comes last.
    void SetUp() override {
        carregaDemo(banco);
        // Spreads the rows by their sequence number: number 1 falls 30 - 1 = 29 minutes ago and
        // number 5 falls 25 minutes ago, which makes 25 minutes the station's idle time. Both
        // statements go in one call, and %1 occurs in the first alone.
        banco.admin(
            QStringLiteral(
                "UPDATE korim_pec.registro_abate SET estacao_trabalho = '%1', "
                "data_registro = LOCALTIMESTAMP(0) - (30 - sequencia_abate) * INTERVAL '1 minute' "
                "WHERE data_abate = CURRENT_DATE;"
                "INSERT INTO korim_mat.integracao_log_ecotrace (data_hora, identificador, situacao, usuario) "
                "VALUES (LOCALTIMESTAMP(0) - INTERVAL '2 minutes', 'teste', 'Falha na Execução', "
                "'korim_app')")
                .arg(estacaoParada));
        login = std::make_unique<LoginLeitura>(banco);
        painel = std::make_unique<ProcessoPainel>(banco, *login);
        navegador = std::make_unique<NavegadorWebDriver>();
    }

    // Takes things down in the reverse of SetUp: the browser stops asking before its server ends,
    // and the panel ends before the role it logs in with is dropped. reset() on an empty pointer
    // does nothing, so this also works when SetUp stopped partway.
    void TearDown() override {
        navegador.reset();
        painel.reset();
        login.reset();
    }

    // Submits the password and waits for the next page, without judging the outcome: the tests use
    // it with a right and a wrong password and check for themselves where they landed.
    void entrar(const QString& senha) {
        navegador->abrir(painel->url(QStringLiteral("/")));
        // The address opened was "/", so this also checks that a browser without a session is sent
        // to the login page.
        ASSERT_EQ(navegador->executar(QStringLiteral("return location.pathname")).toString(),
                  QStringLiteral("/entrar"));
        navegador->digitar(navegador->elemento(QStringLiteral("#senha")), senha);
        // The submit loads another page: the mark left on this one is gone once it has.
        navegador->executar(QStringLiteral("window.korimAntes = true"));
        navegador->clicar(navegador->elemento(QStringLiteral("button[type=submit]")));
        // readyState alone would not do, since the login page is already complete when the button
        // is clicked. A newly loaded document has a fresh window without the mark, so both
        // conditions hold together on the new page.
        navegador->esperar(QStringLiteral("return document.readyState === 'complete' && !window.korimAntes"),
                           20000);
    }

    // What the API answers the page now (status and body), through the page's own session.
    QJsonObject retratoDaPagina() {
        // WebDriver adds a callback as the script's last argument, and what is passed to it
        // becomes the result. A body that is not JSON gives corpo null with the real status; a
        // request that gets no answer gives status 0, which no HTTP answer has.
        return navegador
            ->executarAssincrono(QStringLiteral(
                "const feito = arguments[arguments.length - 1];"
                "fetch('/api/retrato', {cache: 'no-store'})"
                "  .then(async r => feito({status: r.status, corpo: await r.json().catch(() => null)}))"
                "  .catch(e => feito({status: 0, corpo: String(e)}));"))
            .toObject();
    }

    // Screenshot of the page at a size, when KORIM_CAPTURA_PAINEL names the file of the wall
    // screen's one (the tablet's goes beside it, "-1280x800" before the extension).
    void capturar(int largura, int altura) {
        // With the variable unset or empty the test runs the same and writes no file.
        const QString destino = qEnvironmentVariable("KORIM_CAPTURA_PAINEL");
        if (destino.isEmpty())
            return;
        const QFileInfo f(destino);
        // The 1920 wide shot takes the given name as it is. For "/tmp/painel.png" at 1280 by 800
        // the name becomes "/tmp/painel-1280x800.png"; completeBaseName keeps earlier dots, so
        // "a.b.png" becomes "a.b-1280x800.png".
        const QString caminho = largura == 1920
                                    ? destino
                                    : f.path() + u'/' + f.completeBaseName() +
                                          QStringLiteral("-%1x%2.").arg(largura).arg(altura) + f.suffix();
        // Opening a file for writing does not create its folder, so missing ones are made first.
        QDir().mkpath(f.path());
        QFile saida(caminho);
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly)) << caminho.toStdString();
        saida.write(navegador->capturaPng());
    }

    // Declared first and so destroyed last: the login holds a reference to it and drops its role
    // through it.
    BancoTeste banco;
    std::unique_ptr<LoginLeitura> login;
    std::unique_ptr<ProcessoPainel> painel;
    std::unique_ptr<NavegadorWebDriver> navegador;
};

} // namespace

TEST_F(PainelNoNavegador, SenhaErradaFicaNaEntradaSemSessao) {
    entrar(QStringLiteral("senha-errada"));
    EXPECT_EQ(navegador->executar(QStringLiteral("return location.pathname")).toString(),
              QStringLiteral("/entrar"));
    EXPECT_EQ(
        navegador->executar(QStringLiteral("return document.getElementById('erro').textContent")).toString(),
        QStringLiteral("Senha incorreta."));
    // The field must still be there, so that the user can try again from the same page.
    EXPECT_TRUE(
        navegador->executar(QStringLiteral("return !!document.querySelector('input[name=senha]')")).toBool());
    // Staying on the login page is not proof enough; the API must refuse this browser as well.
    EXPECT_EQ(retratoDaPagina().value(u"status").toInt(), 401);
}

// Another date chosen on the page shows that date's figures alone; "Hoje" goes back to the server's
// today; "Sair" ends the session.
TEST_F(PainelNoNavegador, OutraDataEDepoisHojeESair) {
    entrar(senhaPainel);
    // Both dates come from the database, whose CURRENT_DATE also dates the demo rows, and not from
    // the test's own clock. Their text form is compared with the page's attribute and with the
    // date field's value.
    const QString hoje = banco.adminValor(QStringLiteral("SELECT CURRENT_DATE::text")).toString();
    const QString ontem = banco.adminValor(QStringLiteral("SELECT (CURRENT_DATE - 1)::text")).toString();
    // The page must first show cards and rows for today. Without that, the zeros expected for the
    // day before would prove nothing.
    ASSERT_TRUE(
        navegador
            ->esperar(QStringLiteral("return document.body.dataset.data === '%1' && "
                                     "document.querySelectorAll('#lotes [data-lote-id]').length > 0 && "
                                     "document.querySelectorAll('#ultimos tr').length > 0")
                          .arg(hoje),
                      10000)
            .toBool());
    EXPECT_EQ(navegador->executar(QStringLiteral("return document.getElementById('data').value")).toString(),
              hoje);

    // The supervisor picks the day before, which had no slaughter.
    navegador->executar(QStringLiteral("const d = document.getElementById('data'); d.value = arguments[0];"
                                       "d.dispatchEvent(new Event('change', {bubbles: true}));"),
                        QJsonArray{ontem});
    // In JavaScript a chain of && yields its last operand, so the wait gives back the counts
    // themselves, read in the same run that found the conditions true. On a timeout the result is
    // not an object, toObject() is empty and the assertion below stops the test.
    const QJsonObject outroDia =
        navegador
            ->esperar(QStringLiteral("return document.body.dataset.data === '%1' && "
                                     "document.getElementById('situacao').dataset.estado === 'ok' && {"
                                     "  lotes: document.querySelectorAll('#lotes [data-lote-id]').length,"
                                     "  ultimos: document.querySelectorAll('#ultimos tr').length,"
                                     "  semLotes: !document.getElementById('sem-lotes').hidden}")
                          .arg(ontem),
                      10000)
            .toObject();
    ASSERT_FALSE(outroDia.isEmpty()) << "the page did not show " << ontem.toStdString();
    EXPECT_EQ(outroDia.value(u"lotes").toInt(), 0);
    EXPECT_EQ(outroDia.value(u"ultimos").toInt(), 0);
    EXPECT_TRUE(outroDia.value(u"semLotes").toBool());

    // The single arg() fills both %1 marks. Asking for cards as well as the date makes sure that
    // the figures came back, not just the label.
    navegador->clicar(navegador->elemento(QStringLiteral("#hoje")));
    EXPECT_TRUE(navegador
                    ->esperar(QStringLiteral("return document.body.dataset.data === '%1' && "
                                             "document.getElementById('data').value === '%1' && "
                                             "document.querySelectorAll('#lotes [data-lote-id]').length > 0")
                                  .arg(hoje),
                              10000)
                    .toBool());

    // The same mark as in entrar(): the wait that follows ends on the page loaded after the click
    // and not on this one.
    navegador->executar(QStringLiteral("window.korimAntes = true"));
    navegador->clicar(navegador->elemento(QStringLiteral("form.sair button")));
    navegador->esperar(QStringLiteral("return document.readyState === 'complete' && !window.korimAntes"),
                       20000);
    EXPECT_EQ(navegador->executar(QStringLiteral("return location.pathname")).toString(),
              QStringLiteral("/entrar"));
    // Shows that the session itself has ended, and not merely that the browser moved to another
    // page.
    EXPECT_EQ(retratoDaPagina().value(u"status").toInt(), 401);
}

// Follows one animal from the station window to the page, then checks layout, console and the loss
// of the server. The order counts: the cards are compared before the shift changes the figures,
// and the panel is stopped last because the earlier steps need it.
TEST_F(PainelNoNavegador, RegistroDoTurnoApareceNaPaginaNoIntervalo) {
    entrar(senhaPainel);
    ASSERT_EQ(navegador->executar(QStringLiteral("return location.pathname")).toString(),
              QStringLiteral("/"));

    // The day's lots as the API gives them, each on its card with its figures.
    const QJsonObject antes = retratoDaPagina();
    ASSERT_EQ(antes.value(u"status").toInt(), 200) << QJsonDocument(antes).toJson().toStdString();
    const QJsonArray lotes = antes.value(u"corpo").toObject().value(u"lotes").toArray();
    ASSERT_FALSE(lotes.isEmpty());
    // The page draws its cards from its own request, so the test waits until there are as many as
    // in the API's answer.
    ASSERT_TRUE(navegador
                    ->esperar(QStringLiteral(
                                  "return document.querySelectorAll('#lotes [data-lote-id]').length === %1")
                                  .arg(lotes.size()),
                              10000)
                    .toBool());
    // One script reads all the cards in a single run, so a refresh cannot fall between two of them
    // and mix old and new figures.
    const QJsonArray cartoes =
        navegador
            ->executar(QStringLiteral(
                "return [...document.querySelectorAll('#lotes [data-lote-id]')].map(c => {"
                "  const t = n => c.querySelector('[data-campo=\"' + n + '\"]').textContent;"
                "  return {id: c.dataset.loteId, registrados: t('registrados'),"
                "    cabecas: t('cabecas'), restantes: t('restantes'), EX: t('EX'), NE: t('NE'),"
                "    NR: t('NR'), encerrado: c.classList.contains('encerrado'),"
                "    anomalias: c.querySelector('[data-campo=anomalias]').children.length};"
                "})"))
            .toArray();
    ASSERT_EQ(cartoes.size(), lotes.size());
    // Lots and cards are paired by position, so this also requires the page to keep the API's
    // order.
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        const QJsonObject l = lotes.at(i).toObject();
        const QJsonObject c = cartoes.at(i).toObject();
        const QJsonObject classes = l.value(u"classificacao").toObject();
        // The id is a JSON number, held as a double. Format 'f' with no decimals writes it in
        // full; the default would keep six digits and turn 1234567 into 1.23457e+06.
        SCOPED_TRACE("lot " + QString::number(l.value(u"id").toDouble(), 'f', 0).toStdString());
        EXPECT_EQ(c.value(u"id").toString(), QString::number(l.value(u"id").toDouble(), 'f', 0));
        EXPECT_EQ(c.value(u"registrados").toString().toInt(), l.value(u"registrados").toInt());
        EXPECT_EQ(c.value(u"cabecas").toString().toInt(), l.value(u"cabecas").toInt());
        EXPECT_EQ(c.value(u"restantes").toString().toInt(), l.value(u"restantes").toInt());
        for (const char* classe : {"EX", "NE", "NR"})
            EXPECT_EQ(c.value(QLatin1String(classe)).toString().toInt(),
                      classes.value(QLatin1String(classe)).toInt())
                << classe;
        EXPECT_EQ(c.value(u"encerrado").toBool(), l.value(u"encerrado").toBool());
        EXPECT_EQ(c.value(u"anomalias").toInt(), l.value(u"anomalias").toArray().size());
    }
    // The other station stopped 25 minutes ago and the service failed: both at the top.
    EXPECT_TRUE(navegador
                    ->esperar(QStringLiteral("const a = document.querySelector("
                                             "'#lista-alertas [data-tipo=estacao_parada]');"
                                             "return !!a && a.textContent.includes('%1')")
                                  .arg(estacaoParada),
                              3000)
                    .toBool());
    // Asked without a wait, because the wait above has already found the alert list filled.
    EXPECT_TRUE(navegador
                    ->executar(QStringLiteral("return !!document.querySelector('#lista-alertas "
                                              "[data-tipo=falhas_servico]')"))
                    .toBool());
    // A missing row returns null, which becomes an empty string here and fails the comparison just
    // as a wrong mark would.
    EXPECT_EQ(
        navegador
            ->executar(QStringLiteral("const e = document.querySelector('#estacoes tr[data-estacao=\"%1\"]');"
                                      "return e ? e.dataset.parada : null")
                           .arg(estacaoParada))
            .toString(),
        QStringLiteral("sim"));

    // The scripted shift registers one animal of lot 2 on the real station window.
    SimuladorProcesso simulador(QStringLiteral(KORIM_SIMULADOR), banco);
    // Declared before the host process, so it is destroyed after it: the folder is not removed
    // while the host may still be using it.
    QTemporaryDir trabalho;
    ASSERT_TRUE(trabalho.isValid());
    QProcessEnvironment ambiente = ambienteHost();
    // The name set here is the one expected further down in the saved row's estacao_trabalho and
    // in the page's station column.
    ambiente.insert(QStringLiteral("ClientName"), estacaoTurno);
    ambiente.insert(QStringLiteral("KORIM_WORK_DIR"), trabalho.path());
    // The tag is typed as 0105540033083655 but looked for later as 105540033083655, without the
    // leading 0, both on the page and in the table.
    const QString roteiro = QStringLiteral(R"(
abrir
lote 2
tecla F3
animal
tecla F2
digitar 0105540033083655
tecla Enter
mensagem Brinco OK
tecla F4
digitar 004101
tecla F9
digitar BOI
tecla F10
digitar REC-05
tecla F12
mensagem CONFIRMADO!
fechar
)");
    QProcess host;
    host.setProcessEnvironment(ambiente);
    host.start(QStringLiteral(KORIM_HOST_BIN),
               {QStringLiteral("--settings"), arquivoConfiguracao(banco.textoConfiguracao()),
                QStringLiteral("--library"), QStringLiteral(KORIM_BIBLIOTECA), QStringLiteral("--script"),
                arquivoConfiguracao(roteiro)});
    ASSERT_TRUE(host.waitForStarted(10000));
    // The host writes the window's message once the confirm has committed.
    QString saida;
    QByteArray erros;
    QElapsedTimer turno;
    turno.start();
    // Ends on the message, after 120 seconds or when the host stops, whichever comes first. The
    // waits are cut into 200 ms slices so that the time limit and the host's state are looked at
    // often; the assertion after the loop tells the cases apart.
    while (!saida.contains(QStringLiteral("mensagem: CONFIRMADO!")) && turno.elapsed() < 120000 &&
           host.state() == QProcess::Running) {
        host.waitForReadyRead(200);
        saida += QString::fromLocal8Bit(host.readAllStandardOutput());
        erros += host.readAllStandardError(); // read as it comes: a full pipe would stall the host
    }
    // Starts when the test learns of the confirm. The wait for the page gets what is left of 2000
    // ms, so if 30 ms went on reading output it has 1970 ms, and the limit covers the whole path.
    QElapsedTimer desdeORegistro;
    desdeORegistro.start();
    saida += QString::fromLocal8Bit(host.readAllStandardOutput());
    ASSERT_TRUE(saida.contains(QStringLiteral("mensagem: CONFIRMADO!")))
        << saida.toStdString() << (erros + host.readAllStandardError()).toStdString();

    // The page shows it within the update interval.
    const QJsonValue linha = navegador->esperar(
        QStringLiteral(
            "const r = document.querySelector('#ultimos tr[data-brinco=\"105540033083655\"]');"
            "return r ? {id: r.dataset.id, sequencia: r.dataset.sequencia, estacao: r.dataset.estacao,"
            "  celulas: [...r.cells].map(c => c.textContent)} : null"),
        2000 - int(desdeORegistro.elapsed()));
    // Taken before the database is queried, so that the query's time does not count against the
    // page.
    const qint64 decorrido = desdeORegistro.elapsed();
    ASSERT_TRUE(linha.isObject()) << "not on the page " << decorrido << " ms after the confirm";
    // Goes into the GoogleTest report as a property of this test, and is reached only when the row
    // did appear.
    RecordProperty("ms_do_registro_a_pagina", int(decorrido));
    // Joins five columns into one value, since adminValor gives a single one. concat_ws leaves out
    // nulls, so a row with an empty column splits into fewer than five parts and is caught by the
    // size check; so is a missing row.
    const QString gravado =
        banco
            .adminValor(
                QStringLiteral("SELECT concat_ws('|', id_registro_abate, sequencia_abate, cracha, "
                               "resultado_classificacao, estacao_trabalho) FROM korim_pec.registro_abate "
                               "WHERE numero_brinco = '105540033083655' AND data_abate = CURRENT_DATE"))
            .toString();
    const QStringList g = gravado.split(u'|');
    ASSERT_EQ(g.size(), 5) << gravado.toStdString();
    EXPECT_EQ(g.at(4), estacaoTurno) << "the station's session names the row's station";
    const QJsonObject r = linha.toObject();
    EXPECT_EQ(r.value(u"id").toString(), g.at(0));
    EXPECT_EQ(r.value(u"sequencia").toString(), g.at(1));
    EXPECT_EQ(r.value(u"estacao").toString(), estacaoTurno);
    const QJsonArray celulas = r.value(u"celulas").toArray();
    // The cells compared below are 0 sequence, 2 tag, 3 cracha, 4 classification, 5 station and 6
    // time.
    ASSERT_EQ(celulas.size(), 7);
    EXPECT_EQ(celulas.at(0).toString(), g.at(1));
    EXPECT_EQ(celulas.at(2).toString(), QStringLiteral("105540033083655"));
    EXPECT_EQ(celulas.at(3).toString(), g.at(2));
    EXPECT_EQ(celulas.at(4).toString(), g.at(3));
    EXPECT_EQ(celulas.at(5).toString(), estacaoTurno);
    // The exact second is not known to the test, so only the hh:mm:ss shape is checked.
    EXPECT_TRUE(
        celulas.at(6).toString().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))));
    // Its lot counts it, and the station is on the list, not idle.
    EXPECT_EQ(navegador
                  ->executar(QStringLiteral("return document.querySelector('#lotes [data-lote-id=\"9102\"] "
                                            "[data-campo=registrados]').textContent"))
                  .toString(),
              QStringLiteral("1"));
    EXPECT_EQ(
        navegador
            ->executar(QStringLiteral("const e = document.querySelector('#estacoes tr[data-estacao=\"%1\"]');"
                                      "return e ? e.dataset.parada : null")
                           .arg(estacaoTurno))
            .toString(),
        QStringLiteral("nao"));
    // waitForFinished() returns false for a process that has already ended, so it is called only
    // while the host still runs.
    if (host.state() != QProcess::NotRunning) {
        ASSERT_TRUE(host.waitForFinished(60000));
    }
    saida += QString::fromLocal8Bit(host.readAllStandardOutput());
    // The exit code means something only after a normal exit, so both are checked.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << saida.toStdString();

    // The wall screen and the tablet: no sideways scrolling at either.
    for (const auto& [largura, altura] : {std::pair{1920, 1080}, std::pair{1280, 800}}) {
        navegador->tamanhoTela(largura, altura);
        // The new size may take a moment to reach the page, so the width is awaited and both
        // measures are then read in one run. A scrollWidth above the window's width means content
        // that sticks out sideways.
        const QJsonObject medida =
            navegador
                ->esperar(QStringLiteral("return innerWidth === %1 && {inner: innerWidth, "
                                         "largura: document.documentElement.scrollWidth}")
                              .arg(largura),
                          5000)
                .toObject();
        // Needed beside the next check: after a timeout both values read as 0, and 0 would pass as
        // "not wider than the screen".
        EXPECT_EQ(medida.value(u"inner").toInt(), largura);
        EXPECT_LE(medida.value(u"largura").toInt(), largura) << largura << "x" << altura;
        capturar(largura, altura);
    }

    // Nothing refused by the content security policy, no script error. The browser asks for
    // /favicon.ico by itself; the panel has none.
    QStringList console = navegador->errosDoConsole();
    console.removeIf([](const QString& e) { return e.contains(QStringLiteral("/favicon.ico")); });
    // Compared as joined text rather than by count, so a failure prints the messages themselves.
    EXPECT_EQ(console.join(u'\n').toStdString(), "");

    // The server goes away: the page says its figures are old and keeps them.
    painel->encerrar();
    EXPECT_TRUE(
        navegador
            ->esperar(QStringLiteral("return document.getElementById('situacao').dataset.estado === 'erro'"),
                      10000)
            .toBool());
    // Finds the new animal by the id saved in the database: losing the server must not clear the
    // rows already drawn.
    EXPECT_TRUE(
        navegador
            ->executar(
                QStringLiteral("return !!document.querySelector('#ultimos tr[data-id=\"%1\"]')").arg(g.at(0)))
            .toBool());
    EXPECT_TRUE(
        navegador->executar(QStringLiteral("return document.getElementById('situacao-marca').textContent"))
            .toString()
            .startsWith(QStringLiteral("Dados desatualizados")));
}
