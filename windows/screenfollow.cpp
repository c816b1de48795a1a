#include "windows/screenfollow.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>

namespace screenfollow {

void onScreenChanges(QObject *owner, const std::function<void()> &follow)
{
    const auto watch = [owner, follow](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, owner, follow);
    };
    QGuiApplication *application = qGuiApp;
    QObject::connect(application, &QGuiApplication::screenAdded, owner, [watch, follow](QScreen *screen) {
        watch(screen);
        follow();
    });
    // Emitted while the screen is being destroyed and already out of the list, before Qt
    // moves the windows still on it to another screen.
    QObject::connect(application, &QGuiApplication::screenRemoved, owner, follow);
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, owner, follow);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
}

bool blackOn(platform::Monitors monitors, QScreen *screen)
{
    return monitors == platform::Monitors::Primary && screen != QGuiApplication::primaryScreen();
}

QRect desk(const QList<QScreen *> &screens)
{
    QRect whole;
    for (QScreen *screen : screens)
        whole |= screen->geometry();
    return whole;
}

} // namespace screenfollow
