/*
 * Turns a resource name of an API into the address stored for it in the registry. The constructors
 * compose the lookup statement once; each named method passes a fixed resource name to
 * LocalizaRecurso, which takes the prepared statement for the bound connection, binds the name and
 * reads one row. A successful lookup leaves the resource's id in FULTIMOIDINTEGRACAO, so a caller
 * must read it before the next lookup overwrites it.
 */
#include "integration/fmx_recursos_api.h"

#include "integration/consultas_conexao.h"
#include "integration/vinculo_banco.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/nulavel.h"

namespace korim {

TFMXRecursosAPI::TFMXRecursosAPI(const QString& ADBNAME, const QString& ANomeAPI, int AIDAPI)
    : FDBNAME(ADBNAME), FNOMEAPI(ANomeAPI), FSql(sqlBusca(ANomeAPI, AIDAPI)) {}

// FIsDBX, false by default, records which of the two bindings this instance has; LocalizaRecurso
// hands it to bancoDoVinculo along with both.
TFMXRecursosAPI::TFMXRecursosAPI(const QSqlDatabase& ASQLConnection, const QString& ANomeAPI, int AIDAPI)
    : FSQLConnection(ASQLConnection), FIsDBX(true), FNOMEAPI(ANomeAPI), FSql(sqlBusca(ANomeAPI, AIDAPI)) {}

TFMXRecursosAPI::~TFMXRecursosAPI() = default;

// The constant test on the id keeps the name branch quiet unless the id is 0. With id 7 the first
// branch carries "AND 7 = 0" and yields nothing, while the second filters on ID_INTEGRACAO_API =
// 7. Only the resource name is bound at run time; the API name and id are part of the text.
QString TFMXRecursosAPI::sqlBusca(const QString& ANomeAPI, int AIDAPI) {
    const QString id = QString::number(AIDAPI);
    const QString colunas = QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
        "  FROM KORIM_MAT.INTEGRACAO_RECURSO R\n"
        " INNER JOIN KORIM_MAT.INTEGRACAO_API A ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n");
    return colunas + QStringLiteral(" WHERE UPPER(A.NOME) = UPPER(") + literalSql(ANomeAPI) +
           QStringLiteral(")\n   AND R.NOME_RECURSO = :NOME_RECURSO\n   AND ") + id +
           QStringLiteral(" = 0\nUNION ALL\n") + colunas + QStringLiteral(" WHERE A.ID_INTEGRACAO_API = ") +
           id + QStringLiteral("\n   AND R.NOME_RECURSO = :NOME_RECURSO");
}

QString TFMXRecursosAPI::LocalizaRecurso(const QString& ANomeRecurso) {
    // Cleared first, so a lookup that raises midway does not leave the previous resource's id
    // behind.
    FULTIMOIDINTEGRACAO = 0;
    QString endereco;
    // Each report has a registry of its own; the lookup stays prepared with the connection.
    Consulta& q = ConsultasDaConexao::preparada(bancoDoVinculo(FIsDBX, FSQLConnection, FDBNAME), FSql);
    q.fechar();
    {
        FechaConsultaAoSair fecha(q);
        q.vincular(QStringLiteral("NOME_RECURSO"), ANomeRecurso);
        q.executar();
        // Only the first row counts; further matches for the same name are ignored.
        if (q.proximo()) {
            FULTIMOIDINTEGRACAO =
                static_cast<int>(comoInteiro(q.valor(QStringLiteral("ID_INTEGRACAO_RECURSO"))));
            endereco = comoTexto(q.valor(QStringLiteral("STORED_PROCEDURE"))).trimmed();
        }
    }
    if (endereco.isEmpty()) {
        // A blank address counts as not registered, and the log then records no resource.
        FULTIMOIDINTEGRACAO = 0;
        throw Erro(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(ANomeRecurso));
    }
    return endereco;
}

QString TFMXRecursosAPI::EnviaCorrelacionamentoAbate() {
    return LocalizaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate"));
}
QString TFMXRecursosAPI::SolicitaCodigoBarras() {
    return LocalizaRecurso(QStringLiteral("SolicitaCodigoBarras"));
}
QString TFMXRecursosAPI::EscalaAbate() {
    return LocalizaRecurso(QStringLiteral("EscalaAbate"));
}
QString TFMXRecursosAPI::EnviaClassificacaoAbate() {
    return LocalizaRecurso(QStringLiteral("EnviaClassificacaoAbate"));
}
QString TFMXRecursosAPI::AtualizaPesoResgate() {
    return LocalizaRecurso(QStringLiteral("AtualizaPesoResgate"));
}
QString TFMXRecursosAPI::AtualizaPeso() {
    return LocalizaRecurso(QStringLiteral("AtualizaPeso"));
}
QString TFMXRecursosAPI::CancelaPeso() {
    return LocalizaRecurso(QStringLiteral("CancelaPeso"));
}
QString TFMXRecursosAPI::CancelaPesoMorto() {
    return LocalizaRecurso(QStringLiteral("CancelaPesoMorto"));
}
QString TFMXRecursosAPI::ConsultaSequencialIA() {
    return LocalizaRecurso(QStringLiteral("ConsultaSequencial"));
}

} // namespace korim
