#ifndef NIVORA_PLATFORM_COMPOSITOR_H
#define NIVORA_PLATFORM_COMPOSITOR_H

#include <QString>

struct wl_display;

namespace platform {

// A connection of its own to the Wayland compositor that Qt's connection will find
// (WAYLAND_DISPLAY, else wayland-0, in XDG_RUNTIME_DIR unless the name is a path), for a
// question asked before the application object exists. Null when there is none, with why in
// `problem`, as the end of one line for the user ("the Wayland compositor wayland-1 cannot
// be reached"). Give it back with wl_display_disconnect().
wl_display *connectToCompositor(QString &problem);

} // namespace platform

#endif
