/*
 * Tests the traceability service with a real sign-in for one company and turns the outcome into a
 * single report item. A station without the integration configured passes, since there is nothing
 * to sign in to. An Erro raised at any step becomes a failed item with its message as the cause;
 * other exception types go on to the caller.
 */
#include "diagnostico/item_servico.h"

#include "integration/correlacionamento_estacao.h"
#include "integration/fmx_autenticacao.h"
#include "integration/fmx_ecotrace.h"
#include "module/erro.h"
#include "module/global_library.h"

namespace korim::diagnostico {

ItemVerificacao verificarServico(TGlobal_Library& dados, qint32 empresa) {
    const QString& nome = item::servico;
    try {
        TCorrelacionamentoEstacao integracao(dados);
        if (!integracao.TestaMetodo())
            return ItemVerificacao::ok(nome, QStringLiteral("integração não configurada"));
        const QSqlDatabase conexao = dados.DBXConnection();
        // Used only for the address in the OK text: the client gets the company and the
        // connection, not this object.
        const TFMXAutenticacao credenciais(conexao, int(empresa), QStringLiteral("ECOTRACE"), 0);
        TFMXEcoTrace cliente;
        cliente.setCodigoEmpresaAutenticacao(int(empresa));
        cliente.setSQLConexao(conexao);
        cliente.AutenticacaoExceptionEcoTraceMETODO();
        return ItemVerificacao::ok(nome, QStringLiteral("autenticado em %1").arg(credenciais.BASEURL()));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            nome, e.mensagem(),
            QStringLiteral(
                "confira se o serviço está no ar e se esta estação o alcança (rede, proxy, firewall), e a "
                "URL, o usuário e a senha da API ECOTRACE em korim_mat.integracao_api e o CNPJ da empresa"));
    }
}

} // namespace korim::diagnostico
