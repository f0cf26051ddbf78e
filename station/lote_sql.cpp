/*
 * Builds the SQL text of the lot, sequence, board and parameter queries; nothing is executed here.
 * The three lot statements come from one builder, lotes(), which adds columns, joins and filters
 * according to the use, so that they return the same basic columns to copiaDadosLote(). Dialeto
 * supplies the parts that differ between databases, such as function calls and the row digest.
 * Callers bind parameters and read columns by name, so renaming either one here means changing the
 * caller too.
 */
#include "station/lote_sql.h"

#include "module/dialeto.h"

namespace korim::sql {

namespace {

// pesquisa lists the lots of a day with descriptive columns, escala lists the same lots with the
// next number of the day, and umLote reads a single lot by its id, without date or company.
enum class Forma { pesquisa, escala, umLote };

// Per lot: its order, destination, head counts (pen quantities of the order's receptions), heads
// registered, the downgraded destination and whether the hide label is printed. One text for the
// three uses, which differ in what they add and how they choose the lots.
QString lotes(const Dialeto& d, Forma forma) {
    // Template for the head count of a lot: %1 takes an extra join and %2 an extra condition. Left
    // empty they give the total; with the species join and a sex condition they give the males or
    // the females.
    const QString quantidade =
        QStringLiteral("(SELECT SUM(LC.QUANTIDADE) FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
                       "                  JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON "
                       "IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
                       "                  JOIN KORIM_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = "
                       "IR.ID_RECEBIMENTO_GADO\n"
                       "                  %1\n"
                       "                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
                       "                   AND RG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO%2)");
    const QString porSexo =
        QStringLiteral("JOIN KORIM_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO");
    // For a single lot all its pens are added up; the other uses count only pens filled by
    // receptions of the lot's order.
    const QString quantidadeLote =
        forma == Forma::umLote ? QStringLiteral("(SELECT SUM(LC.QUANTIDADE) FROM KORIM_PEC.LOTE_ABATE_CURRAL "
                                                "LC WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE)")
                               : quantidade.arg(QString(), QString());
    // The single lot statement has no date parameter, so it counts the lot's registrations of any
    // date. The other two count only those of the requested date.
    const QString abatidas = forma == Forma::umLote
                                 ? QStringLiteral("(SELECT COUNT(*) FROM KORIM_PEC.REGISTRO_ABATE RA WHERE "
                                                  "RA.ID_LOTE_ABATE = L.ID_LOTE_ABATE)")
                                 : QStringLiteral("(SELECT COUNT(*) FROM KORIM_PEC.REGISTRO_ABATE RA WHERE "
                                                  "RA.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
                                                  "                   AND RA.DATA_ABATE = :DATA_ABATE)");

    // The outer SELECT works on the inner result X, so the downgraded destination can be joined by
    // lot. Without a downgraded destination, NVL falls back to the lot's own code.
    QString s = QStringLiteral("SELECT /*PRG #8445*/ X.*,\n"
                               "       NVL(DR.SIGLA, X.SIGLA_DESTINO) SIGLA_DESTINO_REBAIXADA,\n"
                               "       DR.ID_DESTINO_ABATE ID_DESTINO_ABATE_REBAIXADO\n");
    // Gives the next number, not the last one: with 57 as the highest of the day it is 58, and
    // with no registrations it is 1. A company of 0 takes the registrations of all companies.
    if (forma == Forma::escala)
        s += QStringLiteral(
            "     , (SELECT NVL(MAX(R.SEQUENCIA_ABATE), 0) + 1 FROM KORIM_PEC.REGISTRO_ABATE R\n"
            "         WHERE R.DATA_ABATE = :DATA_ABATE\n"
            "           AND (:EMPRESA_SEQUENCIA = 0 OR R.CODIGO_EMPRESA = :EMPRESA_SEQUENCIA)) "
            "SEQUENCIA_LIDA\n");
    // Opens the inner SELECT. The pieces appended from here on each end in a comma until the
    // destination columns, so a new column has to go in with its own comma.
    s += QStringLiteral(
        "  FROM (SELECT L.ID_LOTE_ABATE, L.SEQUENCIA SEQUENCIA_LOTE, L.NUMERO_LOTE, L.RASTREADO,\n"
        "               L.ID_ORDEM_COMPRA_GADO,\n");
    if (forma == Forma::pesquisa) {
        // The rancher's name is taken from the lot, then from the order, and then from the entity
        // joined as EA, the last one only when the order has no entity of its own. The origin
        // follows the same path from lot to order.
        s += QStringLiteral(
                 "               CASE WHEN L.RASTREADO = 1 THEN 'RASTR.' ELSE '' END DESCRICAO_RASTREADO,\n"
                 "               SUBSTR(%1, 1, 40) CURRAL,\n"
                 "               SUBSTR(NVL(NVL(SUBSTR(%2, 1, 200), SUBSTR(%3, 1, 200)),\n"
                 "                          CASE WHEN O.ID_ENTIDADE IS NULL THEN SUBSTR(EA.NOME, 1, 200) "
                 "END), 1, 200) PECUARISTA,\n"
                 "               SUBSTR(NVL(%4, %5), 1, 200) PROCEDENCIA,\n"
                 "               PR.DESCRICAO PROPRIEDADE_RURAL,\n"
                 "               (SELECT COUNT(DISTINCT IR.ID_ESPECIE_GADO) FROM KORIM_PEC.LOTE_ABATE_CURRAL "
                 "LC\n"
                 "                  JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = "
                 "LC.ID_ITEM_RECEBIMENTO_GADO\n"
                 "                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) QUANTIDADE_ESPECIE,\n"
                 "               SUBSTR(%6, 1, 200) ESPECIE,\n")
                 .arg(d.funcao(QStringLiteral("KORIM_PEC.PKG_LOTE_ABATE.CURRAIS"),
                               QStringLiteral("L.ID_LOTE_ABATE")),
                      d.funcao(QStringLiteral("KORIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"),
                               QStringLiteral("L.ID_LOTE_ABATE")),
                      d.funcao(QStringLiteral("KORIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA"),
                               QStringLiteral("O.ID_ORDEM_COMPRA_GADO")),
                      d.funcao(QStringLiteral("KORIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"),
                               QStringLiteral("L.ID_LOTE_ABATE")),
                      d.funcao(QStringLiteral("KORIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL"),
                               QStringLiteral("O.ID_ORDEM_COMPRA_GADO")),
                      d.funcao(QStringLiteral("KORIM_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO"),
                               QStringLiteral("O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE")));
    }
    // QUANTIDADE_CABECAS is left null for a lot without pens, and LoteAutomaticoEscala() relies on
    // that null to skip the lot; an NVL here would give it a place in the schedule. The counts by
    // sex are 0 instead. Passing all the texts in one arg() call replaces the markers in a single
    // pass, so the inserted SQL is not searched for markers again.
    s +=
        QStringLiteral("               %1 QUANTIDADE_CABECAS,\n"
                       "               NVL(%2, 0) QTDE_MACHO,\n"
                       "               NVL(%3, 0) QTDE_FEMEA,\n"
                       "               %4 QUANTIDADE_CABECAS_ABATIDAS,\n")
            .arg(quantidadeLote,
                 quantidade.arg(porSexo, QStringLiteral("\n                   AND EG.SEXO = 'M'")),
                 quantidade.arg(porSexo, QStringLiteral("\n                   AND EG.SEXO = 'F'")), abatidas);
    // The hide label needs both settings: when the company's parameter is null or 0 the result is
    // 0, and otherwise the order's own flag decides, with null read as 0. PARAMETROS is an inner
    // join, so lots of a company without a parameter row are not returned, while a lot without a
    // destination still is.
    s += QStringLiteral(
        "               DL.SIGLA SIGLA_DESTINO, DL.UTILIZA_CRONOLOGIA DESTINO_UTILIZA_CRONOLOGIA,\n"
        "               DL.FORMA_CLASSIFICACAO_CRONOLOGIA, DL.EXIGENCIA_CRONOLOGIA,\n"
        "               DL.MES_MININO_CRONOLOGIA, DL.MES_MAXIMO_CRONOLOGIA, DL.MOTIVO_DESCLASS_CRONOLOGIA,\n"
        "               CASE WHEN NVL(P.IMPRIMIR_ETIQUETA_COURO_P1, 0) = 0 THEN 0\n"
        "                    ELSE NVL(O.IMPRIMIR_ETIQUETA_COURO, 0) END IMPRIMIR_ETIQUETA_COURO\n"
        "          FROM KORIM_PEC.LOTE_ABATE L\n"
        "          JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "          JOIN KORIM_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "          LEFT JOIN KORIM_PEC.DESTINO_ABATE DL ON DL.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n");
    // Only the descriptive columns of the search use these two tables, so the other forms do
    // without the joins.
    if (forma == Forma::pesquisa)
        s += QStringLiteral(
            "          LEFT JOIN KORIM_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
            "          LEFT JOIN KORIM_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = "
            "O.ID_PROPRIEDADE_RURAL\n");
    // Closes the inner SELECT and settles the parameters to bind: only ID_LOTE_ABATE for a single
    // lot, or DATA_ABATE and EMPRESA for the lots of a day.
    if (forma == Forma::umLote)
        s += QStringLiteral("         WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE) X\n");
    else
        s += QStringLiteral("         WHERE L.DATA = :DATA_ABATE\n"
                            "           AND O.CODIGO_EMPRESA = :EMPRESA) X\n");
    // The downgrade is costly: named once, in the join, it runs once per lot (the downgraded
    // destination always exists, so its key stands for the function's answer).
    s += QStringLiteral("  LEFT JOIN KORIM_PEC.DESTINO_ABATE DR ON DR.ID_DESTINO_ABATE = %1\n")
             .arg(d.funcao(QStringLiteral("KORIM_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"),
                           QStringLiteral("0, 0, X.ID_LOTE_ABATE")));
    // Lots of the same schedule position keep one order, so their ranges do not overlap.
    s += QStringLiteral(" ORDER BY X.SEQUENCIA_LOTE, %1, X.ID_LOTE_ABATE")
             .arg(forma == Forma::pesquisa ? QStringLiteral("X.NUMERO_LOTE")
                                           : QStringLiteral("X.ID_LOTE_ABATE"));
    return s;
}

} // namespace

QString pesquisaLote(const Dialeto& d) {
    return lotes(d, Forma::pesquisa);
}
// Needs EMPRESA_SEQUENCIA bound besides the date and the company.
QString loteAbateAutomaticoEscala(const Dialeto& d) {
    return lotes(d, Forma::escala);
}
QString loteAbate(const Dialeto& d) {
    return lotes(d, Forma::umLote);
}

// Returns every lot of the day's orders, because CalculaSequencia() builds the ranges from all of
// them. The order has to stay the same as in the schedule statement, or the two would give a lot
// different ranges. Here a lot without pens has quantity 0, not null, and SEQ_LIDA_LOTE is 0 until
// the lot has a registration.
QString seqLote() {
    return QStringLiteral(
        "SELECT /*PRG #8445*/ L.ID_LOTE_ABATE, L.SEQUENCIA,\n"
        "       NVL((SELECT SUM(LC.QUANTIDADE) FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
        "             WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) QUANTIDADE,\n"
        "       NVL((SELECT MAX(R.SEQUENCIA_ABATE) FROM KORIM_PEC.REGISTRO_ABATE R\n"
        "             WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) SEQ_LIDA_LOTE\n"
        "  FROM KORIM_PEC.LOTE_ABATE L\n"
        "  JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        " WHERE O.DATA_ABATE = :DATA\n"
        "   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " ORDER BY L.SEQUENCIA, L.ID_LOTE_ABATE");
}

// An aggregate without grouping returns one row even on a day without registrations, and NVL turns
// its null into 0. Unlike SEQUENCIA_LIDA, this is the last number used: 57 comes back as 57, and
// the caller works out the next one. Company 0 covers all companies.
QString seqGlobal() {
    return QStringLiteral("SELECT /*PRG #8445*/ NVL(MAX(R.SEQUENCIA_ABATE), 0) SEQUENCIAL_ABATE\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.DATA_ABATE = :DATA\n"
                          "   AND (:CODIGO_EMPRESA = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
}

namespace {

// The registrations of the board's date and company with what the board shows of them.
QString registrosDoQuadro() {
    // Shared by the listing and the summary so that both see the same registrations. The
    // destination is the registration's PROCEDENCIA_CALHA, or the lot's when that is null, and the
    // left joins keep registrations without destination or age. The text ends inside the WHERE
    // clause, so callers continue it with AND.
    return QStringLiteral(
        "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
        "  JOIN KORIM_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
        "  LEFT JOIN KORIM_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CALHA, "
        "L.ID_DESTINO_ABATE)\n"
        "  LEFT JOIN KORIM_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE\n"
        " WHERE R.DATA_ABATE = :data_abate\n"
        "   AND R.CODIGO_EMPRESA = :codigo_empresa\n");
}

// The digest of the values a row of the board shows.
QString resumoDaLinha(const Dialeto& d) {
    // Both statements below use this digest, so their values can be compared. A displayed column
    // left out of this list could change without changing the digest.
    return d.resumo({QStringLiteral("R.SEQUENCIA_ABATE"), QStringLiteral("L.SEQUENCIA"),
                     QStringLiteral("R.NUMERO_BRINCO"), QStringLiteral("D.SIGLA"),
                     QStringLiteral("I.DESCRICAO"), QStringLiteral("R.SEXO")});
}

} // namespace

// Reads only the registrations with an id above :apos, newest first: with 120 bound, 121 and later
// come back. Each row carries its own digest, so the caller can add up the digests of the rows it
// holds.
QString sequenciaGerada(const Dialeto& d) {
    return QStringLiteral(
               "SELECT /*PRG #8445*/ R.SEQUENCIA_ABATE, L.SEQUENCIA NUMERO_LOTE, R.NUMERO_BRINCO, D.SIGLA,\n"
               "       R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, R.IDADE_MESES, I.DESCRICAO IDADE_DESCRICAO, "
               "R.SEXO,\n"
               "       ") +
           resumoDaLinha(d) + QStringLiteral(" RESUMO\n") + registrosDoQuadro() +
           QStringLiteral("   AND R.ID_REGISTRO_ABATE > :apos\n"
                          " ORDER BY R.ID_REGISTRO_ABATE DESC");
}

// Counterpart of sequenciaGerada(): it covers the ids up to :ate, so with the same id bound in
// both no registration falls in the two results. Digests 5, 7 and 9 give a count of 3 and a sum of
// 21; an edited row alters its digest and a removed one lowers the count. NVL is needed because
// the sum of no rows is null.
QString resumoSequenciasGeradas(const Dialeto& d) {
    return QStringLiteral("SELECT /*PRG #8445*/ COUNT(*) QUANTIDADE, NVL(SUM(") + resumoDaLinha(d) +
           QStringLiteral("), 0) RESUMO\n") + registrosDoQuadro() +
           QStringLiteral("   AND R.ID_REGISTRO_ABATE <= :ate");
}

// copiaLinhaParametros() reads these columns by name. LAYOUT_EXP is joined twice, for the
// identification label and for the hide label, and the _COURO aliases keep the two apart. Both are
// left joins, so a company without layouts still gets its parameter row.
QString parametrosEstacao() {
    return QStringLiteral(
        "SELECT /*PRG #8445*/ P.UTILIZA_SEQ_ESCALA_ABATE, P.PONTO_LEITURA_CRACHA_RASTREAB,\n"
        "       P.METODO_IDENTIFICA_ANIMAL_ABATE, P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE,\n"
        "       P.MODO_DESCLASSIFICACAO_RASTREAB, P.MOTIVO_DESCLASSIFICA_CANALETA,\n"
        "       P.LIMPA_BRINCO_PRIMEIRO_PONTO, P.OBRIGA_RACA_PRIMEIRO_PONTO, "
        "P.INFORMA_GENERO_PRIMEIRO_PONTO,\n"
        "       NVL(P.TOLERANCIA_MES, 0) TOLERANCIA_MES, P.UTILIZA_TOLERANCIA_DESCL_IDADE,\n"
        "       P.INFORMAR_VEICULO_PONTO1, P.EXIBIR_QUADRO_PONTO1, P.PONTO_DESCLASS_CRONOLOGIA,\n"
        "       NVL(P.NAO_ALTERA_CLASSIF_PONTO_ANT, 0) NAO_ALTERA_CLASSIF_PONTO_ANT,\n"
        "       P.IMPRIMIR_ETIQUETA_COURO_P1, P.ID_LAYOUT_ETIQUETA_COURO, P.PORTA_IMPRESSAO_PONTO1_COURO,\n"
        "       L.ATIVO LAYOUT_ATIVO, L.NOVO_LAYOUT,\n"
        "       LC.ATIVO LAYOUT_ATIVO_COURO, LC.NOVO_LAYOUT NOVO_LAYOUT_COURO\n"
        "  FROM KORIM_PEC.PARAMETROS P\n"
        "  LEFT JOIN KORIM_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.ID_LAYOUT_ETQ_IDENTIFICA_ABATE\n"
        "  LEFT JOIN KORIM_VEN.LAYOUT_EXP LC ON LC.ID_LAYOUT_EXP = P.ID_LAYOUT_ETIQUETA_COURO\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA");
}

// The reader type belongs to a station within a company, so both have to be bound.
// CarregaParametros() uses only the first row.
QString tipoLeitorEstacao() {
    return QStringLiteral("SELECT /*PRG #8445*/ TIPO_LEITOR FROM KORIM_PCP.PARAMETRO_BALANCA\n"
                          " WHERE ESTACAO = :estacao AND CODIGO_EMPRESA = :codigo_empresa");
}

// Joins code and description into one text, so code 3 with description X reads "3 - X". Sorting by
// the starting month lists the ages from youngest to oldest, whatever their codes.
QString legendaIdade() {
    return QStringLiteral("SELECT /*PRG #8445*/ (I.CODIGO_IDADE || ' - ' || I.DESCRICAO) LEGENDA   FROM "
                          "KORIM_PEC.IDADE I ORDER BY I.MESES_INICIO");
}

} // namespace korim::sql
