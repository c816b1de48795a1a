#include "platform/compositor.h"

#include <wayland-client.h>

namespace platform {

wl_display *connectToCompositor(QString &problem)
{
    const bool named = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString name = named ? qEnvironmentVariable("WAYLAND_DISPLAY") : QStringLiteral("wayland-0");
    // Without the folder the library would add a line of its own on standard error.
    if (!name.startsWith(QLatin1Char('/')) && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        problem = named ? QStringLiteral("cannot reach the Wayland compositor %1: XDG_RUNTIME_DIR is not set").arg(name)
                        : QStringLiteral("cannot reach a Wayland compositor: WAYLAND_DISPLAY is not set");
        return nullptr;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (display)
        return display;
    problem = named ? QStringLiteral("cannot reach the Wayland compositor %1").arg(name)
                    : QStringLiteral("cannot reach a Wayland compositor: WAYLAND_DISPLAY is not set");
    return nullptr;
}

} // namespace platform
