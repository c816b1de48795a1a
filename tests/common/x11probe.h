#ifndef NIVORA_TESTS_X11PROBE_H
#define NIVORA_TESTS_X11PROBE_H

#include <QByteArray>
#include <QRect>
#include <QVector>

struct xcb_connection_t;

// A test's own view of an X server, on a connection of its own: finds the windows of
// another process, makes host windows, and does what a window manager would do.
// Requests are checked, so a window that is gone is an answer, never an error.
class X11Probe
{
public:
    struct Window
    {
        quint32 id;
        QRect geometry; // in root coordinates
    };

    // display: as in DISPLAY; empty for the DISPLAY of the environment.
    explicit X11Probe(const QByteArray &display = QByteArray());
    ~X11Probe();
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    bool isConnected() const;

    // Mapped and viewable children of the root window that carry _NET_WM_PID == pid.
    QVector<Window> viewableWindowsOf(qint64 pid) const;
    // Like viewableWindowsOf, for windows a window manager has put into frames of its own:
    // searches the whole tree below the root.
    QVector<Window> viewableWindowsAnywhereOf(qint64 pid) const;
    // Whether the window's _NET_WM_STATE (set by a window manager) holds the named state.
    bool hasNetWmState(quint32 window, const char *state) const;
    // Mapped and viewable children of a window.
    QVector<Window> viewableChildren(quint32 parent) const;
    bool exists(quint32 window) const;
    bool isViewable(quint32 window) const;
    // From now on, notes every time the window (of any client) is mapped, however briefly,
    // unmapped or destroyed.
    void watchMapping(quint32 window);
    // Whether a watched window has been mapped up to now.
    bool wasMapped(quint32 window);
    // What the server did to watched windows since they were watched, in its order.
    enum class Change { Mapped, Unmapped, Destroyed };
    struct Event
    {
        quint32 window;
        Change change;
    };
    QVector<Event> events();
    QRect geometry(quint32 window) const; // in root coordinates; null when gone

    // A mapped, plain top-level window that no manager moves, filled with the background
    // pixel (0x00RRGGBB on a true-colour screen); lives until destroyed or until this
    // probe goes.
    quint32 createWindow(const QRect &geometry, quint32 backgroundPixel = 0);
    void resize(quint32 window, const QSize &size);
    void destroy(quint32 window);

    // Moves the pointer as a user would (the server reports it as pointer motion); the
    // move has happened when this returns.
    void movePointer(const QPoint &to);

    // The pixels of an area of the root window as the server holds them; empty on failure.
    QByteArray grab(const QRect &area) const;

    // What a window manager sends when the user closes a window (Alt+F4).
    void requestClose(quint32 window);

    // Whether the pointer's current cursor image has no visible pixel.
    bool cursorIsInvisible() const;

private:
    xcb_connection_t *connection;
    QVector<Event> noted;
};

#endif
