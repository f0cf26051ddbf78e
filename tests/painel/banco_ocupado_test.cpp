// A table locked by another session must not hold the panel: the snapshot gives up within the
// session's limit, is told apart from a database that cannot be reached, and the next one after the
// lock goes is fresh.
#include "module/consulta.h"
#include "module/erro.h"
#include "painel/conexao_painel.h"
#include "painel/configuracao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/senha_painel.h"
#include "painel/servidor_painel.h"
#include "tests/painel/cenario_painel.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::painel;
using teste::RegistroTeste;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// Passed to ConexaoPainel in SetUp, and well under the 2000 ms default, so each blocked snapshot
// costs half a second. LimitesDaSessao expects the same value as the text "500ms", so the two
// change together.
constexpr int kEsperaMs = 500;
// What a loaded test machine may add to the limit: the round trips and the rollback.
constexpr qint64 kMargemMs = 1500;

// Another session of the database's owner that locks a table in an open transaction, as a long
// maintenance or a stuck client would, until it is released or goes.
class TravaDeOutraSessao {
public:
    // The connection name carries a fresh UUID because Qt keeps connections in one global registry
    // by name: with a fixed name, a second lock session would replace the first. The local handle
    // is gone when the constructor ends; the other methods look the connection up by nome_.
    TravaDeOutraSessao(const teste::BancoTeste& banco, const QString& tabela)
        : nome_(QStringLiteral("trava-") + QUuid::createUuid().toString(QUuid::Id128)) {
        const teste::Cluster& c = teste::Cluster::atual();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
        db.setHostName(c.socket);
        db.setPort(c.porta);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(banco.nome());
        if (!db.open())
            throw std::runtime_error("lock session: " + db.lastError().text().toStdString());
        // LOCK TABLE is refused outside a transaction, and the lock lasts as long as the
        // transaction does, so BEGIN comes first. ACCESS EXCLUSIVE is the one mode that also
        // blocks a plain SELECT, which is all a snapshot does.
        executar(QStringLiteral("BEGIN"));
        // The table's name is the test's own constant.
        executar(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tabela));
    }
    // Closing without a COMMIT makes the server roll back, so a test that leaves early loses both
    // the lock and its insert. The handle is a temporary that dies with its statement, because
    // removeDatabase warns about a connection still in use; `false` keeps the lookup from opening
    // it again.
    ~TravaDeOutraSessao() {
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    TravaDeOutraSessao(const TravaDeOutraSessao&) = delete;
    TravaDeOutraSessao& operator=(const TravaDeOutraSessao&) = delete;

    // Runs in the locking session itself, so its statements are not stopped by its own lock and
    // belong to the same open transaction until liberar() commits.
    void executar(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(nome_, false));
        if (!q.exec(sql))
            throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
    }
    // Ends the transaction, keeping what it wrote meanwhile.
    void liberar() { executar(QStringLiteral("COMMIT")); }

private:
    QString nome_;
};

class BancoOcupado : public ::testing::Test {
protected:
    // The connection gets the short limit here, so every test of the fixture shares one session
    // with kEsperaMs on it.
    void SetUp() override {
        teste::criaDiaPainel(banco);
        conexao = std::make_unique<ConexaoPainel>(login.configuracao(), kEsperaMs);
        consultas = std::make_unique<ConsultasPainel>(conexao->db(), ParametrosRetrato{});
    }
    // Users go before what they use: the server works on *consultas, and consultas on the
    // connection's db().
    void TearDown() override {
        servidor.reset();
        consultas.reset();
        conexao.reset();
    }
    // Asked of the server because criaDiaPainel dates its lots with CURRENT_DATE; the date of the
    // machine running the test plays no part.
    QDate hoje() { return banco.adminValor(QStringLiteral("SELECT CURRENT_DATE")).toDate(); }
    // -1 tells a lot missing from the snapshot apart from a lot with 0 registrations. Were lot 10
    // missing both times, the check for antes + 1 would compare -1 with 0 and fail.
    static int registrados(const RetratoPainel& r, qint64 lote) {
        for (const LotePainel& l : r.lotes)
            if (l.id == lote)
                return l.registrados;
        return -1;
    }

    teste::BancoTeste banco;
    teste::LoginLeitura login{banco};
    std::unique_ptr<ConexaoPainel> conexao;
    std::unique_ptr<ConsultasPainel> consultas;
    std::unique_ptr<ServidorPainel> servidor;
};

TEST(LimiteDoBanco, DaConfiguracao) {
    const QString base = QStringLiteral("SERVER NAME=x/y\nDRIVER NAME=PostgreSQL\nPANEL PASSWORD HASH=") +
                         gerarHashSenha(QStringLiteral("x"), 1000) + u'\n';
    EXPECT_EQ(ConfiguracaoPainel::interpretar(base).retrato.esperaBancoMs, 2000);
    EXPECT_EQ(ConfiguracaoPainel::interpretar(base + QStringLiteral("DATABASE TIMEOUT MS=750\n"))
                  .retrato.esperaBancoMs,
              750);
    // 99 and 60001 probe just outside the accepted range on either side, and "2s" shows that the
    // value is a bare number of milliseconds without a unit.
    for (const char* valor : {"0", "99", "60001", "2s"}) {
        try {
            ConfiguracaoPainel::interpretar(
                base + QStringLiteral("DATABASE TIMEOUT MS=%1\n").arg(QString::fromLatin1(valor)));
            ADD_FAILURE() << "accepted " << valor;
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("DATABASE TIMEOUT MS inválido")))
                << s(e.mensagem());
        }
    }
}

// Reads the limits back from the session the snapshots use. PostgreSQL prints a time setting in
// its largest whole unit, so 500 shows as "500ms" while 1000 would show as "1s"; a new kEsperaMs
// may change the unit as well as the figure.
TEST_F(BancoOcupado, LimitesDaSessao) {
    for (const char* nome : {"statement_timeout", "lock_timeout"}) {
        Consulta q(conexao->db());
        q.executar(QStringLiteral("SELECT current_setting('%1')").arg(QString::fromLatin1(nome)));
        ASSERT_TRUE(q.proximo());
        EXPECT_EQ(s(q.valor(0).toString()), "500ms") << nome;
    }
}

// Each table a snapshot reads, locked in turn; with the lock wait bounded (lock_timeout, 55P03) and
// with only the statement bounded (statement_timeout, 57014).
TEST_F(BancoOcupado, TabelaTravadaDaOcupadoNoLimiteEDepoisRetratoNovo) {
    struct Caso {
        const char* tabela;
        bool soLimiteDoComando;
    };
    // The statement_timeout case stays last: its SET lasts for the whole session, which the cases
    // share, so a case placed after it would run without a lock limit too.
    const Caso casos[] = {
        {"korim_pec.registro_abate", false},     {"korim_pec.lote_abate", false},
        {"korim_pec.historico_anomalia", false}, {"korim_mat.integracao_log_ecotrace", false},
        {"korim_pec.registro_abate", true},
    };
    // The cases share one database and each commits its row, so the id has to grow. It fills both
    // the key and the sequence, since arg() replaces every %1.
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) +
                     (c.soLimiteDoComando ? " (statement_timeout)" : " (lock_timeout)"));
        if (c.soLimiteDoComando) {
            Consulta q(conexao->db());
            // 0 switches lock_timeout off in PostgreSQL, leaving statement_timeout as the one
            // limit that can end the wait.
            q.executar(QStringLiteral("SET lock_timeout = 0"));
        }
        // Counted before the lock, as this snapshot has to succeed. Rows of earlier cases stay, so
        // the first case goes from 0 to 1 and the fifth from 4 to 5.
        const int antes = registrados(consultas->retrato(hoje()), 10);
        TravaDeOutraSessao trava(banco, QString::fromLatin1(c.tabela));
        // Written under the lock, seen only once it is released.
        trava.executar(QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, "
                                      "codigo_empresa, id_lote_abate, sequencia_abate, data_registro) "
                                      "VALUES (%1, CURRENT_DATE, 1, 10, %1, LOCALTIMESTAMP(0))")
                           .arg(++id));
        QElapsedTimer relogio;
        // Started after the lock and the insert, so the time measured is the snapshot's alone.
        relogio.start();
        try {
            // Only ErroBancoOcupado is caught; an exception of another type leaves the body and
            // GoogleTest fails the test.
            consultas->retrato(hoje());
            ADD_FAILURE() << "snapshot read a locked table";
        } catch (const ErroBancoOcupado& e) {
            // The upper bound is 500 + 1500 = 2000 ms.
            EXPECT_LT(relogio.elapsed(), kEsperaMs + kMargemMs) << s(e.mensagem());
            // At least 450 ms must pass: an earlier failure would mean that something other than
            // the wait ended the snapshot. The 50 ms allow for the clocks of server and test not
            // agreeing exactly.
            EXPECT_GE(relogio.elapsed(), kEsperaMs - 50);
        }
        trava.liberar();
        // The same consultas and session answer again, so a timeout must leave the connection
        // usable.
        EXPECT_EQ(registrados(consultas->retrato(hoje()), 10), antes + 1);
    }
}

TEST_F(BancoOcupado, OutraFalhaNaoEOcupado) {
    // A statement the server refuses for another reason stays a plain database failure.
    banco.admin(QStringLiteral("REVOKE SELECT ON korim_mat.integracao_log_ecotrace FROM korim_leitura"));
    // The busy handler stands before the general one, so a busy error cannot end in the empty
    // handler, which is the passing outcome.
    try {
        consultas->retrato(hoje());
        ADD_FAILURE() << "snapshot read a table it may not";
    } catch (const ErroBancoOcupado& e) {
        ADD_FAILURE() << "told as busy: " << s(e.mensagem());
    } catch (const ErroBanco&) {
    }
    banco.admin(QStringLiteral("GRANT SELECT ON korim_mat.integracao_log_ecotrace TO korim_leitura"));
}

// Over HTTP: 503 with "ocupado" within the limit, never the unreachable text; then the fresh figures.
TEST_F(BancoOcupado, RetratoPorHttpDizOcupado) {
    // The server's clock, captured by reference: the additions below reach the server at once, and
    // time passes for it without a sleep.
    qint64 agoraMs = 0;
    servidor = std::make_unique<ServidorPainel>(*consultas, gerarHashSenha(QStringLiteral("x"), 1000),
                                                [&agoraMs] { return agoraMs; });
    // Port 0 lets the system choose a free port, and the return value is the one chosen.
    const quint16 porta = servidor->escutar(QHostAddress::LocalHost, 0);
    ASSERT_NE(porta, 0);
    // Opens a session directly in the server, so the requests carry a valid cookie without going
    // through a password login.
    const QByteArray token = servidor->sessoes().abrir();
    QNetworkAccessManager rede;
    // Sends one GET and returns the status with the JSON body, which is an empty object when the
    // body is not JSON. wait() runs the event loop the reply needs; isFinished() is asked first
    // because a signal emitted before the spy existed would never be seen.
    const auto pedir = [&](QElapsedTimer* relogio = nullptr) {
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/api/retrato").arg(porta)));
        req.setRawHeader("Cookie", ServidorPainel::kCookie + '=' + token);
        if (relogio)
            relogio->start();
        std::unique_ptr<QNetworkReply> r(rede.get(req));
        QSignalSpy fim(r.get(), &QNetworkReply::finished);
        if (!r->isFinished()) {
            EXPECT_TRUE(fim.wait(20000));
        }
        return std::make_pair(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              QJsonDocument::fromJson(r->readAll()).object());
    };
    // Shows that the route and the cookie work before the lock, so the 503 below can be put down
    // to the lock.
    ASSERT_EQ(pedir().first, 200);

    TravaDeOutraSessao trava(banco, QStringLiteral("korim_pec.registro_abate"));
    trava.executar(QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, "
                                  "codigo_empresa, id_lote_abate, sequencia_abate, data_registro) "
                                  "VALUES (1, CURRENT_DATE, 1, 10, 1, LOCALTIMESTAMP(0))"));
    // Moves only the server's clock; relogio measures the real time of the request.
    agoraMs += 1000;
    QElapsedTimer relogio;
    const auto [status, corpo] = pedir(&relogio);
    EXPECT_LT(relogio.elapsed(), kEsperaMs + kMargemMs);
    EXPECT_EQ(status, 503);
    EXPECT_EQ(s(corpo.value(QStringLiteral("erro")).toString()), "Banco de dados ocupado");
    EXPECT_EQ(s(corpo.value(QStringLiteral("causa")).toString()), "ocupado");

    trava.liberar();
    agoraMs += 5000;
    const auto [depois, retrato] = pedir();
    ASSERT_EQ(depois, 200);
    // Stays -1 if lot 10 is missing from the JSON. The expected 1 is the row inserted under the
    // lock.
    int registrados = -1;
    for (const auto& l : retrato.value(QStringLiteral("lotes")).toArray())
        if (l.toObject().value(QStringLiteral("id")).toInteger() == 10)
            registrados = l.toObject().value(QStringLiteral("registrados")).toInt();
    EXPECT_EQ(registrados, 1);
}

} // namespace
