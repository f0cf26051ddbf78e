/*
 * Prints labels as raw CUPS jobs and answers queue lookups, each sink or lookup over a connection
 * of its own. Opening connects, finds the queue, checks its state, creates the job and starts its
 * document; each write streams bytes into that document, and closing finishes it. Writing and
 * closing therefore need a successful opening, which sets the connection, queue name and job
 * number they share. A nonzero job number marks an unfinished job, which a silent close or the
 * destructor cancels.
 */
#include "labels/saidas_canal.h"

#include <cups/cups.h>

#include <memory>

namespace korim {

namespace {

// CUPS keeps just its latest error, so this must be read before another CUPS call replaces it.
QString textoCups() {
    return QString::fromUtf8(cupsLastErrorString());
}

struct FechaConexao {
    void operator()(http_t* http) const { httpClose(http); }
};
using Conexao = std::unique_ptr<http_t, FechaConexao>;

struct LiberaDestino {
    // cupsGetNamedDest returns a single allocated destination, hence the count of 1.
    void operator()(cups_dest_t* destino) const { cupsFreeDests(1, destino); }
};
using Destino = std::unique_ptr<cups_dest_t, LiberaDestino>;

// A print server that does not answer must not hold the station longer than this.
constexpr int tempoConexaoMs = 10000;

// A connection of its own to the scheduler that CUPS_SERVER or the client settings name.
Conexao conectar(QString* problema) {
    // The connection is blocking (the 1), and the time limit covers connecting.
    Conexao http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              tempoConexaoMs, nullptr));
    if (!http && problema != nullptr)
        *problema =
            QStringLiteral("Servidor de impressão %1 indisponível").arg(QString::fromUtf8(cupsServer()));
    return http;
}

QString opcao(const cups_dest_t& destino, const char* nome) {
    // An option the queue does not report comes back null and becomes an empty string, so the
    // state checks in abrir let a queue pass when it omits them.
    return QString::fromUtf8(cupsGetOption(nome, destino.num_options, destino.options));
}

// One raw job: the bytes go to the queue as they are, never through a driver that would paint them.
// The queue is checked before the job is created, so a stopped queue does not collect labels that
// nobody prints.
class SaidaFila final : public CanalImpressora::Saida {
public:
    explicit SaidaFila(const QString& fila) : pedida_(fila) {}
    ~SaidaFila() override { fecharEmSilencio(); }

    void abrir(CanalImpressora::Abertura) override {
        QString problema;
        http_ = conectar(&problema);
        if (!http_)
            throw ErroCanal(ErroCanal::Etapa::Abrir, problema);
        const QByteArray pedida = pedida_.toUtf8();
        Destino destino(
            cupsGetNamedDest(http_.get(), pedida_.isEmpty() ? nullptr : pedida.constData(), nullptr));
        if (!destino)
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            pedida_.isEmpty()
                                ? QStringLiteral("Nenhuma impressora padrão definida (%1)").arg(textoCups())
                                : QStringLiteral("A fila %1 não existe (%2)").arg(pedida_, textoCups()));
        // From here on the scheduler's own spelling is used, which also gives the default queue a
        // name for the messages and the later calls.
        fila_ = QByteArray(destino->name);
        const QString nome = QString::fromUtf8(fila_);
        const QString mensagemFila = opcao(*destino, "printer-state-message");
        // The state arrives as text holding the IPP number; 5 is stopped, while 3 (idle) and 4
        // (processing) go on.
        if (opcao(*destino, "printer-state") == QStringLiteral("5"))
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            QStringLiteral("A fila %1 está parada").arg(nome) +
                                (mensagemFila.isEmpty() ? QString() : QStringLiteral(": ") + mensagemFila));
        if (opcao(*destino, "printer-is-accepting-jobs") == QStringLiteral("false"))
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            QStringLiteral("A fila %1 não está aceitando trabalhos").arg(nome));

        // Job number 0 means the creation failed, which is why 0 can also stand for "no job" in
        // trabalho_.
        trabalho_ = cupsCreateJob(http_.get(), fila_.constData(), "Etiqueta", 0, nullptr);
        if (trabalho_ == 0)
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            QStringLiteral("A fila %1 recusou o trabalho: %2").arg(nome, textoCups()));
        // The last argument marks this as the job's only document. HTTP_STATUS_CONTINUE means the
        // server is ready for the data.
        if (cupsStartDocument(http_.get(), fila_.constData(), trabalho_, "Etiqueta", CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            // The cause is saved first, because cancelling the job makes another CUPS request that
            // can replace the error text.
            const QString causa = textoCups();
            fecharEmSilencio();
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            QStringLiteral("A fila %1 recusou o documento: %2").arg(nome, causa));
        }
    }

    void escrever(const QString& texto, Codificacao codificacao) override {
        const QByteArray bytes = codificar(texto, codificacao);
        if (bytes.isEmpty())
            return;
        if (cupsWriteRequestData(http_.get(), bytes.constData(), size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE)
            throw ErroCanal(ErroCanal::Etapa::Escrever, QStringLiteral("A fila %1 não recebeu os dados: %2")
                                                            .arg(QString::fromUtf8(fila_), textoCups()));
    }

    // The job number is cleared and the connection dropped before the status is judged, so when
    // this throws, a later silent close or the destructor does not try to cancel a job already
    // finished. The cause is copied before that, while it is still the one from
    // cupsFinishDocument.
    void fechar() override {
        const ipp_status_t estado = cupsFinishDocument(http_.get(), fila_.constData());
        const QString causa = textoCups();
        trabalho_ = 0;
        http_.reset();
        // IPP success codes run up to IPP_STATUS_OK_CONFLICTING; only a greater value is a
        // failure.
        if (estado > IPP_STATUS_OK_CONFLICTING)
            throw ErroCanal(
                ErroCanal::Etapa::Fechar,
                QStringLiteral("A fila %1 não aceitou o trabalho: %2").arg(QString::fromUtf8(fila_), causa));
    }

    // May be called in any state and more than once: without a connection or a job there is
    // nothing to cancel, and the fields end up empty.
    void fecharEmSilencio() noexcept override {
        // A job left half-sent is cancelled, so no partial label prints.
        if (http_ && trabalho_ != 0)
            cupsCancelJob2(http_.get(), fila_.constData(), trabalho_, 0);
        trabalho_ = 0;
        http_.reset();
    }

private:
    QString pedida_;
    QByteArray fila_;
    Conexao http_;
    int trabalho_ = 0;
};

} // namespace

std::unique_ptr<CanalImpressora::Saida> criarSaidaFila(const QString& fila) {
    return std::make_unique<SaidaFila>(fila);
}

QStringList filasImpressao() {
    QStringList nomes;
    const Conexao http = conectar(nullptr);
    if (!http)
        return nomes;
    cups_dest_t* destinos = nullptr;
    const int quantos = cupsGetDests2(http.get(), &destinos);
    // An instance is a saved set of options for a queue, under the same name; skipping those lists
    // each queue once.
    for (int i = 0; i < quantos; ++i)
        if (destinos[i].instance == nullptr)
            nomes << QString::fromUtf8(destinos[i].name);
    cupsFreeDests(quantos, destinos);
    return nomes;
}

QString filaImpressao(const QString& nome, QString* problema) {
    const Conexao http = conectar(problema);
    if (!http)
        return QString();
    // When no queue matches, the result is empty and `problema` is left alone, so the caller can
    // tell an unknown name from an unreachable server.
    const Destino destino(cupsGetNamedDest(http.get(), nome.toUtf8().constData(), nullptr));
    return destino ? QString::fromUtf8(destino->name) : QString();
}

} // namespace korim
