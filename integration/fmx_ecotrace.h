#pragma once

#include "integration/cliente_http.h"
#include "integration/cliente_rest.h"
#include "integration/tipo_integracao.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace korim {

class Consulta;
class Dialeto;
class TFMXAutenticacao;
class TFMXRecursosAPI;
class TMapaDadosParaJSON;

// Client of the EcoTrace traceability service. One object serves one use: create it, bind it to
// the database (SQLConexao or DataBaseNameLog, which also creates its resource registry), set the
// company and the identifier, call one operation, drop it. It uses, and never owns, the connection.
// Everything runs on the caller's thread and blocks it while a request lasts.
class TFMXEcoTrace {
public:
    // Both values are accepted for the callers' sake and not used: addresses come from the database.
    explicit TFMXEcoTrace(const QString& ABaseURL = QString(), int APorta = 0);
    virtual ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace&) = delete;
    TFMXEcoTrace& operator=(const TFMXEcoTrace&) = delete;

    const QString& MSGRetorno() const { return FMSGRetorno; }
    void setMSGRetorno(const QString& v) { FMSGRetorno = v; }
    // Name binding: a registered Qt SQL connection name.
    const QString& DataBaseNameLog() const { return FDataBaseNameLog; }
    void setDataBaseNameLog(const QString& v);
    // Connection binding.
    const QSqlDatabase& SQLConexao() const { return FSQLConnection; }
    void setSQLConexao(const QSqlDatabase& v);
    bool IsDBX() const { return FIsDBX; }
    int CodigoEmpresaAutenticacao() const { return FCodigoEmpresaAutenticacao; }
    void setCodigoEmpresaAutenticacao(int v) { FCodigoEmpresaAutenticacao = v; }
    // API id for the registry and the bearer credentials; 0 = the API named "ECOTRACE". Set it
    // before the binding: the registry takes it when it is created.
    int IdApiIntegracao() const { return FIdApiIntegracao; }
    void setIdApiIntegracao(int v) { FIdApiIntegracao = v; }
    const QString& SeqCodBarras() const { return FSeqCodBarras; }
    void setSeqCodBarras(const QString& v) { FSeqCodBarras = v; }
    const QString& LoteCodBarras() const { return FLoteCodBarras; }
    void setLoteCodBarras(const QString& v) { FLoteCodBarras = v; }
    const QString& BandaCodBarras() const { return FBandaCodBarras; }
    void setBandaCodBarras(const QString& v) { FBandaCodBarras = v; }
    const QString& Identificador() const { return FIdentificador; }
    void setIdentificador(const QString& v) { FIdentificador = v; }
    // The payload of the last correlation report handed to the service.
    const QString& CorrelacionamentoEnviado() const { return FCorrelacionamentoEnviado; }

    TIntegracao Integracao() const { return FIntegracao; }
    const QString& Servico() const { return FServico; }

    // Token-header authentication, one attempt: the token ("" for an empty answer); raises on failure.
    QString AutenticacaoExceptionEcoTraceMETODO();
    // Token-header authentication, up to three attempts, each failure logged: "" when all failed.
    QString AutenticacaoEcoTraceMETODO();
    // Bearer authentication, one attempt: the token; raises on failure.
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // {"msg":"<message>","success":false}, the message inserted as it is.
    static QString MontaRetornoFalha(const QString& AMensagem);
    // Token-header request to Servico() with the method selected on the HTTP client: GET sends
    // Servico()?ATexto, POST sends ATexto as the UTF-8 body. True on a 2xx answer (kept in
    // MSGRetorno); raises with the service's detail otherwise.
    bool ExecutaRequisicao(const QString& AToken, const QString& ATexto);
    // Bearer GET of Servico()?AQuery on the API's base URL; true on 200; raises otherwise.
    bool ExecutaRequisicaoBearer(const QString& AToken, const QString& AQuery);

    // The nine operations. A dataset is a query that has been run; one just run, before its first row,
    // counts as being on its first row. The result is true when a request was answered with a
    // success status (whatever the answer's own "success" says). Failed attempts are logged.

    // The registration report: the current row. A missing resource or a row that cannot be written
    // is logged and gives false; the third failed attempt is raised.
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(Consulta* ADataSet);
    // One GET per row, from the first to the end, each with its own three attempts; a row that
    // fails goes on to the next one. A row whose payload cannot be built is logged and ends the rows.
    bool SolicitaCodigoBarrasEcotraceMETODO(Consulta* ADataSet);
    // One array of every schedule row, each carrying all of ANotaFiscalDS's invoices. A missing
    // resource or a field that cannot be written is raised; no rows are logged and give false.
    bool EscalaAbateEcotraceMETODO(Consulta* ADataSet, Consulta* ANotaFiscalDS);
    // One request per row from the current one to the end, each with its own three attempts.
    // A missing resource or a row that cannot be written is raised (the cursor moved past that row).
    bool EnviaClassificaoAbateEcotraceMETODO(Consulta* ADataSet);
    // The current row (AtualizaPeso*) or the last row (CancelaPeso). A missing resource is raised;
    // no dataset is logged and gives false; failed attempts give false.
    bool AtualizaPesoResgateEcotraceMETODO(Consulta* ADataSet);
    bool AtualizaPesoEcotraceMETODO(Consulta* ADataSet);
    bool CancelaPesoEcotraceMETODO(Consulta* ADataSet);
    // An empty POST after the tolerant authentication; its own failure is raised. Always true.
    bool CancelaPesoMortoEcotraceMETODO();
    // Bearer GET of the sequence and side on a slaughter date; ARetorno is the answer, empty after
    // three failed attempts (false). A missing resource is raised.
    bool ConsultaSequencialMETODO_IA(const QDateTime& ADataAbate, const QString& ASequencia, int ABanda,
                                     QString& ARetorno);

    // dd/mm/yyyy from a yyyy/mm/dd text.
    static QString FormataDataBR(const QString& AData);

    // The HTTP clients, for their time-outs and trusted authorities.
    ClienteHttp& RestClient() { return *FRestClient; }
    ClienteRest& RESTClient() { return *FRESTClient; }

    static constexpr int Tentativas = 3;
    static constexpr int TempoConexaoMs = 1000;
    static constexpr int TempoLeituraMs = 1000;
    // Characters of an answer the log keeps; a longer answer is kept as its start and a note.
    static constexpr int LimiteTrechoLog = 16 * 1024;

protected:
    // The send step of a kind: sets the kind, looks its resource up (which also sets the id the
    // log records), and hands the token and text to the kind's request core.
    void EnviaRequisicao(TIntegracao AIntegracao, const QString& AToken, const QString& ATexto);
    // Up to three attempts of ATentativa, one right after the other; a failed one is logged with
    // AEnviado and MontaRetornoFalha of its message. True when one succeeded; with
    // ARelancaUltimaFalha the third failure is raised instead of returning false.
    bool ExecutaTentativas(const QString& AEnviado, const std::function<void()>& ATentativa,
                           bool ARelancaUltimaFalha);
    // The usual attempt: authenticate (bearer for the sequence query), send ATexto with the kind's
    // send step, log ATexto and the answer.
    bool EnviaComTentativas(TIntegracao AIntegracao, const QString& ATexto, bool ARelancaUltimaFalha);
    void SelecionaMetodo(MetodoHttp AMetodo) { FRestClient->setMetodo(AMetodo); }
    // The query of a barcode request from its payload, members as text (null as null), nothing
    // URL-encoded; also sets SeqCodBarras, LoteCodBarras and BandaCodBarras for the log.
    QString MontaParametrosCodigoBarras(const QString& APayload);

    // One log entry for a non-blank answer; never raises. The answer and its message are kept up to
    // LimiteTrechoLog characters each.
    void GravaLogIntegracao(const QString& AEnviado, const QString& ARetorno) noexcept;
    // ATexto, or its first LimiteTrechoLog characters and a note of how much was cut.
    static QString TrechoParaLog(const QString& ATexto);
    // The weighing record of a barcode answer (name binding only); raises on failure.
    void GravaPesagemCarcaca(const QString& ARetorno, int AIdCarcacaPesagem);

    bool Vinculado() const;
    QSqlDatabase BancoDoVinculo() const;
    TFMXRecursosAPI& RecursoAPI();
    std::unique_ptr<TFMXAutenticacao> Credenciais(int AIDAPI) const;

public:
    // Statement texts by dialect, so each form can be checked on its own.
    static QString sqlLogIntegracao(const Dialeto& d);
    static QString sqlPesagemCarcaca(const Dialeto& d);

private:
    // The weight operations: look the resource up (raising), build the payload of the current or the
    // last row, log "no dataset" with the routine's name, then the attempts.
    bool EnviaLinhaDePeso(TIntegracao AIntegracao, QString (TFMXRecursosAPI::*ARecurso)(),
                          const TMapaDadosParaJSON& AMapa, Consulta* ADataSet, const QString& ARotina,
                          bool AUltimaLinha);
    void criaRegistro();
    void cabecalhosAutenticacao();
    QByteArray corpoAutenticacao(const TFMXAutenticacao& credenciais) const;

    QString FSeqCodBarras;
    QString FLoteCodBarras;
    QString FBandaCodBarras;
    QString FIdentificador;
    QString FCorrelacionamentoEnviado;
    std::unique_ptr<ClienteHttp> FRestClient;
    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    int FCodigoEmpresaAutenticacao = 0;
    int FIdApiIntegracao = 0;
    QSqlDatabase FSQLConnection;
    bool FIsDBX = false;
    TIntegracao FIntegracao = TIntegracao::tiCorrelacionamento;
    std::unique_ptr<ClienteRest> FRESTClient;
};

// "Socket Error - Servidor não Localizado" when the failure text names a socket error, else the text.
QString detalheFalhaTransporte(const QString& textoFalha);

} // namespace korim
