#include "labels/saidas_canal.h"

#include <QTcpSocket>

namespace korim {

namespace {

// A printer that does not answer must not hold the station: the connection and each write wait this
// long at most.
constexpr int tempoConexaoMs = 5000;
constexpr int tempoEscritaMs = 10000;

// The bytes go to the printer's raw port as they are; closing waits until they have left.
class SaidaRede final : public CanalImpressora::Saida {
public:
    SaidaRede(const QString& host, quint16 porta) : host_(host), porta_(porta) {}

    void abrir(CanalImpressora::Abertura) override {
        socket_.connectToHost(host_, porta_, QIODevice::WriteOnly);
        if (!socket_.waitForConnected(tempoConexaoMs)) {
            const QString causa = causaFalha(tempoConexaoMs);
            socket_.abort();
            throw ErroCanal(ErroCanal::Etapa::Abrir, endereco() + QStringLiteral(": ") + causa);
        }
    }

    void escrever(const QString& texto, Codificacao codificacao) override {
        const QByteArray bytes = codificar(texto, codificacao);
        if (socket_.write(bytes) != bytes.size())
            falhaEscrita();
        while (socket_.bytesToWrite() > 0)
            if (!socket_.waitForBytesWritten(tempoEscritaMs))
                falhaEscrita();
    }

    void fechar() override {
        while (socket_.bytesToWrite() > 0)
            if (!socket_.waitForBytesWritten(tempoEscritaMs))
                throw ErroCanal(ErroCanal::Etapa::Fechar,
                                endereco() + QStringLiteral(": ") + causaFalha(tempoEscritaMs));
        socket_.disconnectFromHost();
        if (socket_.state() != QAbstractSocket::UnconnectedState &&
            !socket_.waitForDisconnected(tempoEscritaMs)) {
            const QString causa = causaFalha(tempoEscritaMs);
            socket_.abort();
            throw ErroCanal(ErroCanal::Etapa::Fechar, endereco() + QStringLiteral(": ") + causa);
        }
    }

    void fecharEmSilencio() noexcept override { socket_.abort(); }

private:
    QString endereco() const { return QStringLiteral("tcp://%1:%2").arg(host_).arg(porta_); }

    // A printer that never answers or never reads is told in the operator's words; anything else in
    // the socket's.
    QString causaFalha(int tempoMs) const {
        if (socket_.error() == QAbstractSocket::SocketTimeoutError)
            return QStringLiteral("tempo esgotado: a impressora não respondeu em %1 s").arg(tempoMs / 1000);
        return socket_.errorString();
    }

    [[noreturn]] void falhaEscrita() {
        const QString causa = causaFalha(tempoEscritaMs);
        socket_.abort();
        throw ErroCanal(ErroCanal::Etapa::Escrever, endereco() + QStringLiteral(": ") + causa);
    }

    QString host_;
    quint16 porta_;
    QTcpSocket socket_;
};

} // namespace

std::unique_ptr<CanalImpressora::Saida> criarSaidaRede(const QString& host, quint16 porta) {
    return std::make_unique<SaidaRede>(host, porta);
}

} // namespace korim
