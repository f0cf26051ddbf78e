// The supervisor panel's statements on a generated database, through the panel's own ConsultasPainel
// and a read-only login as the panel runs them: p50/p95/max of each statement and of the whole
// snapshot (with its JSON), then each statement's plan as the server ran it with the panel's
// parameters (auto_explain on a second login of the run), and whether any plan reads a large table
// whole.
//
//   bench_painel [--banco korim_bench_2m] [--data YYYY-MM-DD] [--vezes 200]
//
// The date defaults to the last generated day (the day before today), a full day of the line.
// Needs the private cluster (KORIM_TEST_CLUSTER, default <build>/pgcluster) and a database made by
// tools/gerador_dados (README, "Benchmark of the line"). The run's two logins are dropped at the end.
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "painel/conexao_painel.h"
#include "painel/consultas_painel.h"
#include "painel/retrato_painel.h"
#include "tests/support/banco_teste.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace korim;
using namespace korim::painel;
using Relogio = std::chrono::steady_clock;

namespace {

const QString kConexaoAdmin = QStringLiteral("bench-painel-admin");

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

std::runtime_error falha(const QString& texto) {
    return std::runtime_error(texto.toStdString());
}

double percentil(std::vector<double> valores, double p) {
    if (valores.empty())
        return std::nan("");
    std::sort(valores.begin(), valores.end());
    const auto i = std::size_t(std::ceil(p * double(valores.size())));
    return valores[std::min(i == 0 ? 0 : i - 1, valores.size() - 1)];
}

QSqlQuery admin(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(QSqlDatabase::database(kConexaoAdmin, false));
    // Statements about roles cannot be prepared: they come whole from format() below.
    bool ok = false;
    if (valores.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw falha(s(u"instrução de preparo falhou: ") + q.lastError().text() + u'\n' + sql);
    return q;
}

QVariant adminValor(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q = admin(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

// Runs the statement a format() call builds: names and texts quoted by the server (%I, %L).
void adminFormatado(const QString& formato, const QVariantList& valores) {
    admin(adminValor(QStringLiteral("SELECT format(%1)").arg(formato), valores).toString());
}

// A login of the run in the panel's read-only role, dropped when it goes; `plano` makes the server
// send each statement's plan to the session as a notice.
class LoginLeitura {
public:
    LoginLeitura(const QString& nome, bool plano) : nome_(nome) {
        senha_ = QString::number(QRandomGenerator::system()->generate64(), 16) +
                 QString::number(QRandomGenerator::system()->generate64(), 16);
        adminFormatado(
            QStringLiteral("'CREATE ROLE %I LOGIN PASSWORD %L IN ROLE korim_leitura', ?::text, ?::text"),
            {nome_, senha_});
        if (!plano)
            return;
        for (const char* ajuste :
             {"session_preload_libraries = 'auto_explain'", "auto_explain.log_min_duration = 0",
              "auto_explain.log_analyze = on", "auto_explain.log_buffers = on",
              "auto_explain.log_timing = off", "auto_explain.log_level = notice"})
            adminFormatado(QStringLiteral("'ALTER ROLE %I SET %s', ?::text, ?::text"),
                           {nome_, QString::fromLatin1(ajuste)});
    }
    ~LoginLeitura() {
        try {
            adminFormatado(QStringLiteral("'DROP ROLE IF EXISTS %I', ?::text"), {nome_});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "login %s não removido: %s\n", qPrintable(nome_), e.what());
        }
    }
    LoginLeitura(const LoginLeitura&) = delete;
    LoginLeitura& operator=(const LoginLeitura&) = delete;

    ConfiguracaoConexao configuracao(const QString& banco) const {
        const teste::Cluster& c = teste::Cluster::atual();
        ConfiguracaoConexao r;
        r.serverName = QStringLiteral("%1:%2/%3").arg(c.socket).arg(c.porta).arg(banco);
        r.userName = nome_;
        r.password = senha_;
        r.driverName = QStringLiteral("PostgreSQL");
        return r;
    }

private:
    QString nome_;
    QString senha_;
};

// The notices of a session (auto_explain's plans), kept until taken.
class Avisos {
public:
    explicit Avisos(const QSqlDatabase& db) {
        const QVariant h = db.driver()->handle();
        // Qt names the handle's type "pg_conn*" or "PGconn*", by version.
        if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
            throw falha(s(u"sessão sem PGconn: ") + QString::fromLatin1(h.typeName()));
        pg_ = *static_cast<PGconn* const*>(h.constData());
        PQsetNoticeProcessor(
            pg_,
            [](void* eu, const char* texto) { static_cast<Avisos*>(eu)->texto_ += QString::fromUtf8(texto); },
            this);
    }
    // The session outlives this: what it says later is dropped.
    ~Avisos() {
        PQsetNoticeProcessor(
            pg_, [](void*, const char*) {}, nullptr);
    }
    Avisos(const Avisos&) = delete;
    Avisos& operator=(const Avisos&) = delete;

    QString tomar() { return std::exchange(texto_, QString()); }

private:
    PGconn* pg_ = nullptr;
    QString texto_;
};

struct Instrucao {
    QString nome;
    std::function<qsizetype(ConsultasPainel&)> roda; // rows it gave
    bool temPlano = true;                            // one statement of its own
};

std::vector<Instrucao> instrucoes(const QDate& data) {
    return {
        {QStringLiteral("lotes"), [data](ConsultasPainel& c) { return c.lotes(data).size(); }},
        {s(u"classificações"), [data](ConsultasPainel& c) { return c.classificacoes(data).size(); }},
        {QStringLiteral("anomalias"), [data](ConsultasPainel& c) { return c.anomalias(data).size(); }},
        {s(u"últimos"), [data](ConsultasPainel& c) { return c.ultimos(data).size(); }},
        {s(u"estações"), [data](ConsultasPainel& c) { return c.estacoes(data).size(); }},
        {s(u"falhas do serviço"), [](ConsultasPainel& c) { return qsizetype(c.falhasServico().quantidade); }},
        {QStringLiteral("agora"), [](ConsultasPainel& c) { return qsizetype(c.agora().isValid()); }},
        {QStringLiteral("retrato inteiro"),
         [data](ConsultasPainel& c) { return c.retrato(data).lotes.size(); }, false},
        {QStringLiteral("retrato + JSON (bytes)"),
         [data](ConsultasPainel& c) { return paraJson(c.retrato(data)).size(); }, false},
    };
}

// Tables that grow with the history: reading one whole makes a snapshot slower every day. On a
// small database the server rightly reads a few hundred rows whole; past this many it should not.
const QRegularExpression kLeituraInteira(QStringLiteral(
    R"(Seq Scan on (registro_abate|historico_anomalia|integracao_log_ecotrace|lote_abate|lote_abate_curral|)"
    R"(recebimento_gado|item_recebimento_gado)\b)"));
constexpr double kLinhasPequena = 10000;

// libpq prints a session's notices on standard error until Avisos takes them: the plans of the
// panel's start-up statements are not the run's.
class SemErroPadrao {
public:
    SemErroPadrao() : copia_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (nulo >= 0) {
            ::dup2(nulo, STDERR_FILENO);
            ::close(nulo);
        }
    }
    ~SemErroPadrao() {
        std::fflush(stderr);
        if (copia_ >= 0) {
            ::dup2(copia_, STDERR_FILENO);
            ::close(copia_);
        }
    }
    SemErroPadrao(const SemErroPadrao&) = delete;
    SemErroPadrao& operator=(const SemErroPadrao&) = delete;

private:
    int copia_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), s(u"Banco gerado."), s(u"banco"),
                                   QStringLiteral("korim_bench_2m"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  s(u"Data de abate medida (padrão: o último dia gerado, antes de hoje)."),
                                  QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption vezes(QStringLiteral("vezes"), s(u"Execuções medidas de cada instrução."),
                                   s(u"n"), QStringLiteral("200"));
    opcoes.addOptions({banco, data, vezes});
    opcoes.process(app);
    bool ok = false;
    const int n = opcoes.value(vezes).toInt(&ok);
    if (!ok || n < 1) {
        std::fputs("bench_painel: número de vezes inválido\n", stderr);
        return 2;
    }
    try {
        const teste::Cluster& c = teste::Cluster::atual();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConexaoAdmin);
            db.setHostName(c.socket);
            db.setPort(c.porta);
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(opcoes.value(banco));
            if (!db.open())
                throw falha(s(u"banco %1: ").arg(opcoes.value(banco)) + db.lastError().text());
        }
        QDate dia = QDate::fromString(opcoes.value(data), Qt::ISODate);
        if (opcoes.isSet(data) && !dia.isValid())
            throw falha(s(u"data inválida: ") + opcoes.value(data));
        if (!dia.isValid())
            dia = adminValor(QStringLiteral("SELECT COALESCE(max(data_abate), CURRENT_DATE) FROM "
                                            "korim_pec.registro_abate WHERE data_abate < CURRENT_DATE"))
                      .toDate();
        const qint64 registros =
            adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate")).toLongLong();
        const qint64 doDia =
            adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate WHERE data_abate = ?"),
                       {dia})
                .toLongLong();
        const qint64 log =
            adminValor(QStringLiteral("SELECT count(*) FROM korim_mat.integracao_log_ecotrace")).toLongLong();
        std::printf("%s: %lld registros, %lld entradas no log de integração; data %s: %lld registros\n",
                    qPrintable(opcoes.value(banco)), registros, log, qPrintable(dia.toString(Qt::ISODate)),
                    doDia);

        const QString prefixo =
            QStringLiteral("korim_bench_painel_%1").arg(QCoreApplication::applicationPid());
        LoginLeitura leitura(prefixo, false);
        LoginLeitura plano(prefixo + QStringLiteral("_plano"), true);

        // Times, on a session that only runs the panel's statements (names padded as characters).
        std::printf("\n%s\n", qPrintable(s(u"Instrução (ms)").leftJustified(22) +
                                         s(u"       p50       p95       máx   linhas")));
        {
            ConexaoPainel conexao(leitura.configuracao(opcoes.value(banco)));
            ConsultasPainel consultas(conexao.db());
            for (const Instrucao& i : instrucoes(dia)) {
                qsizetype linhas = 0;
                for (int k = 0; k < 5; ++k)
                    linhas = i.roda(consultas);
                std::vector<double> tempos;
                tempos.reserve(std::size_t(n));
                for (int k = 0; k < n; ++k) {
                    const Relogio::time_point t0 = Relogio::now();
                    i.roda(consultas);
                    tempos.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - t0).count());
                }
                std::printf("%s %9.3f %9.3f %9.3f %8lld\n", qPrintable(i.nome.leftJustified(22)),
                            percentil(tempos, 0.5), percentil(tempos, 0.95),
                            *std::max_element(tempos.begin(), tempos.end()), static_cast<long long>(linhas));
            }
        }

        // Plans, as the server ran the prepared statements once past the first executions (where it
        // may switch to a generic plan).
        QStringList inteiras;
        {
            std::optional<SemErroPadrao> silencio(std::in_place);
            ConexaoPainel conexao(plano.configuracao(opcoes.value(banco)));
            Avisos avisos(conexao.db());
            silencio.reset();
            ConsultasPainel consultas(conexao.db());
            for (const Instrucao& i : instrucoes(dia)) {
                if (!i.temPlano)
                    continue;
                for (int k = 0; k < 9; ++k)
                    i.roda(consultas);
                avisos.tomar();
                i.roda(consultas);
                const QString texto = avisos.tomar().trimmed();
                std::printf("\n--- %s (10ª execução)\n%s\n", qPrintable(i.nome), qPrintable(texto));
                for (auto m = kLeituraInteira.globalMatch(texto); m.hasNext();) {
                    const QRegularExpressionMatch achado = m.next();
                    const double linhas = adminValor(QStringLiteral("SELECT max(reltuples) FROM pg_class "
                                                                    "WHERE relname = ? AND relkind = 'r'"),
                                                     {achado.captured(1)})
                                              .toDouble();
                    if (linhas > kLinhasPequena)
                        inteiras << s(u"%1: %2 (%3 linhas)")
                                        .arg(i.nome, achado.captured(0))
                                        .arg(linhas, 0, 'f', 0);
                }
            }
        }
        if (inteiras.isEmpty())
            std::printf(
                "\nNenhum plano lê inteira uma tabela que cresce com o histórico (de mais de %.0f linhas).\n",
                kLinhasPequena);
        else
            std::printf("\nATENÇÃO, leitura inteira: %s\n", qPrintable(inteiras.join(QStringLiteral("; "))));
    } catch (const Erro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
