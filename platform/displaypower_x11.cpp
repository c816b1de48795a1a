#include "platform/displaypower.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

// The server tells no one when DPMS changes the power level, so the level is read at this
// period: a frame or two of a minute-long wait before the displays went off, and a second
// before the picture goes on after they came back.
constexpr int pollMs = 1000;

// Whether the server has the DPMS extension and can use it.
bool dpmsCapable(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_dpms_id);
    if (!extension || !extension->present)
        return false;
    xcb_dpms_capable_reply_t *reply = xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
    const bool capable = reply && reply->capable;
    std::free(reply);
    return capable;
}

// The displays are off when DPMS is enabled and its level is anything but on: standby,
// suspend and off all leave the screen dark. A failed request (a server that has gone)
// counts as on; the program's end with its server is handled elsewhere.
DisplayPower::State dpmsState(xcb_connection_t *connection)
{
    xcb_dpms_info_reply_t *reply = xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr);
    const bool off = reply && reply->state && reply->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(reply);
    return off ? DisplayPower::Off : DisplayPower::On;
}

} // namespace

void DisplayPower::followSystem()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // A connection of our own to the server Qt uses: errors come back as values here, and
    // nothing is read from Qt's event queue.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) || !dpmsCapable(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connect(this, &QObject::destroyed, [connection] { xcb_disconnect(connection); });

    systemState = dpmsState(connection);
    auto *poll = new QTimer(this);
    poll->setTimerType(Qt::CoarseTimer);
    connect(poll, &QTimer::timeout, this, [this, connection] { systemReports(dpmsState(connection)); });
    poll->start(pollMs);
}

} // namespace platform
