/*
 * Paints a round lamp through a style sheet and repaints it at each open-state change of the port
 * it follows.
 */
#include "peripherals/lampada_porta.h"

#include "peripherals/porta_serial.h"

namespace korim {

namespace {
constexpr int kDiametro = 14;
} // namespace

LampadaPorta::LampadaPorta(const QString& nome, QWidget* parent) : QLabel(parent) {
    setObjectName(nome);
    setFixedSize(kDiametro + 6, kDiametro + 6);
    setToolTip(QStringLiteral("Leitor Ativado"));
    setAcesa(false);
}

void LampadaPorta::acompanhar(const PortaSerial& porta) {
    connect(&porta, &PortaSerial::estadoAlterado, this, &LampadaPorta::setAcesa);
    setAcesa(porta.aberta());
}

void LampadaPorta::setAcesa(bool acesa) {
    acesa_ = acesa;
    const char* cor = acesa ? "#22dd22" : "#1e3a1e";
    // The 3px margins take 6 off the 20-pixel widget, leaving a 14-pixel box; a radius of 7 makes
    // it a circle.
    setStyleSheet(QStringLiteral("QLabel { margin: 3px; border-radius: %1px; border: 1px solid #0a1a0a;"
                                 " background-color: %2; }")
                      .arg(kDiametro / 2)
                      .arg(QLatin1StringView(cor)));
}

} // namespace korim
