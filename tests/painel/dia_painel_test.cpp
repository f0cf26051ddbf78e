// The end of the shift: the day's registrations as a file a spreadsheet opens, and the printable
// report's page, through the panel's real server over HTTP on the small day.
#include "painel/conexao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/dia_csv.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;
using teste::RegistroTeste;

namespace {

// GoogleTest shows a std::string as readable text when a comparison fails.
std::string s(const QByteArray& t) {
    return t.toStdString();
}

// Hashed for the server in SetUp and sent in clear by entrar(). It goes into the form body
// unencoded, so it must keep to characters that need no escaping there: letters and hyphens do, &
// or + would not.
const QString kSenha = QStringLiteral("fim-do-turno");

// A copy of what the tests look at, since the network reply itself is destroyed when pedir()
// returns. The status stays 0 when no HTTP answer came.
struct RespostaHttp {
    int status = 0;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    // Header names don't depend on case in HTTP. The first match wins, and a missing header gives
    // an empty value, the same as a header sent empty.
    QByteArray cabecalho(const QByteArray& nome) const {
        for (const auto& [n, v] : cabecalhos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// Like the browser's test but with a plain HTTP client, so statuses, headers and raw bytes can be
// checked directly. Each test starts with its own database and server. The session is held by the
// test, not by the client: entrar() returns the token and pedir() sends it when given one.
class DiaDoPainel : public ::testing::Test {
protected:
    void SetUp() override {
        teste::criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao());
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
        servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(kSenha, 1000));
        // Port 0 takes a free port from the system; pedir() builds its addresses with the one
        // returned.
        porta = servidor->escutar(QHostAddress::LocalHost, 0);
        ASSERT_NE(porta, 0);
    }
    // The server goes before the queries it was given, and these before the connection they read
    // through.
    void TearDown() override {
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }

    RespostaHttp pedir(const QByteArray& metodo, const QString& caminho, const QByteArray& token = {},
                       const QByteArray& corpo = {}) {
        // The path is the last value put in, so percent signs it carries, as in /dia/%0A.csv, are
        // not taken for placeholders.
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho)));
        // Redirects are not followed: the tests need to see the 303 itself, with its Location and
        // Set-Cookie headers.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // With cookies handled by hand in both directions the client neither stores nor adds any.
        // Otherwise the cookie from entrar() would go along with later requests, and those meant
        // to have no session would have one.
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Without a token no Cookie header is sent at all, rather than one with an empty value.
        if (!token.isEmpty())
            req.setRawHeader("Cookie", ServidorPainel::kCookie + '=' + token);
        if (!corpo.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        // A HEAD sent as a custom verb would be waited on for the body its length announces.
        std::unique_ptr<QNetworkReply> r(metodo == "HEAD" ? rede.head(req)
                                                          : rede.sendCustomRequest(req, metodo, corpo));
        // The spy listens before the check for an ended reply, so the signal can't fall between
        // the two. A reply that has already ended is not waited for: its signal won't come again
        // and the wait would run its full 20 s. Waiting runs this thread's event loop, which the
        // client needs to make progress.
        QSignalSpy fim(r.get(), &QNetworkReply::finished);
        if (!r->isFinished()) {
            EXPECT_TRUE(fim.wait(20000)) << s(metodo) << ' ' << caminho.toStdString();
        }
        RespostaHttp h;
        // The attribute is missing when the connection failed or the wait ran out, and converts to
        // 0, which matches no status the tests expect.
        h.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Read for error statuses too: the 401 and 400 checks look at the body.
        h.corpo = r->readAll();
        h.cabecalhos = r->rawHeaderPairs();
        return h;
    }

    // Signs in and returns the bare session token. From a header such as name=abc; Path=/ the
    // prefix is cut off and the part before the first semicolon kept, which gives abc. If the
    // header is missing the token is empty, and requests made with it carry no session.
    QByteArray entrar() {
        const RespostaHttp r = pedir("POST", QStringLiteral("/entrar"), {}, "senha=" + kSenha.toUtf8());
        EXPECT_EQ(r.status, 303);
        const QByteArray prefixo = ServidorPainel::kCookie + '=';
        return r.cabecalho("Set-Cookie").mid(prefixo.size()).split(';').constFirst();
    }

    // The database's date, the same one the rows' CURRENT_DATE expressions are evaluated with.
    QString hoje() { return banco.adminValor(QStringLiteral("SELECT CURRENT_DATE::text")).toString(); }

    teste::BancoTeste banco;
    // Must stay after banco, which it is built from.
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
    quint16 porta = 0;
    QNetworkAccessManager rede;
};

TEST(CampoCsv, AspasDobradasEFormulasDesarmadas) {
    // Pairs of a value and its field. A field is quoted even when empty, and quotes inside are
    // doubled. An apostrophe goes in front when the first character is =, +, -, @ or a tab, so a
    // spreadsheet shows text instead of running a formula. "a=b" stays as it is because its equals
    // sign is not first, and a line break inside the quotes is kept.
    const QList<std::pair<QString, QString>> casos{
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("BR1"), QStringLiteral("\"BR1\"")},
        {QStringLiteral("diz \"oi\"; tchau"), QStringLiteral("\"diz \"\"oi\"\"; tchau\"")},
        {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"")},
        {QStringLiteral("+55"), QStringLiteral("\"'+55\"")},
        {QStringLiteral("-1"), QStringLiteral("\"'-1\"")},
        {QStringLiteral("@SOMA(A1)"), QStringLiteral("\"'@SOMA(A1)\"")},
        {QStringLiteral("\tx"), QStringLiteral("\"'\tx\"")},
        {QStringLiteral("a=b"), QStringLiteral("\"a=b\"")},
        {QStringLiteral("linha\r\noutra"), QStringLiteral("\"linha\r\noutra\"")},
        {QString::fromUtf16(u"Estação Ç"), QString::fromUtf16(u"\"Estação Ç\"")},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(campoCsv(valor).toStdString(), esperado.toStdString()) << valor.toStdString();
}

// Rows of the test's own making: two lots, accents, quotes, an ear tag a spreadsheet would run,
// reasons noted at both control points, and the day before's row left out.
TEST_F(DiaDoPainel, CsvDoDiaComSessao) {
    // A reason whose description has quotes of its own, to show that the column of reasons is
    // escaped like the others.
    banco.admin(
        QString::fromUtf16(u"INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, "
                           u"sigla, descricao, ativo) VALUES (3, 'DENT', 'Dentição \"irregular\"', 1)"));
    // Builds an SQL expression for the database to evaluate, not a finished timestamp:
    // as("08:15:02") becomes CURRENT_DATE + time '08:15:02'.
    const auto as = [](const char* hora) {
        return QStringLiteral("CURRENT_DATE + time '%1'").arg(QLatin1String(hora));
    };
    // Inserted in the order 7, 5, 9, while the file is expected to list 5, 7, 9. Lot 501 is
    // interrupted by a row of lot 502, so rows are not grouped by lot.
    registra(banco, RegistroTeste{.id = 7,
                                  .lote = 11,
                                  .sequencia = 2,
                                  .classificacao = QStringLiteral("NR"),
                                  .estacao = QString::fromUtf16(u"ESTAÇÃO-02"),
                                  .dataRegistro = as("08:15:02"),
                                  .brinco = QStringLiteral("=1+2"),
                                  .cracha = QStringLiteral("0002")});
    // A tag of fifteen digits must reach the file digit by digit.
    registra(banco, RegistroTeste{.id = 5,
                                  .lote = 10,
                                  .sequencia = 1,
                                  .classificacao = QStringLiteral("EX"),
                                  .estacao = QStringLiteral("EST01"),
                                  .dataRegistro = as("07:00:00"),
                                  .brinco = QStringLiteral("105540033083655"),
                                  .cracha = QStringLiteral("0001")});
    // Has no classification, badge or reason, which must come out as empty quoted fields so the
    // columns stay aligned. Its tag contains both a quote and the separator.
    registra(banco, RegistroTeste{.id = 9,
                                  .lote = 10,
                                  .sequencia = 3,
                                  .estacao = QStringLiteral("EST01"),
                                  .dataRegistro = as("09:30:00"),
                                  .brinco = QStringLiteral("BR \"9\"; x")});
    registra(banco, RegistroTeste{.id = 8,
                                  .lote = 20,
                                  .sequencia = 1,
                                  .estacao = QStringLiteral("EST01"),
                                  .dataRegistro = QStringLiteral("LOCALTIMESTAMP(0) - interval '1 day'"),
                                  .dataAbate = QStringLiteral("CURRENT_DATE - 1"),
                                  .brinco = QStringLiteral("ONTEM")});
    // Four notes make three reasons: IDADE, noted at both points, is listed once. The expected
    // text has the descriptions in alphabetical order (Dentição, Idade, Sexo), not in the order
    // noted.
    anota(banco, 7, QStringLiteral("SEXO"));
    anota(banco, 7, QStringLiteral("IDADE"));
    anota(banco, 7, QStringLiteral("IDADE"), QStringLiteral("CUR"));
    anota(banco, 7, QStringLiteral("DENT"), QStringLiteral("CUR"));

    const QString dia = hoje();
    const QByteArray token = entrar();
    const RespostaHttp r = pedir("GET", QStringLiteral("/dia/%1.csv").arg(dia), token);
    ASSERT_EQ(r.status, 200) << s(r.corpo);
    EXPECT_EQ(s(r.cabecalho("Content-Type")), "text/csv; charset=utf-8");
    EXPECT_EQ(s(r.cabecalho("Content-Disposition")),
              "attachment; filename=\"dia-" + dia.toStdString() + ".csv\"");
    // %1 stands in three rows and a single arg() fills them all.
    const QString esperado =
        QString::fromUtf16(
            u"\"Lote\";\"Ordem do "
            u"lote\";\"Sequência\";\"Brinco\";\"Crachá\";\"Classificação\";\"Motivos\";"
            u"\"Estação\";\"Data e hora\"\r\n"
            u"\"501\";\"1\";\"1\";\"105540033083655\";\"0001\";\"EX\";\"\";\"EST01\";\"%1 07:00:00\"\r\n"
            u"\"502\";\"2\";\"2\";\"'=1+2\";\"0002\";\"NR\";\"Dentição \"\"irregular\"\", Idade fora da "
            u"faixa, "
            u"Sexo divergente\";\"ESTAÇÃO-02\";\"%1 08:15:02\"\r\n"
            u"\"501\";\"1\";\"3\";\"BR \"\"9\"\"; x\";\"\";\"\";\"\";\"EST01\";\"%1 09:30:00\"\r\n")
            .arg(dia);
    // The byte order mark lets a spreadsheet recognise UTF-8. It takes three bytes, skipped in the
    // next comparison so that text is compared with text.
    EXPECT_TRUE(r.corpo.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(s(r.corpo.mid(3)), s(esperado.toUtf8()));

    // HEAD: the same headers, no body.
    const RespostaHttp cabeca = pedir("HEAD", QStringLiteral("/dia/%1.csv").arg(dia), token);
    EXPECT_EQ(cabeca.status, 200);
    // The announced length is that of the GET body in bytes, mark included.
    EXPECT_EQ(s(cabeca.cabecalho("Content-Length")), std::to_string(r.corpo.size()));
    EXPECT_TRUE(cabeca.corpo.isEmpty());

    // A day without registrations: the header line alone.
    const RespostaHttp vazio = pedir("GET", QStringLiteral("/dia/2001-01-01.csv"), token);
    ASSERT_EQ(vazio.status, 200);
    // The header line ends with its own line break, so one break means no row follows.
    EXPECT_EQ(QString::fromUtf8(vazio.corpo).count(QStringLiteral("\r\n")), 1);
}

TEST_F(DiaDoPainel, SemSessaoEDatasInvalidas) {
    const QString dia = hoje();
    // Without a session the file answers 401, while the page, which a person opens, redirects to
    // the sign-in form.
    RespostaHttp r = pedir("GET", QStringLiteral("/dia/%1.csv").arg(dia));
    EXPECT_EQ(r.status, 401);
    // "Lote" opens the header line, so its absence shows that not even the column names were sent.
    EXPECT_FALSE(r.corpo.contains("Lote"));
    r = pedir("GET", QStringLiteral("/dia/%1").arg(dia));
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(s(r.cabecalho("Location")), "/entrar");

    const QByteArray token = entrar();
    r = pedir("GET", QStringLiteral("/dia/%1").arg(dia), token);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(r.corpo.contains("/dia.js"));
    // The style and script are requested without a token, even after the sign-in above, and must
    // be served all the same.
    for (const char* recurso : {"/dia.css", "/dia.js"})
        EXPECT_EQ(pedir("GET", QLatin1String(recurso)).status, 200) << recurso;

    // In turn: a day that doesn't exist, a month without its leading zero, a word, the impossible
    // day again on the page's own address, an encoded line break, and a doubled suffix that leaves
    // "2026-01-01.csv" where a date is due. The session is valid, so the 400 comes from the date.
    for (const QString& caminho :
         {QStringLiteral("/dia/2026-02-30.csv"), QStringLiteral("/dia/2026-2-01.csv"),
          QStringLiteral("/dia/ontem.csv"), QStringLiteral("/dia/2026-02-30"), QStringLiteral("/dia/%0A.csv"),
          QStringLiteral("/dia/2026-01-01.csv.csv")}) {
        r = pedir("GET", caminho, token);
        EXPECT_EQ(r.status, 400) << caminho.toStdString() << ' ' << s(r.corpo);
    }
    // Sent with a valid session and a valid day, so the method alone is what gets refused.
    EXPECT_EQ(pedir("POST", QStringLiteral("/dia/%1.csv").arg(dia), token, "x=1").status, 405);
}

} // namespace
