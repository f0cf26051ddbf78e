#pragma once

#include "module/erro.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QThread;
class QObject;
class QNetworkAccessManager;

namespace korim {

enum class MetodoHttp { Get, Post };

// What the server answered, whatever the status.
struct RespostaHttp {
    int status = 0;
    QString motivo; // the reason phrase of the status line, as the server wrote it
    QByteArray corpo;
    bool sucesso() const { return status >= 200 && status <= 299; }
    // "HTTP 404 Not Found": what an answer without text still tells.
    QString textoStatus() const;
};

// No answer came (no connection, time-out, TLS failure, the connection closed before the answer) or
// the answer broke the client's limits. Socket-level failures (refused, host not found, unreachable,
// connect time-out) read "Socket Error: ..."; a read time-out reads "Read timed out."; a connection
// closed without an answer reads "Connection closed"; an answer too long or too slow as a whole has a
// text of its own; anything else carries the network layer's own text.
class ErroTransporteHttp : public Erro {
public:
    using Erro::Erro;
};

// A blocking HTTP/HTTPS client. Each request runs on the client's own network thread while the
// caller waits without running its event loop, so nothing of the caller (window events, reader
// packets, timers) runs in between, as for any blocking call. The connect time-out bounds the time
// until the request is on the wire; the read time-out bounds every wait for answer data; tempoTotal()
// bounds the whole request, and an answer longer than TamanhoMaximoResposta is refused.
// Every request goes out exactly once, on a connection of its own: it is never sent again by the
// network layer, whatever the server did with the connection, since the service may already have
// acted on it (repeating is the caller's decision).
// Certificates are verified against the system's authorities plus, when the setting
// KORIM_ECOTRACE_CA_FILE names a PEM file, the authorities in it.
class ClienteHttp {
public:
    // The largest answer read; a longer one is refused as it arrives.
    static constexpr qint64 TamanhoMaximoResposta = 4 * 1024 * 1024;
    // A request as a whole, from connecting to the last byte of its answer, gets the connect time-out
    // plus this many read time-outs, however steadily the data trickles in.
    static constexpr int LeiturasPorRequisicao = 2;

    ClienteHttp(int tempoConexaoMs, int tempoLeituraMs);
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    void limparCabecalhos() { cabecalhos_.clear(); }
    void adicionarCabecalho(const QByteArray& nome, const QByteArray& valor) {
        cabecalhos_.append({nome, valor});
    }
    const QList<QPair<QByteArray, QByteArray>>& cabecalhos() const { return cabecalhos_; }

    MetodoHttp metodo() const { return metodo_; }
    void setMetodo(MetodoHttp m) { metodo_ = m; }

    int tempoConexao() const { return tempoConexaoMs_; }
    void setTempoConexao(int ms) { tempoConexaoMs_ = ms; }
    int tempoLeitura() const { return tempoLeituraMs_; }
    void setTempoLeitura(int ms) { tempoLeituraMs_ = ms; }
    int tempoTotal() const { return tempoConexaoMs_ + LeiturasPorRequisicao * tempoLeituraMs_; }

    const QString& arquivoCaExtra() const { return arquivoCaExtra_; }
    void setArquivoCaExtra(const QString& caminho) { arquivoCaExtra_ = caminho; }

    // Sends the request with the selected method (GET ignores the body) and returns the answer of
    // any status; raises ErroTransporteHttp when no answer came.
    RespostaHttp executar(const QString& url, const QByteArray& corpo = QByteArray());

private:
    struct Rede; // the network thread
    void iniciarRede();

    int tempoConexaoMs_;
    int tempoLeituraMs_;
    MetodoHttp metodo_ = MetodoHttp::Get;
    QList<QPair<QByteArray, QByteArray>> cabecalhos_;
    QString arquivoCaExtra_;
    std::unique_ptr<Rede> rede_;
};

// Text of a socket-level failure, as the client's rule "Socket Error - Servidor não Localizado"
// recognises it.
QString textoErroSocket(const QString& detalhe);

} // namespace korim
