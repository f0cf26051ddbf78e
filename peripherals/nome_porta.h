#pragma once

#include <QString>

namespace korim {

// The device a configured port name stands for. Port names are kept in upper case, as the
// workstation table and the serial settings dialog of Windows know them ("COM3"); where device
// names tell case apart (Linux: "/dev/ttyUSB0", "ttyUSB0", a link made by udev or socat), the
// name is matched to the existing device without regard to case. A name that matches nothing comes
// back as it was, so the open fails with the name the operator configured.
QString localizarPorta(const QString& nome);

} // namespace korim
