#pragma once

#include "module/consulta.h"
#include "module/erro.h"
#include "painel/conexao_painel.h"
#include "painel/dia_csv.h"
#include "painel/retrato_painel.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace korim::painel {

// What a snapshot is computed with: the settings that shape it.
struct ParametrosRetrato {
    int minutosEstacaoParada = 10;
    int minutosFalhaServico = 15;
    int intervaloMs = 1000;
    int limiteUltimos = 20;
    // The longest a statement of the panel's session runs or waits for a lock (DATABASE TIMEOUT MS).
    int esperaBancoMs = ConexaoPainel::kEsperaPadraoMs;
};

// A snapshot the database did not give in time: a statement ran past the session's limit, or waited
// past it for a lock another session holds. The database is there, only busy; the message is the
// server's.
class ErroBancoOcupado : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// What the page shows while the database is busy.
inline QString mensagemBancoOcupado() {
    return QStringLiteral("Banco de dados ocupado");
}

// The panel's statements, PostgreSQL only, each prepared once on the given connection (prepared
// again by Consulta when the session is opened again) and each served by an index. "Now" is the
// server's clock in every one of them. Raises ErroBanco, ErroBancoOcupado when a statement ran out of
// time (a lock held elsewhere), or ErroConexao when the server is away.
class ConsultasPainel {
public:
    explicit ConsultasPainel(const QSqlDatabase& db, const ParametrosRetrato& parametros = {});

    // The date's lots (lote_abate.data), by sequence then number: head count and registered heads.
    QList<LotePainel> lotes(const QDate& data);
    // EX/NE/NR counts per lot of the date's registrations.
    QList<ClassificacaoPorLote> classificacoes(const QDate& data);
    // Animals per reason of disqualification per lot, most frequent first.
    QList<AnomaliasPorLote> anomalias(const QDate& data);
    // The date's newest registrations across all stations, newest first.
    QList<RegistroPainel> ultimos(const QDate& data);
    // Per station that registered on the date: animals in the last hour, last registration, seconds
    // since it. `parada` is left false: only the snapshot knows whether the date is today.
    QList<EstacaoPainel> estacoes(const QDate& data);
    // Failed service attempts in the last minutosFalhaServico minutes.
    FalhasServico falhasServico();
    // The server's clock and date.
    QDateTime agora();
    // Every registration of the date with its lot and reasons, in the order they were made: the
    // end-of-shift file.
    QList<RegistroDia> registrosDoDia(const QDate& data);

    // Everything the page shows for the date (a null date: the server's today), alerts included;
    // read in one transaction, so every figure comes from the same moment of the database.
    RetratoPainel retrato(const QDate& data = QDate());

    const ParametrosRetrato& parametros() const { return parametros_; }

    // Each statement's text by the name of its method ("lotes", ..., "falhasServico", "agora"), with
    // its named parameters (:data, :limite, :situacao, :minutos): for plans and benchmarks.
    static QList<QPair<QString, QString>> textos();

private:
    QString conexao_;
    ParametrosRetrato parametros_;
    Consulta lotes_;
    Consulta classificacoes_;
    Consulta anomalias_;
    Consulta ultimos_;
    Consulta estacoes_;
    Consulta falhas_;
    Consulta agora_;
    Consulta dia_;
};

} // namespace korim::painel
