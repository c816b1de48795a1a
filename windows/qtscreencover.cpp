#include "windows/qtscreencover.h"

#include "app/qtapplication.h"
#include "platform/displaycheck.h"
#include "platform/monitors.h"
#include "render/skyclock.h"
#include "windows/mainwindow.h"
#include "windows/screenfollow.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QVector>
#include <QWindow>

namespace {

// A window starts out on the screen its position lies on. A Wayland client places no
// windows: there the window is told its screen before it is first shown, and the compositor
// puts it full screen on that output.
void placeOn(MainWindow *window, QScreen *screen)
{
    if (!platform::onWayland()) {
        window->move(screen->geometry().center());
        return;
    }
    window->winId();
    window->windowHandle()->setScreen(screen);
}

// QWidget::showFullScreen() also asks for the activation, which a Wayland client cannot
// have (Qt says so on standard error); the compositor gives a new full-screen window the
// keyboard by itself.
void showFullScreenOnWayland(MainWindow *window)
{
    window->setWindowState((window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized))
                           | Qt::WindowFullScreen);
    window->show();
}

} // namespace

QtScreenCover::QtScreenCover(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtScreenCover"));
    screenfollow::onScreenChanges(this, [this] { follow(); });
    platform::watchMonitors(this, [this] { follow(); });
    follow();
}

QtScreenCover::~QtScreenCover()
{
    // Every window off the screen at once, then the tear-down of each.
    for (const QSharedPointer<MainWindow> &window : qAsConst(windows))
        window->hide();
    windows.clear();
}

void QtScreenCover::follow()
{
    // What Qt lists while every monitor is off is a placeholder that covers nothing.
    const QList<QScreen *> screens =
        platform::allMonitorsOff() ? QList<QScreen *>() : QGuiApplication::screens();

    const platform::Monitors monitors = QtApplication::instance()->monitors();
    // With the primary monitor only, the others are covered in black.
    const auto darkOn = [monitors](QScreen *screen) { return screenfollow::blackOn(monitors, screen); };

    // The windows of screens that went, and those whose screen stopped or started being the
    // primary one: a black window and a sky are made anew, not turned into one another, and
    // the old one goes only once the new one covers the screen. A window the user closed
    // stays closed.
    QVector<QSharedPointer<MainWindow>> replaced;
    for (auto it = windows.begin(); it != windows.end();) {
        const bool there = screens.contains(it.key());
        if (there && (it.value()->isHidden() || it.value()->isDark() == darkOn(it.key()))) {
            ++it;
            continue;
        }
        if (there)
            replaced.append(it.value());
        else
            it.value()->hide();
        it = windows.erase(it);
    }

    // New screens: all their windows exist before the first is shown.
    QVector<QScreen *> added;
    for (QScreen *screen : screens) {
        if (windows.contains(screen))
            continue;
        QSharedPointer<MainWindow> window(new MainWindow(nullptr));
        window->setDark(darkOn(screen));
        placeOn(window.data(), screen);
        windows.insert(screen, window);
        added.append(screen);
    }

    // One sky over all monitors: each window shows the part of the bounding box of the
    // whole desk that its monitor covers.
    const QRect desk = screenfollow::desk(screens);

    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        MainWindow *window = it.value().data();
        const QRect geometry = it.key()->geometry();
        if (monitors == platform::Monitors::Span) {
            if (!skyClock)
                skyClock.reset(new SkyClock);
            window->shareClock(skyClock);
            window->setSkyArea(desk, geometry);
        }
        const bool isNew = added.contains(it.key());
        // On Wayland the compositor sizes a full-screen window to its output, and sizes it
        // anew when the output changes.
        if (platform::onWayland()) {
            if (isNew)
                showFullScreenOnWayland(window);
            continue;
        }
        // A window the user closed stays closed.
        if (!isNew && (window->isHidden() || window->geometry() == geometry))
            continue;
        // Full screen is the window manager's state; without a manager the window would keep
        // its size. Giving it its screen's geometry covers the screen either way. On X11 a new
        // geometry for a shown window drops the full-screen state a manager gave it, so the
        // window asks for the state again after it.
        window->setGeometry(geometry);
        window->showFullScreen();
    }

    for (const QSharedPointer<MainWindow> &window : qAsConst(replaced))
        window->hide();
}
