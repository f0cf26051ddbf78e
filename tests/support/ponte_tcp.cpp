/*
 * Relays loopback TCP connections to the test cluster so that a test can cut the database link and
 * bring it back. The server and its sockets live on a private thread with its own event loop, so
 * traffic keeps moving while the test thread blocks on a query. The public methods reach them
 * through naRede; the port stays the same across derrubar and restabelecer.
 */
#include "tests/support/ponte_tcp.h"

#include "tests/support/banco_teste.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

namespace korim::teste {

struct PonteTcp::Rede {
    QThread thread;
    std::unique_ptr<QTcpServer> servidor; // lives on the thread
    int porta = 0;

    // Runs f on the relay's thread and waits for it.
    template <typename F> void naRede(F f) {
        // Must be called from another thread, or it would deadlock, and while servidor still
        // exists. The wait lets callers capture locals by reference.
        QMetaObject::invokeMethod(servidor.get(), f, Qt::BlockingQueuedConnection);
    }

    void aceitar() {
        // Loops because several connections may be waiting by the time the signal is handled.
        while (QTcpSocket* cliente = servidor->nextPendingConnection()) {
            auto* destino = new QTcpSocket(cliente);
            const auto repassa = [](QTcpSocket* de, QPointer<QTcpSocket> para) {
                if (para)
                    para->write(de->readAll());
            };
            QObject::connect(cliente, &QTcpSocket::readyRead, cliente,
                             [=] { repassa(cliente, QPointer<QTcpSocket>(destino)); });
            QObject::connect(destino, &QTcpSocket::readyRead, cliente,
                             [=] { repassa(destino, QPointer<QTcpSocket>(cliente)); });
            // Whichever side goes, the other goes with it.
            QObject::connect(destino, &QTcpSocket::disconnected, cliente,
                             [cliente] { cliente->disconnectFromHost(); });
            // Deleting the client also deletes destino, its child.
            QObject::connect(cliente, &QTcpSocket::disconnected, cliente,
                             [cliente] { cliente->deleteLater(); });
            destino->connectToHost(QHostAddress::LocalHost, quint16(Cluster::atual().porta));
        }
    }
};

PonteTcp::PonteTcp() : rede_(std::make_unique<Rede>()) {
    rede_->servidor = std::make_unique<QTcpServer>();
    QObject::connect(rede_->servidor.get(), &QTcpServer::newConnection, rede_->servidor.get(),
                     [r = rede_.get()] { r->aceitar(); });
    // Port 0 lets the system choose a free one. Listening before the move lets a failure throw
    // before the thread starts.
    if (!rede_->servidor->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("relay: no loopback port");
    rede_->porta = rede_->servidor->serverPort();
    rede_->servidor->moveToThread(&rede_->thread);
    rede_->thread.start();
}

PonteTcp::~PonteTcp() {
    derrubar();
    // The server is destroyed on the thread it lives on, while the event loop still runs; only
    // then may the thread quit.
    rede_->naRede([r = rede_.get()] { r->servidor.reset(); });
    rede_->thread.quit();
    rede_->thread.wait();
}

int PonteTcp::porta() const {
    return rede_->porta;
}

void PonteTcp::derrubar() {
    rede_->naRede([r = rede_.get()] {
        if (!r->servidor)
            return;
        r->servidor->close();
        // Each client socket owns its socket to the server: deleting it cuts both.
        const auto clientes = r->servidor->findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly);
        for (QTcpSocket* s : clientes)
            s->abort();
        // The list holds direct children alone: the sockets to the cluster die with their parents,
        // and listing them too would delete them twice.
        qDeleteAll(clientes);
    });
}

void PonteTcp::restabelecer() {
    bool ok = false;
    rede_->naRede(
        [r = rede_.get(), &ok] { ok = r->servidor->listen(QHostAddress::LocalHost, quint16(r->porta)); });
    // Thrown here, on the caller's thread, because an exception must not pass through the relay's
    // event loop.
    if (!ok)
        throw std::runtime_error("relay: the port was taken meanwhile");
}

QString PonteTcp::configuracaoPorAqui(const QString& textoConfiguracao) const {
    QString texto = textoConfiguracao;
    // Swaps only the host and port: /tmp/pg:5433/t_812_0 keeps its /t_812_0.
    static const QRegularExpression servidor(QStringLiteral("SERVER NAME=[^\\n]*:\\d+/"));
    texto.replace(servidor, QStringLiteral("SERVER NAME=127.0.0.1:%1/").arg(rede_->porta));
    return texto;
}

} // namespace korim::teste
