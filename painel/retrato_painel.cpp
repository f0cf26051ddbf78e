/*
 * Turns a snapshot into what the page receives. alertasDo derives the alert texts from the lots,
 * stations and service failures, and the public paraJson writes the whole snapshot as JSON through
 * one overload per row type. paraJson does not call alertasDo: it writes the alerts already in the
 * snapshot, so they must be computed and stored there first. Neither changes the snapshot.
 */
#include "painel/retrato_painel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korim::painel {

namespace {
// The text carries no offset or zone: it is the wall-clock time the QDateTime holds, to the
// second. An invalid date gives an empty string, not null.
QString hora(const QDateTime& d) {
    return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// An absent value becomes a JSON null, so its key is still present in the object. The cast sends
// every integer width to the same QJsonValue constructor; a fractional type would lose its
// fraction here.
template <typename T> QJsonValue ouNulo(const std::optional<T>& v) {
    if (!v)
        return QJsonValue(QJsonValue::Null);
    if constexpr (std::is_same_v<T, QString>)
        return QJsonValue(*v);
    else
        return QJsonValue(static_cast<qint64>(*v));
}

// A lot without a number is named by its row instead: id 37 gives "(id 37)". A number of zero
// counts as present and is shown as 0.
QString nomeLote(const LotePainel& l) {
    return l.numero ? QString::number(*l.numero) : QStringLiteral("(id %1)").arg(l.id);
}

// The remaining heads and the closed flag are asked of LotePainel, not worked out here; alertasDo
// asks the same encerrado(), so the flag and the alert can't disagree.
QJsonObject paraJson(const LotePainel& l) {
    QJsonArray anomalias;
    for (const AnomaliaLote& a : l.anomalias)
        anomalias.append(QJsonObject{{QStringLiteral("motivo"), a.motivo},
                                     {QStringLiteral("descricao"), a.descricao},
                                     {QStringLiteral("quantidade"), a.quantidade}});
    return QJsonObject{
        {QStringLiteral("id"), l.id},
        {QStringLiteral("sequencia"), ouNulo(l.sequencia)},
        {QStringLiteral("numero"), ouNulo(l.numero)},
        {QStringLiteral("cabecas"), l.cabecas},
        {QStringLiteral("registrados"), l.registrados},
        {QStringLiteral("restantes"), l.restantes()},
        {QStringLiteral("encerrado"), l.encerrado()},
        {QStringLiteral("classificacao"), QJsonObject{{QStringLiteral("EX"), l.classificacao.ex},
                                                      {QStringLiteral("NE"), l.classificacao.ne},
                                                      {QStringLiteral("NR"), l.classificacao.nr}}},
        {QStringLiteral("anomalias"), anomalias},
    };
}

QJsonObject paraJson(const RegistroPainel& g) {
    return QJsonObject{
        {QStringLiteral("id"), g.id},
        {QStringLiteral("sequencia"), ouNulo(g.sequencia)},
        {QStringLiteral("lote"), ouNulo(g.lote)},
        {QStringLiteral("loteSequencia"), ouNulo(g.loteSequencia)},
        {QStringLiteral("brinco"), ouNulo(g.brinco)},
        {QStringLiteral("cracha"), ouNulo(g.cracha)},
        {QStringLiteral("classificacao"), ouNulo(g.classificacao)},
        {QStringLiteral("estacao"), ouNulo(g.estacao)},
        {QStringLiteral("hora"), hora(g.hora)},
    };
}

// Writes `parada` as it stands. The estacoes statement leaves it false, so it has to be set before
// this runs.
QJsonObject paraJson(const EstacaoPainel& e) {
    return QJsonObject{
        {QStringLiteral("nome"), e.nome},
        {QStringLiteral("ultimaHora"), e.ultimaHora},
        {QStringLiteral("ultimoRegistro"), hora(e.ultimoRegistro)},
        {QStringLiteral("segundosDesdeUltimo"), e.segundosDesdeUltimo},
        {QStringLiteral("parada"), e.parada},
    };
}
} // namespace

// The order is fixed: closed lots, stopped stations, then at most one alert for service failures.
// Lots and stations keep the order of the snapshot, and with nothing to report the list is empty.
QList<AlertaPainel> alertasDo(const RetratoPainel& retrato) {
    QList<AlertaPainel> alertas;
    for (const LotePainel& l : retrato.lotes)
        if (l.encerrado())
            alertas << AlertaPainel{QStringLiteral("lote_encerrado"),
                                    QString::fromUtf16(u"Lote %1 encerrado: %2 de %3 cabeças")
                                        .arg(nomeLote(l))
                                        .arg(l.registrados)
                                        .arg(l.cabecas)};
    for (const EstacaoPainel& e : retrato.estacoes)
        if (e.parada)
            alertas << AlertaPainel{QStringLiteral("estacao_parada"),
                                    QString::fromUtf16(u"Estação %1 parada há %2 min")
                                        .arg(e.nome)
                                        .arg(e.segundosDesdeUltimo / 60)};
    const FalhasServico& f = retrato.falhasServico;
    // QString::arg fills the lowest-numbered marker left. The singular text has only %2, so the
    // last arg puts the minutes there; in the plural the count has already taken %1. With 15
    // minutes, 3 failures give "3 falhas de envio ao serviço nos últimos 15 min".
    if (f.quantidade > 0)
        alertas << AlertaPainel{
            QStringLiteral("falhas_servico"),
            (f.quantidade == 1
                 ? QString::fromUtf16(u"1 falha de envio ao serviço nos últimos %2 min")
                 : QString::fromUtf16(u"%1 falhas de envio ao serviço nos últimos %2 min").arg(f.quantidade))
                .arg(f.minutos)};
    return alertas;
}

QByteArray paraJson(const RetratoPainel& retrato) {
    // Each list starts as an empty array, so a day without rows gives [] and not null.
    QJsonArray lotes;
    for (const LotePainel& l : retrato.lotes)
        lotes.append(paraJson(l));
    QJsonArray ultimos;
    for (const RegistroPainel& g : retrato.ultimos)
        ultimos.append(paraJson(g));
    QJsonArray estacoes;
    for (const EstacaoPainel& e : retrato.estacoes)
        estacoes.append(paraJson(e));
    QJsonArray alertas;
    for (const AlertaPainel& a : retrato.alertas)
        alertas.append(QJsonObject{{QStringLiteral("tipo"), a.tipo}, {QStringLiteral("texto"), a.texto}});
    const FalhasServico& f = retrato.falhasServico;
    // QJsonObject keeps its keys sorted, so the order written here is not the order sent: a reader
    // must go by name. With no failure recorded, `ultima` is a default QJsonValue, which is null.
    const QJsonObject o{
        {QStringLiteral("data"), retrato.data.toString(Qt::ISODate)},
        {QStringLiteral("hoje"), retrato.hoje},
        {QStringLiteral("geradoEm"), hora(retrato.geradoEm)},
        {QStringLiteral("intervaloMs"), retrato.intervaloMs},
        {QStringLiteral("lotes"), lotes},
        {QStringLiteral("ultimos"), ultimos},
        {QStringLiteral("estacoes"), estacoes},
        {QStringLiteral("falhasServico"),
         QJsonObject{{QStringLiteral("minutos"), f.minutos},
                     {QStringLiteral("quantidade"), f.quantidade},
                     {QStringLiteral("ultima"), f.ultima ? QJsonValue(hora(*f.ultima)) : QJsonValue()}}},
        {QStringLiteral("alertas"), alertas},
    };
    // Compact leaves out indentation and line breaks; the bytes are UTF-8.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace korim::painel
