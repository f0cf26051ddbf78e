#pragma once

#include "peripherals/pacote_leitura.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

namespace korim {

class PortaSerial;

// Hands on the readings of a bound port, one signal per reading, on the port's thread. Texts are
// the reader's bytes one for one (Latin-1), so control characters in the start and end texts
// match the bytes the reader sends.
class PacoteDados : public QObject {
    Q_OBJECT
public:
    explicit PacoteDados(const QString& nome, QObject* parent = nullptr);

    void vincular(PortaSerial* porta);
    PortaSerial* porta() const { return porta_; }

    void setTextoInicio(const QString& texto);
    void setTextoFim(const QString& texto);
    QString textoInicio() const;
    QString textoFim() const;

signals:
    void pacote(const QString& leitura);

private:
    void receber(const QByteArray& dados);

    PacoteLeitura corte_;
    QPointer<PortaSerial> porta_;
    QQueue<QString> fila_;
    bool entregando_ = false;
};

} // namespace korim
