#include "peripherals/pacote_dados.h"

#include "peripherals/porta_serial.h"

namespace korim {

PacoteDados::PacoteDados(const QString& nome, QObject* parent) : QObject(parent) {
    setObjectName(nome);
}

void PacoteDados::vincular(PortaSerial* porta) {
    if (porta_ == porta)
        return;
    if (porta_)
        disconnect(porta_, nullptr, this, nullptr);
    porta_ = porta;
    corte_.limpar();
    if (!porta)
        return;
    connect(porta, &PortaSerial::dadosRecebidos, this, &PacoteDados::receber);
    // A reading half-received before the port closed is not continued after it reopens.
    connect(porta, &PortaSerial::estadoAlterado, this, [this] { corte_.limpar(); });
}

void PacoteDados::setTextoInicio(const QString& texto) {
    corte_.definirInicio(texto.toLatin1());
}
void PacoteDados::setTextoFim(const QString& texto) {
    corte_.definirFim(texto.toLatin1());
}
QString PacoteDados::textoInicio() const {
    return QString::fromLatin1(corte_.inicio());
}
QString PacoteDados::textoFim() const {
    return QString::fromLatin1(corte_.fim());
}

void PacoteDados::receber(const QByteArray& dados) {
    for (const QByteArray& leitura : corte_.alimentar(dados))
        fila_.enqueue(QString::fromLatin1(leitura));
    // A handler that lets window events run may bring the next bytes in before it returns: those
    // readings wait their turn, so readings are handled one at a time and in the order they came.
    if (entregando_)
        return;
    entregando_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{entregando_};
    while (!fila_.isEmpty())
        emit pacote(fila_.dequeue());
}

} // namespace korim
