#pragma once

#include <QDateTime>

namespace korim {

// The modal station refuses to open when the server's clock and the workstation's differ by more
// than 3 hours (exactly 3 hours passes).
bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local);

} // namespace korim
