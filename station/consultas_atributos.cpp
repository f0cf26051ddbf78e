/*
 * Holds the statements behind an animal's attributes and runs the two that answer with values
 * instead of a list for a box. The constructor prepares each one from its static SQL text; for the
 * species and stamp lists the vincula methods only bind, and the caller opens the public query
 * afterwards. The species list also depends on shared rows: its SQL reads the admitted genera from
 * KORIM.CLAUSULA_IN under key 10, so they must be in place before Q_Genero runs.
 */
#include "station/consultas_atributos.h"

#include "module/dialeto.h"
#include "module/nulavel.h"
#include "station/sql_estacao.h"

namespace korim {

QString ConsultasAtributos::sqlRaca(const Dialeto&) {
    return QStringLiteral("SELECT R.ID_RACA,\n"
                          "       R.CODIGO_RACA,\n"
                          "       R.DESCRICAO\n"
                          "  FROM KORIM_PEC.RACA R\n"
                          " ORDER BY R.DESCRICAO");
}

QString ConsultasAtributos::sqlTipificacao(const Dialeto&) {
    return QStringLiteral("SELECT T.ID_TIPIFICACAO_CARCACA,\n"
                          "       T.DESCRICAO\n"
                          "  FROM KORIM_PEC.TIPIFICACAO_CARCACA T\n"
                          " WHERE T.ATIVO = 1\n"
                          " ORDER BY T.DESCRICAO");
}

QString ConsultasAtributos::sqlQualidade(const Dialeto&) {
    return QStringLiteral("SELECT Q.ID_QUALIDADE_CARCACA,\n"
                          "       Q.DESCRICAO\n"
                          "  FROM KORIM_PEC.QUALIDADE_CARCACA Q\n"
                          " ORDER BY Q.DESCRICAO");
}

// All conditions must hold together. With no rows under key 10 the IN test fails for every species
// and the list is empty. A species without a sex matches only when :sexo is 'X'. The inner joins
// also need the lot to have a purchase order and its company to have a parameter row, otherwise
// nothing is offered.
QString ConsultasAtributos::sqlGenero(const Dialeto&) {
    // A company that slaughters species it did not buy (ABATE_GENERO_NAO_NEGOCIADO = 1) is offered
    // every species; otherwise only the species of the lot's purchase order.
    return QStringLiteral(
        "SELECT E.ID_ESPECIE_GADO,\n"
        "       E.DESCRICAO\n"
        "  FROM KORIM_PEC.ESPECIE_GADO E\n"
        " WHERE E.ATIVO = 1\n"
        "   AND (E.SEXO = :sexo OR :sexo = 'X')\n"
        "   AND E.ID_GENERO IN (SELECT C.NUMERO FROM KORIM.CLAUSULA_IN C WHERE C.CHAVE = 10)\n"
        "   AND EXISTS (SELECT 1\n"
        "                 FROM KORIM_PEC.LOTE_ABATE L\n"
        "                INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
        "L.ID_ORDEM_COMPRA_GADO\n"
        "                INNER JOIN KORIM_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        "                WHERE L.ID_LOTE_ABATE = :id_lote_abate\n"
        "                  AND (P.ABATE_GENERO_NAO_NEGOCIADO = 1\n"
        "                       OR (P.ABATE_GENERO_NAO_NEGOCIADO = 0\n"
        "                           AND EXISTS (SELECT 1\n"
        "                                         FROM KORIM_PEC.ITEM_ORDEM_COMPRA_GADO I\n"
        "                                        WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
        "                                          AND I.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO))))\n"
        " ORDER BY E.DESCRICAO");
}

// The first half finds genera with a matching bracket row, the second those with no bracket rows
// at all; a 0 switches its filter off. Take species 5 of genus 2 and bracket 3: a row (2, 3) gives
// genus 2, no rows for genus 2 also give genus 2, but a lone row (2, 4) gives nothing. UNION also
// removes the duplicates that several species of one genus would cause.
QString ConsultasAtributos::sqlValidaIdadeGenero(const Dialeto&) {
    // A genus without bracket rows admits every bracket.
    return QStringLiteral(
        "SELECT DISTINCT GI.ID_GENERO\n"
        "  FROM KORIM_PEC.GENERO_IDADE GI\n"
        " INNER JOIN KORIM_PEC.ESPECIE_GADO E ON E.ID_GENERO = GI.ID_GENERO\n"
        " WHERE (:ID_ESPECIE_GADO = 0 OR E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)\n"
        "   AND (:ID_IDADE = 0 OR GI.ID_IDADE = :ID_IDADE)\n"
        " UNION\n"
        "SELECT E.ID_GENERO\n"
        "  FROM KORIM_PEC.ESPECIE_GADO E\n"
        " WHERE (:ID_ESPECIE_GADO = 0 OR E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)\n"
        "   AND E.ID_GENERO IS NOT NULL\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORIM_PEC.GENERO_IDADE G2 WHERE G2.ID_GENERO = E.ID_GENERO)");
}

// The NOT EXISTS repeats the join of the first half, so the default appears only when that half is
// empty. The default therefore also serves a breed that does not exist, has no line, or points to
// a line that is not there. Keep both joins alike, or a breed could get two lines or none.
QString ConsultasAtributos::sqlLinhaAbate(const Dialeto&) {
    // The breed's own line, else the default line.
    return QStringLiteral(
        "SELECT L.ID_LINHA_ABATE\n"
        "  FROM KORIM_PEC.RACA R\n"
        " INNER JOIN KORIM_PEC.LINHA_ABATE L ON L.ID_LINHA_ABATE = R.ID_LINHA_ABATE\n"
        " WHERE R.ID_RACA = :id_raca\n"
        " UNION ALL\n"
        "SELECT L.ID_LINHA_ABATE\n"
        "  FROM KORIM_PEC.LINHA_ABATE L\n"
        " WHERE L.PADRAO = 1\n"
        "   AND NOT EXISTS (SELECT 1\n"
        "                     FROM KORIM_PEC.RACA R\n"
        "                    INNER JOIN KORIM_PEC.LINHA_ABATE L2 ON L2.ID_LINHA_ABATE = R.ID_LINHA_ABATE\n"
        "                    WHERE R.ID_RACA = :id_raca)");
}

// Several receptions can share a stamp; MIN keeps the lowest number. Receptions 120 and 135 with
// the same stamp give one row with 120.
QString ConsultasAtributos::sqlCarimbo(const Dialeto&) {
    // One row per stamp of the trucks whose receptions were penned for the lot.
    return QStringLiteral(
        "SELECT EQ.CARIMBO_RECEPCAO,\n"
        "       LC.ID_LOTE_ABATE,\n"
        "       MIN(RG.ID_RECEBIMENTO_GADO) ID_RECEBIMENTO_GADO\n"
        "  FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
        " INNER JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = "
        "LC.ID_ITEM_RECEBIMENTO_GADO\n"
        " INNER JOIN KORIM_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO\n"
        " INNER JOIN KORIM_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = RG.EQUIPAMENTO_CODIGO\n"
        " WHERE LC.ID_LOTE_ABATE = :id_lote_abate\n"
        " GROUP BY EQ.CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE\n"
        " ORDER BY EQ.CARIMBO_RECEPCAO");
}

// NVL treats a reason with a null ATIVO as active, and the shown description is cut to 20
// characters.
QString ConsultasAtributos::sqlMotivoDesclassificacao(const Dialeto&) {
    return QStringLiteral("SELECT M.SIGLA,\n"
                          "       SUBSTR(M.DESCRICAO, 1, 20) DESCRICAO\n"
                          "  FROM KORIM_PEC.MOTIVO_DESCLASSIFICACAO M\n"
                          " WHERE M.VISIB_CALHA = 1\n"
                          "   AND NVL(ATIVO,1) = 1\n"
                          " ORDER BY M.SIGLA");
}

ConsultasAtributos::ConsultasAtributos(const QSqlDatabase& db, const Dialeto& d)
    : Q_Raca(db), Q_Tipificacao(db), Q_Qualidade(db), Q_Genero(db), Q_ValidaIdadeGenero(db), Q_LinhaAbate(db),
      Q_Carimbo(db), Q_MotivoDesclassificacao(db), clausulaIn(db, d) {
    // A parameter renamed in one of the SQL texts has to be renamed in the vincular call that
    // fills it too.
    Q_Raca.preparar(sqlRaca(d));
    Q_Tipificacao.preparar(sqlTipificacao(d));
    Q_Qualidade.preparar(sqlQualidade(d));
    Q_Genero.preparar(sqlGenero(d));
    Q_ValidaIdadeGenero.preparar(sqlValidaIdadeGenero(d));
    Q_LinhaAbate.preparar(sqlLinhaAbate(d));
    Q_Carimbo.preparar(sqlCarimbo(d));
    Q_MotivoDesclassificacao.preparar(sqlMotivoDesclassificacao(d));
}

// Does not touch the genera under key 10, which have to be stored separately before the list is
// opened.
void ConsultasAtributos::vinculaGeneros(const QVariant& idLoteAbate, const QString& sexo) {
    Q_Genero.vincular(QStringLiteral("id_lote_abate"), parametroFlutuante(idLoteAbate));
    Q_Genero.vincular(QStringLiteral("sexo"), sexo);
}

void ConsultasAtributos::vinculaCarimbos(const QVariant& idLoteAbate) {
    Q_Carimbo.vincular(QStringLiteral("id_lote_abate"), parametroFlutuante(idLoteAbate));
}

QList<QVariant> ConsultasAtributos::generosAdmitidos(const QVariant& idIdade, const QVariant& idEspecieGado) {
    Consulta& q = Q_ValidaIdadeGenero;
    // The SQL tests for 0 and not for null, so both values pass through comoDouble, which makes a
    // null "any".
    q.vincular(QStringLiteral("ID_IDADE"), QVariant(comoDouble(idIdade)));
    q.vincular(QStringLiteral("ID_ESPECIE_GADO"), QVariant(comoDouble(idEspecieGado)));
    QList<QVariant> generos;
    // Declared before executar, so that the query is closed however the method is left, by an
    // exception too.
    FechaConsultaAoSair fecha(q);
    q.executar();
    // The SQL has no ORDER BY, so callers must not rely on the order of the genera.
    while (q.proximo())
        generos << QVariant(comoDouble(q.valor(QStringLiteral("ID_GENERO"))));
    return generos;
}

QVariant ConsultasAtributos::linhaAbate(const QVariant& idRaca) {
    Consulta& q = Q_LinhaAbate;
    q.vincular(QStringLiteral("id_raca"), QVariant(comoDouble(idRaca)));
    QVariant linha;
    FechaConsultaAoSair fecha(q);
    q.executar();
    // Takes the first row only, should more than one line be marked as default.
    if (q.proximo())
        linha = q.valor(QStringLiteral("ID_LINHA_ABATE"));
    return linha;
}

} // namespace korim
