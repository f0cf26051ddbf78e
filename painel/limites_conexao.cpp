#include "painel/limites_conexao.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korim::painel {

namespace {
const char* const kAguardando = "korimAguardandoResposta";
// Descriptors the process needs besides the clients: the database, the journal, the listening
// socket, the event loop's and the worker threads' own.
constexpr int kReservaDescritores = 64;
// A client that sends requests without reading the answers is let go past this much unsent.
constexpr qint64 kMaxPorEnviar = 1 << 20;
// After a refusal, what the client still sends is read and dropped for this long at most (closing
// with it unread would reset the connection, and the client might lose the answer).
constexpr std::chrono::milliseconds kDescarte{2000};

int limiteDoProcesso() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    return static_cast<int>(std::min<rlim_t>(r.rlim_cur, INT_MAX));
}

// Where the head that starts `cabeca` ends (just past its blank line), -1 while it goes on; lines may
// end in CR LF or LF alone, as the server's parser takes them.
qsizetype fimDaCabeca(const QByteArray& cabeca, qsizetype desde) {
    for (qsizetype j = cabeca.indexOf('\n', desde); j >= 0; j = cabeca.indexOf('\n', j + 1)) {
        qsizetype k = j + 1;
        if (k < cabeca.size() && cabeca.at(k) == '\r')
            ++k;
        if (k < cabeca.size() && cabeca.at(k) == '\n')
            return k + 1;
    }
    return -1;
}

// One connection's watch: its timer, and where the byte stream stands (in a head, or how much of a
// body is still to come). It reads by peeking, before the server's parser, which then reads the same
// bytes; it is a child of the socket.
class VigiaConexao : public QObject {
public:
    VigiaConexao(QTcpSocket* socket, LimitesConexao limites, std::function<QByteArray(int)> recusa)
        : QObject(socket), socket_(socket), limites_(limites), recusa_(std::move(recusa)) {
        relogio_.setSingleShot(true);
        connect(&relogio_, &QTimer::timeout, this, [this] { venceu(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { chegou(); });
        relogio_.start(limites_.ociosa);
    }

private:
    void chegou() {
        if (socket_->bytesToWrite() > kMaxPorEnviar) {
            socket_->abort();
            return;
        }
        const QByteArray novo = socket_->peek(socket_->bytesAvailable());
        qsizetype i = 0;
        while (i < novo.size()) {
            if (restante_ > 0) {
                const qint64 n = std::min<qint64>(restante_, novo.size() - i);
                restante_ -= n;
                i += n;
                if (restante_ == 0)
                    relogio_.start(limites_.ociosa);
                continue;
            }
            if (cabeca_.isEmpty()) {
                // Empty lines before a request are allowed.
                if (novo.at(i) == '\r' || novo.at(i) == '\n') {
                    ++i;
                    continue;
                }
                relogio_.start(limites_.pedido);
            }
            const qsizetype antes = cabeca_.size();
            cabeca_.append(novo.constData() + i,
                           std::min<qsizetype>(novo.size() - i, limites_.maxCabecalho + 4 - antes));
            const qsizetype fim = fimDaCabeca(cabeca_, std::max<qsizetype>(0, antes - 3));
            if (fim < 0 || fim > limites_.maxCabecalho) {
                if (cabeca_.size() > limites_.maxCabecalho)
                    return recusar(431);
                i += cabeca_.size() - antes;
                continue;
            }
            i += fim - antes;
            const int status = examinar(cabeca_.left(fim));
            cabeca_.clear();
            if (status != 0)
                return recusar(status);
            if (restante_ == 0)
                relogio_.start(limites_.ociosa);
        }
    }

    // The body's length the head announces, kept in `restante_`; a status when it is refused.
    int examinar(const QByteArray& cabeca) {
        qint64 comprimento = -1;
        const QList<QByteArray> linhas = cabeca.split('\n');
        for (qsizetype n = 1; n < linhas.size(); ++n) {
            const QByteArray& linha = linhas.at(n);
            const qsizetype doisPontos = linha.indexOf(':');
            if (doisPontos <= 0)
                continue;
            const QByteArray nome = linha.left(doisPontos).trimmed().toLower();
            const QByteArray valor = linha.mid(doisPontos + 1).trimmed();
            if (nome == "transfer-encoding")
                return 411; // a body of unknown length cannot be bounded before it is read
            if (nome != "content-length")
                continue;
            bool ok = valor.size() <= 18 && !valor.isEmpty() &&
                      std::all_of(valor.cbegin(), valor.cend(), [](char c) { return c >= '0' && c <= '9'; });
            const qint64 v = ok ? valor.toLongLong(&ok) : -1;
            if (!ok || (comprimento >= 0 && v != comprimento))
                return 400;
            comprimento = v;
        }
        if (comprimento > limites_.maxCorpo)
            return 413;
        restante_ = std::max<qint64>(comprimento, 0);
        return 0;
    }

    // Answers on its own and closes: nobody reads what follows, the server's parser included.
    void recusar(int status) {
        disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
        if (socket_->isTransactionStarted())
            socket_->commitTransaction();
        socket_->skip(socket_->bytesAvailable());
        connect(socket_, &QTcpSocket::readyRead, this, [this] { socket_->skip(socket_->bytesAvailable()); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] { encerrarEscrita(); });
        if (auto* ssl = qobject_cast<QSslSocket*>(socket_))
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this] { encerrarEscrita(); });
        descartando_ = true;
        relogio_.start(kDescarte);
        socket_->write(recusa_(status));
        socket_->flush();
        encerrarEscrita();
    }

    // The answer sent, the client sees the end of the stream at once (over TLS, once the encrypted
    // answer has left too).
    void encerrarEscrita() {
        const auto* ssl = qobject_cast<QSslSocket*>(socket_);
        if (ssl && !tlsLiberado_) {
            // Refused from within the TLS socket's own read, the answer is not all encrypted yet:
            // look again once that read has returned.
            if (!tlsAdiado_)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        tlsLiberado_ = true;
                        socket_->flush();
                        encerrarEscrita();
                    },
                    Qt::QueuedConnection);
            tlsAdiado_ = true;
            return;
        }
        if (escritaEncerrada_ || socket_->bytesToWrite() > 0 || (ssl && ssl->encryptedBytesToWrite() > 0) ||
            socket_->state() != QAbstractSocket::ConnectedState)
            return;
        escritaEncerrada_ = true;
        ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
    }

    void venceu() {
        if (!descartando_ && socket_->property(kAguardando).toBool()) {
            relogio_.start(limites_.ociosa);
            return;
        }
        socket_->abort();
        socket_->deleteLater();
    }

    QTcpSocket* socket_;
    const LimitesConexao limites_;
    const std::function<QByteArray(int)> recusa_;
    QTimer relogio_;
    QByteArray cabeca_;
    qint64 restante_ = 0;
    bool descartando_ = false;
    bool escritaEncerrada_ = false;
    bool tlsAdiado_ = false;
    bool tlsLiberado_ = false;
};
} // namespace

EscutaLimitada::EscutaLimitada(LimitesConexao limites, std::function<QByteArray(int)> recusa, QObject* parent)
    : QTcpServer(parent), limites_(limites), recusa_(std::move(recusa)),
      maxConexoes_(std::max(1, std::min(limites.maxConexoes, limiteDoProcesso() - kReservaDescritores))) {
    if (maxConexoes_ < limites_.maxConexoes)
        qWarning("Painel: limite de conexões reduzido a %d pelo limite de arquivos abertos do processo",
                 maxConexoes_);
}

void EscutaLimitada::aguardandoResposta(QTcpSocket* socket, bool aguardando) {
    socket->setProperty(kAguardando, aguardando);
}

void EscutaLimitada::incomingConnection(qintptr descritor) {
    if (abertas_ >= maxConexoes_) {
        if (!noLimite_)
            qWarning("Painel: %d conexões abertas, o limite; novas são recusadas até alguma fechar",
                     maxConexoes_);
        noLimite_ = true;
        ::close(static_cast<int>(descritor));
        return;
    }
    auto* socket = comTls() ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        qWarning("Painel: conexão não aceita: %s", qUtf8Printable(socket->errorString()));
        delete socket;
        ::close(static_cast<int>(descritor));
        return;
    }
    ++abertas_;
    connect(socket, &QObject::destroyed, this, [this] {
        --abertas_;
        if (noLimite_ && abertas_ < maxConexoes_) {
            noLimite_ = false;
            qInfo("Painel: abaixo do limite de conexões; novas aceitas de novo");
        }
    });
    new VigiaConexao(socket, limites_, recusa_);
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        ssl->setSslConfiguration(tls_);
        // Plain HTTP on this port, or a client that does not trust the certificate: no answer.
        connect(ssl, &QAbstractSocket::errorOccurred, ssl, [ssl](QAbstractSocket::SocketError erro) {
            if (ssl->isEncrypted())
                return;
            if (erro != QAbstractSocket::RemoteHostClosedError)
                qInfo("Painel: conexão TLS de %s recusada: %s", qUtf8Printable(ssl->peerAddress().toString()),
                      qUtf8Printable(ssl->errorString()));
            ssl->deleteLater();
        });
        // The HTTP server sees only what was decrypted, so it may have the socket before the handshake.
        ssl->startServerEncryption();
    }
    addPendingConnection(socket);
}

} // namespace korim::painel
