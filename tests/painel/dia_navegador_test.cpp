// The end of the shift in a real browser: headless Chromium signs in to the panel's server (in this
// process, on the test's database through a read-only login), fetches the day's file with its
// session and prints the day's report to PDF on A4.
#include "painel/conexao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "tests/painel/cenario_painel.h"
#include "tests/painel/navegador_webdriver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;
using namespace korim::teste;

namespace {

// The clear text goes to two places: SetUp hashes it for the server and entrar() types it into the
// form. Both must use this same value or no session opens.
const QString kSenha = QStringLiteral("relatorio-do-turno");

// What a poppler tool prints for a file.
QString poppler(const QString& programa, const QStringList& argumentos) {
    // The tool runs to its end before the call returns, so callers can use its output at once.
    QProcess p;
    p.start(programa, argumentos);
    // waitForFinished is also false when the program could not be started or is still running
    // after 30 s. The throw ends the test with whatever the tool wrote to its error stream, since
    // a caller has no use for partial output.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error(programa.toStdString() + " failed: " +
                                 p.readAllStandardError().toStdString() + " — apt-get install poppler-utils");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets a fresh instance, so a fresh database, server, browser and folder. The chain is
// built from the database outwards: the connection uses the read-only login, the queries use the
// connection, the server uses the queries, and the browser talks to the server over HTTP. Rows are
// written through banco, never through the panel.
class DiaNoNavegador : public ::testing::Test {
protected:
    void SetUp() override {
        criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
        servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(kSenha, 1000));
        // Port 0 lets the system pick a free port, so runs side by side don't collide. The port
        // obtained is kept for url().
        porta = servidor->escutar(QHostAddress::LocalHost, 0);
        // A fatal failure here skips the test's body, but TearDown still runs. The browser pointer
        // is then still null, and resetting a null unique_ptr does nothing.
        ASSERT_NE(porta, 0);
        navegador = std::make_unique<NavegadorWebDriver>();
        ASSERT_TRUE(pasta.isValid());
    }
    // Reverse order of SetUp: the browser goes before the server it talks to, and the server,
    // queries and connection each go before the object they were built on. The database and its
    // login are members, so they outlast all four.
    void TearDown() override {
        navegador.reset();
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }

    QUrl url(const QString& caminho) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho));
    }
    // Asked of the database, not of this process's clock, because the test rows are dated with
    // CURRENT_DATE too. The text also serves as the date in the report's address.
    QString hoje() { return banco.adminValor(QStringLiteral("SELECT CURRENT_DATE::text")).toString(); }

    void entrar() {
        navegador->abrir(url(QStringLiteral("/entrar")));
        navegador->digitar(navegador->elemento(QStringLiteral("#senha")), kSenha);
        // A mark on the window of the sign-in page. The page loaded after the click has a new
        // window without it, so the wait below can't be satisfied by the old page, which is itself
        // already 'complete'.
        navegador->executar(QStringLiteral("window.korimAntes = true"));
        navegador->clicar(navegador->elemento(QStringLiteral("button[type=submit]")));
        navegador->esperar(QStringLiteral("return document.readyState === 'complete' && !window.korimAntes"),
                           20000);
        // A loaded page is not yet a session: the path tells the live page at "/" from a sign-in
        // that was turned down.
        ASSERT_EQ(navegador->executar(QStringLiteral("return location.pathname")).toString(),
                  QStringLiteral("/"));
    }

    // The report of the day open and filled in.
    void abreRelatorio(const QString& dia) {
        navegador->abrir(url(QStringLiteral("/dia/") + dia));
        // null keeps the wait going while the page is loading. Another state ends it at once, so a
        // report that fails to load shows up here as a wrong state instead of as a timeout.
        ASSERT_EQ(navegador
                      ->esperar(QStringLiteral("const e = document.body.dataset.estado;"
                                               "return e === 'carregando' ? null : e"),
                                10000)
                      .toString(),
                  QStringLiteral("pronto"));
    }

    // The report printed on A4: the number of pages and the text of each.
    QStringList imprime() {
        const QString arquivo = pasta.filePath(QStringLiteral("dia.pdf"));
        QFile f(arquivo);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. WriteOnly also truncates, so a second call in one test would replace
        // the first PDF.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // A4 in centimetres, width first.
        f.write(navegador->imprimirPdf(21.0, 29.7));
        // Closed before the tools run: they are other processes and would not see bytes still held
        // in this one's buffer.
        f.close();
        // pdfinfo prints one property per line; the multiline option lets ^ and $ match around the
        // "Pages:" line in the middle of that text. "Pages:    3" gives 3. Without a match the
        // capture is empty, toInt gives 0 and the returned list is empty, which the callers' size
        // checks catch.
        const QRegularExpression linhaPaginas(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                              QRegularExpression::MultilineOption);
        const int paginas =
            linhaPaginas.match(poppler(QStringLiteral("pdfinfo"), {arquivo})).captured(1).toInt();
        QStringList textos;
        // Poppler counts pages from 1 and the list from 0. With -f and -l both at i a run prints a
        // single page, -layout keeps the text in its printed lines, and the final "-" sends it to
        // standard output.
        for (int i = 1; i <= paginas; ++i)
            textos << poppler(QStringLiteral("pdftotext"),
                              {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i),
                               QStringLiteral("-l"), QString::number(i), arquivo, QStringLiteral("-")});
        return textos;
    }

    // Declared before login, which is built from it: members are constructed in this order and
    // destroyed in the reverse one.
    BancoTeste banco;
    LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
    quint16 porta = 0;
    std::unique_ptr<NavegadorWebDriver> navegador;
    // Removed with the PDF inside when the fixture is destroyed.
    QTemporaryDir pasta;
};

// The file the browser gets with its session is the day's rows, as a spreadsheet opens them.
TEST_F(DiaNoNavegador, CsvBaixadoComASessao) {
    // The ear tag starts with @, which a spreadsheet would take for a formula, and the station has
    // accents, so this one row checks both the escaping and the encoding. The time is fixed
    // because it is printed to the second.
    registra(banco, RegistroTeste{.id = 1,
                                  .lote = 10,
                                  .sequencia = 1,
                                  .classificacao = QStringLiteral("NE"),
                                  .estacao = QString::fromUtf16(u"ESTAÇÃO-01"),
                                  .dataRegistro = QStringLiteral("CURRENT_DATE + time '06:30:00'"),
                                  .brinco = QStringLiteral("@SOMA(1)"),
                                  .cracha = QStringLiteral("0001")});
    // Slaughtered the day before. The whole file is compared further down, so this row would show
    // if it slipped in.
    registra(banco, RegistroTeste{.id = 2,
                                  .lote = 20,
                                  .dataAbate = QStringLiteral("CURRENT_DATE - 1"),
                                  .brinco = QStringLiteral("ONTEM")});
    anota(banco, 1, QStringLiteral("SEXO"));
    const QString dia = hoje();

    // The fetch runs inside the open page, so it carries the browser's own session cookie. The
    // body is read as bytes because decoding drops the byte order mark: the first three bytes are
    // returned apart and the text starts at the header line. no-store makes the second call reach
    // the server again. The last argument is the callback that ends WebDriver's asynchronous
    // script; a failed fetch reports status 0 with the error as text.
    const auto baixa = [&] {
        return navegador
            ->executarAssincrono(
                QStringLiteral("const feito = arguments[arguments.length - 1];"
                               "fetch(arguments[0], {cache: 'no-store'}).then(async r => {"
                               "  const b = new Uint8Array(await r.arrayBuffer());"
                               "  feito({status: r.status, tipo: r.headers.get('content-type'),"
                               "        anexo: r.headers.get('content-disposition'), bom: [b[0], b[1], b[2]],"
                               "        texto: new TextDecoder('utf-8').decode(b)});"
                               "}).catch(e => feito({status: 0, texto: String(e)}));"),
                QJsonArray{QStringLiteral("/dia/%1.csv").arg(dia)})
            .toObject();
    };
    // The fetch uses a relative address, so a page of this server must be open first; the sign-in
    // page can be opened without a session.
    navegador->abrir(url(QStringLiteral("/entrar")));
    EXPECT_EQ(baixa().value(u"status").toInt(), 401);

    entrar();
    // The live page leads to the day's report, and the report to the day's file.
    ASSERT_TRUE(navegador
                    ->esperar(QStringLiteral("const a = document.getElementById('relatorio-dia');"
                                             "return !a.hidden && a.getAttribute('href') === '/dia/%1'")
                                  .arg(dia),
                              10000)
                    .toBool());
    navegador->clicar(navegador->elemento(QStringLiteral("#relatorio-dia")));
    // Both conditions are needed: until the navigation happens, the script still runs in the live
    // page.
    ASSERT_TRUE(navegador
                    ->esperar(QStringLiteral("return location.pathname === '/dia/%1' && "
                                             "document.body.dataset.estado === 'pronto'")
                                  .arg(dia),
                              10000)
                    .toBool());
    // The link is compared with the address baixa() requests, which ties the fetch to what a click
    // on it would download.
    EXPECT_EQ(
        navegador
            ->executar(QStringLiteral("return document.getElementById('baixar-csv').getAttribute('href')"))
            .toString(),
        QStringLiteral("/dia/%1.csv").arg(dia));
    // The same request that got 401 before the sign-in; the session is what changed.
    const QJsonObject r = baixa();
    ASSERT_EQ(r.value(u"status").toInt(), 200) << r.value(u"texto").toString().toStdString();
    EXPECT_EQ(r.value(u"tipo").toString(), QStringLiteral("text/csv; charset=utf-8"));
    EXPECT_EQ(r.value(u"anexo").toString(), QStringLiteral("attachment; filename=\"dia-%1.csv\"").arg(dia));
    EXPECT_EQ(r.value(u"bom").toArray(), (QJsonArray{0xEF, 0xBB, 0xBF}));
    // Compared whole, so an extra row, another order of columns or a missing line end fails. The
    // reason noted as SEXO comes out as its description, and the ear tag gets an apostrophe in
    // front: @SOMA(1) becomes '@SOMA(1).
    EXPECT_EQ(r.value(u"texto").toString().toStdString(),
              QString::fromUtf16(u"\"Lote\";\"Ordem do lote\";\"Sequência\";\"Brinco\";\"Crachá\";"
                                 u"\"Classificação\";\"Motivos\";\"Estação\";\"Data e hora\"\r\n"
                                 u"\"501\";\"1\";\"1\";\"'@SOMA(1)\";\"0001\";\"NE\";\"Sexo divergente\";"
                                 u"\"ESTAÇÃO-01\";\"%1 06:30:00\"\r\n")
                  .arg(dia)
                  .toStdString());
    // Only the refusal asked for above.
    QStringList erros = navegador->errosDoConsole();
    // Browsers ask for a favicon on their own, so that entry says nothing about the pages. What is
    // left is joined and compared with an empty text, so a failure prints the messages themselves.
    erros.removeIf([](const QString& e) {
        return e.contains(QStringLiteral("401")) || e.contains(QStringLiteral("favicon"));
    });
    EXPECT_EQ(erros.join(u'\n').toStdString(), "");
}

// A few lots fit one A4 page, with the same figures as the snapshot.
TEST_F(DiaNoNavegador, PoucosLotesNumaPagina) {
    // Registrations 1 to 3 go to the first lot and 4 to the second; number 2 is NR and the others
    // EX. Hence the figures below: 4 registered, 3 EX and 1 NR. The third lot, 503, gets none and
    // must still be counted and have its card.
    for (int i = 1; i <= 4; ++i)
        registra(banco, RegistroTeste{.id = i,
                                      .lote = i <= 3 ? 10 : 11,
                                      .classificacao = i == 2 ? QStringLiteral("NR") : QStringLiteral("EX"),
                                      .estacao = QStringLiteral("EST01")});
    anota(banco, 2, QStringLiteral("IDADE"));
    entrar();
    abreRelatorio(hoje());
    // One script reads the whole set, so the figures come from the same state of the page. The
    // totals are compared as text, as shown, while the number of cards comes back as a number.
    const QJsonObject totais =
        navegador
            ->executar(
                QStringLiteral("const t = id => document.getElementById(id).textContent;"
                               "return {lotes: t('total-lotes'), cabecas: t('total-cabecas'),"
                               "  registrados: t('total-registrados'), EX: t('total-EX'), NR: t('total-NR'),"
                               "  cartoes: document.querySelectorAll('#lotes .lote').length,"
                               "  quebra: getComputedStyle(document.querySelector('#lotes .lote'))"
                               "    .breakInside}"))
            .toObject();
    EXPECT_EQ(totais.value(u"lotes").toString(), QStringLiteral("3"));
    EXPECT_EQ(totais.value(u"cabecas").toString(), QStringLiteral("8"));
    EXPECT_EQ(totais.value(u"registrados").toString(), QStringLiteral("4"));
    EXPECT_EQ(totais.value(u"EX").toString(), QStringLiteral("3"));
    EXPECT_EQ(totais.value(u"NR").toString(), QStringLiteral("1"));
    EXPECT_EQ(totais.value(u"cartoes").toInt(), 3);
    // The style rule that keeps a lot whole on paper; the long day's test checks its effect in the
    // PDF.
    EXPECT_EQ(totais.value(u"quebra").toString(), QStringLiteral("avoid"));

    const QStringList paginas = imprime();
    // Fatal, because the checks below index the first page. The form feed marks the page breaks in
    // the failure message.
    ASSERT_EQ(paginas.size(), 1) << paginas.join(u'\f').toStdString();
    for (const char* texto : {"Lote 501", "Lote 502", "Lote 503", "Idade fora da faixa"})
        EXPECT_TRUE(paginas[0].contains(QLatin1String(texto))) << texto << '\n' << paginas[0].toStdString();
    // Nothing meant for the screen on paper.
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Imprimir")));
    // No 401 is tolerated here: this test signs in before it asks for a report.
    QStringList erros = navegador->errosDoConsole();
    erros.removeIf([](const QString& e) { return e.contains(QStringLiteral("favicon")); });
    EXPECT_EQ(erros.join(u'\n').toStdString(), "");
}

// A long day runs over several pages, and every page after the first starts with a lot: none is
// split between two.
TEST_F(DiaNoNavegador, DiaLongoSemLoteDivididoEntrePaginas) {
    // Twelve more lots, 701 to 712, with six registrations each. Identifiers are 1000 + i * 10 +
    // j, from 1011 to 1126, and can't collide because j stays below 10; the same sum gives the
    // minutes after 06:00. j % 3 + 1 picks NE, NR, EX in turn, two of each per lot. Registration j
    // gets reason Mj, so each lot lists six different reasons and is tall enough to meet the page
    // ends.
    banco.admin(QString::fromUtf16(
        u"INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, "
        u"ativo) "
        u"  SELECT 10 + i, 'M' || i, 'Motivo de desclassificação número ' || i, 1 FROM generate_series(1, 6) "
        u"i;"
        u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
        u"sequencia) "
        u"  SELECT 100 + i, 1, 700 + i, CURRENT_DATE, 10 + i FROM generate_series(1, 12) i;"
        u"INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
        u"id_item_recebimento_gado, "
        u"  curral, quantidade) SELECT 100 + i, 100 + i, 1, 'P' || i, 10 FROM generate_series(1, 12) i;"
        u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
        u"id_lote_abate, "
        u"  sequencia_abate, resultado_classificacao, estacao_trabalho, data_registro) "
        u"  SELECT 1000 + i * 10 + j, CURRENT_DATE, 1, 100 + i, 1000 + i * 10 + j, "
        u"    (ARRAY['EX', 'NE', 'NR'])[j % 3 + 1], 'EST01', "
        u"    CURRENT_DATE + time '06:00' + (i * 10 + j) * interval '1 minute' "
        u"  FROM generate_series(1, 12) i, generate_series(1, 6) j;"
        u"INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, "
        u"  motivo_desclassificacao) SELECT nextval('korim_pec.sq_historico_anomalia'), 1000 + i * 10 + j, "
        u"  'M' || j FROM generate_series(1, 12) i, generate_series(1, 6) j"));
    entrar();
    abreRelatorio(hoje());
    const QStringList paginas = imprime();
    // At least three pages, so there is a middle page with a break on both sides and not just a
    // first and a last.
    ASSERT_GE(paginas.size(), 3) << paginas.join(u'\f').toStdString();
    // Matches a lot's title at the start of a printed line, indented or not, and captures its
    // number. "Lote" in the middle of a line doesn't count.
    static const QRegularExpression titulo(QStringLiteral("^\\s*Lote (\\d+)\\b"),
                                           QRegularExpression::MultilineOption);
    QStringList vistos;
    // Each turn gathers the titles in printed order and then checks the break between this page
    // and the one before it.
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        // Adds the page's number and text to failures raised in this turn.
        SCOPED_TRACE("page " + std::to_string(i + 1) + ":\n" + paginas[i].toStdString());
        for (auto it = titulo.globalMatch(paginas[i]); it.hasNext();)
            vistos << it.next().captured(1);
        // The first page opens with the report's own heading and has no break before it.
        if (i == 0)
            continue;
        // Trimming drops the blank lines that the layout leaves at the top, so the first line with
        // text is the one tested.
        const QString primeira = paginas[i].trimmed().section(u'\n', 0, 0);
        EXPECT_TRUE(titulo.match(primeira).hasMatch()) << primeira.toStdString();
        // The last lot of each page ends on it: its six reasons are all there.
        const qsizetype ultimo = paginas[i - 1].lastIndexOf(QStringLiteral("Lote 7"));
        // Negative when the page before holds none of the added lots. The scenario's own lots are
        // numbered from 501 and don't have the six reasons, so the count would not apply to them.
        if (ultimo >= 0) {
            // Counted from the last title to the end of that page: a lot cut after its fourth
            // reason would give 4.
            EXPECT_EQ(paginas[i - 1].mid(ultimo).count(QStringLiteral("Motivo de desclassificação número")),
                      6);
        }
    }
    // The added lots come between 502 and 503. Comparing the full sequence also catches a lot left
    // out or a title printed twice, which the checks at the breaks could miss.
    QStringList esperados{QStringLiteral("501"), QStringLiteral("502")};
    for (int i = 1; i <= 12; ++i)
        esperados << QString::number(700 + i);
    esperados << QStringLiteral("503");
    EXPECT_EQ(vistos.join(u' ').toStdString(), esperados.join(u' ').toStdString());
}

} // namespace
