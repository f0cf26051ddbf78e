/*
 * Answers the panel's HTTP requests by routing each one to a response value and writing that value
 * to the socket as raw HTTP text. The HTTP server hands requests to atender, which sends most of
 * them through tratar and answers at once. A posted password takes another path: entrar starts a
 * check and returns, and aposVerificar answers later, when the client may already be gone.
 * Sessions, the snapshot cache, the attempt counts and the set of addresses being checked are
 * shared by these paths without locks, so they must be touched from the serving thread only.
 */
#include "painel/servidor_painel.h"

#include "module/erro.h"
#include "painel/senha_painel.h"
#include "painel/verificador_senha.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

// Resources of a static library are registered by hand, outside any namespace.
static void registrarRecursosPainel() {
    Q_INIT_RESOURCE(painel);
}

namespace korim::painel {

const QByteArray ServidorPainel::kCookie = QByteArrayLiteral("korim_painel");

// Adapter between Qt's server and the panel. It claims each request as handled, so missingHandler
// has nothing to do and an unknown path gets its 404 from tratar.
class ServidorPainel::Servidor : public QAbstractHttpServer {
public:
    explicit Servidor(ServidorPainel& dono) : dono_(dono) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        dono_.atender(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    ServidorPainel& dono_;
};

namespace {
const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
// Failures of the database are not asked again for this long, so a server that is away is not
// waited on (up to the connect timeout) by every poll of every page.
constexpr qint64 kEsperaAposFalhaMs = 3000;

// The reason phrase for the status line. A status not listed still gets a word, so the line stays
// well formed; add new statuses here.
QByteArray frase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray jsonErro(const QString& texto) {
    return QJsonDocument(QJsonObject{{QStringLiteral("erro"), texto}}).toJson(QJsonDocument::Compact);
}

// What each path answers to; any other method on it is refused.
QHttpServerRequest::Methods metodosDe(const QString& caminho) {
    using M = QHttpServerRequest::Method;
    // A path not listed counts as GET only, so a POST to an unknown path is answered 405 while a
    // GET on it reaches the 404 in tratar.
    if (caminho == QStringLiteral("/entrar"))
        return M::Get | M::Post;
    if (caminho == QStringLiteral("/sair"))
        return M::Post;
    return M::Get;
}

QByteArray nomesMetodos(QHttpServerRequest::Methods m) {
    QByteArrayList nomes;
    // HEAD goes along with GET because atender treats it as GET: "/entrar" gives "GET, HEAD, POST"
    // and "/sair" gives "POST".
    if (m & QHttpServerRequest::Method::Get)
        nomes << "GET"
              << "HEAD";
    if (m & QHttpServerRequest::Method::Post)
        nomes << "POST";
    return nomes.join(", ");
}

// The cookie has no lifetime of its own when set, so the browser drops it with its session;
// Max-Age=0 makes it drop the cookie at once. HttpOnly hides it from page scripts and
// SameSite=Strict keeps it off requests coming from other sites. Secure is added by textoResposta,
// which knows whether the connection uses TLS.
QByteArray cookieSessao(const QByteArray& valor, bool apagar) {
    return ServidorPainel::kCookie + '=' + valor + "; Path=/; HttpOnly; SameSite=Strict" +
           (apagar ? QByteArrayLiteral("; Max-Age=0") : QByteArray());
}

std::function<qint64()> relogioDoProcesso() {
    // Shared so that copies of the returned function, such as the one given to the sessions, read
    // the same timer. It counts from its own start, so only differences between readings mean
    // anything.
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    return [inicio] { return inicio->elapsed(); };
}
} // namespace

// The initialisers run in the order the members are declared in the class, and some depend on it:
// the sessions take relogio_, and the verifier must read the member hashSenha_, since the
// parameter of nearly the same name has been moved from by then. Attempts get a process clock of
// their own even when relogioMs is given.
ServidorPainel::ServidorPainel(ConsultasPainel& consultas, QString hashSenha,
                               std::function<qint64()> relogioMs, ProtecoesPainel protecoes, QObject* parent)
    : QObject(parent), consultas_(consultas), hashSenha_(std::move(hashSenha)),
      relogio_(relogioMs ? std::move(relogioMs) : relogioDoProcesso()),
      sessoes_(std::chrono::hours(12), relogio_), servidor_(std::make_unique<Servidor>(*this)),
      protecoes_(protecoes), relogioTentativas_(relogioDoProcesso()), tentativas_(protecoes.tentativas),
      verificador_(std::make_unique<VerificadorSenha>(hashSenha_, protecoes.verificacoesSimultaneas,
                                                      protecoes.verificacoesEmEspera)) {
    registrarRecursosPainel();
}

// Defined here, where Servidor and VerificadorSenha are complete types, as the unique_ptr members
// need to delete them. Members go in reverse order, so the verifier is destroyed before the state
// its callbacks use.
ServidorPainel::~ServidorPainel() = default;

quint16 ServidorPainel::escutar(const QHostAddress& endereco, quint16 porta, const QSslConfiguration& tls) {
    // The HTTP server's own listening socket has no limits: the panel's goes in front of it.
    const bool seguro = !tls.isNull();
    // Refusals made by the listening socket have no request to route, only a status. Building them
    // with textoResposta gives them the same security headers as the other answers. The lambda
    // outlives this call, so it holds seguro by value.
    auto escuta = std::make_unique<EscutaLimitada>(protecoes_.conexoes, [seguro](int status) {
        Resposta r{
            status, jsonErro(QString::fromUtf16(u"Pedido recusado")), kJson, {{"Connection", "close"}}};
        if (status == 413)
            r.corpo = jsonErro(QString::fromUtf16(u"Pedido grande demais"));
        else if (status == 431)
            r.corpo = jsonErro(QString::fromUtf16(u"Cabeçalho grande demais"));
        return textoResposta(r, true, seguro);
    });
    escuta->usarTls(tls);
    // On failure the socket is still owned by escuta and is deleted on return.
    if (!escuta->listen(endereco, porta)) {
        qWarning("Painel: não foi possível escutar: %s", qUtf8Printable(escuta->errorString()));
        return 0;
    }
    // Read before release(), which leaves escuta null. With porta 0 this is the port the system
    // chose.
    const quint16 escolhida = escuta->serverPort();
    servidor_->bind(escuta.release()); // now the HTTP server's child
    return escolhida;
}

QByteArray ServidorPainel::token(const QHttpServerRequest& request) {
    for (const auto& [nome, valor] : request.headers()) {
        if (nome.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& par : valor.split(';')) {
            const QByteArray p = par.trimmed();
            // The "=" is part of the match, so a cookie whose name merely begins the same way is
            // passed over: "a=1; korim_painel=abc" gives "abc", while "korim_painel2=x" gives
            // nothing. Without a match the token is empty.
            if (p.startsWith(kCookie + '='))
                return p.mid(kCookie.size() + 1);
        }
    }
    return {};
}

bool ServidorPainel::comSessao(const QHttpServerRequest& request) {
    return sessoes_.valida(token(request));
}

// Reads a file compiled into the program. The status is a parameter because the login page is also
// sent with 401, 429 and 503; a resource that is missing turns into a JSON 500 whatever was asked
// for.
ServidorPainel::Resposta ServidorPainel::recurso(const QString& nome, const QByteArray& tipo, int status) {
    QFile f(QStringLiteral(":/painel/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("Recurso do painel ausente: %s", qUtf8Printable(nome));
        return Resposta{500, jsonErro(QString::fromUtf16(u"Recurso ausente")), kJson, {}};
    }
    return Resposta{status, f.readAll(), tipo, {}};
}

ServidorPainel::Resposta ServidorPainel::paginaEntrar(int status, const QString& erro) {
    Resposta r = recurso(QStringLiteral("entrar.html"), kHtml, status);
    // The texts put in are this program's own, never the request's.
    r.corpo.replace("<!--erro-->", erro.toHtmlEscaped().toUtf8());
    return r;
}

ServidorPainel::Resposta ServidorPainel::tentativasDemais(qint64 esperaMs) {
    // Rounded up, so the client is not told to return too early: 1500 ms gives (1500 + 999) / 1000
    // = 2 s, and the floor of 1 keeps a zero wait from becoming "0 s".
    const qint64 segundos = qMax<qint64>(1, (esperaMs + 999) / 1000);
    Resposta r =
        paginaEntrar(429, QString::fromUtf16(u"Muitas tentativas; tente de novo em %1 s").arg(segundos));
    r.cabecalhos.append({"Retry-After", QByteArray::number(segundos)});
    return r;
}

// Refuses cheaply before doing costly work: first an address with a check under way, then one
// still made to wait, and only then is the body read and a check queued. When a check is accepted,
// this returns without answering and aposVerificar does so later.
void ServidorPainel::entrar(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QHostAddress endereco = request.remoteAddress();
    if (verificando_.contains(endereco))
        return responder(socket, tentativasDemais(1000));
    if (const qint64 espera = tentativas_.esperaMs(endereco, relogioTentativas_()); espera > 0)
        return responder(socket, tentativasDemais(espera));
    // Form encoding writes a space as "+", which QUrlQuery leaves as it is.
    QByteArray corpo = request.body();
    // Done before percent-decoding, so a real plus sign survives: "a+b%2Bc" becomes "a%20b%2Bc"
    // and is decoded as "a b+c".
    corpo.replace('+', "%20");
    const QString senha =
        QUrlQuery(QString::fromLatin1(corpo)).queryItemValue(QStringLiteral("senha"), QUrl::FullyDecoded);
    // Becomes null if the socket is deleted while the check runs, which aposVerificar tests before
    // answering.
    QPointer<QTcpSocket> destino(socket);
    // An empty password counts as a wrong one, with the same delay and lockout, but takes no
    // verification thread.
    if (senha.isEmpty())
        return aposVerificar(endereco, false, destino);
    const bool aceito = verificador_->verificar(
        senha, [this, endereco, destino](bool confere) { aposVerificar(endereco, confere, destino); });
    // A check refused for lack of room says nothing about the password, so it is not counted as a
    // failure.
    if (!aceito) {
        qWarning("Painel: verificações de senha demais ao mesmo tempo; recusada a de %s",
                 qUtf8Printable(endereco.toString()));
        return responder(socket, paginaEntrar(503, QString::fromUtf16(u"Servidor ocupado; tente de novo.")));
    }
    // Marked only after acceptance, so a refused check leaves no entry behind. The callback has to
    // arrive after this line: if it ran inside verificar, its removal would come first and the
    // address would stay marked.
    verificando_.insert(endereco);
    EscutaLimitada::aguardandoResposta(socket, true);
}

// Settles an attempt in two separate parts: the count for the address is updated in each case, and
// the answer is sent only if the socket still exists. A client that hangs up early therefore does
// not escape the count.
void ServidorPainel::aposVerificar(const QHostAddress& endereco, bool confere,
                                   const QPointer<QTcpSocket>& socket) {
    verificando_.remove(endereco);
    const QString origem = endereco.toString();
    if (confere) {
        tentativas_.acertou(endereco);
        qInfo("Painel: entrada de %s", qUtf8Printable(origem));
        if (socket) {
            EscutaLimitada::aguardandoResposta(socket, false);
            // The session is opened inside the socket test, so none is created for a client that
            // has left.
            responder(
                socket,
                Resposta{
                    303, {}, {}, {{"Location", "/"}, {"Set-Cookie", cookieSessao(sessoes_.abrir(), false)}}});
        }
        return;
    }
    // Records the failure and tells what follows from it: a lockout, answered at once with 429, or
    // a delay before the 401.
    const TentativasEntrada::Falha falha = tentativas_.falhou(endereco, relogioTentativas_());
    if (falha.bloqueou) {
        const qint64 bloqueioMs = tentativas_.regra().bloqueio.count();
        qWarning("Painel: senha incorreta de %s (%d seguidas): bloqueado por %lld s", qUtf8Printable(origem),
                 falha.seguidas, static_cast<long long>((bloqueioMs + 999) / 1000));
        if (socket) {
            EscutaLimitada::aguardandoResposta(socket, false);
            responder(socket, tentativasDemais(bloqueioMs));
        }
        return;
    }
    qWarning("Painel: senha incorreta de %s (%d seguidas)", qUtf8Printable(origem), falha.seguidas);
    if (!socket)
        return;
    // Held back, the answer costs a guesser time; the serving thread goes on meanwhile.
    EscutaLimitada::aguardandoResposta(socket, true);
    // The socket is the timer's context object, so if it is deleted during the delay the lambda
    // does not run and needs no null test.
    QTimer::singleShot(falha.atrasoMs, Qt::PreciseTimer, socket, [socket] {
        EscutaLimitada::aguardandoResposta(socket, false);
        responder(socket, paginaEntrar(401, QStringLiteral("Senha incorreta.")));
    });
}

// Needs no valid session: the token is ended on the server and the cookie cleared in the browser,
// so a stale cookie is cleaned up too.
ServidorPainel::Resposta ServidorPainel::sair(const QHttpServerRequest& request) {
    sessoes_.encerrar(token(request));
    return Resposta{303, {}, {}, {{"Location", "/entrar"}, {"Set-Cookie", cookieSessao({}, true)}}};
}

ServidorPainel::Resposta ServidorPainel::retrato(const QHttpServerRequest& request) {
    // Checked before the cache, so a stored snapshot is not given out without a session.
    if (!comSessao(request))
        return Resposta{401, jsonErro(QString::fromUtf16(u"Sessão expirada")), kJson, {}};
    // Stays null when no date is asked for, which stands for the server's today and is a cache key
    // of its own.
    QDate data;
    const QUrlQuery consulta = request.query();
    if (consulta.hasQueryItem(QStringLiteral("data"))) {
        static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QString texto = consulta.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
        data = QDate::fromString(texto, Qt::ISODate);
        // Both tests are needed: the pattern fixes the shape, and the date's validity rejects days
        // off the calendar such as 2024-02-30. An empty "data=" is refused too rather than taken
        // as today.
        if (!forma.match(texto).hasMatch() || !data.isValid())
            return Resposta{400, jsonErro(QString::fromUtf16(u"Data inválida")), kJson, {}};
    }

    const qint64 agora = relogio_();
    const auto guardado = guardados_.constFind(data);
    // An answer is reused while its age is below its validity: with 500 ms, one aged 499 is sent
    // again and one aged 500 is computed anew.
    if (guardado != guardados_.cend() && agora - guardado->geradoMs < guardado->validoMs)
        return guardado->resposta;
    // Dates asked long ago are let go, so the cache stays as small as the pages open.
    for (auto it = guardados_.begin(); it != guardados_.end();)
        it = agora - it->geradoMs >= 60000 ? guardados_.erase(it) : std::next(it);

    Guardado novo;
    // Half the refresh interval, so a page polling once per interval gets new figures while pages
    // polling close together share them: 1000 ms gives 500. After a failure the larger of this and
    // 3000 ms applies.
    novo.validoMs = consultas_.parametros().intervaloMs / 2;
    // Failures become stored answers like successes do, so pages polling the same date share one
    // failed attempt. Another date has its own entry and is still asked.
    try {
        novo.resposta = Resposta{200, paraJson(consultas_.retrato(data)), kJson, {}};
    } catch (const ErroBancoOcupado& e) {
        // Told apart from a database that cannot be reached: the page keeps its figures and says so.
        qWarning("Painel: banco de dados ocupado: %s", qUtf8Printable(e.mensagem()));
        novo.resposta =
            Resposta{503,
                     QJsonDocument(QJsonObject{{QStringLiteral("erro"), mensagemBancoOcupado()},
                                               {QStringLiteral("causa"), QStringLiteral("ocupado")}})
                         .toJson(QJsonDocument::Compact),
                     kJson,
                     {}};
        novo.validoMs = qMax(novo.validoMs, kEsperaAposFalhaMs);
    } catch (const ErroConexao& e) {
        qWarning("Painel: banco de dados indisponível: %s", qUtf8Printable(e.mensagem()));
        novo.resposta =
            Resposta{503, jsonErro(QString::fromUtf16(u"Banco de dados indisponível")), kJson, {}};
        novo.validoMs = qMax(novo.validoMs, kEsperaAposFalhaMs);
    } catch (const Erro& e) {
        qWarning("Painel: falha ao consultar o banco de dados: %s", qUtf8Printable(e.mensagem()));
        novo.resposta =
            Resposta{500, jsonErro(QString::fromUtf16(u"Falha ao consultar o banco de dados")), kJson, {}};
        novo.validoMs = qMax(novo.validoMs, kEsperaAposFalhaMs);
    }
    // Counted from when the answer was ready: a server that took the whole connect timeout to be
    // found away is not asked again at once.
    novo.geradoMs = relogio_();
    // Replaces the expired entry for this date, if there is one.
    guardados_.insert(data, novo);
    return novo.resposta;
}

// Serves both the report page and its CSV, told apart by the suffix. Without a session the page
// redirects to the login, while the file gets a 401, since a redirect would hand the login page to
// whoever expected a spreadsheet.
ServidorPainel::Resposta ServidorPainel::dia(const QHttpServerRequest& request, const QString& resto) {
    const bool csv = resto.endsWith(QStringLiteral(".csv"));
    if (!comSessao(request))
        return csv ? Resposta{401, jsonErro(QString::fromUtf16(u"Sessão expirada")), kJson, {}}
                   : Resposta{303, {}, {}, {{"Location", "/entrar"}}};
    static const QRegularExpression forma(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(\\.csv)?$"));
    const QRegularExpressionMatch m = forma.match(resto);
    // Only the first group is parsed, so "2024-05-01.csv" gives 2024-05-01. Text that does not
    // match leaves a null date and falls into the 400 below.
    const QDate data = m.hasMatch() ? QDate::fromString(m.captured(1), Qt::ISODate) : QDate();
    if (!data.isValid())
        return Resposta{400, jsonErro(QString::fromUtf16(u"Data inválida")), kJson, {}};
    if (!csv)
        return recurso(QStringLiteral("dia.html"), kHtml);
    // Unlike the snapshot, the CSV is not cached: each download queries the database, and so does
    // a retry after a failure.
    try {
        // The date is the validated one, so the file's name is this program's own text.
        const QByteArray nome = "dia-" + data.toString(Qt::ISODate).toLatin1() + ".csv";
        return Resposta{200,
                        csvDoDia(consultas_.registrosDoDia(data)),
                        QByteArrayLiteral("text/csv; charset=utf-8"),
                        {{"Content-Disposition", "attachment; filename=\"" + nome + '"'}}};
    } catch (const ErroBancoOcupado& e) {
        qWarning("Painel: banco de dados ocupado: %s", qUtf8Printable(e.mensagem()));
        return Resposta{503, jsonErro(mensagemBancoOcupado()), kJson, {}};
    } catch (const ErroConexao& e) {
        qWarning("Painel: banco de dados indisponível: %s", qUtf8Printable(e.mensagem()));
        return Resposta{503, jsonErro(QString::fromUtf16(u"Banco de dados indisponível")), kJson, {}};
    } catch (const Erro& e) {
        qWarning("Painel: falha ao consultar o banco de dados: %s", qUtf8Printable(e.mensagem()));
        return Resposta{500, jsonErro(QString::fromUtf16(u"Falha ao consultar o banco de dados")), kJson, {}};
    }
}

// The entry point for requests. HEAD is routed as GET and loses its body only when written, so its
// headers match those of GET. A POST to "/entrar" leaves here because its answer may come later;
// the others are answered before this returns.
void ServidorPainel::atender(const QHttpServerRequest& request, QTcpSocket* socket) {
    const bool cabeca = request.method() == QHttpServerRequest::Method::Head;
    const QHttpServerRequest::Method metodo = cabeca ? QHttpServerRequest::Method::Get : request.method();
    if (metodo == QHttpServerRequest::Method::Post && request.url().path() == QStringLiteral("/entrar"))
        return entrar(request, socket);
    responder(socket, tratar(request, metodo), !cabeca);
}

ServidorPainel::Resposta ServidorPainel::tratar(const QHttpServerRequest& request,
                                                QHttpServerRequest::Method metodo) {
    const QString caminho = request.url().path();
    const QHttpServerRequest::Methods permitidos = metodosDe(caminho);
    // Tested before the path is matched, so the handlers below need not look at the method again.
    // A new path that takes POST must also be added to metodosDe.
    if (!(permitidos & metodo))
        return Resposta{405,
                        jsonErro(QString::fromUtf16(u"Método não permitido")),
                        kJson,
                        {{"Allow", nomesMetodos(permitidos)}}};
    if (caminho == QStringLiteral("/entrar"))
        return paginaEntrar(200, QString());
    if (caminho == QStringLiteral("/sair"))
        return sair(request);
    if (caminho == QStringLiteral("/"))
        return comSessao(request) ? recurso(QStringLiteral("index.html"), kHtml)
                                  : Resposta{303, {}, {}, {{"Location", "/entrar"}}};
    // Style sheets and scripts are served without a session, so they must hold nothing private.
    if (caminho == QStringLiteral("/painel.css"))
        return recurso(QStringLiteral("painel.css"), QByteArrayLiteral("text/css; charset=utf-8"));
    if (caminho == QStringLiteral("/painel.js"))
        return recurso(QStringLiteral("painel.js"), QByteArrayLiteral("text/javascript; charset=utf-8"));
    if (caminho == QStringLiteral("/api/retrato"))
        return retrato(request);
    if (caminho == QStringLiteral("/dia.css"))
        return recurso(QStringLiteral("dia.css"), QByteArrayLiteral("text/css; charset=utf-8"));
    if (caminho == QStringLiteral("/dia.js"))
        return recurso(QStringLiteral("dia.js"), QByteArrayLiteral("text/javascript; charset=utf-8"));
    // mid(5) drops the five characters of "/dia/", leaving the date with its optional suffix.
    if (caminho.startsWith(QStringLiteral("/dia/")))
        return dia(request, caminho.mid(5));
    return Resposta{404, jsonErro(QString::fromUtf16(u"Página não encontrada")), kJson, {}};
}

// Builds the complete HTTP message. Names and values in cabecalhos are written as they are, so
// they must not contain line breaks, which would end the header early.
QByteArray ServidorPainel::textoResposta(const Resposta& resposta, bool comCorpo, bool seguro) {
    QByteArray texto =
        "HTTP/1.1 " + QByteArray::number(resposta.status) + ' ' + frase(resposta.status) + "\r\n";
    // Everything comes from the program itself and nothing may be kept or framed.
    texto += "Content-Security-Policy: default-src 'self'\r\n"
             "X-Frame-Options: DENY\r\n"
             "Cache-Control: no-store\r\n"
             "X-Content-Type-Options: nosniff\r\n"
             "Referrer-Policy: no-referrer\r\n";
    // Served over HTTPS, the browser is told never to try plain HTTP here again, nor to send the
    // session over it.
    if (seguro)
        texto += "Strict-Transport-Security: max-age=31536000\r\n";
    // Set-Cookie gets its Secure mark here because browsers do not send such a cookie over plain
    // HTTP, where the login would then not hold.
    for (const auto& [nome, valor] : resposta.cabecalhos)
        texto += nome + ": " + valor +
                 (seguro && nome.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "; Secure\r\n" : "\r\n");
    // Redirects have no type and no body, so they carry no Content-Type but still a Content-Length
    // of 0.
    if (!resposta.tipo.isEmpty())
        texto += "Content-Type: " + resposta.tipo + "\r\n";
    // HEAD: the length the body would have, and no body.
    texto += "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\n\r\n";
    return comCorpo ? texto + resposta.corpo : texto;
}

// The socket's class tells whether the connection uses TLS. The socket must not be null, so
// delayed callers test it first, and it is left open for further requests.
void ServidorPainel::responder(QTcpSocket* socket, const Resposta& resposta, bool comCorpo) {
    socket->write(textoResposta(resposta, comCorpo, qobject_cast<QSslSocket*>(socket) != nullptr));
}

} // namespace korim::painel
