#ifndef NIVORA_PLATFORM_MONITORS_H
#define NIVORA_PLATFORM_MONITORS_H

#include <functional>

class QObject;

namespace platform {

// The monitors of the display, beside what Qt's screens say of them.
//
// Qt's X11 platform never leaves its list of screens empty: when the last monitor goes off
// (unplugged, or dropped off the bus in power saving), the last screen stays in the list as a
// placeholder at its old geometry, and Qt reports nothing at all when that happens, nor when
// a monitor comes back where the placeholder was.

// Whether the display server has monitors but drives none of them. False where it cannot
// tell (an X server without RandR) and on Windows, where Qt's screens are the monitors.
bool allMonitorsOff();

// Calls `changed` from the event loop after the display server has reported a change of its
// monitors and Qt has taken the report in, also when Qt tells of no change. Reports that
// come together give one call. The watch ends with `context`. Does nothing on Windows.
void watchMonitors(QObject *context, const std::function<void()> &changed);

} // namespace platform

#endif
