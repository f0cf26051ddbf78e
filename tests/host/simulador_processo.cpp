/*
 * Ties a simulator process to an object's lifetime: the constructor starts it, reads the port from
 * its output and then rewrites the database's integration addresses to match; the destructor kills
 * it.
 */
#include "tests/host/simulador_processo.h"

#include <QRegularExpression>
#include <stdexcept>

namespace korim::teste {

SimuladorProcesso::SimuladorProcesso(const QString& programa, const BancoTeste& banco) {
    // Port 0 lets the system choose, so the real port is known only from the output.
    processo_.start(programa, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!processo_.waitForStarted(10000))
        throw std::runtime_error("simulator did not start");
    const QRegularExpression endereco(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)"));
    QString saida;
    QRegularExpressionMatch m;
    // Output may come in several reads, so each pass matches everything received so far.
    while (!(m = endereco.match(saida)).hasMatch()) {
        if (!processo_.waitForReadyRead(10000))
            throw std::runtime_error("simulator did not say its port");
        saida += QString::fromLocal8Bit(processo_.readAllStandardOutput() + processo_.readAllStandardError());
    }
    banco.admin(
        QStringLiteral(
            "UPDATE korim_mat.integracao_api SET url = replace(url, '127.0.0.1:18080', '127.0.0.1:%1');"
            "UPDATE korim_mat.integracao_recurso SET stored_procedure = "
            "replace(stored_procedure, '127.0.0.1:18080', '127.0.0.1:%1');")
            .arg(m.captured(1)));
}

SimuladorProcesso::~SimuladorProcesso() {
    processo_.kill();
    processo_.waitForFinished(5000);
}

} // namespace korim::teste
