#pragma once

#include <QString>
#include <QStringList>

namespace korim {

// The device a configured port name stands for. Port names are kept in upper case, as the
// workstation table and the serial settings dialog of Windows know them ("COM3"); where device
// names tell case apart (Linux: "/dev/ttyUSB0", "ttyUSB0", a link made by udev or socat), the
// name is matched to the existing device without regard to case. The Windows names "COM1" to
// "COM4" stand for /dev/ttyS0 to /dev/ttyS3. A name that matches nothing comes back as it was, so
// the open fails with the name the operator configured.
QString localizarPorta(const QString& nome);

// The serial devices of this workstation, for the port lists: the stable names the system gives
// them (the links in `pastaPorId`) first, then the devices no such link leads to.
QStringList portasSeriaisDaEstacao(const QString& pastaPorId = QStringLiteral("/dev/serial/by-id"));

} // namespace korim
