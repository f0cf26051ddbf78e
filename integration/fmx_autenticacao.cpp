/*
 * Reads an API's user, password and base URL together with the company's tax number in one query,
 * then splits the URL into host and port. Both constructors go through carregar, which runs the
 * prepared statement, copies the row into the fields and raises when no URL results, so a newly
 * built object has a non-blank base URL. The name and connection bindings replace each other, and
 * FIsDBX tells which one is in force.
 */
#include "integration/fmx_autenticacao.h"

#include "integration/consultas_conexao.h"
#include "integration/vinculo_banco.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "module/nulavel.h"

namespace korim {

TFMXAutenticacao::TFMXAutenticacao(const QString& ADBNAME, int ACodigoEmpresa, const QString& ANomeAPI,
                                   int AIDAPI) {
    // The binding is recorded after the load; when carregar raises, no object comes to exist.
    carregar(bancoPorNome(ADBNAME), ACodigoEmpresa, ANomeAPI, AIDAPI);
    FDBNAME = ADBNAME;
    FIsDBX = false;
}

TFMXAutenticacao::TFMXAutenticacao(const QSqlDatabase& ASQLConnection, int ACodigoEmpresa,
                                   const QString& ANomeAPI, int AIDAPI) {
    carregar(ASQLConnection, ACodigoEmpresa, ANomeAPI, AIDAPI);
    FSQLConnection = ASQLConnection;
    FIsDBX = true;
}

// Changes the recorded binding only: the credentials stay as loaded at construction.
void TFMXAutenticacao::setDBNAME(const QString& v) {
    if (v == FDBNAME)
        return;
    FSQLConnection = QSqlDatabase();
    FIsDBX = false;
    FDBNAME = v;
}

void TFMXAutenticacao::setSQLCONNECTION(const QSqlDatabase& v) {
    if (mesmaConexao(v, FSQLConnection))
        return;
    FSQLConnection = v;
    FIsDBX = true;
    FDBNAME.clear();
}

QString TFMXAutenticacao::sqlEmpresa() {
    return QStringLiteral("SELECT CGC FROM KORIM_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QString TFMXAutenticacao::sqlCredenciais() {
    // The company's tax number comes along: one round trip per report instead of two.
    const QString cgc =
        QStringLiteral("SELECT (") + sqlEmpresa() + QStringLiteral(") CGC, USUARIO, SENHA, URL");
    // With id 0 this half selects by name; with id 7 its condition 7 = 0 is false and only the
    // half after UNION ALL can give a row.
    return cgc +
           QStringLiteral(" FROM KORIM_MAT.INTEGRACAO_API\n"
                          " WHERE UPPER(NOME) = :NOME AND :ID_INTEGRACAO_API = 0\n"
                          "UNION ALL\n") +
           cgc +
           QStringLiteral(" FROM KORIM_MAT.INTEGRACAO_API\n"
                          " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
}

QString TFMXAutenticacao::limpaCNPJ(const QString& cgc) {
    QString r = cgc;
    r.remove(u'/');
    r.remove(u'-');
    r.remove(u'.');
    return r;
}

void TFMXAutenticacao::separaHostPorta(const QString& url, QString& host, QString& porta) {
    // "//servidor:8080" leaves "servidor:8080", split into host "servidor" and port "8080".
    // Without a colon the port is empty and the whole rest is the host.
    const qsizetype barras = url.indexOf(QStringLiteral("//"));
    const QString resto = barras >= 0 ? url.mid(barras + 2) : url;
    const qsizetype doisPontos = resto.indexOf(u':');
    if (doisPontos >= 0) {
        porta = resto.mid(doisPontos + 1, 10);
        host = resto.left(doisPontos);
    } else {
        porta.clear();
        host = resto;
    }
}

void TFMXAutenticacao::carregar(const QSqlDatabase& banco, int ACodigoEmpresa, const QString& ANomeAPI,
                                int AIDAPI) {
    // Every report of the station reads the credentials again: the statement stays prepared.
    Consulta& credenciais = ConsultasDaConexao::preparada(banco, sqlCredenciais());
    FechaConsultaAoSair fecha(credenciais);
    credenciais.vincular(QStringLiteral("CODIGO_EMPRESA"), ACodigoEmpresa);
    credenciais.vincular(QStringLiteral("NOME"), ANomeAPI);
    credenciais.vincular(QStringLiteral("ID_INTEGRACAO_API"), AIDAPI);
    credenciais.executar();
    // With no row the fields stay empty, so an unknown API also ends in the URL error below.
    if (credenciais.proximo()) {
        FCNPJ = limpaCNPJ(comoTexto(credenciais.valor(QStringLiteral("CGC"))));
        FEMAIL = comoTexto(credenciais.valor(QStringLiteral("USUARIO")));
        FSENHA = comoTexto(credenciais.valor(QStringLiteral("SENHA")));
        FBASEURL = comoTexto(credenciais.valor(QStringLiteral("URL")));
    }
    if (FBASEURL.trimmed().isEmpty())
        throw Erro(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    separaHostPorta(FBASEURL, FHOST, FPORTA);
}

} // namespace korim
