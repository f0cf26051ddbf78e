#pragma once

#include "peripherals/porta_serial.h"

#include <QDialog>

class QComboBox;

namespace korim {

// The serial settings dialog of a reader port: port, rate, data bits, stop bits, parity and flow
// control. The port list holds the workstation's serial devices (by their stable names where the
// system gives them) and the current name; any other name (a device path) can be typed.
class DialogoPortaSerial : public QDialog {
    Q_OBJECT
public:
    explicit DialogoPortaSerial(const ConfiguracaoPorta& atual, QWidget* parent = nullptr);

    ConfiguracaoPorta configuracao() const;

    QComboBox* cbPorta = nullptr;
    QComboBox* cbTaxa = nullptr;
    QComboBox* cbBitsDados = nullptr;
    QComboBox* cbBitsParada = nullptr;
    QComboBox* cbParidade = nullptr;
    QComboBox* cbFluxo = nullptr;

private:
    ConfiguracaoPorta inicial_;
};

} // namespace korim
