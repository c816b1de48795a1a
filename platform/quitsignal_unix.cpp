#include "platform/quitsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The self-pipe: the handler may only write a byte; the event loop reads it.
int pipeEnds[2] = {-1, -1};

extern "C" void onTerminationRequest(int)
{
    // The interrupted code may be about to read errno, which a failed write would change.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing else can be done in a handler.
    const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

bool openPipe()
{
    if (::pipe(pipeEnds) != 0)
        return false;
    for (int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

} // namespace

void quitOnTerminationRequest()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || pipeEnds[0] >= 0 || !openPipe())
        return;

    auto *notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationRequest;
    sigemptyset(&action.sa_mask);
    // The handler is used once: a repeated request gets the default action and ends
    // the process even if the tear-down hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
