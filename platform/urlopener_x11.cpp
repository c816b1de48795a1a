#include "platform/urlopener.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace platform {

namespace {

// The browser's program file, or empty when there is none.
QString findBrowser()
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return xdgOpen;
    for (const char *variable : {"DEFAULT_BROWSER", "BROWSER"}) {
        const QString named = qEnvironmentVariable(variable).trimmed();
        if (named.isEmpty())
            continue;
        const QString program = QStandardPaths::findExecutable(named);
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

// Starts `program` with the one argument `argument`: every signal at its default, an
// empty signal mask, a session of its own, this process's environment. A thread of its
// own waits for its end.
bool spawnDetached(const QByteArray &program, const QByteArray &argument)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
    // Out of this process's group: a host that ends the screen saver's group leaves the
    // browser alone.
    flags |= POSIX_SPAWN_SETSID;
#endif
    bool started = posix_spawnattr_setsigdefault(&attributes, &all) == 0
        && posix_spawnattr_setsigmask(&attributes, &none) == 0
        && posix_spawnattr_setflags(&attributes, flags) == 0;
    pid_t child = 0;
    if (started) {
        char *const argv[] = {const_cast<char *>(program.constData()),
                              const_cast<char *>(argument.constData()), nullptr};
        started = posix_spawn(&child, program.constData(), nullptr, &attributes, argv, environ) == 0;
    }
    posix_spawnattr_destroy(&attributes);
    if (!started)
        return false;
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// The handler of http and https that QDesktopServices calls.
class BrowserStarter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void open(const QUrl &url)
    {
        const QString browser = findBrowser();
        if (browser.isEmpty()) {
            qWarning("No web browser found to open %s: no xdg-open on PATH, and neither DEFAULT_BROWSER nor BROWSER names a program",
                     url.toEncoded().constData());
            return;
        }
        if (!spawnDetached(QFile::encodeName(browser), url.toEncoded()))
            qWarning("Could not start %s", qPrintable(browser));
    }
};

// Runs as every application object is made, before the program (or a test) can set a
// handler of its own; it lives as long as the application object.
void setBrowserStarter()
{
    auto *starter = new BrowserStarter(QCoreApplication::instance());
    QDesktopServices::setUrlHandler(QStringLiteral("http"), starter, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), starter, "open");
}

// In this file, so that it is part of every program that can open a web address.
Q_COREAPP_STARTUP_FUNCTION(setBrowserStarter)

} // namespace

bool openWebAddress(const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform

#include "urlopener_x11.moc"
