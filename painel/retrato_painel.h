#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korim::painel {

// One reason of disqualification in a lot: how many of the lot's animals of the date carry it.
struct AnomaliaLote {
    QString motivo;
    QString descricao;
    int quantidade = 0;
};

// Classification counts of a lot's registrations of the date.
struct ClassificacaoLote {
    int ex = 0;
    int ne = 0;
    int nr = 0;
};

struct LotePainel {
    qint64 id = 0;
    std::optional<int> sequencia;
    std::optional<qint64> numero;
    int cabecas = 0;
    int registrados = 0;
    int restantes() const { return cabecas > registrados ? cabecas - registrados : 0; }
    // Closed when the registered heads reach the head count (a lot without heads is never closed).
    bool encerrado() const { return cabecas > 0 && registrados >= cabecas; }
    ClassificacaoLote classificacao;
    QList<AnomaliaLote> anomalias;
};

// A lot's classification counts as one statement gives them.
struct ClassificacaoPorLote {
    qint64 lote = 0;
    ClassificacaoLote contagem;
};

// A lot's anomalies as one statement gives them.
struct AnomaliasPorLote {
    qint64 lote = 0;
    QList<AnomaliaLote> anomalias;
};

struct RegistroPainel {
    qint64 id = 0;
    std::optional<int> sequencia;
    std::optional<qint64> lote;
    std::optional<int> loteSequencia;
    std::optional<QString> brinco;
    std::optional<QString> cracha;
    std::optional<QString> classificacao;
    std::optional<QString> estacao;
    QDateTime hora;
};

struct EstacaoPainel {
    QString nome;
    int ultimaHora = 0;
    QDateTime ultimoRegistro;
    qint64 segundosDesdeUltimo = 0;
    bool parada = false;
};

struct FalhasServico {
    int minutos = 0;
    int quantidade = 0;
    std::optional<QDateTime> ultima;
};

struct AlertaPainel {
    QString tipo; // "lote_encerrado", "estacao_parada", "falhas_servico"
    QString texto;
};

// What the page shows for one slaughter date, all times on the server's clock.
struct RetratoPainel {
    QDate data;
    bool hoje = false;
    QDateTime geradoEm;
    int intervaloMs = 1000;
    QList<LotePainel> lotes;
    QList<RegistroPainel> ultimos;
    QList<EstacaoPainel> estacoes;
    FalhasServico falhasServico;
    QList<AlertaPainel> alertas;
};

// The alerts a snapshot raises: closed lots, idle stations (today only), failed service attempts.
QList<AlertaPainel> alertasDo(const RetratoPainel& retrato);

// The snapshot as /api/retrato answers it (compact UTF-8 JSON).
QByteArray paraJson(const RetratoPainel& retrato);

} // namespace korim::painel
