#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace korim {

// The basic settings group of a serial port: what the settings dialog edits and PORT.INI keeps.
struct ConfiguracaoPorta {
#ifdef Q_OS_WIN
    QString porta = QStringLiteral("COM1");
#else
    // The usual USB serial adapter of a reader.
    QString porta = QStringLiteral("/dev/ttyUSB0");
#endif
    qint32 taxa = 9600;
    QSerialPort::DataBits bitsDados = QSerialPort::Data8;
    QSerialPort::StopBits bitsParada = QSerialPort::OneStop;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::FlowControl fluxo = QSerialPort::NoFlowControl;

    bool operator==(const ConfiguracaoPorta&) const = default;
};

// Rates the settings file names by themselves; any other is written as Custom.
const QList<qint32>& taxasPadrao();

// A reader's serial port: settings applied at open, DTR and RTS held off, incoming bytes handed on
// as they arrive (on the thread the object lives in). The object's name is the section it keeps
// its settings under in an INI file.
class PortaSerial : public QObject {
    Q_OBJECT
public:
    explicit PortaSerial(const QString& nome, QObject* parent = nullptr);
    ~PortaSerial() override;

    const ConfiguracaoPorta& configuracao() const { return configuracao_; }
    // Takes effect at the next open.
    void setConfiguracao(const ConfiguracaoPorta& c) { configuracao_ = c; }
    ConfiguracaoPorta& configuracao() { return configuracao_; }

    // Raises Erro with the system's text when the device cannot be opened.
    void abrir();
    void fechar();
    bool aberta() const { return serial_.isOpen(); }
    // Discards what waits in the input and output buffers.
    void limparBuffers();

    // Writes the basic settings into the object's section of the INI file (other sections stay);
    // raises Erro when the file cannot be written.
    void gravarConfiguracao(const QString& arquivo) const;
    // Reads them back; keys missing or unknown leave the current value.
    void carregarConfiguracao(const QString& arquivo);

signals:
    void dadosRecebidos(const QByteArray& dados);
    void estadoAlterado(bool aberta);

private:
    void lerDisponivel();
    void tratarErro(QSerialPort::SerialPortError erro);

    ConfiguracaoPorta configuracao_;
    QSerialPort serial_;
    bool fechamentoPendente_ = false;
    quint64 aberturas_ = 0; // a close queued for an earlier open leaves a new one alone
};

} // namespace korim
