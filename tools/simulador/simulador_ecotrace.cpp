/*
 * Answers HTTP requests as a traceability service would, and lets a test or a person change how
 * each resource behaves. Every request enters through Servidor and goes to tratar, which sends
 * control paths to controle, and records any other request before looking for a configured
 * behaviour. That behaviour may drop the connection, replace the answer or only change its timing;
 * otherwise respostaNormal builds the answer, and responder writes it to the socket. Behaviours,
 * received requests, credentials and tokens are shared state guarded by mutex_. TLS has to be
 * configured before escutar.
 */
#include "tools/simulador/simulador_ecotrace.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

namespace korim::simulador {

// Header names are compared without regard to case, as HTTP requires, and the first match wins. A
// missing header gives an empty value, which no issued token equals, so the token check refuses it
// with no separate test.
QByteArray Requisicao::cabecalho(const QByteArray& nome) const {
    for (const auto& [n, v] : cabecalhos) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QByteArray();
}

// Takes requests straight from QAbstractHttpServer, with no router, so that the simulator holds
// the raw socket and can cut it, delay it or write in pieces. Returning true claims every request
// as handled, which leaves missingHandler nothing to do.
class SimuladorEcoTrace::Servidor : public QAbstractHttpServer {
public:
    explicit Servidor(SimuladorEcoTrace& dono) : dono_(dono) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        dono_.tratar(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    SimuladorEcoTrace& dono_;
};

namespace {

// Both end in a slash, so cutting their length off a path leaves the bare name.
const QString PrefixoEcotrace = QStringLiteral("/Ecotrace/");
const QString Controle = QStringLiteral("/_simulador/");

// The token-header resources and whether each is read with GET.
const QList<QPair<QString, bool>>& recursosToken() {
    static const QList<QPair<QString, bool>> r{
        {QStringLiteral("EnviaCorrelacionamentoAbate"), false},
        {QStringLiteral("SolicitaCodigoBarras"), true},
        {QStringLiteral("EscalaAbate"), false},
        {QStringLiteral("EnviaClassificacaoAbate"), false},
        {QStringLiteral("AtualizaPesoResgate"), false},
        {QStringLiteral("AtualizaPeso"), false},
        {QStringLiteral("CancelaPeso"), false},
        {QStringLiteral("CancelaPesoMorto"), false},
    };
    return r;
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives the text after the number in the status line. A code not listed here still gets a word, so
// a behaviour may use whatever status it likes.
QByteArray frase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QString nomeMetodo(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

// Matches whole paths, not beginnings: /Ecotrace/AtualizaPesoResgate can't be taken for
// AtualizaPeso, and a trailing slash makes a path unknown. An unknown path gives an empty name,
// which respostaNormal answers with 404.
QString recursoDoCaminho(const QString& caminho) {
    if (caminho == QStringLiteral("/Ecotrace/Autenticacao"))
        return QStringLiteral("Autenticacao");
    if (caminho == QStringLiteral("/auth/get-token"))
        return QStringLiteral("AutenticacaoBearer");
    if (caminho == QStringLiteral("/api/ConsultaSequencial"))
        return QStringLiteral("ConsultaSequencial");
    if (caminho.startsWith(PrefixoEcotrace)) {
        const QString nome = caminho.mid(PrefixoEcotrace.size());
        for (const auto& [r, get] : recursosToken()) {
            if (r == nome)
                return r;
        }
    }
    return QString();
}

// Empty when the text isn't valid JSON or when its top level isn't an object; an empty body and an
// array both count as that.
std::optional<QJsonObject> objetoDe(const QByteArray& corpo) {
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(corpo, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        return std::nullopt;
    return d.object();
}

} // namespace

SimuladorEcoTrace::SimuladorEcoTrace(QObject* parent)
    : QObject(parent), servidor_(std::make_unique<Servidor>(*this)) {}

// Defined here because Servidor is complete only in this file, and the unique_ptr needs the full
// type to delete it.
SimuladorEcoTrace::~SimuladorEcoTrace() = default;

QStringList SimuladorEcoTrace::recursos() {
    QStringList r{QStringLiteral("Autenticacao"), QStringLiteral("AutenticacaoBearer")};
    for (const auto& [nome, get] : recursosToken())
        r << nome;
    r << QStringLiteral("ConsultaSequencial");
    return r;
}

// The reverse of recursoDoCaminho for the names that recursos() lists. Another name isn't refused:
// it gets the common prefix and a path that leads to no resource.
QString SimuladorEcoTrace::caminho(const QString& recurso) {
    if (recurso == QStringLiteral("Autenticacao"))
        return QStringLiteral("/Ecotrace/Autenticacao");
    if (recurso == QStringLiteral("AutenticacaoBearer"))
        return QStringLiteral("/auth/get-token");
    if (recurso == QStringLiteral("ConsultaSequencial"))
        return QStringLiteral("/api/ConsultaSequencial");
    return PrefixoEcotrace + recurso;
}

void SimuladorEcoTrace::configurarTls(const QSslCertificate& certificado, const QSslKey& chave) {
    // sslSetup takes effect on the next listen, so calling this after escutar would leave the open
    // port as it was.
    servidor_->sslSetup(certificado, chave);
    tls_ = true;
}

quint16 SimuladorEcoTrace::escutar(const QHostAddress& endereco, quint16 porta) {
    endereco_ = endereco;
    // Keeps the port actually obtained, not the one asked for. After a request for port 0 this is
    // what lets recusarConexoes reopen the same port. Zero means that listening failed.
    porta_ = servidor_->listen(endereco, porta);
    return porta_;
}

// Closing a QTcpServer only stops it from accepting; connections already made go on. The server
// object stays in the list, so it can listen again on the kept address and port. Asking twice for
// the same state does no harm, since a server that is already listening is skipped.
void SimuladorEcoTrace::recusarConexoes(bool recusar) {
    for (QTcpServer* s : servidor_->servers()) {
        if (recusar)
            s->close();
        else if (!s->isListening())
            s->listen(endereco_, porta_);
    }
}

void SimuladorEcoTrace::configurar(const QString& recurso, const Comportamento& comportamento) {
    QMutexLocker trava(&mutex_);
    // Replaces an earlier behaviour of the same resource, along with whatever was left of its
    // count.
    comportamentos_.insert(recurso, comportamento);
}

// Brings back the normal answers only. Received requests, credentials and issued tokens stay as
// they are.
void SimuladorEcoTrace::restaurar() {
    QMutexLocker trava(&mutex_);
    comportamentos_.clear();
}

void SimuladorEcoTrace::definirCredenciais(const QString& cnpj, const QString& email, const QString& senha) {
    QMutexLocker trava(&mutex_);
    cnpj_ = cnpj;
    email_ = email;
    senha_ = senha;
}

QList<Requisicao> SimuladorEcoTrace::recebidas() const {
    QMutexLocker trava(&mutex_);
    // Returns a copy made under the lock, so the caller can go through it while new requests
    // arrive.
    return recebidas_;
}

QList<Requisicao> SimuladorEcoTrace::recebidas(const QString& recurso) const {
    QMutexLocker trava(&mutex_);
    QList<Requisicao> r;
    for (const Requisicao& q : recebidas_) {
        if (q.recurso == recurso)
            r << q;
    }
    return r;
}

void SimuladorEcoTrace::limparRecebidas() {
    QMutexLocker trava(&mutex_);
    recebidas_.clear();
}

// Takes no lock for the counter: respostaNormal already holds mutex_ when it calls. The first
// token starts with tk1- and the next with tk2-, each followed by 32 random hexadecimal digits.
QString SimuladorEcoTrace::novoToken() {
    return QStringLiteral("tk%1-").arg(++contadorTokens_) + QUuid::createUuid().toString(QUuid::Id128);
}

std::optional<Comportamento> SimuladorEcoTrace::comportamentoDaVez(const QString& recurso) {
    QMutexLocker trava(&mutex_);
    auto it = comportamentos_.find(recurso);
    if (it == comportamentos_.end())
        return std::nullopt;
    // Copied before the count goes down, because the entry may be erased on the next line. With
    // vezes at 2, the first request leaves 1, the second erases the entry and still gets the
    // behaviour, and the third finds none. A count of zero or less never runs out.
    Comportamento c = *it;
    if (it->vezes > 0 && --it->vezes == 0)
        comportamentos_.erase(it);
    return c;
}

void SimuladorEcoTrace::tratar(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString caminho = request.url().path();
    const QString metodo = nomeMetodo(request.method());
    // Control requests are answered before anything is recorded, so they don't show among the
    // received ones or use up a behaviour's count.
    if (caminho.startsWith(Controle)) {
        responder(socket, controle(caminho, request), Comportamento(), metodo, caminho);
        return;
    }
    Requisicao r;
    r.recurso = recursoDoCaminho(caminho);
    r.metodo = metodo;
    r.caminho = caminho;
    r.consulta = request.url().query(QUrl::FullyDecoded);
    r.cabecalhos = request.headers();
    r.corpo = request.body();
    r.recebida = QDateTime::currentDateTime();
    {
        // The lock covers just this append. The calls further down take mutex_ themselves, so it
        // must be free again by then.
        QMutexLocker trava(&mutex_);
        recebidas_.append(r);
    }

    const auto comportamento = comportamentoDaVez(r.recurso);
    if (comportamento && (comportamento->derrubar || comportamento->fechar)) {
        // The client may go away during the delay and the socket be deleted with it; the QPointer
        // then turns null and the timer does nothing.
        QPointer<QTcpSocket> s(socket);
        QTimer::singleShot(comportamento->atrasoMs, this, [s, derrubar = comportamento->derrubar] {
            if (!s)
                return;
            // abort() drops the connection at once, discarding unsent data, while
            // disconnectFromHost() closes it in order. If both are asked for, dropping wins.
            if (derrubar)
                s->abort();
            else
                s->disconnectFromHost();
        });
        // Reported when the request arrives, without waiting for the delay, and with 0 as no
        // status was sent.
        emit atendida(metodo, caminho, 0);
        return;
    }
    Resposta resposta;
    // A behaviour with a status or a body replaces the normal answer, the missing half being 200
    // or an empty body. One that sets only delays or pieces falls to the other branch and keeps
    // the normal answer, sent with that timing.
    if (comportamento && (comportamento->status || comportamento->corpo)) {
        resposta.status = comportamento->status.value_or(200);
        resposta.corpo = comportamento->corpo.value_or(QByteArray());
        if (!comportamento->tipoConteudo.isEmpty())
            resposta.tipoConteudo = comportamento->tipoConteudo;
        else if (resposta.corpo.trimmed().startsWith('<'))
            resposta.tipoConteudo = QByteArrayLiteral("text/html; charset=utf-8");
    } else {
        resposta = respostaNormal(r.recurso, r);
    }
    responder(socket, resposta, comportamento.value_or(Comportamento()), metodo, caminho);
}

// Checks go from the general to the particular, as path, method, credentials or token, then
// parameters, and the first that fails decides the status. An unknown path is therefore 404
// whatever its method, and a wrong method is 405 even without a token.
SimuladorEcoTrace::Resposta SimuladorEcoTrace::respostaNormal(const QString& recurso, const Requisicao& r) {
    auto erro = [](int status, const QString& chave, const QString& texto) {
        return Resposta{status, json(QJsonObject{{chave, texto}})};
    };
    if (recurso.isEmpty())
        return erro(404, QStringLiteral("error"), QStringLiteral("recurso não encontrado: ") + r.caminho);

    const bool bearer =
        recurso == QStringLiteral("AutenticacaoBearer") || recurso == QStringLiteral("ConsultaSequencial");
    // The two resources of the bearer family report errors under another key than the rest.
    const QString chaveErro = bearer ? QStringLiteral("message") : QStringLiteral("error");
    // The two logins aren't in the recursosToken table, so they keep the false given here and must
    // come as POST.
    bool esperaGet = recurso == QStringLiteral("ConsultaSequencial");
    for (const auto& [nome, get] : recursosToken()) {
        if (nome == recurso)
            esperaGet = get;
    }
    if (r.metodo != (esperaGet ? QStringLiteral("GET") : QStringLiteral("POST")))
        return erro(405, chaveErro, QStringLiteral("método não permitido"));

    // Held to the end of the method, since it covers the credentials, both token sets and the
    // counter in novoToken.
    QMutexLocker trava(&mutex_);
    if (recurso == QStringLiteral("Autenticacao") || recurso == QStringLiteral("AutenticacaoBearer")) {
        const auto corpo = objetoDe(r.corpo);
        if (!corpo)
            return erro(400, chaveErro, QStringLiteral("JSON inválido"));
        const QString email = corpo->value(QStringLiteral("email")).toString();
        const QString senha = corpo->value(QStringLiteral("password")).toString();
        const QString cnpj = corpo->value(QStringLiteral("cnpj")).toString();
        // With no e-mail defined, any e-mail and password that aren't empty will do. Once one is
        // defined both must match exactly, and so must the CNPJ, unless none was defined or the
        // login is the bearer one, which doesn't compare it.
        const bool aceitas = email_.isEmpty() ? (!email.isEmpty() && !senha.isEmpty())
                                              : (email == email_ && senha == senha_ &&
                                                 (bearer || cnpj_.isEmpty() || cnpj == cnpj_));
        if (!aceitas)
            return erro(401, chaveErro, QStringLiteral("Credenciais inválidas"));
        // Goes into the set of its own family, so a token from one login isn't accepted by the
        // resources of the other.
        const QString token = novoToken();
        (bearer ? tokensBearer_ : tokens_).insert(token);
        return Resposta{200, json(QJsonObject{{QStringLiteral("token"), token}})};
    }

    if (recurso == QStringLiteral("ConsultaSequencial")) {
        const QByteArray autorizacao = r.cabecalho("Authorization");
        // The scheme and its space take 7 characters, which is where the token begins. The scheme
        // is compared with case, unlike the header's name.
        if (!autorizacao.startsWith("Bearer ") ||
            !tokensBearer_.contains(QString::fromUtf8(autorizacao.mid(7))))
            return erro(401, chaveErro, QStringLiteral("Token inválido"));
        const QUrlQuery q(r.consulta);
        if (!q.hasQueryItem(QStringLiteral("sequenceNr")) || !q.hasQueryItem(QStringLiteral("sideNr")) ||
            !q.hasQueryItem(QStringLiteral("slaughterDt")))
            return erro(400, chaveErro, QStringLiteral("parâmetros incompletos"));
        return Resposta{
            200,
            json(QJsonObject{{QStringLiteral("sequenceNr"), q.queryItemValue(QStringLiteral("sequenceNr"))},
                             {QStringLiteral("sideNr"), q.queryItemValue(QStringLiteral("sideNr"))},
                             {QStringLiteral("slaughterDt"), q.queryItemValue(QStringLiteral("slaughterDt"))},
                             {QStringLiteral("status"), QStringLiteral("registrado")}})};
    }

    // From here on only the token-header resources are left, and they all share this check.
    if (!tokens_.contains(QString::fromUtf8(r.cabecalho("x-access-token"))))
        return erro(401, chaveErro, QStringLiteral("Token inválido"));

    if (recurso == QStringLiteral("SolicitaCodigoBarras")) {
        const QUrlQuery q(r.consulta);
        // Stops at the first parameter missing, in this order, and names it. A parameter present
        // with an empty value passes.
        for (const QString& chave : {QStringLiteral("in_dt_abate"), QStringLiteral("in_nr_sequencial"),
                                     QStringLiteral("in_nr_lote_abate"), QStringLiteral("in_nr_lado")}) {
            if (!q.hasQueryItem(chave))
                return erro(400, chaveErro, QStringLiteral("parâmetro ausente: ") + chave);
        }
        const QString data = q.queryItemValue(QStringLiteral("in_dt_abate"));
        const QString seq = q.queryItemValue(QStringLiteral("in_nr_sequencial"));
        const QString lote = q.queryItemValue(QStringLiteral("in_nr_lote_abate"));
        const QString lado = q.queryItemValue(QStringLiteral("in_nr_lado"));
        // Repeats the request's values next to fixed weights, so the same query gets the same
        // answer each time. The sequence number is padded with zeros to 5 places in the bar code:
        // number 42 and side 1 give 789000421. A longer number isn't cut.
        const QJsonObject registro{
            {QStringLiteral("cod_barra"), QStringLiteral("789%1%2").arg(seq, 5, u'0').arg(lado)},
            {QStringLiteral("dt_abate"), data + QStringLiteral("T00:00:00")},
            {QStringLiteral("nr_sequencial"), seq},
            {QStringLiteral("nr_lote_abate"), lote},
            {QStringLiteral("tipo_selo"), QStringLiteral("SISBOV")},
            {QStringLiteral("pesoVivo"), QStringLiteral("480.00")},
            {QStringLiteral("pesoCarcaca"), QStringLiteral("131.25")},
            {QStringLiteral("pesoPagadoria"), QStringLiteral("130.50")},
            {QStringLiteral("nr_lado"), lado},
        };
        return Resposta{
            200, json(QJsonObject{{QStringLiteral("msg"), registro}, {QStringLiteral("success"), true}})};
    }

    // An object or an array is enough, as its fields aren't looked at. CancelaPesoMorto is exempt
    // and may come with no body.
    if (recurso != QStringLiteral("CancelaPesoMorto") && !QJsonDocument::fromJson(r.corpo).isObject() &&
        !QJsonDocument::fromJson(r.corpo).isArray())
        return erro(400, chaveErro, QStringLiteral("JSON inválido"));
    return Resposta{200, json(QJsonObject{{QStringLiteral("msg"), recurso + QStringLiteral(" recebido")},
                                          {QStringLiteral("success"), true}})};
}

SimuladorEcoTrace::Resposta SimuladorEcoTrace::controle(const QString& caminho,
                                                        const QHttpServerRequest& request) {
    const QString acao = caminho.mid(Controle.size());
    // A body that is missing or isn't an object counts as an empty one, so each action runs on its
    // defaults.
    const QJsonObject corpo = objetoDe(request.body()).value_or(QJsonObject());
    const QByteArray ok = json(QJsonObject{{QStringLiteral("ok"), true}});
    if (acao == QStringLiteral("recebidas")) {
        QJsonArray lista;
        // Works on the copy that recebidas() returns, so mutex_ isn't held while the list is
        // built.
        for (const Requisicao& r : recebidas()) {
            QByteArray corpoRecebido = r.corpo;
            // The control output is for people watching the demo: no passwords in it.
            if (auto o = objetoDe(corpoRecebido); o && o->contains(QStringLiteral("password"))) {
                // Only this copy is masked; the stored request keeps the body as it came.
                o->insert(QStringLiteral("password"), QStringLiteral("***"));
                corpoRecebido = json(*o);
            }
            lista.append(QJsonObject{{QStringLiteral("recurso"), r.recurso},
                                     {QStringLiteral("metodo"), r.metodo},
                                     {QStringLiteral("caminho"), r.caminho},
                                     {QStringLiteral("consulta"), r.consulta},
                                     {QStringLiteral("corpo"), QString::fromUtf8(corpoRecebido)},
                                     {QStringLiteral("recebida"), r.recebida.toString(Qt::ISODateWithMs)}});
        }
        return Resposta{200, QJsonDocument(lista).toJson(QJsonDocument::Compact)};
    }
    if (acao == QStringLiteral("limpar")) {
        limparRecebidas();
        return Resposta{200, ok};
    }
    if (acao == QStringLiteral("restaurar")) {
        restaurar();
        return Resposta{200, ok};
    }
    if (acao.startsWith(QStringLiteral("recurso/"))) {
        Comportamento c;
        // Status and body are set only when the key is present, because tratar tells a replaced
        // answer from a normal one by whether they hold a value.
        if (corpo.contains(QStringLiteral("status")))
            c.status = corpo.value(QStringLiteral("status")).toInt();
        if (corpo.contains(QStringLiteral("corpo")))
            c.corpo = corpo.value(QStringLiteral("corpo")).toString().toUtf8();
        c.atrasoMs = corpo.value(QStringLiteral("atraso_ms")).toInt();
        c.derrubar = corpo.value(QStringLiteral("derrubar")).toBool();
        c.fechar = corpo.value(QStringLiteral("fechar")).toBool();
        c.semTamanho = corpo.value(QStringLiteral("sem_tamanho")).toBool();
        c.pedacos = corpo.value(QStringLiteral("pedacos")).toInt(1);
        c.intervaloMs = corpo.value(QStringLiteral("intervalo_ms")).toInt();
        // By default the behaviour lasts until it is replaced or restaurar is called. A body of
        // {"status":503,"vezes":2} makes the next two requests fail with 503 and the third answer
        // normally again.
        c.vezes = corpo.value(QStringLiteral("vezes")).toInt(-1);
        // The name follows the 8 characters of "recurso/" and isn't checked against the known
        // resources.
        configurar(acao.mid(8), c);
        return Resposta{200, ok};
    }
    if (acao == QStringLiteral("recusar")) {
        const int ms = corpo.value(QStringLiteral("ms")).toInt(5000);
        // Answer first, then close the port for the time asked.
        QTimer::singleShot(50, this, [this, ms] {
            recusarConexoes(true);
            QTimer::singleShot(ms, this, [this] { recusarConexoes(false); });
        });
        return Resposta{200, ok};
    }
    return Resposta{404,
                    json(QJsonObject{{QStringLiteral("error"), QStringLiteral("controle desconhecido")}})};
}

// Writes the HTTP answer by hand, which is what makes it possible to leave out the length, split
// the body or delay each part.
void SimuladorEcoTrace::responder(QTcpSocket* socket, const Resposta& resposta,
                                  const Comportamento& comportamento, const QString& metodo,
                                  const QString& caminho) {
    QByteArray cabecalho =
        "HTTP/1.1 " + QByteArray::number(resposta.status) + ' ' + frase(resposta.status) + "\r\n";
    if (!resposta.corpo.isEmpty())
        cabecalho += "Content-Type: " + resposta.tipoConteudo + "\r\n";
    // The length is that of the whole body even when it goes in pieces, so the client knows to
    // wait for the rest.
    if (!comportamento.semTamanho)
        cabecalho += "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\n";
    cabecalho += "\r\n";

    // The header goes with the first piece; the connection closes after the last one when no length
    // tells where the body ends.
    const int pedacos = qMax(1, comportamento.pedacos);
    // Rounds up so that the pieces together cover the body: 10 bytes in 3 pieces give 4, 4 and 2.
    // With more pieces than bytes, the last ones are empty.
    const qsizetype tamanhoPedaco = (resposta.corpo.size() + pedacos - 1) / pedacos;
    QPointer<QTcpSocket> s(socket);
    for (int i = 0; i < pedacos; ++i) {
        QByteArray texto = resposta.corpo.mid(i * tamanhoPedaco, tamanhoPedaco);
        if (i == 0)
            texto.prepend(cabecalho);
        const bool ultimo = i == pedacos - 1;
        // Captures everything by value, as it may run from a timer long after responder has
        // returned.
        auto enviar = [this, s, texto, ultimo, fechar = comportamento.semTamanho, metodo, caminho,
                       status = resposta.status] {
            // If the client has gone, the remaining pieces are skipped and atendida isn't emitted
            // for this request.
            if (!s)
                return;
            s->write(texto);
            if (!ultimo)
                return;
            if (fechar)
                s->disconnectFromHost();
            emit atendida(metodo, caminho, status);
        };
        // Each wait counts from now and not from the piece before: a delay of 100 and an interval
        // of 50 send three pieces at 100, 150 and 200 ms. With no wait the piece is written
        // immediately, within this call.
        const int espera = comportamento.atrasoMs + i * comportamento.intervaloMs;
        if (espera > 0)
            QTimer::singleShot(espera, this, enviar);
        else
            enviar();
    }
}

} // namespace korim::simulador
