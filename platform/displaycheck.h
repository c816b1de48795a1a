#ifndef NIVORA_PLATFORM_DISPLAYCHECK_H
#define NIVORA_PLATFORM_DISPLAYCHECK_H

#include <QString>

class QStringList;

namespace platform {

// Whether the window system that Qt is going to use can be reached, asked before the
// application object exists: Qt meets an X display it cannot open with an abort and a
// core dump, and a Wayland compositor it cannot reach in the same way. Returns why not, as
// one line for the user ("cannot open display :9", "cannot reach the Wayland compositor
// wayland-0"), or an empty string when it can be reached. Only Qt's X11 platform
// (QT_QPA_PLATFORM unset, or naming xcb alone, and no other -platform argument) and its
// Wayland platform named alone are looked at: any other platform, such as offscreen, or a
// list to fall back through, keeps its own checks. Always empty on Windows. `arguments` is
// the whole argument list, the program path first.
QString displayProblem(const QStringList &arguments);

// Whether Qt is asked for its Wayland platform, alone or in a list to fall back through;
// which one it ends on is known only once the application object exists. Always false on
// Windows.
bool mayUseWayland(const QStringList &arguments);

// Whether the application's windows are on a Wayland compositor. Call after the application
// object exists.
bool onWayland();

} // namespace platform

#endif
