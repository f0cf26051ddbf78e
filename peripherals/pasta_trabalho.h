#pragma once

#include <QString>

namespace korim {

// Folder of the workstation's local files (the reader settings PORT.INI, the graphics port file):
// the station's configuration folder ($XDG_CONFIG_HOME/korim, ~/.config/korim), created readable by
// its owner only when missing; they outlive a reboot and do not depend on the folder the station is
// started from. The variable KORIM_WORK_DIR, when set, names another folder (tests and
// installations that keep it elsewhere), created with missing parents. Returned with a trailing
// separator.
QString PastaTrabalho();

} // namespace korim
