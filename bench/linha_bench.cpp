// The station at the line, measured from outside on generated databases side by side: a real window,
// reader 1 on a pseudo-terminal and keys, one animal after another as an operator works them (ear
// tag, badge, genus, typification, quality, stamp, confirm). Prints per database the p50/p95 of
// ear-tag read → screen ready, confirm → commit acknowledged (the server's notification of the new
// row, seen by a listener of its own), confirm → screen ready for the next animal and lot chosen
// (F3 → lot shown); the round trips per animal by kind; station wall time against the server's
// statement time; the station's memory every 100 animals; and the ratios of the last database to
// the first. Then, with --paineis N (10 by default), the supervisor's panel runs (korim-painel, a
// process of its own on a read-only login) and twice as many animals again go through, in blocks of
// 50 with N pages polling it every second and with the pages closed, in turn: the read and confirm
// figures with the pages open next to closed, and the panel's answers.
//
//   bench_linha [--bancos korim_bench_20k,korim_bench_2m] [--animais 300] [--contagem 20] [--lotes 20]
//               [--paineis 10]
//
// Each database runs in a child process of its own (bench_linha --um DATABASE ...), so that one
// run's memory is not the next one's. The databases are generated beforehand (README, "Benchmark
// of the line"); the run adds a lot of today for its animals and removes the animals of an
// earlier run. Needs the private cluster (KORIM_TEST_CLUSTER, default <build>/pgcluster) with
// pg_stat_statements loaded for the server's statement time.
#include "framework/dialogos_roteirizados.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "peripherals/leitores_estacao.h"
#include "station/tf_ponto_controle.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/support/banco_teste.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korim;
using namespace korim::teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Drives the real station window through its reader port and keyboard and times what it does, one
// database per process. The parent starts itself again with --um for each database in turn, takes
// the last line of the child's output as JSON and prints the results side by side. In the child,
// umBanco starts the simulator, writes the lot and the reader's settings, starts the commit
// listener and only then opens the station, because each step needs what the one before it left.
// Animals are numbered from 1, and the number gives the tag and badge, so the helper functions and
// the SQL must agree on the formulas. In the child, progress goes to stderr, which leaves stdout
// to the JSON.
const QString kEstacao = QStringLiteral("BENCH-LINHA");
// Name under which abreAdmin registers the connection; admin and its siblings fetch it by this
// name without opening it again.
const QString kConexaoAdmin = QStringLiteral("bench-linha-admin");
// The run's lot of today, clear of the demo's and the generator's ids.
constexpr int kLote = 9190;
// Document i of the run gets the id 9190000 + i. The base is even, so odd ids mean odd animal
// numbers.
constexpr int kDiaBase = 9190000;

// Takes UTF-16 literals, so the accented messages do not depend on the locale's character set.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Returned and not thrown, so that the throw stays visible at the place of the failure; main
// prints the text.
std::runtime_error falha(const QString& texto) {
    return std::runtime_error(texto.toStdString());
}

double ms(Relogio::time_point de, Relogio::time_point ate) {
    return std::chrono::duration<double, std::milli>(ate - de).count();
}

// Nearest-rank percentile, a value that really was measured and not an interpolation. The vector
// is taken by value because it gets sorted, while callers rely on the order of measurement. An
// empty one gives NaN, which becomes null in the JSON and "n/d" in the table.
double percentil(std::vector<double> valores, double p) {
    if (valores.empty())
        return std::nan("");
    std::sort(valores.begin(), valores.end());
    // The rank counts from 1: for 300 values and p = 0.95 it is 285, so index 284 is returned. The
    // guards keep rank 0 and rounding inside the vector.
    const auto i = std::size_t(std::ceil(p * double(valores.size())));
    return valores[std::min(i == 0 ? 0 : i - 1, valores.size() - 1)];
}

// Steps of the run on stderr, with the seconds since the start.
void passo(const char* texto) {
    // Set at the first call, which umBanco makes once the simulator and the reader are up, so
    // their start is not in the seconds shown.
    static const Relogio::time_point inicio = Relogio::now();
    std::fprintf(stderr, "[%7.2f s] %s\n", ms(inicio, Relogio::now()) / 1000, texto);
}

QString brinco(int i) {
    return s(u"10535") + QString::number(880000000 + i) + QString::number(i % 10);
}

// One badge per animal number. The same badges return on the next run, which works because
// preparaLote first removes the registrations of the earlier one.
QString cracha(int i) {
    return QString::number(700000 + i);
}

// --- the database, as its owner ------------------------------------------------------------------

void admin(const QString& sql) {
    // The false keeps Qt from opening the connection here; abreAdmin has to have done so. A
    // failure carries the statement's text, since many are run in a row.
    QSqlQuery q(QSqlDatabase::database(kConexaoAdmin, false));
    if (!q.exec(sql))
        throw falha(s(u"instrução de preparo falhou: ") + q.lastError().text() + u'\n' + sql);
}

QVariant adminValor(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(kConexaoAdmin, false));
    if (!q.exec(sql))
        throw falha(s(u"consulta de preparo falhou: ") + q.lastError().text() + u'\n' + sql);
    // First column of the first row, or an invalid QVariant when there is no row.
    return q.next() ? q.value(0) : QVariant();
}

// A statement about a role, built by the server's format() (%I names, %L texts) from bound values.
void adminFormatado(const QString& formato, const QStringList& valores) {
    // Role statements take no bound parameters, so the server is asked to build the text first and
    // the text is then run. formato comes with its own SQL quotes: 'DROP ROLE IF EXISTS %I' with
    // one value becomes SELECT format('DROP ROLE IF EXISTS %I', ?::text). The casts are needed
    // because format() accepts any type and the server could not infer one for a bare parameter.
    QSqlQuery q(QSqlDatabase::database(kConexaoAdmin, false));
    QString marcas;
    for (qsizetype i = 0; i < valores.size(); ++i)
        marcas += QStringLiteral(", ?::text");
    q.prepare(QStringLiteral("SELECT format(%1%2)").arg(formato, marcas));
    for (const QString& v : valores)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        throw falha(s(u"instrução de preparo falhou: ") + q.lastError().text() + u'\n' + formato);
    admin(q.value(0).toString());
}

void abreAdmin(const QString& banco) {
    const Cluster& c = Cluster::atual();
    // Works as postgres, the role whose statements tempoServidorMs leaves out of the station's
    // server time.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConexaoAdmin);
    db.setHostName(c.socket);
    db.setPort(c.porta);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        throw falha(s(u"banco %1: ").arg(banco) + db.lastError().text());
}

// Today's lot of the run: `animais` young males with their documents (half of them through the
// pens), one pen, one transit document; the animals of an earlier run are removed first.
void preparaLote(int animais, const QString& portaLeitor, const QString& urlServico) {
    // One transaction: when a statement throws, COMMIT is not reached and the database keeps its
    // previous state.
    admin(s(u"BEGIN"));
    // Before the registrations are deleted, since the subquery finds the rows through them.
    admin(s(u"DELETE FROM korim_pec.historico_anomalia WHERE id_registro_abate IN "
            u"(SELECT id_registro_abate FROM korim_pec.registro_abate WHERE id_lote_abate = %1)")
              .arg(kLote));
    admin(s(u"DELETE FROM korim_pec.registro_abate WHERE id_lote_abate = %1").arg(kLote));
    // The lot's purchase order, receipt, pen and transit document share the id kLote. They are
    // inserted or updated, so a run on a later day moves the dates to that day and a run with
    // another count corrects the quantities.
    admin(s(u"INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, "
            u"data_abate, "
            u"id_entidade, id_propriedade_rural, imprimir_etiqueta_couro) "
            u"VALUES (%1, 1, CURRENT_DATE - 5, CURRENT_DATE, 1, 1, 1) "
            u"ON CONFLICT (id_ordem_compra_gado) DO UPDATE SET data_abate = CURRENT_DATE")
              .arg(kLote));
    admin(s(u"INSERT INTO korim_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, "
            u"id_especie_gado, quantidade) "
            u"VALUES (%1, %1, 2, %2) ON CONFLICT (id_item_ordem_compra_gado) DO UPDATE SET quantidade = %2")
              .arg(kLote)
              .arg(animais));
    admin(s(u"INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
            u"codigo_empresa, data_recebimento, "
            u"equipamento_codigo) VALUES (%1, %1, 1, CURRENT_DATE - 1 + TIME '17:00', 'TRK-0412') "
            u"ON CONFLICT (id_recebimento_gado) DO UPDATE SET data_recebimento = EXCLUDED.data_recebimento")
              .arg(kLote));
    admin(s(u"INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
            u"id_especie_gado, quantidade) "
            u"VALUES (%1, %1, 2, %2) ON CONFLICT (id_item_recebimento_gado) DO UPDATE SET quantidade = %2")
              .arg(kLote)
              .arg(animais));
    admin(s(u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
            u"sequencia, rastreado, "
            u"id_destino_abate, id_entidade_pecuarista, id_propriedade_rural) VALUES (%1, %1, 90, "
            u"CURRENT_DATE, 5, 1, 1, 1, 1) "
            u"ON CONFLICT (id_lote_abate) DO UPDATE SET data = CURRENT_DATE")
              .arg(kLote));
    admin(
        s(u"INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
          u"id_item_recebimento_gado, curral, quantidade) "
          u"VALUES (%1, %1, %1, 'C-20', %2) ON CONFLICT (id_lote_abate_curral) DO UPDATE SET quantidade = %2")
            .arg(kLote)
            .arg(animais));
    admin(s(u"INSERT INTO korim_pec.gta (id_gta, numero_gta, serie, uf, data_emissao, id_recebimento_gado, "
            u"desclassificado, "
            u"faixa2_m) VALUES (%1, '919000', 'A', 'MG', CURRENT_DATE - 2, %1, 0, %2) "
            u"ON CONFLICT (id_gta) DO UPDATE SET faixa2_m = %2, data_emissao = CURRENT_DATE - 2")
              .arg(kLote)
              .arg(animais));
    // Animal 7 becomes id 9190007, number 105358800000077, 19 months old (18 + 7 % 6). Documents
    // of an earlier run stay as they are, and a larger run adds the ones it lacks. The modulo
    // signs keep a space before their number because QString::arg would read %10 or %6 as a place
    // marker.
    admin(s(u"INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, "
            u"idade_meses, id_raca) "
            u"SELECT %1 + i, '10535' || (880000000 + i)::text || (i % 10)::text, %2, %2, 'M', 18 + i % 6, 1 "
            u"FROM generate_series(1, %3) i ON CONFLICT (id_dia) DO NOTHING")
              .arg(kDiaBase)
              .arg(kLote)
              .arg(animais));
    // The odd ids, and so the odd animals, get a pen row; the even ones are registered without
    // having one.
    admin(s(u"INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo, "
            u"id_idade, codigo_idade, "
            u"idade_meses, id_raca) SELECT d.id_dia, %1, d.numero_dia, 'M', 2, '2', d.idade_meses, 1 FROM "
            u"korim_pec.dia d "
            u"WHERE d.id_gta = %1 AND d.id_dia % 2 = 1 ON CONFLICT (id_registro_curral) DO NOTHING")
              .arg(kLote));
    // Reader 1 of this station: packets framed by STX and CR.
    admin(s(u"DELETE FROM korim_pcp.parametro_balanca WHERE estacao = '%1'").arg(kEstacao));
    // The port is the pseudo-terminal of this run, so the row is written afresh each time. chr(2)
    // and chr(13) have to match the bytes Estacao::le puts around its text.
    admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, porta_leitor, "
            u"string_inicio_leitor, "
            u"string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
            u"paridade_leitor, controle_fluxo_leitor) "
            u"VALUES ('%1', 1, 'S', '%2', chr(2), chr(13), 9600, 8, 1, 'NENHUM', 'NENHUM')")
              .arg(kEstacao, portaLeitor));
    // Every confirm is reported to the service, here the simulator of this run.
    admin(s(u"UPDATE korim_mat.integracao_recurso SET stored_procedure = regexp_replace(stored_procedure, "
            u"'^https?://[^/]+', '%1')")
              .arg(urlServico));
    // Here the whole address is replaced, while in the resources above only scheme and host change
    // and the path stays. Neither update has a WHERE, so every integration in the database points
    // at the simulator afterwards.
    admin(s(u"UPDATE korim_mat.integracao_api SET url = '%1'").arg(urlServico));
    // A new registration tells the listener when its transaction commits.
    admin(s(u"CREATE OR REPLACE FUNCTION public.bench_linha_avisa() RETURNS trigger LANGUAGE plpgsql AS "
            u"$$BEGIN PERFORM pg_notify('bench_linha', NEW.id_registro_abate::text); RETURN NEW; END$$"));
    // A trigger of an earlier run is still in the database, as nothing removes it at the end;
    // CREATE TRIGGER would fail on the existing name.
    admin(s(u"DROP TRIGGER IF EXISTS bench_linha_avisa ON korim_pec.registro_abate"));
    // Fires per inserted row, so one confirm gives one notice and the deletes above give none. The
    // animal function counts on that when it takes a single notice per animal.
    admin(s(u"CREATE TRIGGER bench_linha_avisa AFTER INSERT ON korim_pec.registro_abate FOR EACH ROW "
            u"EXECUTE FUNCTION public.bench_linha_avisa()"));
    admin(s(u"COMMIT"));
    // After the commit, so that the planner's figures cover the rows just removed and added.
    admin(s(u"ANALYZE korim_pec.dia"));
    admin(s(u"ANALYZE korim_pec.registro_abate"));
}

// The library has to be loaded when the server starts. Creating the extension works without it,
// but reading its view then raises an error, so the setting is checked first. On false the run
// goes on and the server time is shown as "n/d".
bool estatisticasCarregadas() {
    if (!adminValor(s(u"SHOW shared_preload_libraries"))
             .toString()
             .contains(QStringLiteral("pg_stat_statements")))
        return false;
    admin(s(u"CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
    return true;
}

// Statement time on this database since the last reset, of every role but the bench's own (the
// station runs as the application role it sets), in ms.
double tempoServidorMs() {
    // The sum over no rows is NULL, hence the COALESCE. Planning time is 0 unless the server
    // tracks it. The listener also connects as postgres, so its LISTEN is left out with the
    // bench's own statements.
    return adminValor(s(u"SELECT COALESCE(sum(total_exec_time + total_plan_time), 0) FROM pg_stat_statements "
                        u"WHERE dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                        u"AND userid <> (SELECT oid FROM pg_roles WHERE rolname = current_user)"))
        .toDouble();
}

// --- commit acknowledgements, seen by a session of their own ------------------------------------

class Ouvinte {
public:
    // Uses libpq directly, apart from the Qt connections, and starts the thread as the last step,
    // so the connection is never used by two threads at once.
    explicit Ouvinte(const QString& banco) {
        const Cluster& c = Cluster::atual();
        const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user=postgres dbname='%3'")
                                        .arg(c.socket)
                                        .arg(c.porta)
                                        .arg(banco)
                                        .toUtf8();
        conexao_ = PQconnectdb(conninfo.constData());
        if (PQstatus(conexao_) != CONNECTION_OK)
            throw falha(s(u"ouvinte: ") + QString::fromUtf8(PQerrorMessage(conexao_)));
        // Has to be in force before the first confirm: a notification reaches only the sessions
        // that were already listening when the transaction committed.
        PGresult* r = PQexec(conexao_, "LISTEN bench_linha");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw falha(s(u"ouvinte: ") + QString::fromUtf8(PQerrorMessage(conexao_)));
        fio_ = std::thread([this] { ouve(); });
    }
    // The order is fixed: the thread uses the connection until it has ended, so it is joined
    // before PQfinish. The join takes up to one poll interval, 50 ms.
    ~Ouvinte() {
        parar_ = true;
        fio_.join();
        PQfinish(conexao_);
    }
    Ouvinte(const Ouvinte&) = delete;
    Ouvinte& operator=(const Ouvinte&) = delete;

    // When the oldest registration not asked for yet was told committed, if it was.
    std::optional<Relogio::time_point> aviso() {
        std::lock_guard trava(mutex_);
        // Notices are handed out first in, first out, and each one only once. A caller that left
        // one unread would get an old time for its next animal.
        if (avisos_.empty())
            return std::nullopt;
        const Relogio::time_point t = avisos_.front();
        avisos_.pop_front();
        return t;
    }

private:
    void ouve() {
        const int socket = PQsocket(conexao_);
        while (!parar_) {
            pollfd p{socket, POLLIN, 0};
            // The 50 ms limit lets the loop look at parar_ when nothing arrives. A timeout (0) and
            // an interrupted call (-1) both just go round again.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            // Taken as soon as the socket is readable, before libpq parses, so parsing is not
            // counted as commit time. Notices that arrive together share the instant.
            const Relogio::time_point agora = Relogio::now();
            // With the connection lost the thread ends quietly; the next animal then fails when
            // its wait for the commit runs out.
            if (!PQconsumeInput(conexao_))
                return;
            while (PGnotify* n = PQnotifies(conexao_)) {
                {
                    std::lock_guard trava(mutex_);
                    avisos_.push_back(agora);
                }
                // libpq allocates each notification and leaves it to the caller to free.
                PQfreemem(n);
            }
        }
    }

    PGconn* conexao_ = nullptr;
    std::atomic<bool> parar_{false};
    std::mutex mutex_;
    // Filled by the listening thread and emptied by the main one, always under mutex_.
    std::deque<Relogio::time_point> avisos_;
    std::thread fio_;
};

// The service simulator, a process of its own (its records of what it received are not the
// station's memory); ended by its process id.
class Simulador {
public:
    Simulador(const QString& programa, quint16 porta) {
        // The output is discarded, so the simulator cannot stall on a pipe that is never read.
        processo_.setStandardOutputFile(QProcess::nullDevice());
        processo_.setStandardErrorFile(QProcess::nullDevice());
        processo_.start(programa, {QStringLiteral("--port"), QString::number(porta)});
        if (!processo_.waitForStarted(5000))
            throw falha(s(u"simulador não iniciou: ") + programa);
    }
    ~Simulador() {
        if (processo_.state() == QProcess::NotRunning)
            return;
        // Asked to end first and killed only after 3 seconds. The second wait collects the process
        // before QProcess is destroyed.
        processo_.terminate();
        if (!processo_.waitForFinished(3000)) {
            processo_.kill();
            processo_.waitForFinished(3000);
        }
    }
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

private:
    QProcess processo_;
};

// --- the supervisor's panel and its open pages ---------------------------------------------------

QString aleatorio() {
    // Two 64-bit numbers in hexadecimal, up to 32 characters. Digits and the letters a to f only,
    // so the value goes into the panel's settings file without quoting.
    return QString::number(QRandomGenerator::system()->generate64(), 16) +
           QString::number(QRandomGenerator::system()->generate64(), 16);
}

// The panel's login for the run, in its read-only role; dropped when it goes.
class LoginPainel {
public:
    // The process id in the name keeps runs on the same cluster from colliding over a role, as
    // roles belong to the cluster and not to one database.
    LoginPainel()
        : nome_(QStringLiteral("korim_bench_linha_%1").arg(QCoreApplication::applicationPid())),
          senha_(aleatorio()) {
        adminFormatado(QStringLiteral("'CREATE ROLE %I LOGIN PASSWORD %L IN ROLE korim_leitura'"),
                       {nome_, senha_});
    }
    ~LoginPainel() {
        // An exception must not leave a destructor, so a role that could not be dropped is only
        // reported, by name, for removal by hand.
        try {
            adminFormatado(QStringLiteral("'DROP ROLE IF EXISTS %I'"), {nome_});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "login %s não removido: %s\n", qPrintable(nome_), e.what());
        }
    }
    LoginPainel(const LoginPainel&) = delete;
    LoginPainel& operator=(const LoginPainel&) = delete;

    const QString& nome() const { return nome_; }
    const QString& senha() const { return senha_; }

private:
    QString nome_;
    QString senha_;
};

// korim-painel on the run's database, a process of its own, ended by its process id. Its output
// goes to a file of the run (a pipe nobody reads would stall it).
class ProcessoPainel {
public:
    // Runs the program twice, first to turn the page password into its hash and then as the server
    // with that hash in its settings. Returns when the panel accepts connections, and throws if
    // that takes more than 30 seconds.
    ProcessoPainel(const QString& programa, const QString& banco, const QString& pasta,
                   const LoginPainel& login, const QString& senhaPagina) {
        QProcess hash;
        // The password goes in through stdin, which keeps it out of the process list; closing the
        // channel tells the program that nothing more comes.
        hash.start(programa, {QStringLiteral("--hash-password")});
        hash.write(senhaPagina.toUtf8() + '\n');
        hash.closeWriteChannel();
        if (!hash.waitForFinished(30000) || hash.exitCode() != 0)
            throw falha(s(u"korim-painel --hash-password falhou: ") +
                        QString::fromLocal8Bit(hash.readAllStandardError()));
        quint16 porta = 0;
        {
            // Listening without a port number makes the system pick a free one. The inner block
            // closes this socket before the panel has to bind the same port.
            QTcpServer livre;
            livre.listen(QHostAddress::LocalHost);
            porta = livre.serverPort();
        }
        const Cluster& c = Cluster::atual();
        // Access is narrowed to the owner before the login's password is written.
        QFile conf(pasta + QStringLiteral("/painel.conf"));
        if (!conf.open(QIODevice::WriteOnly) ||
            !conf.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw falha(s(u"configuração do painel não gravada: ") + conf.fileName());
        // The markers are filled from the lowest number up along the chain: socket, port, then
        // database, name and password in one call, the listening port and last the hash without
        // its line end.
        conf.write(QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\nDRIVER NAME=PostgreSQL\n"
                                  "LISTEN ADDRESS=127.0.0.1\nLISTEN PORT=%6\nPANEL PASSWORD HASH=%7\n")
                       .arg(c.socket)
                       .arg(c.porta)
                       .arg(banco, login.nome(), login.senha())
                       .arg(porta)
                       .arg(QString::fromUtf8(hash.readAllStandardOutput().trimmed()))
                       .toUtf8());
        // Closing flushes the text to disk, so that the program started below reads the whole
        // file.
        conf.close();
        saida_ = pasta + QStringLiteral("/painel.log");
        processo_.setStandardOutputFile(saida_);
        // Appends, because opening the same file a second time without it would cut off what
        // stdout had written.
        processo_.setStandardErrorFile(saida_, QIODevice::Append);
        processo_.start(programa, {QStringLiteral("--settings"), conf.fileName()});
        if (!processo_.waitForStarted(5000))
            throw falha(s(u"korim-painel não iniciou: ") + programa);
        // It names its address once it listens.
        const Relogio::time_point limite = Relogio::now() + std::chrono::seconds(30);
        // The panel's own log line is the sign that it is ready, so this text has to follow its
        // wording. A panel that ended is noticed at the next look, without waiting for the limit,
        // and its output goes into the message.
        while (!saida().contains("escutando em")) {
            if (processo_.state() == QProcess::NotRunning || Relogio::now() > limite)
                throw falha(s(u"korim-painel não escutou: ") + QString::fromLocal8Bit(saida()));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        url_ = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(porta));
    }
    ~ProcessoPainel() {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.terminate();
        if (!processo_.waitForFinished(3000)) {
            processo_.kill();
            processo_.waitForFinished(3000);
        }
    }
    ProcessoPainel(const ProcessoPainel&) = delete;
    ProcessoPainel& operator=(const ProcessoPainel&) = delete;

    const QUrl& url() const { return url_; }
    QByteArray saida() const {
        QFile f(saida_);
        // Read anew on each call, since the panel keeps writing; a file that cannot be opened
        // counts as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QProcess processo_;
    QString saida_;
    QUrl url_;
};

// What the open pages got from the panel while they were counted.
struct RespostasPainel {
    std::vector<double> latencias; // ms, answers 200 with the snapshot
    int falhas = 0;                // any other answer, or none
};

// N pages as a browser runs them: each signs in with the password (a session cookie of its own),
// then asks for today's snapshot every second, again only once its last answer came. On a thread
// of their own, so that the station's event loop does not carry their traffic.
class PaginasPainel : public QThread {
public:
    // The thread starts in the constructor's body, when the members run() reads have been
    // initialised.
    PaginasPainel(const QUrl& url, const QString& senha, int n) : url_(url), senha_(senha), n_(n) { start(); }
    ~PaginasPainel() override {
        // quit() ends the exec() at the end of run(), and the timers and managers are then
        // destroyed on the thread that made them. The wait has to finish before the members they
        // refer to go away.
        quit();
        wait();
    }
    PaginasPainel(const PaginasPainel&) = delete;
    PaginasPainel& operator=(const PaginasPainel&) = delete;

    // Returns once every page has signed in and started asking.
    void esperaProntas() {
        // Keeps the main thread's events moving while it waits, so the station window is still
        // served. One page that fails to sign in ends the wait at once.
        const Relogio::time_point limite = Relogio::now() + std::chrono::seconds(30);
        while (prontas_ < n_) {
            if (Relogio::now() > limite || falhaEntrada_)
                throw falha(s(u"as páginas do painel não entraram (%1 de %2)").arg(prontas_.load()).arg(n_));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    // Closed pages ask nothing (the panel stays up, idle).
    void abertas(bool sim) { abertas_ = sim; }
    // The answers from now on.
    void zera() {
        // The replies are counted on the pages' thread while these calls come from the main one.
        std::lock_guard trava(mutex_);
        respostas_ = {};
    }
    RespostasPainel respostas() {
        std::lock_guard trava(mutex_);
        return respostas_;
    }

protected:
    void run() override {
        // Created inside run() and not in the constructor, because Qt objects belong to the thread
        // that creates them, and these timers need this thread's event loop.
        std::vector<std::unique_ptr<QNetworkAccessManager>> gerentes;
        std::vector<std::unique_ptr<QTimer>> relogios;
        for (int i = 0; i < n_; ++i) {
            // A manager per page, since the manager holds the cookies: a shared one would make the
            // pages a single session.
            QNetworkAccessManager* g = gerentes.emplace_back(std::make_unique<QNetworkAccessManager>()).get();
            QTimer* r = relogios.emplace_back(std::make_unique<QTimer>()).get();
            r->setInterval(1000);
            // Shared by the two lambdas below and released with the last of them. A plain bool is
            // enough because both run on this thread.
            auto emVoo = std::make_shared<bool>(false);
            // g as the context makes the lambda run here; the PaginasPainel object itself belongs
            // to the main thread.
            QObject::connect(r, &QTimer::timeout, g, [this, g, emVoo] {
                // A tick is skipped while the last answer is outstanding, so a slow panel gets
                // fewer requests instead of a growing queue.
                if (*emVoo || !abertas_)
                    return;
                *emVoo = true;
                const Relogio::time_point t0 = Relogio::now();
                QNetworkReply* resposta =
                    g->get(QNetworkRequest(url_.resolved(QUrl(QStringLiteral("api/retrato")))));
                QObject::connect(resposta, &QNetworkReply::finished, g, [this, resposta, t0, emVoo] {
                    const double tempo = ms(t0, Relogio::now());
                    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    // Status 200 alone is not enough: an HTML page in place of the JSON snapshot
                    // does not begin with a brace and is counted in falhas.
                    const bool ok = resposta->error() == QNetworkReply::NoError && status == 200 &&
                                    resposta->readAll().startsWith('{');
                    resposta->deleteLater();
                    *emVoo = false;
                    std::lock_guard trava(mutex_);
                    if (ok)
                        respostas_.latencias.push_back(tempo);
                    else
                        ++respostas_.falhas;
                });
            });
            // Signed in (the reply follows the 303 to the page, cookie set), then asking from a moment
            // of its own within the first second, as pages opened one after another do.
            QNetworkRequest entrada(url_.resolved(QUrl(QStringLiteral("entrar"))));
            entrada.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/x-www-form-urlencoded"));
            QNetworkReply* resposta = g->post(entrada, "senha=" + QUrl::toPercentEncoding(senha_));
            QObject::connect(resposta, &QNetworkReply::finished, g, [this, g, r, resposta] {
                resposta->deleteLater();
                // The session cookie is the proof of the sign-in, since an answer without a
                // network error could also be a page that refuses the password.
                if (resposta->error() != QNetworkReply::NoError ||
                    g->cookieJar()->cookiesForUrl(url_).isEmpty()) {
                    falhaEntrada_ = true;
                    return;
                }
                // A delay of 0 to 999 ms spreads the pages over the second. The page counts as
                // ready when its timer starts, and its first request leaves a second later.
                QTimer::singleShot(QRandomGenerator::global()->bounded(1000), r, [this, r] {
                    r->start();
                    ++prontas_;
                });
            });
        }
        exec();
    }

private:
    QUrl url_;
    QString senha_;
    int n_;
    // The three atomics carry state between the main thread and the pages' thread without the
    // mutex, which guards only the answers.
    std::atomic<int> prontas_{0};
    std::atomic<bool> falhaEntrada_{false};
    std::atomic<bool> abertas_{true};
    std::mutex mutex_;
    RespostasPainel respostas_;
};

// --- the station ---------------------------------------------------------------------------------

qint64 rssKb() {
    // The second field of statm is the resident size in pages; with pages of 4096 bytes, 25000 of
    // them give 100000 kB. Returns 0 when the file cannot be read.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Times in ms. lote and escolha get one entry per choice of the lot, the other vectors one per
// animal. servidorMs stays NaN when the server's statistics are not available.
struct Medidas {
    std::vector<double> leitura, commit, pronta, lote, escolha;
    std::vector<double> animalWall; // whole animal, every read and key
    QJsonArray memoria;             // [animals, kB]
    double servidorMs = std::nan("");
};

// Holds the station's connection, its scripted dialogs and its window, and acts on them as an
// operator would, through reader packets and key events. Its methods return the moment at which
// the screen was up to date. The pseudo-terminal is kept by reference and has to outlive it.
class Estacao {
public:
    Estacao(const QString& banco, ParPseudoTerminal& leitor) : leitor_(leitor) {
        const Cluster& c = Cluster::atual();
        db_.configurar(ConfiguracaoConexao::interpretar(
            QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\nDEFAULT COMPANY=1\nDRIVER "
                           "NAME=PostgreSQL\n")
                .arg(c.socket)
                .arg(c.porta)
                .arg(banco, usuarioTeste(), senhaTeste())));
        // Before the window is built, which takes the connection in its constructor.
        db_.abrir();
        janela_ = std::make_unique<TF_PontoControleRastreabilidade1>(db_, dialogos_);
        // Connected after the window's own handler: it runs when the window is done with the read.
        QObject::connect(&janela_->leitores(), &LeitoresEstacao::leituraCodigoBarras, janela_.get(),
                         [this] { tratadas_++; });
        janela_->show();
        if (!QTest::qWaitForWindowExposed(janela_.get()))
            throw falha(s(u"a janela da estação não foi mostrada"));
        // The window takes the port from the row preparaLote wrote for this station, so a missing
        // or different row shows up here and not as a read that never arrives.
        if (!janela_->leitores().ComPort().aberta())
            throw falha(s(u"o leitor 1 não abriu a porta ") + leitor.leitor());
    }
    ~Estacao() {
        // Closed and destroyed while db_ and dialogos_ still exist, as it was built on both.
        janela_->close();
        janela_.reset();
    }
    Estacao(const Estacao&) = delete;
    Estacao& operator=(const Estacao&) = delete;

    TF_PontoControleRastreabilidade1& janela() { return *janela_; }
    QSqlDatabase conexao() { return db_.DBXConnection(); }

    // A reader packet; returns when the window handled it and painted what it changed.
    Relogio::time_point le(const QString& texto) {
        // The counter goes up after the window's own handler for a read, so a change from this
        // value means the packet has been dealt with.
        const int antes = tratadas_;
        leitor_.escrever("\x02" + texto.toLatin1() + "\r");
        const Relogio::time_point limite = Relogio::now() + std::chrono::seconds(30);
        while (tratadas_ == antes) {
            if (Relogio::now() > limite)
                throw falha(s(u"a leitura %1 não chegou à janela").arg(texto));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return pinta();
    }

    Relogio::time_point tecla(int tecla) {
        // keyClick delivers press and release directly, so the handler has run when it returns;
        // only what it posted is left for pinta.
        QTest::keyClick(alvo(), Qt::Key(tecla));
        return pinta();
    }
    Relogio::time_point digita(const QString& texto) {
        // The target is looked up again for each character, because a key may move the focus.
        for (const QChar c : texto)
            QTest::keyClick(alvo(), c.toLatin1());
        return pinta();
    }

    // F3 and the lot of the run chosen in the search; when it was chosen.
    Relogio::time_point escolheLote() {
        Relogio::time_point escolhido{};
        // Has to be queued before F3 is pressed: the dialog is answered while the key is being
        // handled, and tecla comes back only after that.
        dialogos_.responderExecutar([&escolhido](QDialog& d) {
            // A cast to a reference throws when another kind of dialog opens, so a wrong dialog is
            // not answered by accident.
            auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            QAbstractItemModel* m = dialogo.gridLotes->model();
            // Column 3 is compared as text with the lot's id. When no row matches, the dialog is
            // rejected and the check after F3 reports it.
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 3).data().toString() == QString::number(kLote)) {
                    dialogo.gridLotes->setCurrentIndex(m->index(r, 0));
                    escolhido = Relogio::now();
                    return int(QDialog::Accepted);
                }
            return int(QDialog::Rejected);
        });
        tecla(Qt::Key_F3);
        // Two conditions: the default time means that no row was chosen, and the window's own lot
        // id shows whether the choice was also taken over.
        if (escolhido == Relogio::time_point{} || janela_->fluxo().RegistroAbate.idLoteAbate.toInt() != kLote)
            throw falha(s(u"o lote %1 não foi escolhido: ").arg(kLote) + janela_->lblMensagem->text());
        return escolhido;
    }

    // The scripted dialogs keep a record of every request: emptied between animals.
    void esqueceDialogos() {
        // Leaves the record alone while scripted answers are still waiting to be used.
        if (dialogos_.respostasPendentes() == 0)
            dialogos_.limpar();
    }

private:
    QWidget* alvo() {
        // Keys go to the focused field as on a real keyboard, but a field of another window is
        // passed over in favour of the station window.
        QWidget* w = QApplication::focusWidget();
        return w && w->window() == janela_.get() ? w : janela_.get();
    }
    // Lets what the handler posted (the repaint above all) run.
    static Relogio::time_point pinta() {
        // First what is already posted, then whatever that sets off; the time is read last, so it
        // includes the repaint.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return Relogio::now();
    }

    ParPseudoTerminal& leitor_;
    TGlobal_Library db_;
    DialogosRoteirizados dialogos_;
    std::unique_ptr<TF_PontoControleRastreabilidade1> janela_;
    int tratadas_ = 0;
};

// One animal, the way the operator works it. With `m`, its times are kept.
void animal(Estacao& e, Ouvinte& ouvinte, int i, Medidas* m) {
    TF_PontoControleRastreabilidade1& j = e.janela();
    // The start of both the read time and the whole animal's time.
    const Relogio::time_point t0 = Relogio::now();
    const Relogio::time_point lido = e.le(brinco(i));
    if (!j.fluxo().operacaoTela.leuBrinco)
        throw falha(s(u"animal %1: brinco não aceito: ").arg(i) + j.lblMensagem->text());
    e.le(cracha(i));
    if (!j.fluxo().operacaoTela.leuCracha)
        throw falha(s(u"animal %1: crachá não aceito: ").arg(i) + j.lblMensagem->text());
    // These three reads are not checked one by one; the message after the confirm tells whether
    // the animal went through.
    for (const QString& l : {s(u"G2"), s(u"T1"), s(u"Q3")})
        e.le(l);
    e.tecla(Qt::Key_F10);
    e.digita(s(u"REC-04"));
    // Taken just before the packet that confirms is written, so the figure includes the way
    // through the reader port.
    const Relogio::time_point confirma = Relogio::now();
    const Relogio::time_point pronta = e.le(s(u"900000"));
    // Fails the run at the first animal that is not confirmed, since later figures would mix
    // refused and registered animals.
    if (j.lblMensagem->text() != s(u"CONFIRMADO!"))
        throw falha(s(u"animal %1 não confirmado: ").arg(i) + j.lblMensagem->text() + u' ' +
                    j.lblMensagemTecnica->text());
    std::optional<Relogio::time_point> commit;
    const Relogio::time_point limite = Relogio::now() + std::chrono::seconds(5);
    // The listener stamped the notice when it came in, so the pause between looks does not add to
    // the commit time. The notice is taken also when no times are kept, so that the queue stays in
    // step with the animals.
    while (!(commit = ouvinte.aviso()) && Relogio::now() < limite)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!commit)
        throw falha(s(u"animal %1: o commit não foi avisado pelo servidor").arg(i));
    e.esqueceDialogos();
    // Without m the animal is worked and checked just the same; contaIdas uses this while it
    // traces.
    if (!m)
        return;
    m->leitura.push_back(ms(t0, lido));
    m->pronta.push_back(ms(confirma, pronta));
    m->commit.push_back(ms(confirma, *commit));
    // Ends at the ready screen, so the wait for the notice above is not part of the animal's time.
    m->animalWall.push_back(ms(t0, pronta));
}

// Round trips of the station's session while `faz` runs, by kind (the statement's first word; a
// prepared statement's by the word after AS), from libpq's trace of the messages it sends.
std::map<QString, int> contaIdas(QSqlDatabase conexao, const std::function<void()>& faz) {
    // The driver gives its libpq connection as a QVariant that holds the pointer, and the type
    // name is checked before the cast. A driver other than PostgreSQL's ends in the exception.
    const QVariant h = conexao.driver()->handle();
    // Qt names the handle's type "pg_conn*" or "PGconn*", by version.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        throw falha(s(u"sessão sem PGconn: ") + QString::fromLatin1(h.typeName()));
    // constData() points at the stored pointer and not at the connection, hence the cast to a
    // pointer to a pointer.
    PGconn* pg = *static_cast<PGconn* const*>(h.constData());
    // A file without a name that disappears when it is closed, so the trace leaves nothing behind.
    FILE* rastro = std::tmpfile();
    if (!rastro)
        throw falha(s(u"sem arquivo temporário para o rastro"));
    PQtrace(pg, rastro);
    // Without timestamps the first field of a line is the direction, which the parsing below
    // relies on. The flags have to be set after PQtrace.
    PQsetTraceFlags(pg, PQTRACE_SUPPRESS_TIMESTAMPS);
    try {
        faz();
    } catch (...) {
        // The trace has to end before the file is closed, or libpq would go on writing into a
        // closed file.
        PQuntrace(pg);
        std::fclose(rastro);
        throw;
    }
    PQuntrace(pg);
    // libpq left the position at the end of the file; reading starts over from the beginning.
    std::rewind(rastro);
    // KORIM_BENCH_RASTRO=FILE keeps the trace for a closer look.
    if (const QString copia = qEnvironmentVariable("KORIM_BENCH_RASTRO"); !copia.isEmpty()) {
        QFile destino(copia);
        QFile origem;
        if (destino.open(QIODevice::WriteOnly) &&
            origem.open(rastro, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            destino.write(origem.readAll());
        // The copy has read the file to its end, so it is wound back for the count.
        std::rewind(rastro);
    }
    QFile arquivo;
    std::map<QString, int> idas;
    if (!arquivo.open(rastro, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        std::fclose(rastro);
        throw falha(s(u"rastro ilegível"));
    }
    while (!arquivo.atEnd()) {
        const QByteArray linha = arquivo.readLine();
        // Fields are separated by tabs: direction, length, message name, contents. "F" marks a
        // message from the client. Answers from the server are passed over.
        const QList<QByteArray> campos = linha.split('\t');
        if (campos.size() < 3 || campos.at(0) != "F")
            continue;
        // In the extended protocol several messages travel together and one Sync closes them, so
        // counting Sync counts the round trip once.
        if (campos.at(2).startsWith("Sync")) {
            ++idas[s(u"protocolo estendido")];
            continue;
        }
        if (!campos.at(2).startsWith("Query") || campos.size() < 4)
            continue;
        QString texto = QString::fromUtf8(campos.at(3)).trimmed();
        texto = texto.mid(1, texto.size() - 2).simplified(); // inside the quotes
        QString tipo = texto.section(u' ', 0, 0).toUpper();
        // "PREPARE name AS SELECT ..." has its statement's first word at position 3 and is counted
        // as "PREPARE SELECT". Later uses of the statement come under EXECUTE.
        if (tipo == QStringLiteral("PREPARE"))
            tipo = QStringLiteral("PREPARE ") + texto.section(u' ', 3, 3).toUpper();
        ++idas[tipo];
    }
    arquivo.close();
    std::fclose(rastro);
    return idas;
}

QJsonObject percentis(const std::vector<double>& v) {
    // With no values both percentiles are NaN and n is 0, and the table shows "n/d".
    return {{QStringLiteral("p50"), percentil(v, 0.5)},
            {QStringLiteral("p95"), percentil(v, 0.95)},
            {QStringLiteral("n"), int(v.size())}};
}

// One database, in this process: one JSON line on stdout.
int umBanco(const QString& banco, int animais, int contagem, int lotes, int paineis,
            const QString& programaSimulador, const QString& programaPainel) {
    // Holds the station's work folder and the panel's settings and log. Declared first, so that it
    // is removed after the objects using it have gone.
    QTemporaryDir trabalho;
    // The name must be the one in the reader's settings row, and both variables must be in place
    // before the station is opened.
    qputenv("ClientName", kEstacao.toUtf8());
    qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());

    // The service simulator, a process of its own on a free port.
    quint16 porta = 0;
    {
        QTcpServer livre;
        // The system picks a free port; the block closes the socket so that the simulator can take
        // it.
        livre.listen(QHostAddress::LocalHost);
        porta = livre.serverPort();
    }
    Simulador simulador(programaSimulador, porta);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(porta);

    ParPseudoTerminal leitor;
    if (!leitor.pronto())
        throw falha(s(u"socat não ligou os pseudo-terminais"));

    passo("simulador e leitor prontos");
    abreAdmin(banco);
    // With the panel, twice as many animals again.
    preparaLote(animais + contagem + (paineis > 0 ? 2 * animais : 0), leitor.leitor(), url);
    // Counted after the earlier run's animals are removed and before this run's are added: the
    // size of the database as the measures find it.
    const qint64 registros = adminValor(s(u"SELECT count(*) FROM korim_pec.registro_abate")).toLongLong();
    passo("lote do dia preparado");
    const bool estatisticas = estatisticasCarregadas();
    // After preparaLote, which creates the trigger, and before the first confirm.
    Ouvinte ouvinte(banco);

    Medidas m;
    QJsonObject saida;
    {
        Estacao estacao(banco, leitor);
        TF_PontoControleRastreabilidade1& j = estacao.janela();
        passo("janela aberta");
        // Chooses the same lot again and again. The last choice leaves it loaded for the animals
        // that follow, which is one reason lotes has to be at least 1.
        for (int k = 0; k < lotes; ++k) {
            const Relogio::time_point f3 = Relogio::now();
            const Relogio::time_point escolhido = estacao.escolheLote();
            const Relogio::time_point mostrado = Relogio::now();
            // From the key press, so it includes opening the search; the line below counts only
            // from the choice of the row.
            m.lote.push_back(ms(f3, mostrado));
            m.escolha.push_back(ms(escolhido, mostrado));
        }
        // F2 is pressed only when the window is not already waiting for an ear tag.
        if (j.fluxo().operacaoTela.atalhoAcionado != atalho::brinco)
            estacao.tecla(Qt::Key_F2);

        passo("lote escolhido");
        // The starting point at 0 animals, against which the growth is reckoned later.
        m.memoria.append(QJsonArray{0, rssKb()});
        // Clears what the window's opening and the lot choices have added, so that the sum covers
        // the animals only.
        if (estatisticas)
            admin(s(u"SELECT pg_stat_statements_reset()"));
        for (int i = 1; i <= animais; ++i) {
            animal(estacao, ouvinte, i, &m);
            if (i % 100 == 0)
                m.memoria.append(QJsonArray{i, rssKb()});
        }
        passo("animais medidos");
        // Read right after the measured animals, before the traced ones and the panel add
        // statements of their own.
        if (estatisticas)
            m.servidorMs = tempoServidorMs() / animais;

        // Further animals, 301 to 320 with the default counts. Writing the trace costs time, so
        // their times are not kept.
        const std::map<QString, int> idas = contaIdas(estacao.conexao(), [&] {
            for (int i = animais + 1; i <= animais + contagem; ++i)
                animal(estacao, ouvinte, i, nullptr);
        });
        QJsonObject porTipo;
        int total = 0;
        for (const auto& [tipo, n] : idas) {
            porTipo.insert(tipo, double(n) / contagem);
            total += n;
        }
        saida.insert(QStringLiteral("idasPorTipo"), porTipo);
        saida.insert(QStringLiteral("idasPorAnimal"), double(total) / contagem);

        if (paineis > 0) {
            // The order of these three declarations matters: they are destroyed from last to
            // first, so the pages close, then the panel ends, and only then is its role dropped.
            const LoginPainel login;
            const QString senhaPagina = aleatorio();
            ProcessoPainel painel(programaPainel, banco, trabalho.path(), login, senhaPagina);
            PaginasPainel paginas(painel.url(), senhaPagina, paineis);
            paginas.esperaProntas();
            passo("painel e páginas abertos");
            // Every page past its first answers before the count starts.
            QTest::qWait(1500);
            // Drops the answers from the pages' first second and a half, so they do not weigh on
            // the figures.
            paginas.zera();
            // Blocks of animals with the pages open and closed in turn, so that whatever else the
            // machine does meanwhile weighs on both alike.
            Medidas comPaineis, semPaineis;
            constexpr int bloco = 50;
            for (int k = 0; k < 2 * animais; ++k) {
                // Animals 0 to 49 run with the pages open, 50 to 99 with them closed, and so on.
                // With 300 animals that makes 600 in twelve blocks, 300 each way. With 25 or fewer
                // everything falls into the first block and the closed figures stay empty.
                const bool abertas = k / bloco % 2 == 0;
                paginas.abertas(abertas);
                // Numbering goes on after the measured and the counted animals, from 321 with the
                // defaults, because a tag already registered would not be accepted again.
                animal(estacao, ouvinte, animais + contagem + 1 + k, abertas ? &comPaineis : &semPaineis);
            }
            paginas.abertas(false);
            // A request under way when the pages were closed still counts if its answer is in by
            // now.
            const RespostasPainel respostas = paginas.respostas();
            passo("animais medidos com o painel");
            QJsonObject r = percentis(respostas.latencias);
            r.insert(QStringLiteral("falhas"), respostas.falhas);
            saida.insert(QStringLiteral("paineis"), paineis);
            saida.insert(QStringLiteral("leituraSemPaineis"), percentis(semPaineis.leitura));
            saida.insert(QStringLiteral("commitSemPaineis"), percentis(semPaineis.commit));
            saida.insert(QStringLiteral("prontaSemPaineis"), percentis(semPaineis.pronta));
            saida.insert(QStringLiteral("leituraPaineis"), percentis(comPaineis.leitura));
            saida.insert(QStringLiteral("commitPaineis"), percentis(comPaineis.commit));
            saida.insert(QStringLiteral("prontaPaineis"), percentis(comPaineis.pronta));
            saida.insert(QStringLiteral("respostasPainel"), r);
        }
    }

    double wall = 0;
    for (double v : m.animalWall)
        wall += v;
    // The mean; the lower limit of 1 avoids a division by zero when no animal was measured.
    wall /= double(std::max<std::size_t>(1, m.animalWall.size()));
    saida.insert(QStringLiteral("banco"), banco);
    saida.insert(QStringLiteral("registros"), registros);
    saida.insert(QStringLiteral("animais"), animais);
    saida.insert(QStringLiteral("leitura"), percentis(m.leitura));
    saida.insert(QStringLiteral("commit"), percentis(m.commit));
    saida.insert(QStringLiteral("pronta"), percentis(m.pronta));
    // The first and last 300 animals in order of measurement, to show a drift over the run. With
    // 300 animals both are the same set; with 1000 they are animals 1 to 300 and 701 to 1000.
    const std::size_t janelaFim = std::min<std::size_t>(300, m.pronta.size());
    saida.insert(QStringLiteral("prontaInicio"),
                 percentis(std::vector<double>(m.pronta.begin(), m.pronta.begin() + long(janelaFim))));
    saida.insert(QStringLiteral("prontaFim"),
                 percentis(std::vector<double>(m.pronta.end() - long(janelaFim), m.pronta.end())));
    saida.insert(QStringLiteral("lote"), percentis(m.lote));
    saida.insert(QStringLiteral("escolha"), percentis(m.escolha));
    saida.insert(QStringLiteral("wallMs"), wall);
    // JSON has no NaN, so missing statistics are written as null.
    saida.insert(QStringLiteral("servidorMs"),
                 std::isnan(m.servidorMs) ? QJsonValue() : QJsonValue(m.servidorMs));
    saida.insert(QStringLiteral("memoria"), m.memoria);
    // Compact form without line breaks: the parent parses the last line of this output by itself.
    std::fputs(QJsonDocument(saida).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// --- the side-by-side table ----------------------------------------------------------------------

QString numero(const QJsonValue& v, int casas = 1) {
    // Null and absent values are not doubles and come out as "n/d".
    return v.isDouble() && !std::isnan(v.toDouble()) ? QString::number(v.toDouble(), 'f', casas)
                                                     : QStringLiteral("n/d");
}

QString razao(const QJsonValue& a, const QJsonValue& b) {
    // The second value over the first: 10 and 12 give "1.20x". A first value of zero or a missing
    // one gives "n/d".
    return a.isDouble() && b.isDouble() && a.toDouble() > 0
               ? QString::number(b.toDouble() / a.toDouble(), 'f', 2) + u'x'
               : QStringLiteral("n/d");
}

void imprimeTabela(const QList<QJsonObject>& r) {
    // Prints one row: celula makes the text of each database's column, valor the number for the
    // ratio. An empty valor leaves the ratio out.
    const auto linha = [&](const QString& medida, const std::function<QString(const QJsonObject&)>& celula,
                           const std::function<QJsonValue(const QJsonObject&)>& valor) {
        QString t = medida.leftJustified(44);
        for (const QJsonObject& o : r)
            t += QStringLiteral(" | ") + celula(o).leftJustified(22);
        if (r.size() > 1 && valor)
            t += QStringLiteral(" | ") + razao(valor(r.first()), valor(r.last()));
        std::printf("%s\n", t.toUtf8().constData());
    };
    // Shows both percentiles in the cell, but the ratio at the end of the row compares the p95
    // values.
    const auto pp = [&](const QString& medida, const QString& chave) {
        linha(
            medida,
            [&](const QJsonObject& o) {
                const QJsonObject p = o.value(chave).toObject();
                return numero(p.value(QStringLiteral("p50"))) + QStringLiteral(" / ") +
                       numero(p.value(QStringLiteral("p95"))) + QStringLiteral(" ms");
            },
            [&](const QJsonObject& o) { return o.value(chave).toObject().value(QStringLiteral("p95")); });
    };
    linha(s(u"Medida (p50 / p95)"),
          [](const QJsonObject& o) {
              return o.value(QStringLiteral("banco")).toString() + QStringLiteral(" (") +
                     QString::number(o.value(QStringLiteral("registros")).toInteger()) + u')';
          },
          {});
    // A column takes 25 characters, 3 for the separator and 22 for the cell, after the 44 of the
    // name, which puts the heading over the ratios.
    if (r.size() > 1)
        std::printf("%s\n", QString(44 + 25 * int(r.size()), u' ')
                                .append(QStringLiteral("   maior/menor"))
                                .toUtf8()
                                .constData());
    pp(s(u"Leitura do brinco → tela pronta"), QStringLiteral("leitura"));
    pp(s(u"Confirma → commit confirmado"), QStringLiteral("commit"));
    pp(s(u"Confirma → tela pronta para o próximo"), QStringLiteral("pronta"));
    pp(s(u"  os primeiros 300 animais"), QStringLiteral("prontaInicio"));
    pp(s(u"  os últimos 300 animais"), QStringLiteral("prontaFim"));
    // Every database is measured with the same number of pages, so the first result speaks for the
    // others.
    const int paineis = r.first().value(QStringLiteral("paineis")).toInt();
    if (paineis > 0) {
        // The same measures on the animals after, in blocks with the pages closed and open.
        linha(s(u"Painel no ar, %1 páginas abertas/fechadas").arg(paineis),
              [](const QJsonObject&) { return QString(); }, {});
        // The keys are put together from the measure and a suffix, as in leituraSemPaineis, and
        // have to match the ones umBanco inserts.
        for (const auto& [medida, chave] :
             {std::pair{s(u"Leitura → tela pronta"), QStringLiteral("leitura")},
              std::pair{s(u"Confirma → commit"), QStringLiteral("commit")},
              std::pair{s(u"Confirma → tela pronta"), QStringLiteral("pronta")}}) {
            pp(QStringLiteral("  ") + medida + s(u", fechadas"), chave + QStringLiteral("SemPaineis"));
            pp(QStringLiteral("  ") + medida + s(u", abertas"), chave + QStringLiteral("Paineis"));
        }
        linha(s(u"  Respostas do painel (/api/retrato)"),
              [](const QJsonObject& o) {
                  const QJsonObject p = o.value(QStringLiteral("respostasPainel")).toObject();
                  return numero(p.value(QStringLiteral("p50"))) + QStringLiteral(" / ") +
                         numero(p.value(QStringLiteral("p95"))) + QStringLiteral(" ms (") +
                         QString::number(p.value(QStringLiteral("n")).toInt()) + u')';
              },
              {});
        linha(s(u"  Respostas do painel sem o retrato"),
              [](const QJsonObject& o) {
                  return QString::number(o.value(QStringLiteral("respostasPainel"))
                                             .toObject()
                                             .value(QStringLiteral("falhas"))
                                             .toInt());
              },
              {});
    }
    pp(s(u"Lote: F3 → lote mostrado"), QStringLiteral("lote"));
    pp(s(u"Lote: escolhido → lote mostrado"), QStringLiteral("escolha"));
    linha(
        s(u"Idas ao banco por animal"),
        [](const QJsonObject& o) { return numero(o.value(QStringLiteral("idasPorAnimal"))); },
        [](const QJsonObject& o) { return o.value(QStringLiteral("idasPorAnimal")); });
    // The kinds found in any of the databases, sorted. One that a database did not use is printed
    // there as "n/d".
    QStringList tipos;
    for (const QJsonObject& o : r)
        for (const QString& t : o.value(QStringLiteral("idasPorTipo")).toObject().keys())
            if (!tipos.contains(t))
                tipos << t;
    tipos.sort();
    for (const QString& t : tipos)
        linha(QStringLiteral("  ") + t,
              [&t](const QJsonObject& o) {
                  return numero(o.value(QStringLiteral("idasPorTipo")).toObject().value(t));
              },
              {});
    linha(
        s(u"Tempo da estação por animal"),
        [](const QJsonObject& o) {
            return numero(o.value(QStringLiteral("wallMs"))) + QStringLiteral(" ms");
        },
        [](const QJsonObject& o) { return o.value(QStringLiteral("wallMs")); });
    linha(
        s(u"Tempo do servidor por animal"),
        [](const QJsonObject& o) {
            return numero(o.value(QStringLiteral("servidorMs")), 2) + QStringLiteral(" ms");
        },
        [](const QJsonObject& o) { return o.value(QStringLiteral("servidorMs")); });
    linha(s(u"Estação / servidor"),
          [](const QJsonObject& o) {
              // A missing server time reads as 0 here and is caught by the test before the
              // division.
              const double srv = o.value(QStringLiteral("servidorMs")).toDouble();
              return srv > 0 ? QString::number(o.value(QStringLiteral("wallMs")).toDouble() / srv, 'f', 2)
                             : QStringLiteral("n/d");
          },
          {});
    for (const QJsonObject& o : r) {
        QStringList pontos;
        const QJsonArray mem = o.value(QStringLiteral("memoria")).toArray();
        // Written as animals:MB, from the pairs of animal count and kB.
        for (const QJsonValue& v : mem)
            pontos << QStringLiteral("%1:%2")
                          .arg(v.toArray().at(0).toInt())
                          .arg(double(v.toArray().at(1).toInteger()) / 1024, 0, 'f', 1);
        // Growth needs two samples, so a run of fewer than 100 animals prints only its starting
        // point. From 81920 kB at 0 to 82520 kB at 300 animals gives +0.6 MB and 2.0 kB per
        // animal.
        if (mem.size() > 1) {
            const double cresce =
                double(mem.last().toArray().at(1).toInteger() - mem.first().toArray().at(1).toInteger());
            const int n = mem.last().toArray().at(0).toInt();
            pontos << QStringLiteral("(+%1 MB, %2 kB por animal)")
                          .arg(cresce / 1024, 0, 'f', 1)
                          .arg(n ? cresce / n : 0, 0, 'f', 1);
        }
        std::printf("Memória RSS (MB) de %s a cada 100 animais: %s\n",
                    o.value(QStringLiteral("banco")).toString().toUtf8().constData(),
                    pontos.join(u' ').toUtf8().constData());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is created, which chooses its platform then. The child
    // processes inherit it, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/korim-xdg-bench-linha");
        QDir().mkpath(dir);
        // Qt expects this folder to be open to its owner alone and complains otherwise.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("KORIM_ROLE_PASSWORD"))
        qputenv("KORIM_ROLE_PASSWORD", "korim-demo");
    QApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.addHelpOption();
    const QCommandLineOption bancos(QStringLiteral("bancos"), s(u"Bancos gerados, do menor ao maior."),
                                    s(u"lista"), s(u"korim_bench_20k,korim_bench_2m"));
    const QCommandLineOption um(QStringLiteral("um"), s(u"Só este banco, neste processo (uma linha JSON)."),
                                s(u"banco"));
    const QCommandLineOption animais(QStringLiteral("animais"), s(u"Animais medidos por banco."), s(u"n"),
                                     s(u"300"));
    const QCommandLineOption contagem(QStringLiteral("contagem"),
                                      s(u"Animais seguintes com as idas ao banco contadas."), s(u"n"),
                                      s(u"20"));
    const QCommandLineOption lotes(QStringLiteral("lotes"), s(u"Escolhas do lote (F3) medidas."), s(u"n"),
                                   s(u"20"));
    const QCommandLineOption paineis(QStringLiteral("paineis"),
                                     s(u"Páginas do painel abertas na segunda medida (0: sem ela)."), s(u"n"),
                                     s(u"10"));
    opcoes.addOptions({bancos, um, animais, contagem, lotes, paineis});
    opcoes.process(app);
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const int nAnimais = opcoes.value(animais).toInt(&ok1);
    const int nContagem = opcoes.value(contagem).toInt(&ok2);
    const int nLotes = opcoes.value(lotes).toInt(&ok3);
    const int nPaineis = opcoes.value(paineis).toInt(&ok4);
    // toInt gives 0 for text that is no number, so the flags are checked as well. Only the number
    // of pages may be 0, which leaves the panel out.
    if (!ok1 || !ok2 || !ok3 || !ok4 || nAnimais < 1 || nContagem < 1 || nLotes < 1 || nPaineis < 0) {
        std::fputs("bench_linha: números inválidos\n", stderr);
        return 2;
    }
    try {
        // The child's branch. It sits inside the try, so that a failed measure is printed to
        // stderr and ends in status 1, which the parent checks.
        if (opcoes.isSet(um))
            return umBanco(opcoes.value(um), nAnimais, nContagem, nLotes, nPaineis,
                           QStringLiteral(KORIM_SIMULADOR), QStringLiteral(KORIM_PAINEL));

        QList<QJsonObject> resultados;
        // One after another, so that the databases do not compete for the machine. The order
        // counts: the ratios set the last against the first.
        for (const QString& banco : opcoes.value(bancos).split(u',', Qt::SkipEmptyParts)) {
            std::printf("%s: %d animais...\n", banco.toUtf8().constData(), nAnimais);
            std::fflush(stdout);
            QProcess filho;
            // The child's steps and errors show up at once on this terminal, while its stdout is
            // collected for the result.
            filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            filho.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--um"), banco, QStringLiteral("--animais"),
                         QString::number(nAnimais), QStringLiteral("--contagem"), QString::number(nContagem),
                         QStringLiteral("--lotes"), QString::number(nLotes), QStringLiteral("--paineis"),
                         QString::number(nPaineis)});
            // Waits without a time limit, as a run on a large database may take long. A child that
            // did not start, crashed or returned an error stops the whole comparison.
            if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit ||
                filho.exitCode() != 0)
                throw falha(s(u"a medida de %1 falhou").arg(banco));
            const QList<QByteArray> linhas = filho.readAllStandardOutput().trimmed().split('\n');
            // Only the last line is the result, so anything the child printed before it does no
            // harm.
            resultados << QJsonDocument::fromJson(linhas.last()).object();
        }
        imprimeTabela(resultados);
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
