#include "integration/cliente_http.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace korim {

QString textoErroSocket(const QString& detalhe) {
    return QStringLiteral("Socket Error: ") + detalhe;
}

struct ClienteHttp::Rede {
    QThread thread;
    std::unique_ptr<QObject> contexto = std::make_unique<QObject>();
    QNetworkAccessManager* nam = nullptr; // lives on the thread, child of contexto
    QString caEmUso;                      // trusted-authority file of the cached connections
};

namespace {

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
    QString arquivoCa;
};

struct Resultado {
    std::optional<RespostaHttp> resposta;
    QString falha;
    bool erroConfiguracao = false;
};

Resultado executarNaRede(QNetworkAccessManager& nam, QString& caEmUso, const Pedido& p) {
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
        // A cached connection keeps the authorities it was opened with.
        if (p.arquivoCa != caEmUso) {
            nam.clearConnectionCache();
            caEmUso = p.arquivoCa;
        }
        req.setSslConfiguration(tls);
    }

    QNetworkReply* reply = p.metodo == MetodoHttp::Post ? nam.post(req, p.corpo) : nam.get(req);
    std::unique_ptr<QNetworkReply> dono(reply);

    enum class Motivo { Nenhum, Conexao, Leitura } motivo = Motivo::Nenhum;
    QTimer conexao;
    conexao.setSingleShot(true);
    QTimer leitura;
    leitura.setSingleShot(true);
    QObject::connect(&conexao, &QTimer::timeout, reply, [&] {
        motivo = Motivo::Conexao;
        reply->abort();
    });
    QObject::connect(&leitura, &QTimer::timeout, reply, [&] {
        motivo = Motivo::Leitura;
        reply->abort();
    });
    // Once the request is on the wire the connect clock stops and the read clock runs; every piece
    // of answer data restarts it.
    auto progresso = [&] {
        conexao.stop();
        leitura.start(p.tempoLeituraMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, progresso);
    QObject::connect(reply, &QNetworkReply::encrypted, reply, progresso);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 enviados, qint64) {
        if (enviados > 0)
            progresso();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, progresso);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, progresso);

    QEventLoop laco;
    QObject::connect(reply, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    conexao.start(p.tempoConexaoMs);
    if (!reply->isFinished())
        laco.exec();
    conexao.stop();
    leitura.stop();

    if (motivo == Motivo::Conexao) {
        r.falha = textoErroSocket(QStringLiteral("Connection timed out"));
        return r;
    }
    if (motivo == Motivo::Leitura) {
        r.falha = QStringLiteral("Read timed out.");
        return r;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && ehResposta(reply->error())) {
        r.resposta = RespostaHttp{status.toInt(), reply->readAll()};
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
    QMetaObject::invokeMethod(
        rede_->contexto.get(),
        [r = rede_.get()] {
            delete r->nam;
            r->nam = nullptr;
        },
        Qt::BlockingQueuedConnection);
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
    QMetaObject::invokeMethod(
        rede->contexto.get(), [r = rede.get()] { r->nam = new QNetworkAccessManager(r->contexto.get()); },
        Qt::BlockingQueuedConnection);
    rede_ = std::move(rede);
}

RespostaHttp ClienteHttp::executar(const QString& url, const QByteArray& corpo) {
    iniciarRede();
    const Pedido pedido{url, metodo_, corpo, cabecalhos_, tempoConexaoMs_, tempoLeituraMs_, arquivoCaExtra_};
    Resultado resultado;
    QMetaObject::invokeMethod(
        rede_->contexto.get(), [&] { resultado = executarNaRede(*rede_->nam, rede_->caEmUso, pedido); },
        Qt::BlockingQueuedConnection);
    if (resultado.resposta)
        return *resultado.resposta;
    if (resultado.erroConfiguracao)
        throw Erro(resultado.falha);
    throw ErroTransporteHttp(resultado.falha);
}

} // namespace korim
