#pragma once

#include "tools/simulador/simulador_ecotrace.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <optional>

namespace korim::simulador {

// A simulator listening on a free loopback port, run on a thread of its own so that a client that
// blocks its caller's thread is still answered. Used by the tests.
class SimuladorEmSegundoPlano {
public:
    struct Tls {
        QSslCertificate certificado;
        QSslKey chave;
    };

    explicit SimuladorEmSegundoPlano(std::optional<Tls> tls = std::nullopt);
    ~SimuladorEmSegundoPlano();
    SimuladorEmSegundoPlano(const SimuladorEmSegundoPlano&) = delete;
    SimuladorEmSegundoPlano& operator=(const SimuladorEmSegundoPlano&) = delete;

    // Configuration and records (thread-safe).
    SimuladorEcoTrace& simulador() { return *simulador_; }
    SimuladorEcoTrace* operator->() { return simulador_; }
    quint16 porta() const { return porta_; }
    // "http://127.0.0.1:<port>" (https with TLS).
    QString urlBase() const;
    void recusarConexoes(bool recusar);

private:
    QThread thread_;
    QObject contexto_;                       // on thread_, to run work there
    SimuladorEcoTrace* simulador_ = nullptr; // lives on thread_, deleted there
    quint16 porta_ = 0;
    bool tls_ = false;
};

} // namespace korim::simulador
