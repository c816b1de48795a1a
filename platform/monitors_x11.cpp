#include "platform/monitors.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A connection of our own for the questions; opened on first use and kept for the life of
// the process. Null when the program does not run on X11 or RandR 1.2 is missing.
xcb_connection_t *connection()
{
    static xcb_connection_t *const shared = []() -> xcb_connection_t * {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_query_extension_reply_t *randr = xcb_connection_has_error(c) ? nullptr : xcb_get_extension_data(c, &xcb_randr_id);
        Reply<xcb_randr_query_version_reply_t> version(
            randr && randr->present ? xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 2), nullptr)
                                    : nullptr,
            &std::free);
        if (!version || (version->major_version == 1 && version->minor_version < 2)) {
            xcb_disconnect(c);
            return nullptr;
        }
        return c;
    }();
    return shared;
}

// Whether the X screen with this root window has outputs (connectors) and whether any
// CRTC, the part that scans a picture out to a monitor, has a mode.
struct Outputs
{
    bool any = false;
    bool lit = false;
};

Outputs outputsOf(xcb_connection_t *c, xcb_window_t root)
{
    Outputs result;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr),
        &std::free);
    if (!resources)
        return result;
    result.any = xcb_randr_get_screen_resources_current_outputs_length(resources.get()) > 0;
    const xcb_randr_crtc_t *crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    // All questions first, then the answers: one round trip for all of them.
    std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp));
    for (const xcb_randr_get_crtc_info_cookie_t &cookie : cookies) {
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(c, cookie, nullptr), &std::free);
        if (crtc && crtc->mode != XCB_NONE && crtc->num_outputs > 0)
            result.lit = true;
    }
    return result;
}

// Sees the RandR notifications on Qt's own connection, before Qt handles them, and asks
// for the call once Qt has: a call queued now runs after the events being handled.
class MonitorEvents : public QAbstractNativeEventFilter
{
public:
    MonitorEvents(uint8_t randrFirstEvent, QObject *receiver, const std::function<void()> &onChange)
        : firstEvent(randrFirstEvent)
        , context(receiver)
        , changed(onChange)
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t" || pending || !context)
            return false;
        const uint8_t type = static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f;
        if (type != firstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY && type != firstEvent + XCB_RANDR_NOTIFY)
            return false;
        pending = true;
        QMetaObject::invokeMethod(
            context.data(),
            [this] {
                pending = false;
                changed();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    const uint8_t firstEvent;
    const QPointer<QObject> context;
    const std::function<void()> changed;
    bool pending = false;
};

} // namespace

bool allMonitorsOff()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    bool anyOutput = false;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const Outputs outputs = outputsOf(c, it.data->root);
        if (outputs.lit)
            return false;
        anyOutput = anyOutput || outputs.any;
    }
    // A server that drives its picture through no output at all has no monitors to lose.
    return anyOutput;
}

void watchMonitors(QObject *context, const std::function<void()> &changed)
{
    xcb_connection_t *c = connection();
    QCoreApplication *application = QCoreApplication::instance();
    if (!c || !context || !application)
        return;
    // The event numbers of an extension are the server's, the same on every connection.
    // Qt asks for the notifications on its own connection; the filter only looks at them.
    const auto filter = new MonitorEvents(xcb_get_extension_data(c, &xcb_randr_id)->first_event, context, changed);
    application->installNativeEventFilter(filter);
    QObject::connect(context, &QObject::destroyed, application, [application, filter] {
        application->removeNativeEventFilter(filter);
        delete filter;
    });
}

} // namespace platform
