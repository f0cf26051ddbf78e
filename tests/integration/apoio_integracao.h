#pragma once

#include "integration/fmx_ecotrace.h"
#include "tests/support/banco_teste.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace korim::teste {

// The client with its inner steps open to the tests.
class EcoTraceTeste : public TFMXEcoTrace {
public:
    using TFMXEcoTrace::EnviaComTentativas;
    using TFMXEcoTrace::EnviaRequisicao;
    using TFMXEcoTrace::ExecutaTentativas;
    using TFMXEcoTrace::GravaLogIntegracao;
    using TFMXEcoTrace::GravaPesagemCarcaca;
    using TFMXEcoTrace::RecursoAPI;
    using TFMXEcoTrace::SelecionaMetodo;
    using TFMXEcoTrace::TFMXEcoTrace;
};

// The ECOTRACE API row (id 1) with every resource at baseUrl + the simulator's path, and company 1
// with its tax number written the usual way.
void cadastrarEcoTrace(const BancoTeste& banco, const QString& baseUrl,
                       const QString& usuario = QStringLiteral("frigorifico@exemplo"),
                       const QString& senha = QStringLiteral("s3nh@-secreta"));
// The log entries in the order written, as JSON objects (columns by their names).
QJsonArray entradasLog(const BancoTeste& banco);
// A Qt SQL connection registered under `nome`, logged in as the station's login with its role on.
void registrarConexaoPorNome(const BancoTeste& banco, const QString& nome);
void removerConexaoPorNome(const QString& nome);

} // namespace korim::teste
