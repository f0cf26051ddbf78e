#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <memory>
#include <optional>

class QTcpSocket;
class QHttpServerRequest;

namespace korim::simulador {

// What the simulator is told to do with the requests of one resource instead of its normal answer.
struct Comportamento {
    std::optional<int> status;       // answer this status (with `corpo`, or an empty body)
    std::optional<QByteArray> corpo; // answer this body (status 200 unless `status` is set)
    QByteArray tipoConteudo;         // content type of `corpo`; JSON unless it starts with "<"
    int atrasoMs = 0;                // wait this long before answering
    bool derrubar = false;           // close the connection without answering (reset)
    bool fechar = false;     // close it without answering, in order, as a server ends a kept-alive one
    bool semTamanho = false; // no Content-Length: the body ends when the connection closes
    int pedacos = 1;         // send the body in this many pieces ...
    int intervaloMs = 0;     // ... this long apart
    int vezes = -1;          // applies to this many requests, then the normal answer returns; -1: always
};

// One request as it arrived.
struct Requisicao {
    QString recurso;
    QString metodo;
    QString caminho;
    QString consulta;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    QDateTime recebida;
    // A header by name, without regard to letter case; empty when absent.
    QByteArray cabecalho(const QByteArray& nome) const;
};

// A stand-in for the EcoTrace traceability service, answering the contract the client relies on:
//   POST /Ecotrace/Autenticacao        {"cnpj","email","password"} -> {"token"}       ("Autenticacao")
//   POST /auth/get-token               {"email","password"} -> {"token"}              ("AutenticacaoBearer")
//   POST /Ecotrace/<resource>          JSON body, header x-access-token -> {"msg","success"}
//        for EnviaCorrelacionamentoAbate, EscalaAbate, EnviaClassificacaoAbate, AtualizaPesoResgate,
//        AtualizaPeso, CancelaPeso and CancelaPesoMorto (empty body)
//   GET  /Ecotrace/SolicitaCodigoBarras?in_dt_abate&in_nr_sequencial&in_nr_lote_abate&in_nr_lado
//        -> {"msg":{weighing record},"success":true}
//   GET  /api/ConsultaSequencial?sequenceNr&sideNr&slaughterDt, "Authorization: Bearer <token>"
//        -> the sequence's record ("ConsultaSequencial")
// Refusals follow the contract: token-header calls answer {"error":...}, bearer calls {"message":...}.
// Every request is recorded. Per resource it can be told to answer another status or body, to answer
// late or bit by bit, without a length, or to drop or close the connection; refusing connections as
// a whole closes the listening port.
// Control over HTTP (for the demo): GET /_simulador/recebidas, POST /_simulador/limpar,
// POST /_simulador/restaurar, POST /_simulador/recurso/<name> {"status","corpo","atraso_ms",
// "derrubar","fechar","sem_tamanho","pedacos","intervalo_ms","vezes"}, POST /_simulador/recusar {"ms"}.
// Configuration and records are safe to use from any thread; listening happens on the object's thread.
class SimuladorEcoTrace : public QObject {
    Q_OBJECT
public:
    explicit SimuladorEcoTrace(QObject* parent = nullptr);
    ~SimuladorEcoTrace() override;

    // Listens (TLS when configurarTls was called first); returns the port, 0 on failure.
    quint16 escutar(const QHostAddress& endereco = QHostAddress::LocalHost, quint16 porta = 0);
    quint16 porta() const { return porta_; }
    void configurarTls(const QSslCertificate& certificado, const QSslKey& chave);
    bool usaTls() const { return tls_; }
    // Closes the listening port (connections are refused) or opens it again on the same port.
    void recusarConexoes(bool recusar);

    void configurar(const QString& recurso, const Comportamento& comportamento);
    void restaurar();
    // Accepted credentials; with an empty e-mail any non-empty e-mail and password are accepted.
    void definirCredenciais(const QString& cnpj, const QString& email, const QString& senha);

    QList<Requisicao> recebidas() const;
    QList<Requisicao> recebidas(const QString& recurso) const;
    void limparRecebidas();

    // The resources, and the path each one answers on.
    static QStringList recursos();
    static QString caminho(const QString& recurso);

Q_SIGNALS:
    void atendida(const QString& metodo, const QString& caminho, int status);

private:
    class Servidor;
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QByteArray tipoConteudo = QByteArrayLiteral("application/json");
    };

    void tratar(const QHttpServerRequest& request, QTcpSocket* socket);
    Resposta respostaNormal(const QString& recurso, const Requisicao& r);
    Resposta controle(const QString& caminho, const QHttpServerRequest& request);
    std::optional<Comportamento> comportamentoDaVez(const QString& recurso);
    void responder(QTcpSocket* socket, const Resposta& resposta, const Comportamento& comportamento,
                   const QString& metodo, const QString& caminho);
    QString novoToken();

    std::unique_ptr<Servidor> servidor_;
    QHostAddress endereco_;
    quint16 porta_ = 0;
    bool tls_ = false;

    mutable QMutex mutex_;
    QHash<QString, Comportamento> comportamentos_;
    QList<Requisicao> recebidas_;
    QSet<QString> tokens_;
    QSet<QString> tokensBearer_;
    QString cnpj_;
    QString email_;
    QString senha_;
    int contadorTokens_ = 0;
};

} // namespace korim::simulador
