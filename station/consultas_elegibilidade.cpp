/*
 * Answers what the lot's destination and documents say about an animal's eligibility: the no-tag
 * texts, the reasons that disqualify, the animals declared on the transit documents and those
 * already slaughtered by sex. The constructor prepares the statements; each loading method then
 * binds, runs, copies the values out and closes its own query, so the results outlive it and the
 * methods need no order among themselves. motivosDestino fetches in one run what motivoDestino
 * looks up reason by reason, and both must keep the same rules.
 */
#include "station/consultas_elegibilidade.h"

#include "module/dialeto.h"
#include "module/nulavel.h"
#include "station/sql_estacao.h"

namespace korim {

// The texts belong to the destination and not to the lot itself: the lot only leads to its
// ID_DESTINO_ABATE, and each sigla comes as a row of its own.
QString ConsultasElegibilidade::sqlSiglaRastreabilidade(const Dialeto&) {
    return QStringLiteral(
        "SELECT V.SIGLA,\n"
        "       V.IDENTIFICACAO_SIGLA\n"
        "  FROM KORIM_PEC.V_SIGLA_IDENT_RASTREABILIDADE V\n"
        " INNER JOIN KORIM_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA\n"
        " WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE");
}

// An inactive reason gives no row, so it looks the same as a reason the destination does not list.
// A null ATIVO counts as active.
QString ConsultasElegibilidade::sqlMotivoDesclassifica(const Dialeto&) {
    return QStringLiteral(
        "SELECT dm.DESCLASSIFICA\n"
        "  FROM KORIM_PEC.DESTINO_ABATE_MOTIVO dm\n"
        " INNER JOIN KORIM_PEC.DESTINO_ABATE d ON d.ID_DESTINO_ABATE = dm.ID_DESTINO_ABATE\n"
        " INNER JOIN KORIM_PEC.MOTIVO_DESCLASSIFICACAO m ON m.SIGLA = dm.MOTIVO_DESCLASSIFICACAO\n"
        " WHERE dm.MOTIVO_DESCLASSIFICACAO = :sigla_motivo\n"
        "   AND d.SIGLA = :sigla_destino\n"
        "   AND d.TIPO_DESTINO = 'P'\n"
        "   AND NVL(m.ATIVO,1) = 1");
}

// Same joins and filters as sqlMotivoDesclassifica, with the reason returned as a column instead
// of bound. A filter changed in one must change in the other, or the two lookups will disagree.
QString ConsultasElegibilidade::sqlMotivosDestino(const Dialeto&) {
    return QStringLiteral(
        "SELECT dm.MOTIVO_DESCLASSIFICACAO, dm.DESCLASSIFICA\n"
        "  FROM KORIM_PEC.DESTINO_ABATE_MOTIVO dm\n"
        " INNER JOIN KORIM_PEC.DESTINO_ABATE d ON d.ID_DESTINO_ABATE = dm.ID_DESTINO_ABATE\n"
        " INNER JOIN KORIM_PEC.MOTIVO_DESCLASSIFICACAO m ON m.SIGLA = dm.MOTIVO_DESCLASSIFICACAO\n"
        " WHERE d.SIGLA = :sigla_destino\n"
        "   AND d.TIPO_DESTINO = 'P'\n"
        "   AND NVL(m.ATIVO,1) = 1");
}

// The documents are picked with IN and not with a join, so each counts once however many pens hold
// its animals: a document with 10 males whose reception is split over two pens gives 10, where a
// join would give 20. The DIA count is narrower than the head counts, taking only the reception
// items penned for this lot, while the brackets cover the whole document. The outer NVL turns the
// null sums of a lot without documents into zeros.
QString ConsultasElegibilidade::sqlGta(const Dialeto&) {
    return QStringLiteral(
        "SELECT NVL(SUM(G.FAIXA1_M), 0) FAIXA1_M, NVL(SUM(G.FAIXA1_F), 0) FAIXA1_F,\n"
        "       NVL(SUM(G.FAIXA2_M), 0) FAIXA2_M, NVL(SUM(G.FAIXA2_F), 0) FAIXA2_F,\n"
        "       NVL(SUM(G.FAIXA3_M), 0) FAIXA3_M, NVL(SUM(G.FAIXA3_F), 0) FAIXA3_F,\n"
        "       NVL(SUM(G.FAIXA4_M), 0) FAIXA4_M, NVL(SUM(G.FAIXA4_F), 0) FAIXA4_F,\n"
        "       NVL(SUM(G.FAIXA5_M), 0) FAIXA5_M, NVL(SUM(G.FAIXA5_F), 0) FAIXA5_F,\n"
        "       NVL(SUM(G.FAIXA1_M + G.FAIXA2_M + G.FAIXA3_M + G.FAIXA4_M + G.FAIXA5_M), 0) QTD_MACHO,\n"
        "       NVL(SUM(G.FAIXA1_F + G.FAIXA2_F + G.FAIXA3_F + G.FAIXA4_F + G.FAIXA5_F), 0) QTD_FEMEA,\n"
        "       NVL(SUM(G.QUANTIDADE_DIA), 0) QUANTIDADE_DIA\n"
        "  FROM (SELECT G.FAIXA1_M, G.FAIXA1_F, G.FAIXA2_M, G.FAIXA2_F, G.FAIXA3_M, G.FAIXA3_F,\n"
        "               G.FAIXA4_M, G.FAIXA4_F, G.FAIXA5_M, G.FAIXA5_F,\n"
        "               (SELECT COUNT(*)\n"
        "                  FROM KORIM_PEC.DIA D\n"
        "                 WHERE D.ID_GTA = G.ID_GTA\n"
        "                   AND D.ID_ITEM_RECEBIMENTO_GADO IN (SELECT LC.ID_ITEM_RECEBIMENTO_GADO\n"
        "                                                        FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
        "                                                       WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)) "
        "QUANTIDADE_DIA\n"
        "          FROM KORIM_PEC.GTA G\n"
        "         WHERE G.ID_RECEBIMENTO_GADO IN (SELECT IR.ID_RECEBIMENTO_GADO\n"
        "                                           FROM KORIM_PEC.LOTE_ABATE_CURRAL LC\n"
        "                                          INNER JOIN KORIM_PEC.ITEM_RECEBIMENTO_GADO IR ON "
        "IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO\n"
        "                                          WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE)) G");
}

// Sums without GROUP BY give one row even for a lot with no animals yet, and NVL makes its counts
// 0. An animal whose sex is neither 'M' nor 'F' is in neither count.
QString ConsultasElegibilidade::sqlFaixaAnimaisAbatidos(const Dialeto&) {
    return QStringLiteral("SELECT NVL(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) QTD_MACHO,\n"
                          "       NVL(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) QTD_FEMEA\n"
                          "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE");
}

ConsultasElegibilidade::ConsultasElegibilidade(const QSqlDatabase& db, const Dialeto& d)
    : Q_SiglaRastreabilidade(db), Q_MotivoDesclassifica(db), Q_MotivosDestino(db), Q_Gta(db),
      Q_FaixaAnimaisAbatidos(db) {
    Q_SiglaRastreabilidade.preparar(sqlSiglaRastreabilidade(d));
    Q_MotivoDesclassifica.preparar(sqlMotivoDesclassifica(d));
    Q_MotivosDestino.preparar(sqlMotivosDestino(d));
    Q_Gta.preparar(sqlGta(d));
    Q_FaixaAnimaisAbatidos.preparar(sqlFaixaAnimaisAbatidos(d));
}

void ConsultasElegibilidade::carregaSiglas(const QVariant& idLoteAbate, TSiglaRastreabilidade& siglas) {
    Q_SiglaRastreabilidade.vincular(QStringLiteral("ID_LOTE_ABATE"), comoDouble(idLoteAbate));
    Q_SiglaRastreabilidade.executar();
    // A destination without any rows puts all three texts back to their defaults, so nothing
    // remains from a lot loaded earlier.
    if (!Q_SiglaRastreabilidade.primeiro()) {
        siglas = TSiglaRastreabilidade{};
        Q_SiglaRastreabilidade.fechar();
        return;
    }
    // primeiro already stands on the first row, so the loop reads before it advances; starting
    // with proximo would skip that row. Only texts that have a row are replaced, the others keep
    // what the caller passed in.
    do {
        const QString sigla = comoTexto(Q_SiglaRastreabilidade.valor(QStringLiteral("SIGLA")));
        const QString texto = comoTexto(Q_SiglaRastreabilidade.valor(QStringLiteral("IDENTIFICACAO_SIGLA")));
        if (sigla == QStringLiteral("NR"))
            siglas.NR = texto;
        else if (sigla == QStringLiteral("SB"))
            siglas.SB = texto;
        else if (sigla == QStringLiteral("SB-EX"))
            siglas.SB_EX = texto;
    } while (Q_SiglaRastreabilidade.proximo());
    Q_SiglaRastreabilidade.fechar();
}

// The result has three cases: an invalid QVariant when the destination does not list the reason, a
// null double when the row has no value, and otherwise the value itself. Callers can tell the
// first two apart with isValid().
QVariant ConsultasElegibilidade::motivoDestino(const QString& siglaMotivo, const QVariant& siglaDestino) {
    Q_MotivoDesclassifica.vincular(QStringLiteral("sigla_motivo"), siglaMotivo);
    Q_MotivoDesclassifica.vincular(QStringLiteral("sigla_destino"), comoTexto(siglaDestino));
    Q_MotivoDesclassifica.executar();
    QVariant r;
    if (Q_MotivoDesclassifica.primeiro()) {
        r = Q_MotivoDesclassifica.valor(QStringLiteral("DESCLASSIFICA"));
        // A QVariant built from a type alone is null but still valid, which keeps the row
        // distinguishable from no row.
        if (!r.isValid())
            r = QVariant(QMetaType::fromType<double>()); // a row without a value is still a row
    }
    Q_MotivoDesclassifica.fechar();
    return r;
}

QHash<QString, QVariant> ConsultasElegibilidade::motivosDestino(const QVariant& siglaDestino) {
    Consulta& q = Q_MotivosDestino;
    q.vincular(QStringLiteral("sigla_destino"), comoTexto(siglaDestino));
    QHash<QString, QVariant> motivos;
    // Closes the query on leaving the method, also when executar or a read throws.
    FechaConsultaAoSair fecha(q);
    q.executar();
    while (q.proximo()) {
        const QString sigla = comoTexto(q.valor(QStringLiteral("MOTIVO_DESCLASSIFICACAO")));
        // The first row of a repeated reason wins, in line with motivoDestino, which reads just
        // the first one.
        if (motivos.contains(sigla))
            continue;
        QVariant r = q.valor(QStringLiteral("DESCLASSIFICA"));
        if (!r.isValid())
            r = QVariant(QMetaType::fromType<double>()); // a row without a value is still a row
        motivos.insert(sigla, r);
    }
    // A reason without a row is absent from the hash, and QHash::value then returns an invalid
    // QVariant, the same answer motivoDestino gives.
    return motivos;
}

// Only a DESCLASSIFICA of 1 disqualifies. Each call runs the query again, so motivosDestino suits
// a check of many reasons better.
bool ConsultasElegibilidade::desclassifica(const QString& siglaMotivo, const QVariant& siglaDestino) {
    return igual(motivoDestino(siglaMotivo, siglaDestino), 1);
}

TGta ConsultasElegibilidade::carregaGta(const QVariant& idLoteAbate) {
    TGta g;
    Q_Gta.vincular(QStringLiteral("ID_LOTE_ABATE"), parametroFlutuante(idLoteAbate));
    Q_Gta.executar();
    // The aggregate query normally gives its one row; if there were none, the totals stay 0 and
    // the brackets stay invalid.
    if (Q_Gta.primeiro()) {
        const auto v = [&](const char16_t* c) { return Q_Gta.valor(QString::fromUtf16(c)); };
        // The totals are narrowed to 32 bits to fit TGta, while the brackets below keep the
        // variant the database returned.
        g.qtdMacho = static_cast<qint32>(comoInteiro(v(u"QTD_MACHO")));
        g.qtdFemea = static_cast<qint32>(comoInteiro(v(u"QTD_FEMEA")));
        g.faixa1_m = v(u"FAIXA1_M");
        g.faixa1_f = v(u"FAIXA1_F");
        g.faixa2_m = v(u"FAIXA2_M");
        g.faixa2_f = v(u"FAIXA2_F");
        g.faixa3_m = v(u"FAIXA3_M");
        g.faixa3_f = v(u"FAIXA3_F");
        g.faixa4_m = v(u"FAIXA4_M");
        g.faixa4_f = v(u"FAIXA4_F");
        g.faixa5_m = v(u"FAIXA5_M");
        g.faixa5_f = v(u"FAIXA5_F");
        g.qtdDIAGTA = comoDouble(v(u"QUANTIDADE_DIA"));
    }
    Q_Gta.fechar();
    return g;
}

ContagemSexo ConsultasElegibilidade::faixaAnimaisAbatidos(const QVariant& idLoteAbate) {
    ContagemSexo c;
    Q_FaixaAnimaisAbatidos.vincular(QStringLiteral("ID_LOTE_ABATE"), parametroFlutuante(idLoteAbate));
    Q_FaixaAnimaisAbatidos.executar();
    // Without a row, the counts keep the initial values of ContagemSexo.
    if (Q_FaixaAnimaisAbatidos.primeiro()) {
        c.machos = comoInteiro(Q_FaixaAnimaisAbatidos.valor(QStringLiteral("QTD_MACHO")));
        c.femeas = comoInteiro(Q_FaixaAnimaisAbatidos.valor(QStringLiteral("QTD_FEMEA")));
    }
    Q_FaixaAnimaisAbatidos.fechar();
    return c;
}

} // namespace korim
