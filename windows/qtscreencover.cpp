#include "windows/qtscreencover.h"

#include "platform/monitors.h"
#include "windows/mainwindow.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QVector>

QtScreenCover::QtScreenCover(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("QtScreenCover"));
    auto *application = qGuiApp;
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        follow();
    });
    // Emitted while the screen is being destroyed and already out of the list, before Qt
    // moves the windows still on it to another screen.
    connect(application, &QGuiApplication::screenRemoved, this, &QtScreenCover::follow);
    connect(application, &QGuiApplication::primaryScreenChanged, this, &QtScreenCover::follow);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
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

void QtScreenCover::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &QtScreenCover::follow, Qt::UniqueConnection);
}

void QtScreenCover::follow()
{
    // What Qt lists while every monitor is off is a placeholder that covers nothing.
    const QList<QScreen *> screens =
        platform::allMonitorsOff() ? QList<QScreen *>() : QGuiApplication::screens();

    // The windows of screens that went.
    for (auto it = windows.begin(); it != windows.end();) {
        if (screens.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it = windows.erase(it);
    }

    // New screens: all their windows exist before the first is shown.
    QVector<QScreen *> added;
    for (QScreen *screen : screens) {
        if (windows.contains(screen))
            continue;
        QSharedPointer<MainWindow> window(new MainWindow(nullptr));
        // A window starts out on the screen its position lies on.
        window->move(screen->geometry().center());
        windows.insert(screen, window);
        added.append(screen);
    }

    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        MainWindow *window = it.value().data();
        const QRect geometry = it.key()->geometry();
        const bool isNew = added.contains(it.key());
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
}
