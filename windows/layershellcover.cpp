#include "windows/layershellcover.h"

#include "app/qtapplication.h"
#include "platform/layershell.h"
#include "render/skyclock.h"
#include "windows/backgroundwindow.h"
#include "windows/screenfollow.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QWindow>

LayerShellCover::LayerShellCover(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("LayerShellCover"));
    screenfollow::onScreenChanges(this, [this] { follow(); });
    follow();
}

LayerShellCover::~LayerShellCover()
{
    for (const QSharedPointer<BackgroundWindow> &window : qAsConst(windows))
        window->hide();
    windows.clear();
}

QSharedPointer<BackgroundWindow> LayerShellCover::cover(QScreen *screen, bool dark)
{
    QSharedPointer<BackgroundWindow> window(new BackgroundWindow(nullptr));
    window->setDark(dark);
    // The layer surface is made when the window is shown, from what it was told before.
    window->winId();
    platform::putOnBackground(window->windowHandle(), screen);
    window->show();
    return window;
}

void LayerShellCover::follow()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const platform::Monitors monitors = QtApplication::instance()->monitors();
    const auto darkOn = [monitors](QScreen *screen) { return screenfollow::blackOn(monitors, screen); };

    // The windows of outputs that went, and those that must turn from sky to black or back:
    // a black window and a sky are made anew, not turned into one another.
    for (auto it = windows.begin(); it != windows.end();) {
        if (screens.contains(it.key()) && it.value()->isDark() == darkOn(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it = windows.erase(it);
    }

    const QRect desk = screenfollow::desk(screens);

    for (QScreen *screen : screens) {
        QSharedPointer<BackgroundWindow> &window = windows[screen];
        if (monitors == platform::Monitors::Span && !skyClock)
            skyClock.reset(new SkyClock);
        if (!window)
            window = cover(screen, darkOn(screen));
        // One sky over all outputs: each window shows the part of the bounding box of the
        // whole desk that its output covers.
        if (monitors == platform::Monitors::Span) {
            window->shareClock(skyClock);
            window->setSkyArea(desk, screen->geometry());
        }
    }
}
