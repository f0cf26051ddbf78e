/*
 * Runs the database part of the workstation check, from the login to the station's own peripheral
 * settings, and gives each step as an item with a cause and a correction. The steps feed one
 * another through output parameters: verificarLogin hands out a connection of the kind the schema
 * and role checks take, and verificarParametrosEmpresa finds the company number that
 * verificarEstacao needs. Those last two work through the TGlobal_Library session rather than that
 * connection. Each check catches Erro and reports it as a failed item, so the caller learns of it
 * from the result and not from an exception.
 */
#include "diagnostico/itens_banco.h"

#include "module/dialeto.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/permissao_arquivo.h"
#include "module/senha_papel.h"
#include "module/utilitarios_banco.h"
#include "peripherals/parametrizacao_periferico.h"
#include "station/lote_sql.h"

namespace korim::diagnostico {

// Each name must keep the "schema.table" form, because verificarEsquema splits it at the dot. The
// length of the list matters as well: it is printed when all are present and tells a missing
// schema from an incomplete one.
const QStringList& tabelasDaEstacao() {
    static const QStringList tabelas{
        QStringLiteral("korim.config_korim"),          QStringLiteral("korim_pec.parametros"),
        QStringLiteral("korim_pcp.parametro_balanca"), QStringLiteral("korim_pec.lote_abate"),
        QStringLiteral("korim_pec.registro_abate"),    QStringLiteral("korim_ven.layout_exp"),
        QStringLiteral("korim_mat.integracao_api"),
    };
    return tabelas;
}

namespace {
// True at the first fragment found, ignoring case. The fragments are read as UTF-8 because the
// Portuguese ones have accents.
bool contemAlgum(const QString& texto, std::initializer_list<const char*> trechos) {
    for (const char* t : trechos)
        if (texto.contains(QString::fromUtf8(t), Qt::CaseInsensitive))
            return true;
    return false;
}

// The database SERVER NAME names ("host:port/database"), for the commands shown.
QString nomeBanco(const QString& serverName) {
    const QString banco = serverName.contains(u'/') ? serverName.section(u'/', -1).trimmed() : QString();
    return banco.isEmpty() ? QStringLiteral("korim") : palavraShell(banco);
}
} // namespace

// Picks the advice by looking for known fragments in the driver's message; the first group that
// matches wins, so the order counts. A server's "no pg_hba.conf entry" text can also mention SSL,
// and would get the certificate advice if the SSL group were tested before it.
QString correcaoLogin(const QString& causa, const ConfiguracaoConexao& c) {
    // The server's texts, in English or in the server's Portuguese.
    if (contemAlgum(causa, {"Peer authentication failed", "Ident authentication failed",
                            "autenticação do tipo peer falhou", "autenticação do tipo ident falhou"}))
        return QStringLiteral(
                   "o servidor só aceita por este socket o usuário do sistema de mesmo nome: use o endereço "
                   "TCP em SERVER NAME (127.0.0.1:5432/%1, ou o nome do servidor no lugar de 127.0.0.1), ou "
                   "acrescente uma linha host para o login %2 no pg_hba.conf do servidor")
            .arg(nomeBanco(c.serverName), c.userName);
    if (contemAlgum(causa, {"password authentication failed", "autenticação do tipo senha falhou",
                            "no password supplied", "nenhuma senha fornecida", "ORA-01017"}))
        return QStringLiteral("confira USER NAME (%1) e PASSWORD no arquivo de configuração: devem ser os do "
                              "login criado no banco (korim-admin login criar %1)")
            .arg(c.userName);
    if (contemAlgum(causa, {"no pg_hba.conf entry", "nenhuma entrada no pg_hba.conf"}))
        return QStringLiteral(
                   "acrescente uma linha host para o login %1 vindo desta estação no pg_hba.conf do "
                   "servidor e recarregue-o (sudo systemctl reload postgresql)")
            .arg(c.userName);
    // Both fragments are required, because a quoted database name alone also appears in other
    // errors, such as a denied permission.
    if (contemAlgum(causa, {"database \"", "banco de dados \""}) &&
        contemAlgum(causa, {"does not exist", "não existe"}))
        return QStringLiteral("crie o banco (sudo -u postgres createdb %1) e o esquema (korim-admin esquema "
                              "instalar), ou confira o banco em SERVER NAME (%2)")
            .arg(nomeBanco(c.serverName), c.serverName);
    if (contemAlgum(causa, {"role \"", "papel \""}) && contemAlgum(causa, {"does not exist", "não existe"}))
        return QStringLiteral("crie o login no banco (korim-admin login criar %1) ou confira USER NAME")
            .arg(c.userName);
    if (contemAlgum(causa, {"does not match host name", "certificate verify failed", "root certificate file",
                            "SSL", "certificado"}))
        return QStringLiteral("confira SSL MODE, SSL ROOT CERT (a autoridade que assinou o certificado do "
                              "servidor) e se o nome em SERVER NAME (%1) é o do certificado do servidor")
            .arg(c.serverName);
    // A socket folder: the server on this machine.
    if (c.serverName.trimmed().startsWith(u'/'))
        return QStringLiteral(
                   "confira se o servidor de banco de dados está no ar nesta máquina (sudo systemctl "
                   "status postgresql) e a pasta do socket em SERVER NAME (%1), ou use o endereço TCP "
                   "do servidor (127.0.0.1:5432/%2)")
            .arg(c.serverName, nomeBanco(c.serverName));
    // Reached when no known text matched and SERVER NAME is not a socket folder, as with a refused
    // connection or a timeout over TCP.
    return QStringLiteral(
               "confira o endereço e a porta em SERVER NAME (%1), se o servidor de banco de dados está "
               "no ar (sudo systemctl status postgresql) e se escuta na rede (listen_addresses no "
               "postgresql.conf do servidor, e o firewall)")
        .arg(c.serverName);
}

// On success `login` holds the open connection. If entrar throws, the assignment never happens and
// `login` keeps the value the caller gave it, so the result must be checked before using it.
ItemVerificacao verificarLogin(const TGlobal_Library& dados, const QString& conexao, QSqlDatabase& login) {
    const ConfiguracaoConexao& c = dados.configuracao();
    try {
        login = dados.entrar(conexao);
        return ItemVerificacao::ok(item::login, QStringLiteral("%1 em %2").arg(c.userName, c.serverName) +
                                                    dados.avisoCriptografia(login));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(item::login, e.mensagem(), correcaoLogin(e.mensagem(), c));
    }
}

// Looks each table up in the catalogue with one statement, prepared once and run again with new
// values per table. The missing ones are gathered instead of stopping at the first, so a single
// report names them all.
ItemVerificacao verificarEsquema(const QSqlDatabase& login, const Dialeto& dialeto) {
    try {
        QStringList faltam;
        Consulta q(login);
        q.preparar(dialeto.tabelaExiste());
        for (const QString& tabela : tabelasDaEstacao()) {
            const QString dono = tabela.section(u'.', 0, 0);
            const QString nome = tabela.section(u'.', 1);
            // Owner and table names go through the dialect, so that they are compared in the form
            // its catalogue query expects.
            q.vincular(QStringLiteral("dono"), dialeto.nomeNoCatalogo(dono));
            q.vincular(QStringLiteral("nome"), dialeto.nomeNoCatalogo(nome));
            q.executar();
            // No row and a count of zero both mean that the table is missing.
            if (!q.proximo() || comoInteiro(q.valor(0)) == 0)
                faltam << tabela;
            // Ends this table's result before the same prepared statement is bound and run for the
            // next one.
            q.fechar();
        }
        if (faltam.isEmpty())
            return ItemVerificacao::ok(
                item::esquema,
                QStringLiteral("%1 tabelas da estação presentes").arg(tabelasDaEstacao().size()));
        // The correction depends on how many are missing: all seven suggest that the schema was
        // never installed or that this is the wrong database, while two of seven suggest an
        // outdated schema.
        return ItemVerificacao::falha(
            item::esquema,
            QStringLiteral("faltam %1 no banco %2")
                .arg(faltam.join(QStringLiteral(", ")), login.databaseName()),
            faltam.size() == tabelasDaEstacao().size()
                ? QStringLiteral("crie o esquema: korim-admin esquema instalar (ou confira se SERVER NAME "
                                 "aponta o banco da estação)")
                : QStringLiteral("atualize o esquema: korim-admin esquema atualizar"));
    } catch (const Erro& e) {
        // An error part way discards the names already gathered, since a list cut short would
        // mislead.
        return ItemVerificacao::falha(item::esquema, e.mensagem(),
                                      QStringLiteral("confira se o login pode ler o catálogo do banco"));
    }
}

// Reading the role's password and enabling the role have separate try blocks, because the remedies
// differ: the first failure asks for the password to be defined, the second for the stored one to
// match the database's.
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
        // Acts on the caller's connection, so the role is enabled in that same session.
        dados.habilitarPapel(login, senha);
        return ItemVerificacao::ok(item::papel, QStringLiteral("habilitado"));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            item::papel, e.mensagem(),
            QStringLiteral("a senha do papel definida com korim-admin papel senha foi outra: grave essa em "
                           "%1, ou defina-a de novo com korim-admin papel senha")
                .arg(onde));
    }
}

// Fills `empresa` as it goes. The company number is set before the query and so remains even when
// the row is missing; the two leather label fields change only once the row is found.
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
                QStringLiteral("korim-admin empresa definir %1 CAMPO=VALOR … (os campos: korim-admin empresa "
                               "mostrar %1), ou confira DEFAULT COMPANY no arquivo de configuração")
                    .arg(empresa.empresa));
        // Only the value 1 turns the leather label on; any other number leaves it off.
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

// Loads the peripheral settings into `periferico` for the caller. If the load throws, `periferico`
// keeps its former value.
ItemVerificacao verificarEstacao(TGlobal_Library& dados, qint32 empresa, const QString& nome,
                                 TParametrizacaoPeriferico& periferico) {
    const QString nomeItem = item::estacao(nome);
    try {
        periferico = CarregarParametrosPeriferico(dados, empresa, nome);
    } catch (const Erro& e) {
        return ItemVerificacao::falha(nomeItem, e.mensagem(),
                                      QStringLiteral("confira o registro do sistema"));
    }
    // A station without a row is no exception: the load returns normally with Parametrizado false.
    // `periferico` has been overwritten by then, so the caller must go by the item's result.
    if (!periferico.Parametrizado)
        return ItemVerificacao::falha(
            nomeItem,
            QStringLiteral("nenhuma linha em korim_pcp.parametro_balanca para a estação %1 na empresa %2")
                .arg(nome)
                .arg(empresa),
            QStringLiteral(
                "korim-admin estacao adicionar %1 --empresa %2 porta_leitor=/dev/… … (o nome é o do "
                "computador, ou a variável ClientName da sessão remota)")
                .arg(palavraShell(nome))
                .arg(empresa));
    return ItemVerificacao::ok(nomeItem,
                               QStringLiteral("parâmetros de periféricos da empresa %1").arg(empresa));
}

} // namespace korim::diagnostico
