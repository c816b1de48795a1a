#include "platform/hostwindow.h"

#include <QObject>
#include <QSocketNotifier>
#include <QRect>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// A connection of our own: every request here is checked and its error comes back as a
// value, so a dead or bogus window never reaches the toolkit's error handlers. Opened on
// first use and kept for the life of the process.
xcb_connection_t *connection()
{
    static xcb_connection_t *const shared = [] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return static_cast<xcb_connection_t *>(nullptr);
        }
        return c;
    }();
    return shared;
}

// X window ids are 29 bits wide; anything else, 0 included, is no window.
bool plausibleId(quintptr window)
{
    return window != 0 && window <= 0x1fffffffu;
}

xcb_window_t toId(quintptr window)
{
    return static_cast<xcb_window_t>(window);
}

// The window's geometry, or false when it is not a window (any more).
bool geometry(xcb_connection_t *c, quintptr window, xcb_get_geometry_reply_t *out)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, toId(window)), &error);
    std::free(error);
    if (!reply)
        return false;
    *out = *reply;
    std::free(reply);
    return true;
}

} // namespace

bool isHostWindow(quintptr host)
{
    xcb_connection_t *c = connection();
    if (!c || !plausibleId(host))
        return false;
    // A drawable that is a pixmap also answers a geometry request; the attributes
    // request answers for windows only.
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, toId(host)), &error);
    std::free(error);
    const bool exists = reply != nullptr;
    std::free(reply);
    return exists;
}

QSize hostClientSize(quintptr host)
{
    xcb_connection_t *c = connection();
    xcb_get_geometry_reply_t reply;
    if (!c || !isHostWindow(host) || !geometry(c, host, &reply))
        return QSize();
    // An X window's size is its inside, without the border: what a client area is.
    return QSize(int(reply.width), int(reply.height));
}

QRect hostDeskRect(quintptr host)
{
    xcb_connection_t *c = connection();
    xcb_get_geometry_reply_t reply;
    if (!c || !isHostWindow(host) || !geometry(c, host, &reply))
        return QRect();
    xcb_generic_error_t *error = nullptr;
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, toId(host), reply.root, 0, 0), &error);
    std::free(error);
    if (!place)
        return QRect();
    const QRect rect(place->dst_x, place->dst_y, reply.width, reply.height);
    std::free(place);
    return rect;
}

bool embedInHostWindow(quintptr child, quintptr host)
{
    xcb_connection_t *c = connection();
    if (!c || !plausibleId(child) || !isHostWindow(host))
        return false;
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_reparent_window_checked(c, toId(child), toId(host), 0, 0));
    const bool embedded = error == nullptr;
    std::free(error);
    return embedded;
}

void watchHostWindow(quintptr host, quintptr child, QObject *context, const std::function<void()> &gone,
                     const std::function<void(const QSize &)> &resized)
{
    if (!context || !plausibleId(host))
        return;
    // A connection of the watch's own: nothing else reads from it, so every event the
    // server sends on it wakes the notifier below.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    // Event masks are per client: asking for the host's structure events disturbs neither
    // the host nor anyone else watching it.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, toId(host), XCB_CW_EVENT_MASK, &mask));
    xcb_get_geometry_reply_t now;
    if (error || !geometry(c, host, &now)) {
        // Already gone (or never a window): isHostWindow says so at the caller's next check.
        std::free(error);
        xcb_disconnect(c);
        return;
    }

    struct State
    {
        // The size from before the first event; a size from any event is at least as new.
        QSize start;
        QSize reported;
        // The host's size and our window's place in it, as last heard of.
        QSize host;
        QRect child;
    };
    const auto state = std::make_shared<State>();
    state->start = QSize(int(now.width), int(now.height));
    state->host = state->start;

    // Our own window's sizes too. The toolkit sizes it in its own pixels, which at a scale
    // factor are not the host's: 157 device pixels are 78.5 of its own, which it asks for
    // as 79, that is 158. Every size it asks for is answered here with the host's.
    bool watchChild = false;
    if (plausibleId(child)) {
        xcb_generic_error_t *childError = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, toId(child), XCB_CW_EVENT_MASK, &mask));
        xcb_get_geometry_reply_t own;
        watchChild = !childError && geometry(c, child, &own);
        std::free(childError);
        if (watchChild)
            state->child = QRect(int(own.x), int(own.y), int(own.width), int(own.height));
    }

    auto *notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, context);
    QObject::connect(notifier, &QObject::destroyed, [c] { xcb_disconnect(c); });
    const auto readEvents = [c, host, child, watchChild, gone, resized, notifier, state] {
        // Writing a request may read what the server sent meanwhile off the socket into the
        // connection's queue, and the notifier never hears of that: after a request, the
        // queue is read once more.
        bool sent = true;
        while (sent) {
            sent = false;
            bool destroyed = false;
            QSize size = state->start;
            state->start = QSize();
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_DESTROY_NOTIFY
                    && reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == toId(host)) {
                    destroyed = true;
                } else if (type == XCB_CONFIGURE_NOTIFY) {
                    const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
                    // Moves come too; only the last size of the lot counts.
                    const QSize configured(int(configure->width), int(configure->height));
                    if (configure->window == toId(host))
                        size = state->host = configured;
                    else if (watchChild && configure->window == toId(child) && !(event->response_type & 0x80))
                        state->child = QRect(QPoint(configure->x, configure->y), configured);
                }
                // Errors of the requests below (our window gone with the host) come as events
                // as well, and mean nothing more.
                std::free(event);
            }
            // A broken connection reads as readable for ever; it has nothing more to say.
            if (destroyed || xcb_connection_has_error(c))
                notifier->setEnabled(false);
            if (destroyed) {
                gone();
                return;
            }
            // The toolkit may also send its idea of a screen position along as the place
            // inside the host: our window belongs at the host's corner.
            const QRect filled(QPoint(0, 0), state->host);
            if (watchChild && state->child != filled) {
                const uint32_t values[] = {0, 0, uint32_t(filled.width()), uint32_t(filled.height())};
                const uint16_t which = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                    | XCB_CONFIG_WINDOW_HEIGHT;
                xcb_configure_window(c, toId(child), which, values);
                xcb_flush(c);
                state->child = filled;
                sent = true;
            }
            if (size.isValid() && size != state->reported) {
                state->reported = size;
                resized(size);
            }
        }
    };
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, readEvents);
    // Events that arrived with the replies above are already off the socket.
    QTimer::singleShot(0, notifier, readEvents);
}

} // namespace platform
