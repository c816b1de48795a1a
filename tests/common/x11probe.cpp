#include "x11probe.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_screen_t *firstScreen(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool viewable(xcb_connection_t *c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QVector<xcb_window_t> children(xcb_connection_t *c, xcb_window_t parent)
{
    QVector<xcb_window_t> result;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return result;
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        result.append(ids[i]);
    return result;
}

} // namespace

X11Probe::X11Probe(const QByteArray &display)
    : connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr))
{
}

X11Probe::~X11Probe()
{
    xcb_disconnect(connection);
}

bool X11Probe::isConnected() const
{
    return xcb_connection_has_error(connection) == 0;
}

// The _NET_WM_PID of a window, or -1.
static qint64 windowPid(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!property || xcb_get_property_value_length(property.get()) != 4)
        return -1;
    return *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
}

QVector<X11Probe::Window> X11Probe::viewableWindowsOf(qint64 pid) const
{
    QVector<Window> result;
    if (!isConnected())
        return result;
    for (xcb_window_t id : children(connection, firstScreen(connection)->root)) {
        if (windowPid(connection, id) != pid || !viewable(connection, id))
            continue;
        const QRect rect = geometry(id);
        if (!rect.isNull())
            result.append({id, rect});
    }
    return result;
}

QVector<X11Probe::Window> X11Probe::viewableWindowsAnywhereOf(qint64 pid) const
{
    QVector<Window> result;
    if (!isConnected())
        return result;
    QVector<xcb_window_t> pending = children(connection, firstScreen(connection)->root);
    while (!pending.isEmpty()) {
        const xcb_window_t id = pending.takeFirst();
        if (windowPid(connection, id) == pid) {
            const QRect rect = geometry(id);
            if (viewable(connection, id) && !rect.isNull())
                result.append({id, rect});
        } else {
            pending += children(connection, id);
        }
    }
    return result;
}

bool X11Probe::hasNetWmState(quint32 window, const char *state) const
{
    if (!isConnected())
        return false;
    const xcb_atom_t wanted = atom(connection, state);
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
        nullptr));
    if (!property)
        return false;
    const xcb_atom_t *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(property.get()));
    const int count = xcb_get_property_value_length(property.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

QVector<X11Probe::Window> X11Probe::viewableChildren(quint32 parent) const
{
    QVector<Window> result;
    if (!isConnected())
        return result;
    for (xcb_window_t id : children(connection, parent)) {
        const QRect rect = geometry(id);
        if (viewable(connection, id) && !rect.isNull())
            result.append({id, rect});
    }
    return result;
}

bool X11Probe::exists(quint32 window) const
{
    if (!isConnected())
        return false;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes != nullptr;
}

bool X11Probe::isViewable(quint32 window) const
{
    return isConnected() && viewable(connection, window);
}

// Notes what the notifications waiting in the connection's queue tell of watched windows.
// Copies that a client sent itself (Qt sends one for every window it hides) do not count.
static void collect(xcb_connection_t *c, QVector<X11Probe::Event> &noted)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
        switch (event->response_type) {
        case XCB_MAP_NOTIFY:
            noted.append({reinterpret_cast<xcb_map_notify_event_t *>(event)->window, X11Probe::Change::Mapped});
            break;
        case XCB_UNMAP_NOTIFY:
            noted.append({reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window, X11Probe::Change::Unmapped});
            break;
        case XCB_DESTROY_NOTIFY:
            noted.append({reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window, X11Probe::Change::Destroyed});
            break;
        default:
            break;
        }
        std::free(event);
    }
}

void X11Probe::watchMapping(quint32 window)
{
    if (!isConnected())
        return;
    // Any number of clients may ask for a window's structure notifications. The checked
    // request is a round trip, so what came before it is queued by now: an earlier window
    // of the same id is forgotten.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask)));
    collect(connection, noted);
    noted.erase(std::remove_if(noted.begin(), noted.end(), [window](const Event &e) { return e.window == window; }),
                noted.end());
}

bool X11Probe::wasMapped(quint32 window)
{
    const QVector<Event> all = events();
    return std::any_of(all.begin(), all.end(),
                       [window](const Event &e) { return e.window == window && e.change == Change::Mapped; });
}

QVector<X11Probe::Event> X11Probe::events()
{
    if (!isConnected())
        return noted;
    // A round trip: every notification the server sent before it is in the queue after it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    collect(connection, noted);
    return noted;
}

QRect X11Probe::geometry(quint32 window) const
{
    if (!isConnected())
        return QRect();
    Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!size)
        return QRect();
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr));
    if (!origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

quint32 X11Probe::createWindow(const QRect &rect, quint32 backgroundPixel)
{
    if (!isConnected())
        return 0;
    xcb_screen_t *screen = firstScreen(connection);
    const xcb_window_t id = xcb_generate_id(connection);
    const uint32_t values[] = {backgroundPixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, id);
    // A round trip: the window exists on the server before anyone is told its id.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return id;
}

void X11Probe::resize(quint32 window, const QSize &size)
{
    const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
    std::free(xcb_request_check(connection, xcb_configure_window_checked(
        connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values)));
}

void X11Probe::destroy(quint32 window)
{
    std::free(xcb_request_check(connection, xcb_destroy_window_checked(connection, window)));
}

void X11Probe::movePointer(const QPoint &to)
{
    if (!isConnected())
        return;
    xcb_warp_pointer(connection, XCB_NONE, firstScreen(connection)->root, 0, 0, 0, 0, int16_t(to.x()), int16_t(to.y()));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

QByteArray X11Probe::grab(const QRect &area) const
{
    if (!isConnected())
        return QByteArray();
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, firstScreen(connection)->root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    if (!image)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image.get())),
                      xcb_get_image_data_length(image.get()));
}

void X11Probe::requestClose(quint32 window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    std::free(xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                                   reinterpret_cast<const char *>(&event))));
}

bool X11Probe::cursorIsInvisible() const
{
    if (!isConnected())
        return false;
    Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    Reply<xcb_xfixes_get_cursor_image_reply_t> image(
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr));
    if (!version || !image)
        return false;
    const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
    const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
    for (int i = 0; i < count; ++i) {
        if (pixels[i] >> 24)
            return false;
    }
    return true;
}
