/*
 * Finds cattle documents, age brackets, pen data, pre-slaughter disqualifications and earlier
 * registrations for an animal being identified on the slaughter line. The static builders give the
 * SQL texts, the constructor prepares each one into its own Consulta, and the lookups then bind,
 * run, copy the values out and close. Those Consulta members are the shared state: values must be
 * read before the statement is closed, and two pairs of lookups share one statement, with a mode
 * parameter choosing the branch. Names passed to vincular must match the placeholders in the SQL
 * text.
 */
#include "station/consultas_identificacao.h"

#include "module/dialeto.h"
#include "module/nulavel.h"
#include "station/sql_estacao.h"

namespace korim {

namespace {

// Transit documents of the receptions whose items are penned for the lot :<parametro>.
QString gtasDosCurraisDoLote(const QString& parametro) {
    // The parameter name comes without its colon, which is the last character of the literal. A
    // document can appear once per penned item, which is harmless because the caller puts this
    // text inside an IN list.
    return QStringLiteral("SELECT G.ID_GTA\n"
                          "                      FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
                          "                     INNER JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON "
                          "IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
                          "                     INNER JOIN KORIM_PEC.GTA G ON G.ID_RECEBIMENTO_GADO = "
                          "IR.ID_RECEBIMENTO_GADO\n"
                          "                     WHERE LC.ID_LOTE_ABATE = :") +
           parametro;
}

QString naoRegistrado() {
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_DIA = D.ID_DIA)");
}

// Runs the statement and leaves it on its first row, so on true the caller can read columns
// straight away. Parameters must be bound before the call, and closing the statement is left to
// the caller, also when the answer is false.
bool temLinha(Consulta& q) {
    q.executar();
    return q.primeiro();
}

} // namespace

// The six characters are taken from position 8 of a 14-character number or position 10 of a
// 16-character one, so both end one character before the last. QTDE_DATA counts the candidates
// that share the row's slaughter date. With the newest date first, the first row tells whether
// that date is unique: one candidate on the newest date and three on an older one gives 1, while
// two on the newest gives 2. Documents without a date come last and form one group of their own.
QString ConsultasIdentificacao::sql14Digitos(const Dialeto&) {
    return QStringLiteral(
               "SELECT D.NUMERO_DIA,\n"
               "       O.DATA_ABATE,\n"
               "       COUNT(*) OVER (PARTITION BY O.DATA_ABATE) QTDE_DATA\n"
               "  FROM KORIM_PEC.DIA D\n"
               " INNER JOIN KORIM_PEC.GTA G ON G.ID_GTA = D.ID_GTA\n"
               " INNER JOIN KORIM_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO\n"
               " INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
               "RG.ID_ORDEM_COMPRA_GADO\n"
               " WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV)\n"
               "     OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV))\n"
               "   AND ") +
           naoRegistrado() + QStringLiteral("\n ORDER BY O.DATA_ABATE DESC NULLS LAST, D.ID_DIA");
}

// Narrows the search by slaughter date and company and puts no condition on the number's length,
// so it can match numbers the 14 and 16 character test passes over. QUANTIDADE repeats the total
// on each row, which lets the caller detect several matches after reading just the first. Ordering
// by ID_DIA makes that first row repeatable.
QString ConsultasIdentificacao::sqlSISBOV(const Dialeto&) {
    return QStringLiteral(
               "SELECT D.NUMERO_DIA,\n"
               "       COUNT(*) OVER () QUANTIDADE\n"
               "  FROM KORIM_PEC.DIA D\n"
               " INNER JOIN KORIM_PEC.GTA G ON G.ID_GTA = D.ID_GTA\n"
               " INNER JOIN KORIM_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO\n"
               " INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
               "RG.ID_ORDEM_COMPRA_GADO\n"
               " WHERE O.DATA_ABATE = :DATA_ABATE\n"
               "   AND O.CODIGO_EMPRESA = :EMPRESA\n"
               "   AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV\n"
               "   AND ") +
           naoRegistrado() + QStringLiteral("\n ORDER BY D.ID_DIA");
}

// Looks for the same six characters among the documents of the lot's pens, without date or
// company. When the lot itself holds several, the lowest ID_DIA comes first.
QString ConsultasIdentificacao::sqlSISBOVLote(const Dialeto&) {
    return QStringLiteral("SELECT D.NUMERO_DIA\n"
                          "  FROM KORIM_PEC.DIA D\n"
                          " WHERE SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV\n"
                          "   AND D.ID_GTA IN (") +
           gtasDosCurraisDoLote(QStringLiteral("LOTE")) + QStringLiteral(")\n   AND ") + naoRegistrado() +
           QStringLiteral("\n ORDER BY D.ID_DIA");
}

// The tag matches either as the end of the document number or as its six characters from position
// 10. A stored age in months wins over the one computed from the birth date. The two halves of the
// UNION ALL exclude each other through the company parameter, so one lot takes its documents from
// one source only. The breed is a LEFT JOIN so that a document without one is still found.
QString ConsultasIdentificacao::sqlVerificaDia(const Dialeto& d) {
    // Company parameter CADASTRAR_GTA_LOTE_ABATE: 0 (or no row) takes the transit documents of the
    // receptions penned for the lot, 1 those assigned to the lot itself.
    return QStringLiteral("SELECT D.ID_DIA,\n"
                          "       D.SEXO,\n"
                          "       NVL(D.IDADE_MESES, ") +
           sqlEstacao::mesesCompletosAteHoje(d, QStringLiteral("D.DATA_NASCIMENTO")) +
           QStringLiteral(") IDADE_MESES,\n"
                          "       D.ID_RACA,\n"
                          "       RA.DESCRICAO DESCRICAO_RACA\n"
                          "  FROM KORIM_PEC.DIA D\n"
                          "  LEFT JOIN KORIM_PEC.RACA RA ON RA.ID_RACA = D.ID_RACA\n"
                          " WHERE (") +
           sqlEstacao::terminaCom(d, QStringLiteral("D.NUMERO_DIA"), QStringLiteral(":DIA")) +
           QStringLiteral(
               " OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)\n"
               "   AND D.ID_GTA IN (SELECT G.ID_GTA\n"
               "                      FROM KORIM_PEC.LOTE_ABATE L\n"
               "                     INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
               "L.ID_ORDEM_COMPRA_GADO\n"
               "                      LEFT JOIN KORIM_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = "
               "O.CODIGO_EMPRESA\n"
               "                     INNER JOIN KORIM_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_LOTE_ABATE = "
               "L.ID_LOTE_ABATE\n"
               "                     INNER JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON "
               "IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
               "                     INNER JOIN KORIM_PEC.GTA G ON G.ID_RECEBIMENTO_GADO = "
               "IR.ID_RECEBIMENTO_GADO\n"
               "                     WHERE L.ID_LOTE_ABATE = :LOTE\n"
               "                       AND NVL(P.CADASTRAR_GTA_LOTE_ABATE, 0) = 0\n"
               "                     UNION ALL\n"
               "                    SELECT G.ID_GTA\n"
               "                      FROM KORIM_PEC.LOTE_ABATE L\n"
               "                     INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
               "L.ID_ORDEM_COMPRA_GADO\n"
               "                     INNER JOIN KORIM_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = "
               "O.CODIGO_EMPRESA\n"
               "                     INNER JOIN KORIM_PEC.GTA G ON G.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
               "                     WHERE L.ID_LOTE_ABATE = :LOTE\n"
               "                       AND P.CADASTRAR_GTA_LOTE_ABATE = 1)\n"
               " ORDER BY D.ID_DIA");
}

// One statement serves two searches: MES = 1 looks up by months and MES = 0 by code. Both bracket
// ends are inclusive, so 24 months falls in a bracket of 13 to 24. If brackets overlap, the one
// with the lowest start comes first. Null months match nothing.
QString ConsultasIdentificacao::sqlIdade(const Dialeto&) {
    return QStringLiteral("SELECT I.*\n"
                          "  FROM KORIM_PEC.IDADE I\n"
                          " WHERE (:MES = 1 AND :IDADE_MESES BETWEEN I.MESES_INICIO AND I.MESES_FIM)\n"
                          "    OR (:MES = 0 AND I.CODIGO_IDADE = :CODIGO_IDADE)\n"
                          " ORDER BY I.MESES_INICIO");
}

// TIPO picks the branch, and the date filter applies to both. The DIA branch ignores the lot, so a
// document used in another lot on that date is found too. The BRINCO branch stays within the lot
// and leaves out the no-tag texts of its destination, since many untagged animals may carry the
// same text.
QString ConsultasIdentificacao::sqlRegistroAbate(const Dialeto&) {
    return QStringLiteral(
        "SELECT R.ID_REGISTRO_ABATE\n"
        "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
        " WHERE R.DATA_ABATE = :DATA_ABATE\n"
        "   AND ((:TIPO = 'DIA' AND R.ID_DIA = :ID_DIA)\n"
        "     OR (:TIPO = 'BRINCO'\n"
        "         AND R.ID_LOTE_ABATE = :LOTE\n"
        "         AND R.NUMERO_BRINCO = :NUMERO_BRINCO\n"
        "         AND R.NUMERO_BRINCO NOT IN (SELECT V.IDENTIFICACAO_SIGLA\n"
        "                                       FROM KORIM_PEC.V_SIGLA_IDENT_RASTREABILIDADE V\n"
        "                                      INNER JOIN KORIM_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = "
        "V.ID_DESTINO_PROCEDENCIA\n"
        "                                      WHERE L.ID_LOTE_ABATE = :LOTE)))");
}

// Joins two histories: anomalies of the transit document, counted only if its reception is penned
// for the lot, and anomalies of the animal's own document. Each needs the parent row to be marked
// DESCLASSIFICADO and the reason to disqualify for this destination. UNION ALL keeps repeats, so a
// reason present in both histories gives two rows. The window form of WM_CONCAT puts the same
// joined text on each row without grouping the reasons away.
QString ConsultasIdentificacao::sqlDesclassificacao(const Dialeto&) {
    return QStringLiteral(
        "SELECT A.MOTIVO,\n"
        "       A.RESULTADO_CLASSIFICACAO,\n"
        "       SUBSTR(WM_CONCAT(A.DESCRICAO) OVER (), 1, 100) DESCRICAO\n"
        "  FROM (SELECT HG.MOTIVO_DESCLASSIFICACAO MOTIVO,\n"
        "               HG.RESULTADO_CLASSIFICACAO,\n"
        "               M.DESCRICAO\n"
        "          FROM KORIM_PEC.DIA D\n"
        "         INNER JOIN KORIM_PEC.GTA G ON G.ID_GTA = D.ID_GTA\n"
        "         INNER JOIN KORIM_PEC.HISTORICO_ANOMALIA_GTA HG ON HG.ID_GTA = G.ID_GTA\n"
        "         INNER JOIN KORIM_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = HG.MOTIVO_DESCLASSIFICACAO\n"
        "         INNER JOIN KORIM_PEC.DESTINO_ABATE_MOTIVO DM ON DM.MOTIVO_DESCLASSIFICACAO = "
        "HG.MOTIVO_DESCLASSIFICACAO\n"
        "         INNER JOIN KORIM_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
        "         WHERE D.ID_DIA = :DIA\n"
        "           AND G.DESCLASSIFICADO = 1\n"
        "           AND DM.DESCLASSIFICA = 1\n"
        "           AND DA.SIGLA = :SIGLA_DESTINO\n"
        "           AND DA.TIPO_DESTINO = 'P'\n"
        "           AND G.ID_RECEBIMENTO_GADO IN (SELECT IR.ID_RECEBIMENTO_GADO\n"
        "                                           FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
        "                                          INNER JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON "
        "IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
        "                                          WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)\n"
        "         UNION ALL\n"
        "        SELECT HD.MOTIVO_DESCLASSIFICACAO MOTIVO,\n"
        "               HD.RESULTADO_CLASSIFICACAO,\n"
        "               M.DESCRICAO\n"
        "          FROM KORIM_PEC.DIA D\n"
        "         INNER JOIN KORIM_PEC.HISTORICO_ANOMALIA_DIA HD ON HD.ID_DIA = D.ID_DIA\n"
        "         INNER JOIN KORIM_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = HD.MOTIVO_DESCLASSIFICACAO\n"
        "         INNER JOIN KORIM_PEC.DESTINO_ABATE_MOTIVO DM ON DM.MOTIVO_DESCLASSIFICACAO = "
        "HD.MOTIVO_DESCLASSIFICACAO\n"
        "         INNER JOIN KORIM_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
        "         WHERE D.ID_DIA = :DIA\n"
        "           AND D.DESCLASSIFICADO = 1\n"
        "           AND DM.DESCLASSIFICA = 1\n"
        "           AND DA.SIGLA = :SIGLA_DESTINO\n"
        "           AND DA.TIPO_DESTINO = 'P') A");
}

// An animal may have more than one pen registration in the lot; descending order puts the one with
// the highest ID first, and the caller reads only that one. The tag may be the full document
// number or its six characters from position 10.
QString ConsultasIdentificacao::sqlVerificaDiaCurral(const Dialeto&) {
    return QStringLiteral("SELECT RC.SEXO,\n"
                          "       RC.CODIGO_IDADE,\n"
                          "       RC.IDADE_MESES,\n"
                          "       RC.ID_RACA,\n"
                          "       RC.ID_IDADE,\n"
                          "       RA.DESCRICAO DESCRICAO_RACA\n"
                          "  FROM KORIM_PEC.REGISTRO_CURRAL RC\n"
                          "  LEFT JOIN KORIM_PEC.RACA RA ON RA.ID_RACA = RC.ID_RACA\n"
                          " WHERE RC.ID_LOTE_ABATE = :LOTE\n"
                          "   AND (RC.NUMERO_DIA = :DIA OR SUBSTR(RC.NUMERO_DIA, 10, 6) = :DIA)\n"
                          " ORDER BY RC.ID_REGISTRO_CURRAL DESC");
}

// There is no lot condition, so the badge is searched across all lots of the day, and the same
// badge on another date does not match.
QString ConsultasIdentificacao::sqlVerificaCracha(const Dialeto&) {
    return QStringLiteral("SELECT R.ID_REGISTRO_ABATE\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.DATA_ABATE = :DATA\n"
                          "   AND R.CRACHA = :BRINCO");
}

// The lot is the whole scope here, in contrast to the badge check, which goes by date.
QString ConsultasIdentificacao::sqlVerificaIdentificadorRFIDLote(const Dialeto&) {
    return QStringLiteral("SELECT R.ID_REGISTRO_ABATE\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.ID_LOTE_ABATE = :LOTE\n"
                          "   AND R.TAG_RFID = :TAG_RFID");
}

// Each Consulta gets the connection first and its text in the body, so all lookups are ready once
// construction ends. A new statement needs both steps here, plus its builder. The dialect goes to
// each builder, though only sqlVerificaDia builds text from it.
ConsultasIdentificacao::ConsultasIdentificacao(const QSqlDatabase& db, const Dialeto& d)
    : Q_14Digitos(db), Q_SISBOV(db), Q_SISBOVLote(db), Q_VerificaDia(db), Q_Idade(db), Q_RegistroAbate(db),
      Q_Desclassificacao(db), Q_VerificaDiaCurral(db), Q_VerificaCracha(db),
      Q_VerificaIdentificadorRFIDLote(db) {
    Q_14Digitos.preparar(sql14Digitos(d));
    Q_SISBOV.preparar(sqlSISBOV(d));
    Q_SISBOVLote.preparar(sqlSISBOVLote(d));
    Q_VerificaDia.preparar(sqlVerificaDia(d));
    Q_Idade.preparar(sqlIdade(d));
    Q_RegistroAbate.preparar(sqlRegistroAbate(d));
    Q_Desclassificacao.preparar(sqlDesclassificacao(d));
    Q_VerificaDiaCurral.preparar(sqlVerificaDiaCurral(d));
    Q_VerificaCracha.preparar(sqlVerificaCracha(d));
    Q_VerificaIdentificadorRFIDLote.preparar(sqlVerificaIdentificadorRFIDLote(d));
}

// Goes from the widest search to the narrowest and stops at the first statement with a row. An
// ambiguous answer carries no document number, and it also ends the search: the date, company and
// lot are not used to settle it. When no statement has a row, the result is returned as it was
// constructed.
ResultadoSisbov ConsultasIdentificacao::buscaSisbov(const QString& codigo, const QDate& dataAbate,
                                                    const QVariant& empresa, const QVariant& lote) {
    ResultadoSisbov r;
    Q_14Digitos.vincular(QStringLiteral("SISBOV"), codigo);
    if (temLinha(Q_14Digitos)) {
        // The first row belongs to the newest slaughter date, so only a tie on that date is
        // ambiguous. Older candidates do not count: dates of 10, 8 and 8 May give 1 and the
        // document of 10 May is taken.
        if (comoDouble(Q_14Digitos.valor(QStringLiteral("QTDE_DATA"))) > 1)
            r.situacao = ResultadoSisbov::Situacao::Ambiguo;
        else {
            r.situacao = ResultadoSisbov::Situacao::Achado;
            r.numeroDia = comoTexto(Q_14Digitos.valor(QStringLiteral("NUMERO_DIA")));
        }
        Q_14Digitos.fechar();
        return r;
    }
    Q_14Digitos.fechar();

    // Reached only when the first search had no row at all.
    Q_SISBOV.vincular(QStringLiteral("DATA_ABATE"), dataAbate);
    Q_SISBOV.vincular(QStringLiteral("EMPRESA"), parametroFlutuante(empresa));
    Q_SISBOV.vincular(QStringLiteral("SISBOV"), codigo);
    if (temLinha(Q_SISBOV)) {
        r.situacao = ResultadoSisbov::Situacao::Achado;
        r.numeroDia = comoTexto(Q_SISBOV.valor(QStringLiteral("NUMERO_DIA")));
        // Read before closing, because the row's values are needed after the statement has been
        // released.
        const bool varios = comoDouble(Q_SISBOV.valor(QStringLiteral("QUANTIDADE"))) > 1;
        Q_SISBOV.fechar();
        if (varios) {
            Q_SISBOVLote.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
            Q_SISBOVLote.vincular(QStringLiteral("SISBOV"), codigo);
            // The lot only refines the choice. Without a match in its pens, the number already
            // taken from Q_SISBOV stays and the result remains Achado.
            if (temLinha(Q_SISBOVLote))
                r.numeroDia = comoTexto(Q_SISBOVLote.valor(QStringLiteral("NUMERO_DIA")));
            Q_SISBOVLote.fechar();
        }
        return r;
    }
    Q_SISBOV.fechar();
    return r;
}

bool ConsultasIdentificacao::verificaDia(const QVariant& lote, const QString& brinco, TDia& dia) {
    Q_VerificaDia.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
    Q_VerificaDia.vincular(QStringLiteral("DIA"), brinco);
    const bool achou = temLinha(Q_VerificaDia);
    // Without a row this gives an invalid QVariant, so the assignments below clear what a previous
    // animal left in dia. It reads the open statement, so it must not be used after fechar.
    const auto valor = [&](const char16_t* coluna) {
        return achou ? Q_VerificaDia.valor(QString::fromUtf16(coluna)) : QVariant();
    };
    dia.idDIA = valor(u"ID_DIA");
    dia.sexo.value = valor(u"SEXO");
    dia.idade.meses = valor(u"IDADE_MESES");
    dia.Raca.idRaca = valor(u"ID_RACA");
    dia.Raca.descricao = valor(u"DESCRICAO_RACA");
    Q_VerificaDia.fechar();
    return achou;
}

// Fills the bracket's identity but not its limits; faixaInicial and faixaFinal keep their values.
// The code found here can be passed to faixaPorCodigo to load them.
bool ConsultasIdentificacao::faixaPorMeses(const QVariant& meses, TIdade& idade) {
    Q_Idade.vincular(QStringLiteral("MES"), 1);
    Q_Idade.vincular(QStringLiteral("IDADE_MESES"), parametroFlutuante(meses));
    // The unused parameter is bound to a null of its own type, so that no code from an earlier
    // faixaPorCodigo call remains in the shared statement.
    Q_Idade.vincular(QStringLiteral("CODIGO_IDADE"), QVariant(QMetaType::fromType<QString>()));
    const bool achou = temLinha(Q_Idade);
    idade.idFaixa = achou ? Q_Idade.valor(QStringLiteral("ID_IDADE")) : QVariant();
    idade.codigoFaixa = achou ? Q_Idade.valor(QStringLiteral("CODIGO_IDADE")) : QVariant();
    Q_Idade.fechar();
    return achou;
}

// The counterpart of faixaPorMeses on the same statement: it loads the limits that the age rules
// compare with, and leaves codigoFaixa and meses as they are. An unknown code clears the id and
// both limits.
bool ConsultasIdentificacao::faixaPorCodigo(const QVariant& codigo, TIdade& idade) {
    Q_Idade.vincular(QStringLiteral("MES"), 0);
    Q_Idade.vincular(QStringLiteral("IDADE_MESES"), QVariant(QMetaType::fromType<double>()));
    Q_Idade.vincular(QStringLiteral("CODIGO_IDADE"), parametroTexto(codigo));
    const bool achou = temLinha(Q_Idade);
    idade.idFaixa = achou ? Q_Idade.valor(QStringLiteral("ID_IDADE")) : QVariant();
    idade.faixaInicial = achou ? Q_Idade.valor(QStringLiteral("MESES_INICIO")) : QVariant();
    idade.faixaFinal = achou ? Q_Idade.valor(QStringLiteral("MESES_FIM")) : QVariant();
    Q_Idade.fechar();
    return achou;
}

// The lot is bound only because the shared statement names it; the DIA branch does not compare it.
// A null idDia equals no row, so the answer is then false.
bool ConsultasIdentificacao::documentoJaRegistrado(const QVariant& idDia, const QDate& dataAbate,
                                                   const QVariant& lote) {
    Q_RegistroAbate.vincular(QStringLiteral("TIPO"), QStringLiteral("DIA"));
    Q_RegistroAbate.vincular(QStringLiteral("ID_DIA"), parametroFlutuante(idDia));
    Q_RegistroAbate.vincular(QStringLiteral("NUMERO_BRINCO"), QVariant(QMetaType::fromType<QString>()));
    Q_RegistroAbate.vincular(QStringLiteral("DATA_ABATE"), dataAbate);
    Q_RegistroAbate.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
    const bool achou = temLinha(Q_RegistroAbate);
    Q_RegistroAbate.fechar();
    return achou;
}

// Here the lot does take part, and ID_DIA is the parameter left null. A no-tag text configured for
// the destination gives false even if the lot already has animals registered with it.
bool ConsultasIdentificacao::brincoJaRegistrado(const QString& numeroBrinco, const QDate& dataAbate,
                                                const QVariant& lote) {
    Q_RegistroAbate.vincular(QStringLiteral("TIPO"), QStringLiteral("BRINCO"));
    Q_RegistroAbate.vincular(QStringLiteral("ID_DIA"), QVariant(QMetaType::fromType<double>()));
    Q_RegistroAbate.vincular(QStringLiteral("NUMERO_BRINCO"), numeroBrinco);
    Q_RegistroAbate.vincular(QStringLiteral("DATA_ABATE"), dataAbate);
    Q_RegistroAbate.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
    const bool achou = temLinha(Q_RegistroAbate);
    Q_RegistroAbate.fechar();
    return achou;
}

// Collects one item per history row, in no defined order because the statement has no ORDER BY.
// With no row, the list and the description stay empty.
DesclassificacaoPreAbate ConsultasIdentificacao::desclassificacoes(const QVariant& idDia,
                                                                   const QVariant& siglaDestino,
                                                                   const QVariant& lote) {
    DesclassificacaoPreAbate r;
    Q_Desclassificacao.vincular(QStringLiteral("DIA"), parametroFlutuante(idDia));
    Q_Desclassificacao.vincular(QStringLiteral("SIGLA_DESTINO"), comoTexto(siglaDestino));
    Q_Desclassificacao.vincular(QStringLiteral("ID_LOTE_ABATE"), parametroFlutuante(lote));
    Q_Desclassificacao.executar();
    while (Q_Desclassificacao.proximo()) {
        // The joined description is the same on each row, so it is taken once, while the list is
        // still empty.
        if (r.itens.empty())
            r.descricao = comoTexto(Q_Desclassificacao.valor(QStringLiteral("DESCRICAO")));
        TAnomaliaItem item;
        item.siglaMotivo = comoTexto(Q_Desclassificacao.valor(QStringLiteral("MOTIVO")));
        item.resultadoClassificacao =
            comoTexto(Q_Desclassificacao.valor(QStringLiteral("RESULTADO_CLASSIFICACAO")));
        r.itens.push_back(item);
    }
    Q_Desclassificacao.fechar();
    return r;
}

// An empty optional means the lot has no pen registration for the tag. A registration with null
// columns still gives a value, so callers have to check the individual fields as well.
std::optional<DadosCurral> ConsultasIdentificacao::verificaDiaCurral(const QVariant& lote,
                                                                     const QString& brinco) {
    Q_VerificaDiaCurral.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
    Q_VerificaDiaCurral.vincular(QStringLiteral("DIA"), brinco);
    std::optional<DadosCurral> r;
    if (temLinha(Q_VerificaDiaCurral)) {
        Consulta& q = Q_VerificaDiaCurral;
        // The values are assigned by position, so their order must follow the field order of
        // DadosCurral. Since the fields are all QVariant, the compiler would not notice two
        // swapped ones.
        r = DadosCurral{q.valor(QStringLiteral("SEXO")),        q.valor(QStringLiteral("CODIGO_IDADE")),
                        q.valor(QStringLiteral("IDADE_MESES")), q.valor(QStringLiteral("ID_RACA")),
                        q.valor(QStringLiteral("ID_IDADE")),    q.valor(QStringLiteral("DESCRICAO_RACA"))};
    }
    Q_VerificaDiaCurral.fechar();
    return r;
}

// Existence is the whole answer: no column is read, and the statement is closed before returning
// so that the next read can run it again.
bool ConsultasIdentificacao::crachaJaLido(const QString& cracha, const QDate& dataAbate) {
    Q_VerificaCracha.vincular(QStringLiteral("BRINCO"), cracha);
    Q_VerificaCracha.vincular(QStringLiteral("DATA"), dataAbate);
    const bool achou = temLinha(Q_VerificaCracha);
    Q_VerificaCracha.fechar();
    return achou;
}

// Works like crachaJaLido, but keyed on the lot, so the same tag in a different lot gives false.
bool ConsultasIdentificacao::tagRFIDJaLida(const QVariant& lote, const QString& tag) {
    Q_VerificaIdentificadorRFIDLote.vincular(QStringLiteral("LOTE"), parametroFlutuante(lote));
    Q_VerificaIdentificadorRFIDLote.vincular(QStringLiteral("TAG_RFID"), tag);
    const bool achou = temLinha(Q_VerificaIdentificadorRFIDLote);
    Q_VerificaIdentificadorRFIDLote.fechar();
    return achou;
}

} // namespace korim
