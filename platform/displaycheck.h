#ifndef NIVORA_PLATFORM_DISPLAYCHECK_H
#define NIVORA_PLATFORM_DISPLAYCHECK_H

#include <QString>

class QStringList;

namespace platform {

// Whether the window system that Qt is going to use can be reached, asked before the
// application object exists: Qt meets an X display it cannot open with an abort and a
// core dump. Returns why not, as one line for the user ("cannot open display :9"), or an
// empty string when it can be reached. Only Qt's X11 platform is looked at (QT_QPA_PLATFORM
// unset, or naming xcb alone, and no other -platform argument): any other platform, such
// as offscreen or wayland, keeps its own checks. Always empty on Windows. `arguments` is
// the whole argument list, the program path first.
QString displayProblem(const QStringList &arguments);

} // namespace platform

#endif
