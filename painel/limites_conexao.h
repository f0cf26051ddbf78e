#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QTcpServer>
#include <chrono>
#include <functional>

class QTcpSocket;

namespace korim::painel {

// What one client may hold of the panel.
struct LimitesConexao {
    int maxConexoes = 512; // open at once; beyond it a new one is closed as soon as accepted
    std::chrono::milliseconds ociosa{30000}; // a connection with no request under way is closed
    std::chrono::milliseconds pedido{10000}; // a request's head and body must arrive within this
    qsizetype maxCabecalho = 16 * 1024;      // a longer request head: 431
    qsizetype maxCorpo = 8 * 1024;           // a longer body (by its Content-Length): 413
};

// The listening socket of the panel, a thin layer in front of the HTTP server (which has no limits
// of its own): it counts the connections and refuses at accept beyond the cap (never beyond what
// the process may open), closes idle and slow connections, and reads each request head as it
// arrives, before the server's parser, answering on its own a head too long (431), a body announced
// too long (413), one without a length (411) or a malformed length (400), and then closing without
// reading the rest. With a TLS configuration every connection is HTTPS: the handshake starts as the
// connection is accepted, and all of the above reads what was decrypted.
class EscutaLimitada : public QTcpServer {
public:
    // `recusa(status)`: the whole answer (status line, headers, body) for a refused request.
    EscutaLimitada(LimitesConexao limites, std::function<QByteArray(int status)> recusa,
                   QObject* parent = nullptr);

    // Serves HTTPS only from now on (a null configuration: plain HTTP).
    void usarTls(const QSslConfiguration& tls) { tls_ = tls; }
    bool comTls() const { return !tls_.isNull(); }

    int abertas() const { return abertas_; }
    int maxConexoes() const { return maxConexoes_; }

    // Whether the server is holding back the answer of this connection's request (a password being
    // checked): the connection is not idle meanwhile.
    static void aguardandoResposta(QTcpSocket* socket, bool aguardando);

protected:
    void incomingConnection(qintptr descritor) override;

private:
    LimitesConexao limites_;
    std::function<QByteArray(int)> recusa_;
    QSslConfiguration tls_;
    int maxConexoes_;
    int abertas_ = 0;
    bool noLimite_ = false;
};

} // namespace korim::painel
