/*
 * Builds the serial settings form from a given configuration and reads the choices back into a new
 * one. Each list except the port's pairs a label with the value to store, so configuracao reads
 * item data and not the visible text. The dialog opens no port and saves nothing: the caller asks
 * for configuracao once the dialog is accepted.
 */
#include "peripherals/dialogo_porta_serial.h"

#include "peripherals/nome_porta.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korim {

namespace {
QComboBox* novaLista(QWidget* pai, const char* nome) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// A value that is not in the list leaves the selection alone, which for a freshly filled list is
// its first item.
void selecionar(QComboBox* c, const QVariant& valor) {
    const int i = c->findData(valor);
    if (i >= 0)
        c->setCurrentIndex(i);
}
} // namespace

DialogoPortaSerial::DialogoPortaSerial(const ConfiguracaoPorta& atual, QWidget* parent)
    : QDialog(parent), inicial_(atual) {
    setObjectName(QStringLiteral("DialogoPortaSerial"));
    setWindowTitle(QStringLiteral("Configuração da Porta Serial"));

    cbPorta = novaLista(this, "cbPorta");
    cbPorta->setEditable(true);
    QStringList portas = portasSeriaisDaEstacao();
    // The configured port may be unplugged or typed by hand, so it is put first when the station
    // does not report it.
    if (!atual.porta.isEmpty() && !portas.contains(atual.porta))
        portas.prepend(atual.porta);
    cbPorta->addItems(portas);
    // In an editable list this sets the text itself, so an empty name shows as blank instead of
    // the first port.
    cbPorta->setCurrentText(atual.porta);

    cbTaxa = novaLista(this, "cbTaxa");
    for (qint32 t : taxasPadrao())
        cbTaxa->addItem(QString::number(t), t);
    // A rate outside the standard ones gets its own item; without it the first rate would be
    // shown, and accepting the dialog would change the setting.
    if (!taxasPadrao().contains(atual.taxa))
        cbTaxa->addItem(QString::number(atual.taxa), atual.taxa);
    selecionar(cbTaxa, atual.taxa);

    cbBitsDados = novaLista(this, "cbBitsDados");
    // The enum's values equal the bit counts, so one number serves as both label and data.
    for (int b : {5, 6, 7, 8})
        cbBitsDados->addItem(QString::number(b), b);
    selecionar(cbBitsDados, int(atual.bitsDados));

    cbBitsParada = novaLista(this, "cbBitsParada");
    // Here label and enum value differ: OneAndHalfStop is 3 while TwoStop is 2, so the data must
    // come from the enum.
    cbBitsParada->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    cbBitsParada->addItem(QStringLiteral("1.5"), int(QSerialPort::OneAndHalfStop));
    cbBitsParada->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));
    selecionar(cbBitsParada, int(atual.bitsParada));

    cbParidade = novaLista(this, "cbParidade");
    cbParidade->addItem(QStringLiteral("Nenhuma"), int(QSerialPort::NoParity));
    cbParidade->addItem(QStringLiteral("Ímpar"), int(QSerialPort::OddParity));
    cbParidade->addItem(QStringLiteral("Par"), int(QSerialPort::EvenParity));
    cbParidade->addItem(QStringLiteral("Marca"), int(QSerialPort::MarkParity));
    cbParidade->addItem(QStringLiteral("Espaço"), int(QSerialPort::SpaceParity));
    selecionar(cbParidade, int(atual.paridade));

    cbFluxo = novaLista(this, "cbFluxo");
    cbFluxo->addItem(QStringLiteral("Nenhum"), int(QSerialPort::NoFlowControl));
    cbFluxo->addItem(QStringLiteral("Hardware"), int(QSerialPort::HardwareControl));
    cbFluxo->addItem(QStringLiteral("Software"), int(QSerialPort::SoftwareControl));
    selecionar(cbFluxo, int(atual.fluxo));

    // Created without a parent; layout->addLayout below takes ownership of it.
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Porta:"), cbPorta);
    campos->addRow(QStringLiteral("Velocidade:"), cbTaxa);
    campos->addRow(QStringLiteral("Bits de dados:"), cbBitsDados);
    campos->addRow(QStringLiteral("Bits de parada:"), cbBitsParada);
    campos->addRow(QStringLiteral("Paridade:"), cbParidade);
    campos->addRow(QStringLiteral("Controle de fluxo:"), cbFluxo);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
}

ConfiguracaoPorta DialogoPortaSerial::configuracao() const {
    // Starting from the initial configuration keeps the members that have no field in this form.
    ConfiguracaoPorta c = inicial_;
    // The name is only trimmed: an empty one, or one that matches no device, is returned as typed.
    c.porta = cbPorta->currentText().trimmed();
    c.taxa = cbTaxa->currentData().toInt();
    c.bitsDados = static_cast<QSerialPort::DataBits>(cbBitsDados->currentData().toInt());
    c.bitsParada = static_cast<QSerialPort::StopBits>(cbBitsParada->currentData().toInt());
    c.paridade = static_cast<QSerialPort::Parity>(cbParidade->currentData().toInt());
    c.fluxo = static_cast<QSerialPort::FlowControl>(cbFluxo->currentData().toInt());
    return c;
}

} // namespace korim
