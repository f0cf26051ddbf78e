#include "integration/cliente_http.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <optional>

namespace korim {

QString textoErroSocket(const QString& detalhe) {
    return QStringLiteral("Socket Error: ") + detalhe;
}

QString RespostaHttp::textoStatus() const {
    return (QStringLiteral("HTTP %1 ").arg(status) + motivo).trimmed();
}

struct ClienteHttp::Rede {
    QThread thread;
    std::unique_ptr<QObject> contexto = std::make_unique<QObject>();
};

namespace {

// A request body that cannot be rewound. When the server closes the connection before answering, Qt
// sends the request again by itself, on any connection and for any method, rewinding the body first;
// with this body it cannot, and the request ends with ContentReSendError instead.
class CorpoDeUmaVez : public QIODevice {
public:
    explicit CorpoDeUmaVez(const QByteArray& dados) : dados_(dados) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return dados_.size() - lidos_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* destino, qint64 maximo) override {
        const qint64 n = qMin(maximo, dados_.size() - lidos_);
        std::memcpy(destino, dados_.constData() + lidos_, static_cast<size_t>(n));
        lidos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray dados_;
    qint64 lidos_ = 0;
};

bool ehFalhaDeSocket(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// With a status read, an HTTP answer came back (any status), unless the exchange itself broke
// (the network-layer errors, below 100).
bool ehResposta(QNetworkReply::NetworkError e) {
    return e == QNetworkReply::NoError || static_cast<int>(e) >= 100;
}

struct Pedido {
    QString url;
    MetodoHttp metodo;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    int tempoConexaoMs;
    int tempoLeituraMs;
    int tempoTotalMs;
    QString arquivoCa;
};

struct Resultado {
    std::optional<RespostaHttp> resposta;
    QString falha;
    bool erroConfiguracao = false;
};

Resultado executarNaRede(const Pedido& p) {
    Resultado r;
    QNetworkRequest req{QUrl(p.url, QUrl::TolerantMode)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto& [nome, valor] : p.cabecalhos)
        req.setRawHeader(nome, valor);
    if (req.url().scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!p.arquivoCa.isEmpty()) {
            // Naming authorities ends the on-demand loading of the system's, so both go in.
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates());
            if (!tls.addCaCertificates(p.arquivoCa, QSsl::Pem)) {
                r.falha =
                    QStringLiteral("Não foi possível ler os certificados confiáveis de %1").arg(p.arquivoCa);
                r.erroConfiguracao = true;
                return r;
            }
        }
        req.setSslConfiguration(tls);
    }

    // A manager of its own: no connection left open by an earlier request is used again.
    QNetworkAccessManager nam;
    const QByteArray verbo =
        p.metodo == MetodoHttp::Post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    CorpoDeUmaVez corpo(p.metodo == MetodoHttp::Post ? p.corpo : QByteArray());
    // Streamed as it is, so that Qt keeps no copy it could send again.
    req.setHeader(QNetworkRequest::ContentLengthHeader, corpo.bytesAvailable());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = nam.sendCustomRequest(req, verbo, &corpo);
    std::unique_ptr<QNetworkReply> dono(reply);

    enum class Motivo { Nenhum, Conexao, Leitura, Total, Tamanho } motivo = Motivo::Nenhum;
    const auto encerrar = [&](Motivo m) {
        if (motivo != Motivo::Nenhum)
            return;
        motivo = m;
        reply->abort();
    };
    QTimer conexao;
    conexao.setSingleShot(true);
    QTimer leitura;
    leitura.setSingleShot(true);
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&conexao, &QTimer::timeout, reply, [&] { encerrar(Motivo::Conexao); });
    QObject::connect(&leitura, &QTimer::timeout, reply, [&] { encerrar(Motivo::Leitura); });
    QObject::connect(&total, &QTimer::timeout, reply, [&] { encerrar(Motivo::Total); });
    // Once the request is on the wire the connect clock stops and the read clock runs; every piece
    // of answer data restarts it. The total clock never restarts.
    auto progresso = [&] {
        if (motivo != Motivo::Nenhum)
            return;
        conexao.stop();
        leitura.start(p.tempoLeituraMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, progresso);
    QObject::connect(reply, &QNetworkReply::encrypted, reply, progresso);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 enviados, qint64) {
        if (enviados > 0)
            progresso();
    });
    // A declared length over the limit is refused before its body is read; without one, the body
    // is measured as it arrives.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() >
            ClienteHttp::TamanhoMaximoResposta)
            encerrar(Motivo::Tamanho);
        progresso();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (reply->bytesAvailable() > ClienteHttp::TamanhoMaximoResposta)
            encerrar(Motivo::Tamanho);
        progresso();
    });

    QEventLoop laco;
    QObject::connect(reply, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    conexao.start(p.tempoConexaoMs);
    total.start(p.tempoTotalMs);
    if (!reply->isFinished())
        laco.exec();
    conexao.stop();
    leitura.stop();
    total.stop();

    switch (motivo) {
    case Motivo::Conexao:
        r.falha = textoErroSocket(QStringLiteral("Connection timed out"));
        return r;
    case Motivo::Leitura:
        r.falha = QStringLiteral("Read timed out.");
        return r;
    case Motivo::Total:
        r.falha = QStringLiteral("O serviço não concluiu a resposta em %1 ms").arg(p.tempoTotalMs);
        return r;
    case Motivo::Tamanho:
        r.falha = QStringLiteral("A resposta do serviço excede o limite de %1 MB e foi descartada")
                      .arg(ClienteHttp::TamanhoMaximoResposta / (1024 * 1024));
        return r;
    case Motivo::Nenhum:
        break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && ehResposta(reply->error())) {
        r.resposta = RespostaHttp{status.toInt(),
                                  reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                                  reply->readAll()};
        return r;
    }
    // Qt wanted to send the request again (the body refused to rewind): the server had closed the
    // connection without answering.
    if (reply->error() == QNetworkReply::ContentReSendError) {
        r.falha = QStringLiteral("Connection closed");
        return r;
    }
    r.falha = ehFalhaDeSocket(reply->error()) ? textoErroSocket(reply->errorString()) : reply->errorString();
    return r;
}

} // namespace

ClienteHttp::ClienteHttp(int tempoConexaoMs, int tempoLeituraMs)
    : tempoConexaoMs_(tempoConexaoMs), tempoLeituraMs_(tempoLeituraMs),
      arquivoCaExtra_(QString::fromLocal8Bit(qgetenv("KORIM_ECOTRACE_CA_FILE"))) {}

ClienteHttp::~ClienteHttp() {
    if (!rede_)
        return;
    rede_->thread.quit();
    rede_->thread.wait();
}

void ClienteHttp::iniciarRede() {
    if (rede_)
        return;
    auto rede = std::make_unique<Rede>();
    rede->thread.setObjectName(QStringLiteral("korim-http"));
    rede->contexto->moveToThread(&rede->thread);
    rede->thread.start();
    rede_ = std::move(rede);
}

RespostaHttp ClienteHttp::executar(const QString& url, const QByteArray& corpo) {
    iniciarRede();
    const Pedido pedido{.url = url,
                        .metodo = metodo_,
                        .corpo = corpo,
                        .cabecalhos = cabecalhos_,
                        .tempoConexaoMs = tempoConexaoMs_,
                        .tempoLeituraMs = tempoLeituraMs_,
                        .tempoTotalMs = tempoTotal(),
                        .arquivoCa = arquivoCaExtra_};
    Resultado resultado;
    QElapsedTimer relogio;
    relogio.start();
    QMetaObject::invokeMethod(
        rede_->contexto.get(), [&] { resultado = executarNaRede(pedido); }, Qt::BlockingQueuedConnection);
    // Every attempt and its outcome for support: the address without its query, never a header or a
    // body (they carry the credentials and the token).
    const QString destino = QStringLiteral("%1 %2").arg(
        metodo_ == MetodoHttp::Get ? QStringLiteral("GET") : QStringLiteral("POST"),
        QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment));
    const qint64 ms = relogio.elapsed();
    if (resultado.resposta) {
        if (resultado.resposta->sucesso())
            qInfo("Serviço: %s: %s em %lld ms", qUtf8Printable(destino),
                  qUtf8Printable(resultado.resposta->textoStatus()), ms);
        else
            qWarning("Serviço: %s: recusado, %s em %lld ms", qUtf8Printable(destino),
                     qUtf8Printable(resultado.resposta->textoStatus()), ms);
        return *resultado.resposta;
    }
    qWarning("Serviço: %s: sem resposta em %lld ms: %s", qUtf8Printable(destino), ms,
             qUtf8Printable(resultado.falha));
    if (resultado.erroConfiguracao)
        throw Erro(resultado.falha);
    throw ErroTransporteHttp(resultado.falha);
}

} // namespace korim
