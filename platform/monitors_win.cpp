#include "platform/monitors.h"

namespace platform {

// Qt's Windows platform lists the monitors Windows reports, and reports their changes itself.
bool allMonitorsOff()
{
    return false;
}

void watchMonitors(QObject *, const std::function<void()> &)
{
}

} // namespace platform
