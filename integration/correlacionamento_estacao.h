#pragma once

#include "module/consulta.h"
#include "module/erro.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace korim {

class Dialeto;
class TGlobal_Library;

// The station's report of a slaughter registration to the traceability service, run by the confirm
// step inside its transaction, before the commit, so that the report sees the registration not yet
// committed and a failed report undoes it. The station window keeps one for its lifetime.
class TCorrelacionamentoEstacao {
public:
    // Prepares both statements on the main connection.
    explicit TCorrelacionamentoEstacao(TGlobal_Library& db);
    TCorrelacionamentoEstacao(const TCorrelacionamentoEstacao&) = delete;
    TCorrelacionamentoEstacao& operator=(const TCorrelacionamentoEstacao&) = delete;

    // Is the service configured: the API row named exactly ECOTRACE.
    Consulta Q_TestaMetodo;
    // The correlation row of one registration.
    Consulta Q_Correlacionamento;

    // Opens Q_TestaMetodo unless it is open (the window opens it when shown and keeps it open until it
    // closes) and tells whether it holds a row: the answer read when it was opened.
    bool TestaMetodo();
    void FechaTestaMetodo();

    // Reports the registration idRegistroAbate of the lot idLoteAbate for the company defaultCompany
    // (the station parameter). Raises korim::Erro when the report fails: the third failed attempt,
    // a base URL whose port is not a whole number, a missing or blank URL, a database error. Raises
    // CorrelacionamentoRecusado, having sent nothing and logged the refusal, when the row lacks what
    // the service needs (the lot's purchase order or pens, a CPF/CNPJ from the order's property or
    // supplier), or when the lot holds no such registration. Returns normally, without a report,
    // when the resource is not registered.
    void IntegraCorrelacionamentoEcoTrace(const QVariant& defaultCompany, const QVariant& idLoteAbate,
                                          const QVariant& idRegistroAbate);

    // What the service accepted for a registration in the last report; none when it accepted nothing.
    struct Relato {
        QVariant idRegistroAbate;
        QString identificador;
        QString enviado;
    };
    const std::optional<Relato>& UltimoRelato() const { return ultimoRelato_; }

    // Leaves in the integration log, for support to reconcile, that a registration the service
    // accepted was deleted here afterwards (its first label failed). Does nothing unless the last
    // report was of that registration; never raises: a failure goes to the log.
    void RegistraExclusaoRelatada(const QVariant& idRegistroAbate) noexcept;

    static QString sqlTestaMetodo();
    static QString sqlCorrelacionamento(const Dialeto& d);
    // "Lote 5512-3 - Sequêncial 87"
    static QString identificador(const QString& nrLoteAbate, qint64 nrSequencial);
    // The port of the credentials' base URL as a whole number; raises when it is not one.
    static int portaDaUrl(const QString& porta);

private:
    // One integration log entry of the station's own, with no answer; never raises: a failure goes to
    // the log.
    void gravaEntradaLog(const QString& identificador, const QString& situacao, const QString& enviado,
                         const QString& mensagem) noexcept;

    TGlobal_Library& db_;
    bool temLinha_ = false;
    std::optional<Relato> ultimoRelato_;
};

// The report was not sent because the registration's row lacks what the service needs; the message
// names what is missing and the lot, for the operator.
class CorrelacionamentoRecusado : public Erro {
public:
    using Erro::Erro;
};

// Operator message of a failed report (the confirm step shows it in red before rolling back).
inline QString mensagemFalhaCorrelacionamento() {
    return QStringLiteral("Falha na Integração Ecotrace - Correlacionamento");
}

} // namespace korim
