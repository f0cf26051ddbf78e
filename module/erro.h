#pragma once

#include <QString>
#include <exception>

namespace korim {

// A failure carrying the system's Portuguese message; what the operator or the host gets to see.
class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString& mensagem() const noexcept { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// A failed database statement; the message is the driver's own text.
class ErroBanco : public Erro {
public:
    using Erro::Erro;
};

// The session with the server is gone and could not be opened again (server away, network down);
// the message is the driver's text. The operator is told in plain words; the cause goes to the log.
class ErroConexao : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// What the operator reads while the database cannot be reached.
inline QString mensagemBancoIndisponivel() {
    return QStringLiteral("Banco de dados indisponível — chame o suporte");
}

// Ends an operation without any display (an exception without a message).
class AbortoSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

} // namespace korim
