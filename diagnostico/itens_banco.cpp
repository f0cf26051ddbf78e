#include "diagnostico/itens_banco.h"

#include "module/dialeto.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/senha_papel.h"
#include "module/utilitarios_banco.h"
#include "peripherals/parametrizacao_periferico.h"
#include "station/lote_sql.h"

namespace korim::diagnostico {

const QStringList& tabelasDaEstacao() {
    static const QStringList tabelas{
        QStringLiteral("korim.config_korim"),          QStringLiteral("korim_pec.parametros"),
        QStringLiteral("korim_pcp.parametro_balanca"), QStringLiteral("korim_pec.lote_abate"),
        QStringLiteral("korim_pec.registro_abate"),    QStringLiteral("korim_ven.layout_exp"),
        QStringLiteral("korim_mat.integracao_api"),
    };
    return tabelas;
}

ItemVerificacao verificarLogin(const TGlobal_Library& dados, const QString& conexao, QSqlDatabase& login) {
    const ConfiguracaoConexao& c = dados.configuracao();
    try {
        login = dados.entrar(conexao);
        return ItemVerificacao::ok(item::login, QStringLiteral("%1 em %2").arg(c.userName, c.serverName));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            item::login, e.mensagem(),
            QStringLiteral(
                "confira SERVER NAME (%1), USER NAME (%2) e PASSWORD no arquivo de configuração, e se "
                "o servidor de banco de dados está no ar e aceita conexões desta estação")
                .arg(c.serverName, c.userName));
    }
}

ItemVerificacao verificarEsquema(const QSqlDatabase& login, const Dialeto& dialeto) {
    try {
        QStringList faltam;
        Consulta q(login);
        q.preparar(dialeto.tabelaExiste());
        for (const QString& tabela : tabelasDaEstacao()) {
            const QString dono = tabela.section(u'.', 0, 0);
            const QString nome = tabela.section(u'.', 1);
            q.vincular(QStringLiteral("dono"), dialeto.nomeNoCatalogo(dono));
            q.vincular(QStringLiteral("nome"), dialeto.nomeNoCatalogo(nome));
            q.executar();
            if (!q.proximo() || comoInteiro(q.valor(0)) == 0)
                faltam << tabela;
            q.fechar();
        }
        if (faltam.isEmpty())
            return ItemVerificacao::ok(
                item::esquema,
                QStringLiteral("%1 tabelas da estação presentes").arg(tabelasDaEstacao().size()));
        return ItemVerificacao::falha(
            item::esquema,
            QStringLiteral("faltam %1 no banco %2")
                .arg(faltam.join(QStringLiteral(", ")), login.databaseName()),
            QStringLiteral(
                "confira se SERVER NAME aponta o banco da estação; num banco novo, carregue o esquema "
                "(sql/postgresql, em ordem)"));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(item::esquema, e.mensagem(),
                                      QStringLiteral("confira se o login pode ler o catálogo do banco"));
    }
}

ItemVerificacao verificarPapel(const TGlobal_Library& dados, QSqlDatabase& login) {
    const QString onde =
        QStringLiteral("a variável KORIM_ROLE_PASSWORD ou o arquivo %1 (primeira linha, legível "
                       "apenas pelo dono)")
            .arg(arquivoSenhaPapel());
    QString senha;
    try {
        senha = lerSenhaPapel();
    } catch (const Erro& e) {
        return ItemVerificacao::falha(item::papel, e.mensagem(),
                                      QStringLiteral("defina a senha do papel em ") + onde);
    }
    try {
        dados.habilitarPapel(login, senha);
        return ItemVerificacao::ok(item::papel, QStringLiteral("habilitado"));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            item::papel, e.mensagem(),
            QStringLiteral(
                "a senha do papel da estação (%1) deve ser a que o banco guarda; corrija-a ou peça ao "
                "administrador do banco que a redefina (korim.definir_senha_papel)")
                .arg(onde));
    }
}

ItemVerificacao verificarParametrosEmpresa(TGlobal_Library& dados, ParametrosEmpresa& empresa) {
    const QString& nome = item::parametrosEmpresa;
    try {
        empresa.empresa = qint32(comoInteiro(EmpresaAtual(dados)));
        Consulta q(dados.DBXConnection());
        q.preparar(sql::parametrosEstacao());
        q.vincular(QStringLiteral("EMPRESA"), QVariant(double(empresa.empresa)));
        q.executar();
        if (!q.proximo())
            return ItemVerificacao::falha(
                nome,
                QStringLiteral("a empresa %1 não tem linha em korim_pec.parametros").arg(empresa.empresa),
                QStringLiteral(
                    "cadastre os parâmetros da empresa %1, ou confira DEFAULT COMPANY no arquivo de "
                    "configuração")
                    .arg(empresa.empresa));
        empresa.imprimeEtiquetaCouro =
            comoInteiro(q.valor(QStringLiteral("IMPRIMIR_ETIQUETA_COURO_P1"))) == 1;
        empresa.portaEtiquetaCouro = comoTexto(q.valor(QStringLiteral("PORTA_IMPRESSAO_PONTO1_COURO")));
        return ItemVerificacao::ok(nome, QStringLiteral("empresa %1").arg(empresa.empresa));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            nome, e.mensagem(),
            QStringLiteral("a sessão da estação não se abre: confira os itens acima e o "
                           "registro do sistema"));
    }
}

ItemVerificacao verificarEstacao(TGlobal_Library& dados, qint32 empresa, const QString& nome,
                                 TParametrizacaoPeriferico& periferico) {
    const QString nomeItem = item::estacao(nome);
    try {
        periferico = CarregarParametrosPeriferico(dados, empresa, nome);
    } catch (const Erro& e) {
        return ItemVerificacao::falha(nomeItem, e.mensagem(),
                                      QStringLiteral("confira o registro do sistema"));
    }
    if (!periferico.Parametrizado)
        return ItemVerificacao::falha(
            nomeItem,
            QStringLiteral("nenhuma linha em korim_pcp.parametro_balanca para a estação %1 na empresa %2")
                .arg(nome)
                .arg(empresa),
            QStringLiteral(
                "cadastre a estação %1 (nome do computador, ou a variável ClientName da sessão remota) "
                "nos parâmetros de periféricos da empresa %2")
                .arg(nome)
                .arg(empresa));
    return ItemVerificacao::ok(nomeItem,
                               QStringLiteral("parâmetros de periféricos da empresa %1").arg(empresa));
}

} // namespace korim::diagnostico
