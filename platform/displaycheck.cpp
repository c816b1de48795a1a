#include "platform/displaycheck.h"

#include <QGuiApplication>

namespace platform {

bool onWayland()
{
    // Qt's Wayland platforms: "wayland", and its variants such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace platform
