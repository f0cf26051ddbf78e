#include "painel/consultas_painel.h"

#include "module/dialeto.h"

#include <QHash>
#include <QSqlError>

namespace korim::painel {

namespace {
// Lots of the date with their head count (pen quantities of the lot over its order's receptions, as
// the station counts them) and the heads registered on the date.
const QString kLotes = QStringLiteral(
    "SELECT L.id_lote_abate, L.sequencia, L.numero_lote,\n"
    "       COALESCE((SELECT SUM(LC.quantidade)\n"
    "                   FROM korim_pec.lote_abate_curral LC\n"
    "                   JOIN korim_pec.item_recebimento_gado IR\n"
    "                     ON IR.id_item_recebimento_gado = LC.id_item_recebimento_gado\n"
    "                   JOIN korim_pec.recebimento_gado RG ON RG.id_recebimento_gado = "
    "IR.id_recebimento_gado\n"
    "                  WHERE LC.id_lote_abate = L.id_lote_abate\n"
    "                    AND RG.id_ordem_compra_gado = L.id_ordem_compra_gado), 0) AS cabecas,\n"
    "       (SELECT count(*) FROM korim_pec.registro_abate R\n"
    "         WHERE R.data_abate = :data AND R.id_lote_abate = L.id_lote_abate) AS registrados\n"
    "  FROM korim_pec.lote_abate L\n"
    " WHERE L.data = :data\n"
    " ORDER BY L.sequencia, L.numero_lote, L.id_lote_abate");

const QString kClassificacoes =
    QStringLiteral("SELECT id_lote_abate, resultado_classificacao, count(*) AS quantidade\n"
                   "  FROM korim_pec.registro_abate\n"
                   " WHERE data_abate = :data AND resultado_classificacao IS NOT NULL\n"
                   " GROUP BY id_lote_abate, resultado_classificacao\n"
                   // the rows of a lot are gathered while read
                   " ORDER BY id_lote_abate");

// An animal counts once per reason, whichever control point noted it. The reasons are looked up per
// registration of the date (a subquery the planner cannot flatten): the history of every date is
// never read whole. Counted before the reasons' descriptions are joined, so the join runs once per
// reason rather than once per animal.
const QString kAnomalias =
    QStringLiteral("SELECT X.id_lote_abate, X.motivo, M.descricao, X.quantidade\n"
                   "  FROM (SELECT R.id_lote_abate, H.motivo, count(*) AS quantidade\n"
                   "          FROM korim_pec.registro_abate R\n"
                   "         CROSS JOIN LATERAL (SELECT DISTINCT HA.motivo_desclassificacao AS motivo\n"
                   "                               FROM korim_pec.historico_anomalia HA\n"
                   "                              WHERE HA.id_registro_abate = R.id_registro_abate) H\n"
                   "         WHERE R.data_abate = :data\n"
                   "         GROUP BY R.id_lote_abate, H.motivo) X\n"
                   "  JOIN korim_pec.motivo_desclassificacao M ON M.sigla = X.motivo\n"
                   " ORDER BY X.id_lote_abate, X.quantidade DESC, X.motivo");

const QString kUltimos = QStringLiteral(
    "SELECT R.id_registro_abate, R.sequencia_abate, L.numero_lote, L.sequencia AS lote_sequencia,\n"
    "       R.numero_brinco, R.cracha, R.resultado_classificacao, R.estacao_trabalho, R.data_registro\n"
    "  FROM korim_pec.registro_abate R\n"
    "  JOIN korim_pec.lote_abate L ON L.id_lote_abate = R.id_lote_abate\n"
    " WHERE R.data_abate = :data\n"
    " ORDER BY R.data_registro DESC, R.id_registro_abate DESC\n"
    " LIMIT :limite");

const QString kEstacoes = QStringLiteral(
    "SELECT estacao_trabalho,\n"
    "       count(*) FILTER (WHERE data_registro > LOCALTIMESTAMP(0) - interval '1 hour') AS ultima_hora,\n"
    "       max(data_registro) AS ultimo_registro,\n"
    "       CAST(GREATEST(0, EXTRACT(EPOCH FROM LOCALTIMESTAMP(0) - max(data_registro))) AS bigint) AS "
    "segundos\n"
    "  FROM korim_pec.registro_abate\n"
    " WHERE data_abate = :data AND estacao_trabalho IS NOT NULL\n"
    " GROUP BY estacao_trabalho\n"
    " ORDER BY estacao_trabalho");

const QString kFalhas = QStringLiteral("SELECT count(*) AS quantidade, max(data_hora) AS ultima\n"
                                       "  FROM korim_mat.integracao_log_ecotrace\n"
                                       " WHERE situacao = :situacao\n"
                                       "   AND data_hora > LOCALTIMESTAMP - make_interval(mins => :minutos)");

const QString kAgora = QStringLiteral("SELECT LOCALTIMESTAMP(0)");

// The day's registrations in the order made (the index on date and time), each with its lot and its
// reasons looked up by registration, whichever control point noted them. The lot's LIMIT keeps the
// planner from hashing every lot of every date for a day's few hundred rows.
const QString kDia = QStringLiteral(
    "SELECT R.id_registro_abate, L.numero_lote, L.sequencia AS lote_sequencia, R.sequencia_abate,\n"
    "       R.numero_brinco, R.cracha, R.resultado_classificacao,\n"
    "       (SELECT string_agg(M.descricao, ', ' ORDER BY M.descricao)\n"
    "          FROM (SELECT DISTINCT HA.motivo_desclassificacao AS motivo\n"
    "                  FROM korim_pec.historico_anomalia HA\n"
    "                 WHERE HA.id_registro_abate = R.id_registro_abate) H\n"
    "          JOIN korim_pec.motivo_desclassificacao M ON M.sigla = H.motivo) AS motivos,\n"
    "       R.estacao_trabalho, R.data_registro\n"
    "  FROM korim_pec.registro_abate R\n"
    " CROSS JOIN LATERAL (SELECT LA.numero_lote, LA.sequencia FROM korim_pec.lote_abate LA\n"
    "                      WHERE LA.id_lote_abate = R.id_lote_abate LIMIT 1) L\n"
    " WHERE R.data_abate = :data\n"
    " ORDER BY R.data_registro, R.id_registro_abate");

// What the integration log writes for an attempt the service did not accept.
const QString kSituacaoFalha = QString::fromUtf16(u"Falha na Execução");

std::optional<int> inteiroOuNulo(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}
std::optional<qint64> longoOuNulo(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}
std::optional<QString> textoOuNulo(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

// A statement that ran out of the session's time, or of its wait for a lock, is the database being
// busy rather than failing: the page says so and keeps its figures.
void executar(Consulta& q) {
    try {
        q.executar();
    } catch (const ErroConexao&) {
        throw;
    } catch (const ErroBanco& e) {
        if (ConexaoPainel::dialeto()->esperaEsgotada(q.query().lastError().nativeErrorCode()))
            throw ErroBancoOcupado(e.mensagem());
        throw;
    }
}

Consulta preparada(const QSqlDatabase& db, const QString& sql) {
    Consulta q(db);
    q.preparar(sql);
    return q;
}
} // namespace

ConsultasPainel::ConsultasPainel(const QSqlDatabase& db, const ParametrosRetrato& parametros)
    : conexao_(db.connectionName()), parametros_(parametros), lotes_(preparada(db, kLotes)),
      classificacoes_(preparada(db, kClassificacoes)), anomalias_(preparada(db, kAnomalias)),
      ultimos_(preparada(db, kUltimos)), estacoes_(preparada(db, kEstacoes)), falhas_(preparada(db, kFalhas)),
      agora_(preparada(db, kAgora)), dia_(preparada(db, kDia)) {}

QList<QPair<QString, QString>> ConsultasPainel::textos() {
    return {{QStringLiteral("lotes"), kLotes},         {QStringLiteral("classificacoes"), kClassificacoes},
            {QStringLiteral("anomalias"), kAnomalias}, {QStringLiteral("ultimos"), kUltimos},
            {QStringLiteral("estacoes"), kEstacoes},   {QStringLiteral("falhasServico"), kFalhas},
            {QStringLiteral("agora"), kAgora},         {QStringLiteral("registrosDoDia"), kDia}};
}

QList<LotePainel> ConsultasPainel::lotes(const QDate& data) {
    FechaConsultaAoSair fecha(lotes_);
    lotes_.vincular(QStringLiteral("data"), data);
    executar(lotes_);
    QList<LotePainel> r;
    while (lotes_.proximo()) {
        LotePainel l;
        l.id = lotes_.valor(0).toLongLong();
        l.sequencia = inteiroOuNulo(lotes_.valor(1));
        l.numero = longoOuNulo(lotes_.valor(2));
        l.cabecas = lotes_.valor(3).toInt();
        l.registrados = lotes_.valor(4).toInt();
        r << l;
    }
    return r;
}

QList<ClassificacaoPorLote> ConsultasPainel::classificacoes(const QDate& data) {
    FechaConsultaAoSair fecha(classificacoes_);
    classificacoes_.vincular(QStringLiteral("data"), data);
    executar(classificacoes_);
    QList<ClassificacaoPorLote> r;
    while (classificacoes_.proximo()) {
        const qint64 lote = classificacoes_.valor(0).toLongLong();
        if (r.isEmpty() || r.constLast().lote != lote)
            r << ClassificacaoPorLote{lote, {}};
        const QString resultado = classificacoes_.valor(1).toString();
        const int quantidade = classificacoes_.valor(2).toInt();
        ClassificacaoLote& c = r.last().contagem;
        if (resultado == QStringLiteral("EX"))
            c.ex = quantidade;
        else if (resultado == QStringLiteral("NE"))
            c.ne = quantidade;
        else if (resultado == QStringLiteral("NR"))
            c.nr = quantidade;
    }
    return r;
}

QList<AnomaliasPorLote> ConsultasPainel::anomalias(const QDate& data) {
    FechaConsultaAoSair fecha(anomalias_);
    anomalias_.vincular(QStringLiteral("data"), data);
    executar(anomalias_);
    QList<AnomaliasPorLote> r;
    while (anomalias_.proximo()) {
        const qint64 lote = anomalias_.valor(0).toLongLong();
        if (r.isEmpty() || r.constLast().lote != lote)
            r << AnomaliasPorLote{lote, {}};
        r.last().anomalias << AnomaliaLote{anomalias_.valor(1).toString(), anomalias_.valor(2).toString(),
                                           anomalias_.valor(3).toInt()};
    }
    return r;
}

QList<RegistroPainel> ConsultasPainel::ultimos(const QDate& data) {
    FechaConsultaAoSair fecha(ultimos_);
    ultimos_.vincular(QStringLiteral("data"), data);
    ultimos_.vincular(QStringLiteral("limite"), parametros_.limiteUltimos);
    executar(ultimos_);
    QList<RegistroPainel> r;
    while (ultimos_.proximo()) {
        RegistroPainel g;
        g.id = ultimos_.valor(0).toLongLong();
        g.sequencia = inteiroOuNulo(ultimos_.valor(1));
        g.lote = longoOuNulo(ultimos_.valor(2));
        g.loteSequencia = inteiroOuNulo(ultimos_.valor(3));
        g.brinco = textoOuNulo(ultimos_.valor(4));
        g.cracha = textoOuNulo(ultimos_.valor(5));
        g.classificacao = textoOuNulo(ultimos_.valor(6));
        g.estacao = textoOuNulo(ultimos_.valor(7));
        g.hora = ultimos_.valor(8).toDateTime();
        r << g;
    }
    return r;
}

QList<EstacaoPainel> ConsultasPainel::estacoes(const QDate& data) {
    FechaConsultaAoSair fecha(estacoes_);
    estacoes_.vincular(QStringLiteral("data"), data);
    executar(estacoes_);
    QList<EstacaoPainel> r;
    while (estacoes_.proximo()) {
        EstacaoPainel e;
        e.nome = estacoes_.valor(0).toString();
        e.ultimaHora = estacoes_.valor(1).toInt();
        e.ultimoRegistro = estacoes_.valor(2).toDateTime();
        e.segundosDesdeUltimo = estacoes_.valor(3).toLongLong();
        r << e;
    }
    return r;
}

FalhasServico ConsultasPainel::falhasServico() {
    FechaConsultaAoSair fecha(falhas_);
    falhas_.vincular(QStringLiteral("situacao"), kSituacaoFalha);
    falhas_.vincular(QStringLiteral("minutos"), parametros_.minutosFalhaServico);
    executar(falhas_);
    FalhasServico f;
    f.minutos = parametros_.minutosFalhaServico;
    if (falhas_.proximo()) {
        f.quantidade = falhas_.valor(0).toInt();
        if (!falhas_.valor(1).isNull())
            f.ultima = falhas_.valor(1).toDateTime();
    }
    return f;
}

QDateTime ConsultasPainel::agora() {
    FechaConsultaAoSair fecha(agora_);
    executar(agora_);
    if (!agora_.proximo())
        return {};
    return agora_.valor(0).toDateTime();
}

QList<RegistroDia> ConsultasPainel::registrosDoDia(const QDate& data) {
    FechaConsultaAoSair fecha(dia_);
    dia_.vincular(QStringLiteral("data"), data);
    executar(dia_);
    QList<RegistroDia> r;
    while (dia_.proximo()) {
        RegistroDia g;
        g.id = dia_.valor(0).toLongLong();
        g.lote = longoOuNulo(dia_.valor(1));
        g.loteSequencia = inteiroOuNulo(dia_.valor(2));
        g.sequencia = inteiroOuNulo(dia_.valor(3));
        g.brinco = textoOuNulo(dia_.valor(4));
        g.cracha = textoOuNulo(dia_.valor(5));
        g.classificacao = textoOuNulo(dia_.valor(6));
        g.motivos = dia_.valor(7).toString();
        g.estacao = textoOuNulo(dia_.valor(8));
        g.hora = dia_.valor(9).toDateTime();
        r << g;
    }
    return r;
}

RetratoPainel ConsultasPainel::retrato(const QDate& data) {
    // Outside the transaction first: a session lost since the last snapshot is opened again here,
    // which inside a transaction would be its failure.
    agora();
    // The session's transactions are repeatable-read: one snapshot and one LOCALTIMESTAMP for all.
    Transacao transacao(QSqlDatabase::database(conexao_, false));
    RetratoPainel r;
    r.geradoEm = agora();
    r.data = data.isValid() ? data : r.geradoEm.date();
    r.hoje = r.data == r.geradoEm.date();
    r.intervaloMs = parametros_.intervaloMs;

    r.lotes = lotes(r.data);
    QHash<qint64, LotePainel*> porId;
    for (LotePainel& l : r.lotes)
        porId.insert(l.id, &l);
    // Registrations of a lot of another date are left out, as the lot is.
    for (const ClassificacaoPorLote& c : classificacoes(r.data))
        if (LotePainel* l = porId.value(c.lote))
            l->classificacao = c.contagem;
    for (const AnomaliasPorLote& a : anomalias(r.data))
        if (LotePainel* l = porId.value(a.lote))
            l->anomalias = a.anomalias;

    r.ultimos = ultimos(r.data);
    r.estacoes = estacoes(r.data);
    // Another date's stations have all stopped; only today's can be idle.
    for (EstacaoPainel& e : r.estacoes)
        e.parada = r.hoje && e.segundosDesdeUltimo > qint64(parametros_.minutosEstacaoParada) * 60;
    r.falhasServico = falhasServico();
    r.alertas = alertasDo(r);
    // Nothing was written: the commit only ends the snapshot.
    transacao.confirmar();
    return r;
}

} // namespace korim::painel
