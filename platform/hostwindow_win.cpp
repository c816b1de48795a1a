#include "platform/hostwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <windows.h>

namespace platform {

namespace {

HWND toHandle(quintptr window)
{
    return reinterpret_cast<HWND>(window);
}

} // namespace

bool isHostWindow(quintptr host)
{
    return IsWindow(toHandle(host)) != FALSE;
}

QSize hostClientSize(quintptr host)
{
    RECT rect = {0, 0, 0, 0};
    if (!GetClientRect(toHandle(host), &rect))
        return QSize();
    // A client rectangle starts at (0, 0): its right and bottom edges are its size.
    return QSize(int(rect.right), int(rect.bottom));
}

QRect hostDeskRect(quintptr host)
{
    RECT rect = {0, 0, 0, 0};
    POINT corner = {0, 0};
    if (!GetClientRect(toHandle(host), &rect) || !ClientToScreen(toHandle(host), &corner))
        return QRect();
    return QRect(int(corner.x), int(corner.y), int(rect.right), int(rect.bottom));
}

bool embedInHostWindow(quintptr child, quintptr host)
{
    const HWND window = toHandle(child);
    const HWND parent = toHandle(host);
    if (host == 0 || !IsWindow(parent) || !IsWindow(window))
        return false;

    // Our window was made as a top-level (pop-up) window. A window that moves into another
    // one becomes a real child: without WS_CHILD, GetParent does not see the host, and
    // the window would keep acting as a top-level window (activation, its own frame).
    const LONG_PTR oldStyle = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR style =
        (oldStyle & ~LONG_PTR(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
        | LONG_PTR(WS_CHILD);
    SetWindowLongPtrW(window, GWL_STYLE, style);

    // SetParent answers the previous parent, which says nothing about success for a
    // top-level window; the new parent does.
    SetParent(window, parent);
    if (GetParent(window) != parent) {
        SetWindowLongPtrW(window, GWL_STYLE, oldStyle);
        return false;
    }
    // Windows caches the frame; the new style takes effect with SWP_FRAMECHANGED.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSIZE);
    return true;
}

namespace {

// Gives our window the host's client size, in the host's own pixels; Qt learns it from
// WM_SIZE. False when either is no window (any more).
bool fit(HWND window, HWND host)
{
    RECT rect = {0, 0, 0, 0};
    return GetClientRect(host, &rect)
        && SetWindowPos(window, nullptr, 0, 0, int(rect.right), int(rect.bottom),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Sees every message that reaches the program's windows, and watches our window in the
// host through them.
// - Its destruction. Windows tells another process nothing when a window goes, but a
//   host's child windows go down with it, each receiving WM_DESTROY; Qt only logs it
//   ("External WM_DESTROY"), and its window is dead from then on.
// - Its size. Qt works in scaled pixels and asks for its own idea of the size again (it
//   does so when it shows the window, taking it for a top-level one); any size other than
//   the host's is answered with the host's.
// Both answers are queued to the event loop: the messages arrive in the middle of the
// host's DestroyWindow or of Qt's own SetWindowPos. The watch ends with its Qt parent,
// whose own destruction of the window later is then no longer seen (a queued answer dies
// with the object as well).
class HostWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    HostWatch(HWND ours, HWND itsHost, const std::function<void()> &onGone, QObject *parent)
        : QObject(parent)
        , window(ours)
        , host(itsHost)
        , gone(onGone)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~HostWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (reported || eventType != "windows_generic_MSG" || msg->hwnd != window)
            return false;
        if (msg->message == WM_DESTROY) {
            reported = true;
            QMetaObject::invokeMethod(this, [this] { gone(); }, Qt::QueuedConnection);
        } else if (msg->message == WM_SIZE && !fitting) {
            RECT rect = {0, 0, 0, 0};
            if (GetClientRect(host, &rect)
                && (LOWORD(msg->lParam) != rect.right || HIWORD(msg->lParam) != rect.bottom)) {
                fitting = true;
                QMetaObject::invokeMethod(this, [this] {
                    fitting = false;
                    if (!reported)
                        fit(window, host);
                }, Qt::QueuedConnection);
            }
        }
        return false; // every message goes on to Qt
    }

private:
    const HWND window;
    const HWND host;
    const std::function<void()> gone;
    bool reported = false;
    bool fitting = false;
};

} // namespace

void watchHostWindow(quintptr host, quintptr child, QObject *context, const std::function<void()> &gone,
                     const std::function<void(const QSize &)> &)
{
    const HWND parent = toHandle(host);
    const HWND window = toHandle(child);
    if (!context || host == 0 || child == 0 || !IsWindow(parent) || GetParent(window) != parent)
        return;
    // Windows reports a window's new size to no other process: our window keeps the size
    // the host's client area has now.
    fit(window, parent);
    new HostWatch(window, parent, gone, context);
}

} // namespace platform
