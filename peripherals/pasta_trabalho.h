#pragma once

#include <QString>

namespace korim {

// Folder of the workstation's local reader settings: the system's temporary folder + "VENDRAKO",
// created (with missing parents) on every call; returned with a trailing separator. The variable
// KORIM_WORK_DIR, when set, names another folder (tests and installations that keep it elsewhere).
QString PastaTrabalho();

} // namespace korim
