#ifndef NIVORA_PLATFORM_DEACTIVATION_H
#define NIVORA_PLATFORM_DEACTIVATION_H

#include <functional>

class QObject;

namespace platform {

// Calls `lost`, from the event loop, whenever the window system takes the activation from
// this program and gives it to another one, until `context` goes. On Windows that is
// WM_ACTIVATEAPP with FALSE, which the system's own screen-saver procedure ends on; the
// program's own windows passing the activation among themselves do not count. Nothing is
// ever called on X11, where the screen-saver hosts hold the screen and no program is
// activated over them. Call after the application object exists.
void onDeactivation(QObject *context, const std::function<void()> &lost);

} // namespace platform

#endif
