/*
 * Drives a reader's serial port over QSerialPort and keeps its settings in an INI section. The
 * settings in configuracao_ reach the device only in abrir, which closes an earlier connection
 * first; incoming bytes then leave through dadosRecebidos, and opening and closing are announced
 * by estadoAlterado. A lost device is closed through a queued call that checks aberturas_, so it
 * cannot hit a newer connection. Saving and loading share the word tables at the top, which keeps
 * both directions in step.
 */
#include "peripherals/porta_serial.h"

#include "module/erro.h"
#include "peripherals/nome_porta.h"

#include <QSettings>

namespace korim {

const QList<qint32>& taxasPadrao() {
    static const QList<qint32> taxas{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                     19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return taxas;
}

namespace {

// The value is a plain int so that one pair of lookup functions serves the three QSerialPort
// enums. The texts are what the INI file holds: after changing one, files written earlier no
// longer match and the key is ignored on loading.
struct Palavra {
    int valor;
    const char* texto;
};

constexpr Palavra kBitsParada[] = {
    {QSerialPort::OneStop, "1"}, {QSerialPort::OneAndHalfStop, "1.5"}, {QSerialPort::TwoStop, "2"}};
constexpr Palavra kParidade[] = {{QSerialPort::NoParity, "None"},
                                 {QSerialPort::OddParity, "Odd"},
                                 {QSerialPort::EvenParity, "Even"},
                                 {QSerialPort::MarkParity, "Mark"},
                                 {QSerialPort::SpaceParity, "Space"}};
constexpr Palavra kFluxo[] = {{QSerialPort::HardwareControl, "Hardware"},
                              {QSerialPort::SoftwareControl, "Software"},
                              {QSerialPort::NoFlowControl, "None"}};

// Returns outro when the value is not in the table, so saving always has a word to write.
template <std::size_t N> QString paraTexto(const Palavra (&tabela)[N], int valor, const char* outro) {
    for (const Palavra& p : tabela) {
        if (p.valor == valor)
            return QString::fromLatin1(p.texto);
    }
    return QString::fromLatin1(outro);
}

// Matches case and all; on failure valor stays as it was and the caller must go by the result. A
// missing key arrives as empty text and fails here too.
template <std::size_t N> bool deTexto(const Palavra (&tabela)[N], const QString& texto, int& valor) {
    for (const Palavra& p : tabela) {
        if (texto == QLatin1StringView(p.texto)) {
            valor = p.valor;
            return true;
        }
    }
    return false;
}

const QString kPort = QStringLiteral("Port");
const QString kBaudRate = QStringLiteral("BaudRate");
const QString kCustomBaudRate = QStringLiteral("CustomBaudRate");
const QString kStopBits = QStringLiteral("StopBits");
const QString kDataBits = QStringLiteral("DataBits");
const QString kParity = QStringLiteral("Parity");
const QString kFlowControl = QStringLiteral("FlowControl");
const QString kCustom = QStringLiteral("Custom");

} // namespace

PortaSerial::PortaSerial(const QString& nome, QObject* parent) : QObject(parent) {
    setObjectName(nome);
    connect(&serial_, &QSerialPort::readyRead, this, &PortaSerial::lerDisponivel);
    connect(&serial_, &QSerialPort::errorOccurred, this, &PortaSerial::tratarErro);
}

PortaSerial::~PortaSerial() {
    // Closes the device directly rather than through fechar, so no estadoAlterado goes out from an
    // object being destroyed.
    serial_.close();
}

void PortaSerial::abrir() {
    fechar();
    serial_.setPortName(localizarPorta(configuracao_.porta));
    serial_.setBaudRate(configuracao_.taxa);
    serial_.setDataBits(configuracao_.bitsDados);
    serial_.setStopBits(configuracao_.bitsParada);
    serial_.setParity(configuracao_.paridade);
    serial_.setFlowControl(configuracao_.fluxo);
    if (!serial_.open(QIODevice::ReadWrite)) {
        // Taken before clearError, which resets the text along with the error.
        const QString motivo = serial_.errorString();
        serial_.clearError();
        throw Erro(QStringLiteral("%1: %2").arg(configuracao_.porta, motivo));
    }
    // The readers are wired with both lines held off; a device without the lines (a
    // pseudo-terminal, a USB adapter) is not a failure.
    serial_.setDataTerminalReady(false);
    // Under hardware flow control the driver owns RTS, and QSerialPort refuses to set it by hand.
    if (configuracao_.fluxo != QSerialPort::HardwareControl)
        serial_.setRequestToSend(false);
    serial_.clearError();
    // Counted after the line settings: if an error there queued a close, it recorded the previous
    // number and will leave this connection open.
    ++aberturas_;
    emit estadoAlterado(true);
}

void PortaSerial::fechar() {
    // Closing twice is harmless, and estadoAlterado(false) is emitted only when an open port was
    // really closed.
    if (!serial_.isOpen())
        return;
    serial_.close();
    serial_.clearError();
    emit estadoAlterado(false);
}

void PortaSerial::limparBuffers() {
    if (serial_.isOpen())
        serial_.clear(QSerialPort::AllDirections);
}

void PortaSerial::lerDisponivel() {
    // Bytes that arrive while a read is handled (the handlers let window events run) raise no new
    // readyRead: pick them up here.
    while (serial_.isOpen() && serial_.bytesAvailable() > 0)
        emit dadosRecebidos(serial_.readAll());
}

void PortaSerial::tratarErro(QSerialPort::SerialPortError erro) {
    // The device went away (adapter unplugged, other end closed): reads fail over and over. Close
    // once, after the notifier that saw it has returned, so the lamp goes dark and a later open
    // starts clean.
    if (erro != QSerialPort::ResourceError && erro != QSerialPort::ReadError)
        return;
    // Repeated errors before the queued call runs fold into a single close.
    if (fechamentoPendente_)
        return;
    fechamentoPendente_ = true;
    // With this object as context, the queued call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, aberturaComErro = aberturas_] {
            fechamentoPendente_ = false;
            // For example, an error during opening 3 queues a close; if abrir has run again by
            // then, the counter is 4 and the new connection stays.
            if (aberturas_ == aberturaComErro)
                fechar();
        },
        Qt::QueuedConnection);
}

void PortaSerial::gravarConfiguracao(const QString& arquivo) const {
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(objectName());
    ini.setValue(kPort, configuracao_.porta);
    // A rate of 9600 is written as BaudRate=9600 and an old CustomBaudRate is removed; 7200 is not
    // in the list, so it becomes BaudRate=Custom with CustomBaudRate=7200.
    if (taxasPadrao().contains(configuracao_.taxa)) {
        ini.setValue(kBaudRate, QString::number(configuracao_.taxa));
        ini.remove(kCustomBaudRate);
    } else {
        ini.setValue(kBaudRate, kCustom);
        ini.setValue(kCustomBaudRate, QString::number(configuracao_.taxa));
    }
    ini.setValue(kStopBits, paraTexto(kBitsParada, configuracao_.bitsParada, "1"));
    ini.setValue(kDataBits, QString::number(static_cast<int>(configuracao_.bitsDados)));
    ini.setValue(kParity, paraTexto(kParidade, configuracao_.paridade, "None"));
    ini.setValue(kFlowControl, paraTexto(kFluxo, configuracao_.fluxo, "Custom"));
    ini.endGroup();
    // QSettings otherwise delays the write; forcing it here lets status report a failure while it
    // can still be raised.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Erro(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
}

void PortaSerial::carregarConfiguracao(const QString& arquivo) {
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(objectName());
    // Works on a copy of the current settings, so each key that is absent or rejected keeps its
    // present value.
    ConfiguracaoPorta c = configuracao_;
    if (ini.contains(kPort))
        c.porta = ini.value(kPort).toString();
    bool ok = false;
    const QString taxa = ini.value(kBaudRate).toString();
    const int lida = (taxa == kCustom ? ini.value(kCustomBaudRate).toString() : taxa).toInt(&ok);
    // Missing or non-numeric text clears ok, and zero or negative rates are refused as well.
    if (ok && lida > 0)
        c.taxa = lida;
    int v = 0;
    if (deTexto(kBitsParada, ini.value(kStopBits).toString(), v))
        c.bitsParada = static_cast<QSerialPort::StopBits>(v);
    const int dados = ini.value(kDataBits).toString().toInt(&ok);
    // Only 5 to 8 data bits exist in the enum; a "9" in the file must not reach the cast.
    if (ok && dados >= 5 && dados <= 8)
        c.bitsDados = static_cast<QSerialPort::DataBits>(dados);
    if (deTexto(kParidade, ini.value(kParity).toString(), v))
        c.paridade = static_cast<QSerialPort::Parity>(v);
    if (deTexto(kFluxo, ini.value(kFlowControl).toString(), v))
        c.fluxo = static_cast<QSerialPort::FlowControl>(v);
    configuracao_ = c;
}

} // namespace korim
