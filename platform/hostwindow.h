#ifndef NIVORA_PLATFORM_HOSTWINDOW_H
#define NIVORA_PLATFORM_HOSTWINDOW_H

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <functional>

class QObject;

namespace platform {

// A host window is a native window of another program (the screen-saver host's preview
// area) that one of our native windows is embedded in. Handles are plain numbers: a
// window handle on Windows, an X window id on X11. Every function accepts any number,
// including 0 and ids of windows that are gone, and never raises a platform error.

// Whether the handle denotes an existing window.
bool isHostWindow(quintptr host);

// The size of the host's client area, in the host's own pixels; an empty size when the
// handle denotes no window.
QSize hostClientSize(quintptr host);

// The host's client area on the desk, in the window system's pixels (the root window's
// coordinates on X11, the screen's on Windows); a null rectangle when the handle denotes no
// window.
QRect hostDeskRect(quintptr host);

// Makes the host the parent of our native window `child`, at the host's top-left corner.
// Returns false when that did not happen (either handle denotes no window).
bool embedInHostWindow(quintptr child, quintptr host);

// Watches the host that our native window `child` is embedded in, until `context` goes.
// Calls `gone` once, from the event loop of the calling thread, as soon as the window
// system reports that the host window has been destroyed (on Windows: that our window,
// which goes down with it, is being destroyed), and `resized` with the host's client size
// whenever the window system reports a new one (once more at the start, as the watch may
// begin after a change). It also keeps `child` at the host's client size in the window
// system's own pixels, which a toolkit working in scaled pixels cannot always express (an
// odd size at a scale factor of 2): from the start, whenever the child is given another
// size, and on X11 also whenever the host's changes. Where the window system sends no
// such report (Windows does not tell another process a window's size), or the handle
// denotes no window, nothing is called for it, and the caller's own checks of
// isHostWindow stand.
void watchHostWindow(quintptr host, quintptr child, QObject *context, const std::function<void()> &gone,
                     const std::function<void(const QSize &)> &resized);

} // namespace platform

#endif
