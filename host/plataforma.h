#pragma once

namespace korim::host {

// Chooses the Qt platform before the application object exists: without a display, the xcb
// platform would abort the process, so the window then runs offscreen (and says so).
void prepararPlataforma();

} // namespace korim::host
