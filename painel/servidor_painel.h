#pragma once

#include "painel/consultas_painel.h"
#include "painel/limites_conexao.h"
#include "painel/sessoes_painel.h"
#include "painel/tentativas_entrada.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

namespace korim::painel {

class VerificadorSenha;

// What keeps one client from stalling the others.
struct ProtecoesPainel {
    LimitesConexao conexoes;
    RegraTentativas tentativas;
    int verificacoesSimultaneas = 2; // password checks running at once, each on a thread of its own
    int verificacoesEmEspera = 8;    // checks waiting for a thread; beyond them: 503
};

// The panel's HTTP side: the login, the page and its assets from the program's resources, and the
// snapshot as JSON. Every answer carries the security headers; nothing it does writes to the
// database. A date's snapshot is computed at most once per half refresh interval, however many
// pages ask.
//   GET  /entrar              the login page        POST /entrar  senha=... -> 303 / with the cookie
//   POST /sair                ends the session -> 303 /entrar
//   GET  /                    the page (303 /entrar without a session)
//   GET  /painel.css, /painel.js, /dia.css, /dia.js
//   GET  /dia/YYYY-MM-DD      the day's printable report (303 /entrar without a session, 400 on a bad
//                             date); its figures come from /api/retrato
//   GET  /dia/YYYY-MM-DD.csv  the day's registrations as a spreadsheet file (401 without a session,
//                             400 on a bad date, 503 as /api/retrato)
//   GET  /api/retrato[?data=YYYY-MM-DD]   the snapshot (401 without a session, 400 on a bad date,
//                                         503 while the database cannot be reached, or is busy:
//                                         {"erro": "Banco de dados ocupado", "causa": "ocupado"})
// HEAD is answered as GET without the body; any other method on any path: 405.
// The password is checked off the serving thread (`ProtecoesPainel`); an address's wrong passwords
// are answered ever later, and after a few it is locked out for a while (429), each logged with
// the address. Requests are bounded before the server reads them (`LimitesConexao`).
// Over HTTPS every answer carries Strict-Transport-Security and the session cookie is Secure.
class ServidorPainel : public QObject {
    Q_OBJECT
public:
    // `relogioMs`: a monotonic clock in milliseconds for the sessions and the cache (tests give their
    // own; by default the process's).
    ServidorPainel(ConsultasPainel& consultas, QString hashSenha, std::function<qint64()> relogioMs = {},
                   ProtecoesPainel protecoes = {}, QObject* parent = nullptr);
    ~ServidorPainel() override;

    // Listens; returns the port (the one chosen when `porta` is 0), 0 on failure. With `tls` (not
    // null) it serves HTTPS only.
    quint16 escutar(const QHostAddress& endereco, quint16 porta, const QSslConfiguration& tls = {});
    SessoesPainel& sessoes() { return sessoes_; }

    static const QByteArray kCookie; // "korim_painel"

private:
    class Servidor;
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QByteArray tipo;
        QList<QPair<QByteArray, QByteArray>> cabecalhos;
    };
    struct Guardado {
        Resposta resposta;
        qint64 geradoMs = 0;
        qint64 validoMs = 0;
    };

    void atender(const QHttpServerRequest& request, QTcpSocket* socket);
    Resposta tratar(const QHttpServerRequest& request, QHttpServerRequest::Method metodo);
    void entrar(const QHttpServerRequest& request, QTcpSocket* socket);
    void aposVerificar(const QHostAddress& endereco, bool confere, const QPointer<QTcpSocket>& socket);
    Resposta retrato(const QHttpServerRequest& request);
    Resposta dia(const QHttpServerRequest& request, const QString& resto);
    Resposta sair(const QHttpServerRequest& request);
    bool comSessao(const QHttpServerRequest& request);
    static QByteArray token(const QHttpServerRequest& request);
    static Resposta recurso(const QString& nome, const QByteArray& tipo, int status = 200);
    static Resposta paginaEntrar(int status, const QString& erro);
    static QByteArray textoResposta(const Resposta& resposta, bool comCorpo = true, bool seguro = false);
    static void responder(QTcpSocket* socket, const Resposta& resposta, bool comCorpo = true);
    static Resposta tentativasDemais(qint64 esperaMs);

    ConsultasPainel& consultas_;
    QString hashSenha_;
    std::function<qint64()> relogio_;
    SessoesPainel sessoes_;
    std::unique_ptr<Servidor> servidor_;
    QHash<QDate, Guardado> guardados_; // per date asked (a null date: the server's today)
    ProtecoesPainel protecoes_;
    // Real time even under a test's clock: answers are held by real timers.
    std::function<qint64()> relogioTentativas_;
    TentativasEntrada tentativas_;
    QSet<QHostAddress> verificando_;                // one password at a time per address
    std::unique_ptr<VerificadorSenha> verificador_; // last: its answers use all of the above
};

} // namespace korim::painel
