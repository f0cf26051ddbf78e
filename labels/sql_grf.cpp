/*
 * Builds the SQL text for graphics packages, their files and the log of their printing; it runs
 * nothing. Queries on a single key use a named bind, while those on a set of keys read
 * KORIM.CLAUSULA_IN, whose rows must be in place under the right CHAVE before the query runs.
 */
#include "labels/sql_grf.h"

#include "module/dialeto.h"

namespace korim::sql {

QString pacotesDoLayoutEstacao() {
    return QStringLiteral("SELECT G.ID_PACOTE_GRF \n"
                          "  FROM KORIM_VEN.LAYOUT_EXP_GRF G, KORIM_PCP.PACOTE_GRF P \n"
                          " WHERE P.ID_PACOTE_GRF = G.ID_PACOTE_GRF \n"
                          "   AND G.ID_LAYOUT_EXP = :ID_LAYOUT_EXP");
}

QString pacotesGrf() {
    // Packages start unselected (0), whereas arquivosGrf starts its files selected (1).
    return QStringLiteral("SELECT 0 SELECIONADO, P.* \n"
                          "  FROM KORIM_PCP.PACOTE_GRF P \n"
                          " ORDER BY P.ID_PACOTE_GRF");
}

QString layoutsGrf() {
    return QStringLiteral(
        "SELECT L.ID_LAYOUT_EXP, L.DESCRICAO \n"
        "  FROM KORIM_VEN.LAYOUT_EXP L \n"
        " WHERE L.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM KORIM.CLAUSULA_IN C WHERE C.CHAVE = 99) \n"
        " ORDER BY L.ID_LAYOUT_EXP");
}

QString pacotesDosLayoutsGrf() {
    // Without DISTINCT, a package linked to two of the layouts comes back twice.
    return QStringLiteral(
        "SELECT G.ID_PACOTE_GRF \n"
        "  FROM KORIM_VEN.LAYOUT_EXP_GRF G \n"
        " WHERE G.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM KORIM.CLAUSULA_IN C WHERE C.CHAVE = 99) \n"
        " ORDER BY G.ID_PACOTE_GRF");
}

QString arquivosGrf() {
    // The file key after the package keeps the files of one package in a stable order.
    return QStringLiteral(
        "SELECT 1 SELECIONADO, A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO, LPAD(' ', 254) STATUS, \n"
        "       P.DESCRICAO DESCRICAO_PACOTE \n"
        "  FROM KORIM_PCP.ARQUIVOS_GRF A, KORIM_PCP.PACOTE_GRF P \n"
        " WHERE P.ID_PACOTE_GRF = A.ID_PACOTE_GRF \n"
        "   AND A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM KORIM.CLAUSULA_IN C WHERE C.CHAVE = 1) \n"
        " ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF");
}

QString conteudoArquivoGrf() {
    return QStringLiteral(
        "SELECT ARQUIVO FROM KORIM_PCP.ARQUIVOS_GRF WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF");
}

// The dialect supplies the next key, the server's time and the session user, so callers bind just
// the five remaining values. The result is what comandoConfirmado returns for the finished insert.
QString registrarImpressaoGrf(const Dialeto& d) {
    const QString insercao =
        QStringLiteral("INSERT INTO korim_pcp.arquivos_grf_impressao \n"
                       "  (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, \n"
                       "   data_impressao, usuario_impressao, estacao_trabalho, porta_impressao) \n"
                       "VALUES \n"
                       "  (") +
        d.proximoValor(QStringLiteral("korim_pcp.sq_arquivos_grf_impressao")) +
        QStringLiteral(", :id_arquivos_grf, :descricao_pacote, :nome_arquivo, \n   ") + d.dataHoraServidor() +
        QStringLiteral(", TRIM(") + d.usuarioDaSessao() +
        QStringLiteral("), :estacao_trabalho, :porta_impressao)");
    return d.comandoConfirmado(insercao);
}

} // namespace korim::sql
