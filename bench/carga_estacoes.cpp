/*
 * Measures how several station processes confirm animals at once against one database, and whether
 * the records stay consistent. One function fills the slaughter scenario with animals and returns
 * their ear tags; the other deals the tags out to the processes, holds them at a common start,
 * collects a JSON line per confirmation and then counts duplicates and gaps in the database. The
 * preparation must come first, on a fresh scenario, because the final counts do not filter by run.
 */
#include "bench/carga_estacoes.h"

#include "tests/station/cenario_abate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korim::teste {

namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Only builds the exception; the caller has to throw it.
std::runtime_error falha(const QString& texto) {
    return std::runtime_error(texto.toStdString());
}

// Nearest-rank percentile, always a measured value and never an interpolated one. Five values at p
// = 0.50 give ceil(2.5) = 3, so index 2, the middle one. The vector is taken by value because it
// is sorted here.
double percentil(std::vector<double> valores, double p) {
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    const auto i = std::size_t(std::ceil(p * double(valores.size()))) - 1;
    return valores[std::min(i, valores.size() - 1)];
}

} // namespace

QString ResultadoCarga::texto() const {
    return QStringLiteral(
               "%1 estações × %2 animais: %3 registrados (%4 confirmações, %5 erros mostrados), "
               "sequências repetidas %6, documentos repetidos %7, crachás repetidos %8, lacunas %9; "
               "%10 s, %11 animais/s, confirma p50 %12 ms, p95 %13 ms")
        .arg(estacoes)
        .arg(animaisPorEstacao)
        .arg(registrados)
        .arg(confirmacoes)
        .arg(errosMostrados)
        .arg(sequenciasRepetidas)
        .arg(documentosRepetidos)
        .arg(crachasRepetidos)
        .arg(lacunas)
        .arg(segundos, 0, 'f', 2)
        .arg(porSegundo(), 0, 'f', 1)
        .arg(latenciaP50Ms, 0, 'f', 1)
        .arg(latenciaP95Ms, 0, 'f', 1);
}

QStringList preparaCarga(const BancoTeste& banco, int animais) {
    criaCenarioAbate(banco);
    const int machos = (animais + 1) / 2;
    const int femeas = animais / 2;
    // Even rows become males on receipt item 1 and odd rows females on item 2. ANALYZE refreshes
    // the planner's statistics after the bulk insert, so that the measured queries are not planned
    // for the table as it was before.
    banco.admin(s(u"UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1 WHERE codigo_empresa = 1;"
                  u"UPDATE korim_pec.lote_abate_curral SET quantidade = %1 WHERE id_lote_abate_curral = 1;"
                  u"UPDATE korim_pec.lote_abate_curral SET quantidade = %2 WHERE id_lote_abate_curral = 2;"
                  u"UPDATE korim_pec.gta SET faixa2_m = %1, faixa2_f = %2 WHERE id_gta = 1;"
                  u"INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, "
                  u"idade_meses, id_raca) "
                  u"SELECT 100000 + i, '10536' || lpad(i::text, 10, '0'), 1, 1 + i % 2, "
                  u"       CASE i % 2 WHEN 0 THEN 'M' ELSE 'F' END, 20, 1 FROM generate_series(1, %3) i;"
                  u"ANALYZE korim_pec.dia")
                    .arg(machos)
                    .arg(femeas)
                    .arg(animais));
    // Must build the same text as the lpad in the INSERT: animal 7 is "105360000000007" in both.
    QStringList brincos;
    for (int i = 1; i <= animais; ++i)
        brincos << s(u"10536") + QString::number(i).rightJustified(10, u'0');
    return brincos;
}

ResultadoCarga executaCarga(const BancoTeste& banco, const QString& programaEstacao,
                            const QStringList& brincos, int estacoes, int animaisPorEstacao) {
    ResultadoCarga r;
    r.estacoes = estacoes;
    r.animaisPorEstacao = animaisPorEstacao;
    if (brincos.size() < estacoes * animaisPorEstacao)
        throw falha(s(u"not enough ear tags prepared"));

    // Declared before the process list, so it is destroyed after it: the stations are ended before
    // their directory is removed.
    QTemporaryDir pasta;
    const QString configuracao = pasta.filePath(s(u"conexao.txt"));
    // Only the path exists at this point. The stations receive it as an argument, and the file is
    // created once all of them are ready.
    const QString sinal = pasta.filePath(s(u"iniciar"));
    {
        // The inner block closes the file, and so flushes it, before a station is started.
        QFile f(configuracao);
        if (!f.open(QIODevice::WriteOnly))
            throw falha(s(u"cannot write ") + configuracao);
        f.write(banco.textoConfiguracao().toUtf8());
    }

    // A station left running when the run fails is ended here, not left to its own time-out.
    struct Estacoes {
        std::vector<std::unique_ptr<QProcess>> lista;
        ~Estacoes() {
            for (auto& p : lista)
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(5000);
                }
        }
    } estacoesEmExecucao;
    std::vector<std::unique_ptr<QProcess>>& processos = estacoesEmExecucao.lista;
    for (int e = 0; e < estacoes; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Each station gets its own client name and work directory, so that they act as separate
        // machines and do not share files.
        ambiente.insert(s(u"ClientName"), s(u"CARGA-%1").arg(e + 1));
        const QString trabalho = pasta.filePath(s(u"estacao-%1").arg(e + 1));
        QDir().mkpath(trabalho);
        ambiente.insert(s(u"KORIM_WORK_DIR"), trabalho);
        p->setProcessEnvironment(ambiente);
        // With 3 stations and 2 animals each, station 0 gets tags 0 and 3, station 1 gets 1 and 4,
        // station 2 gets 2 and 5.
        QStringList argumentos{configuracao, sinal, s(u"--turno")};
        // Station e takes every estacoes-th animal, so that the stations' animals interleave in the lot.
        for (int a = 0; a < animaisPorEstacao; ++a)
            argumentos << brincos.at(a * estacoes + e);
        // start() does not wait for the program to be ready, so the stations load side by side and
        // are checked in the next loop.
        p->start(programaEstacao, argumentos);
        processos.push_back(std::move(p));
    }
    for (auto& p : processos) {
        // Up to 60 s for each station's first line. A process that exits early ends the loop too;
        // its line is then not "PRONTA" and its stderr goes into the error.
        QDeadlineTimer prazo(60000);
        while (!p->canReadLine() && !prazo.hasExpired() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(100);
        const QByteArray linha = p->readLine().trimmed();
        if (linha != QByteArray("PRONTA"))
            throw falha(s(u"station not ready: ") + QString::fromUtf8(linha + p->readAllStandardError()));
    }
    QElapsedTimer relogio;
    // The clock starts before the signal file appears, so no station can work before the
    // measurement begins.
    relogio.start();
    QFile(sinal).open(QIODevice::WriteOnly);

    std::vector<double> latencias;
    for (auto& p : processos) {
        if (!p->waitForFinished(300000))
            throw falha(s(u"station did not finish"));
        const QByteArray erros = p->readAllStandardError();
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            throw falha(s(u"station failed: ") + QString::fromUtf8(erros));
        // Other output may be mixed in; only lines starting with '{' count as confirmations.
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            if (!l.trimmed().startsWith('{'))
                continue;
            const QJsonObject c = QJsonDocument::fromJson(l).object();
            ++r.confirmacoes;
            latencias.push_back(c.value(s(u"ms")).toDouble());
            // Compared with the exact text the station shows, so rewording that message would turn
            // successes into errors here. Only the first five error messages are kept, as a
            // sample.
            if (c.value(s(u"mensagem")).toString() == s(u"CONFIRMADO!")) {
                ++r.confirmadas;
            } else {
                ++r.errosMostrados;
                if (r.mensagensErro.size() < 5)
                    r.mensagensErro << c.value(s(u"mensagem")).toString() + QStringLiteral(" | ") +
                                           c.value(s(u"tecnica")).toString();
            }
        }
    }
    // Taken after the last station has exited and its output has been parsed, so the time includes
    // both, not just the confirmations.
    r.segundos = double(relogio.nsecsElapsed()) / 1e9;
    r.latenciaP50Ms = percentil(latencias, 0.50);
    r.latenciaP95Ms = percentil(latencias, 0.95);

    const auto conta = [&banco](const char16_t* sql) {
        return banco.adminValor(QString::fromUtf16(sql)).toLongLong();
    };
    // Counted in the database itself, independently of what the stations printed.
    r.registrados = conta(u"SELECT count(*) FROM korim_pec.registro_abate");
    // Counts repeated keys, not surplus rows: three records with the same sequence add 1.
    r.sequenciasRepetidas =
        conta(u"SELECT count(*) FROM (SELECT 1 FROM korim_pec.registro_abate "
              u"GROUP BY data_abate, empresa_sequencia, sequencia_abate HAVING count(*) > 1) x");
    // GROUP BY puts all NULLs in one group, so records without a document are left out; otherwise
    // they would count as a repetition. The badge count does the same.
    r.documentosRepetidos =
        conta(u"SELECT count(*) FROM (SELECT 1 FROM korim_pec.registro_abate WHERE id_dia IS NOT NULL "
              u"GROUP BY data_abate, id_dia HAVING count(*) > 1) x");
    r.crachasRepetidos =
        conta(u"SELECT count(*) FROM (SELECT 1 FROM korim_pec.registro_abate WHERE cracha IS NOT NULL "
              u"GROUP BY data_abate, empresa_sequencia, cracha HAVING count(*) > 1) x");
    // The span of numbers minus the distinct ones used: from 1 to 10 with 8 distinct gives 10 - 1
    // + 1 - 8 = 2 gaps. With no records max and min are NULL, and COALESCE turns the result into
    // 0.
    r.lacunas = conta(u"SELECT COALESCE(max(sequencia_abate) - min(sequencia_abate) + 1 - count(DISTINCT "
                      u"sequencia_abate), 0) "
                      u"FROM korim_pec.registro_abate WHERE id_lote_abate = 1");
    return r;
}

} // namespace korim::teste
