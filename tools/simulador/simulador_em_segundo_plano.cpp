/*
 * Runs a simulator on a private thread: the constructor starts it and waits for its port, and
 * later work on the listener is queued there and waited for.
 */
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <stdexcept>

namespace korim::simulador {

SimuladorEmSegundoPlano::SimuladorEmSegundoPlano(std::optional<Tls> tls) : tls_(tls.has_value()) {
    thread_.setObjectName(QStringLiteral("korim-simulador"));
    contexto_.moveToThread(&thread_);
    thread_.start();
    // Blocks until the lambda ends, so simulador_ and porta_ are set before the port check below.
    QMetaObject::invokeMethod(
        &contexto_,
        [this, tls] {
            // Created inside the lambda so that the object belongs to thread_, whose event loop
            // then serves it.
            simulador_ = new SimuladorEcoTrace;
            if (tls)
                simulador_->configurarTls(tls->certificado, tls->chave);
            porta_ = simulador_->escutar(QHostAddress::LocalHost, 0);
        },
        Qt::BlockingQueuedConnection);
    if (porta_ == 0)
        throw std::runtime_error("the service simulator could not listen on a loopback port");
}

SimuladorEmSegundoPlano::~SimuladorEmSegundoPlano() {
    // Must come before quit(): the blocking call needs the event loop still running to return.
    QMetaObject::invokeMethod(
        simulador_, [this] { delete simulador_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString SimuladorEmSegundoPlano::urlBase() const {
    return (tls_ ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(porta_);
}

void SimuladorEmSegundoPlano::recusarConexoes(bool recusar) {
    QMetaObject::invokeMethod(
        simulador_, [this, recusar] { simulador_->recusarConexoes(recusar); }, Qt::BlockingQueuedConnection);
}

} // namespace korim::simulador
