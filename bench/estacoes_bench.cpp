// N stations (2, 4, 8; or the counts given as arguments) on one lot of one database, each a process
// of its own confirming 50 animals (KORIM_BENCH_ANIMAIS) as fast as its window goes, all started
// together. Prints per run the animals registered, the errors the stations showed, the invariants
// read back in SQL, the throughput and the confirm latency p50/p95. Exit status 1 when an invariant
// does not hold.
//
// KORIM_BENCH_SERVICO=MS reports every registration, inside its transaction, to the outside-service
// simulator answering after MS milliseconds (as the line does when the integration is configured).
//
// Needs the private test cluster: scripts/pg-cluster.sh start <build>/pgcluster, then run this
// program from the build folder (KORIM_TEST_CLUSTER names another cluster folder). Each run uses a
// fresh copy of the schema template, dropped at the end.
#include "bench/carga_estacoes.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <memory>

using namespace korim::teste;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The private cluster's role password unless another is given.
    if (qEnvironmentVariableIsEmpty("KORIM_ROLE_PASSWORD"))
        qputenv("KORIM_ROLE_PASSWORD", "korim-demo");
    QList<int> contagens;
    for (const QString& a : app.arguments().mid(1))
        contagens << a.toInt();
    if (contagens.isEmpty())
        contagens = {2, 4, 8};
    const QByteArray n = qgetenv("KORIM_BENCH_ANIMAIS");
    const int animais = n.isEmpty() ? 50 : n.toInt();
    const QByteArray servico = qgetenv("KORIM_BENCH_SERVICO");

    bool ok = true;
    try {
        for (const int estacoes : contagens) {
            BancoTeste banco;
            const QStringList brincos = preparaCarga(banco, estacoes * animais);
            std::unique_ptr<korim::simulador::SimuladorEmSegundoPlano> sim;
            if (!servico.isEmpty()) {
                sim = std::make_unique<korim::simulador::SimuladorEmSegundoPlano>();
                korim::simulador::Comportamento atraso;
                atraso.atrasoMs = servico.toInt();
                sim->simulador().configurar(QStringLiteral("EnviaCorrelacionamentoAbate"), atraso);
                banco.admin(
                    QStringLiteral(
                        "INSERT INTO korim_fis.empresa (codigo_empresa, cgc) VALUES (1, "
                        "'12.345.678/0001-95');"
                        "INSERT INTO korim_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) "
                        "VALUES (1, 'ECOTRACE', 'frigorifico@exemplo', 'senha-teste', '%1');"
                        "INSERT INTO korim_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                        "nome_recurso, stored_procedure) VALUES (10, 1, 'EnviaCorrelacionamentoAbate', "
                        "'%1/Ecotrace/EnviaCorrelacionamentoAbate')")
                        .arg(sim->urlBase()));
                std::printf("serviço: resposta após %d ms\n", atraso.atrasoMs);
            }
            const ResultadoCarga r =
                executaCarga(banco, QStringLiteral(KORIM_ESTACAO_CONFIRMA), brincos, estacoes, animais);
            std::printf("%s\n", r.texto().toUtf8().constData());
            if (sim)
                std::printf(
                    "  relatos recebidos pelo serviço: %d\n",
                    int(sim->simulador().recebidas(QStringLiteral("EnviaCorrelacionamentoAbate")).size()));
            for (const QString& m : r.mensagensErro)
                std::printf("  erro mostrado: %s\n", m.toUtf8().constData());
            std::fflush(stdout);
            ok = ok && r.registrados == estacoes * animais && r.confirmadas == estacoes * animais &&
                 r.errosMostrados == 0 && r.sequenciasRepetidas == 0 && r.documentosRepetidos == 0 &&
                 r.crachasRepetidos == 0 && r.lacunas == 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return ok ? 0 : 1;
}
