#pragma once

#include <QLabel>

namespace korim {

class PortaSerial;

// A port's indicator on the station's tool bar: green while the port is open, dark otherwise.
class LampadaPorta : public QLabel {
    Q_OBJECT
public:
    explicit LampadaPorta(const QString& nome, QWidget* parent = nullptr);

    // Follows the port's open state from now on, starting with the current one.
    void acompanhar(const PortaSerial& porta);
    void setAcesa(bool acesa);
    bool acesa() const { return acesa_; }

private:
    bool acesa_ = false;
};

} // namespace korim
