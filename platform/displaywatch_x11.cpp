#include "platform/displaywatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long Qt has to end the program by itself once the server is gone. Its exit from
// the event loop is the usual end; the watcher only cuts short a main thread that cannot
// get back there.
constexpr std::chrono::seconds gracePeriod(3);

// The watcher's connection, kept for the life of the process.
xcb_connection_t *watched = nullptr;

// Set once the program ends by itself: its event loop has returned. (Qt's own end on a lost
// server is exit(1), which this watch may cut short with the same code.)
std::atomic<bool> endingByItself{false};

// Does nothing: a write to a socket whose other end has gone then fails with EPIPE instead
// of ending the process. A handler and not SIG_IGN, because an ignored signal stays ignored
// in every program started from here (the browser that a link opens, and whatever that
// starts), while a handled one is back at its default in a new program.
extern "C" void onBrokenPipe(int)
{
}

void watch(xcb_connection_t *connection)
{
    // Nothing is asked of the server on this connection and no event is selected; the
    // only events are those every client gets (keyboard mapping changes). The wait
    // returns nothing once the connection has broken, that is when the server is gone.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        std::free(event);

    std::this_thread::sleep_for(gracePeriod);
    // A program already on its way out, say one told to stop as the session ends and its
    // server with it, is left to finish: its tear-down saves the settings, and the exit
    // code is its own. Cut short, it would lose both. A tear-down that hangs is still
    // ended by a second request to stop.
    if (endingByItself)
        return;
    static const char message[] = "The X server is gone; ending.\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    // Not exit(): the main thread is still running, inside the driver, and must not see
    // the process's objects destroyed under it.
    ::_exit(1);
}

} // namespace

void endWithDisplayServer()
{
    if (watched || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The display named by DISPLAY, as Qt's own connection (a screen saver is not started
    // with Qt's -display option).
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    watched = connection;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { endingByItself = true; });
    std::thread(watch, connection).detach();

    // Xlib and xcb write to the server's socket without MSG_NOSIGNAL. A write after the
    // server has gone raises SIGPIPE, whose default action would kill the program before
    // either way above could end it; caught, the write fails and the connection reports
    // the break like any other.
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace platform
