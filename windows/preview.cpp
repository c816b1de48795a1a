#include "windows/preview.h"

#include "app/qtapplication.h"
#include "platform/hostwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

const int hostCheckInterval = 1000; // ms

// The size in the widget's own pixels that covers `hostSize`, given in the window system's
// pixels: Qt asks the window system for the own size times the ratio, rounded. At a ratio
// of 2 an odd host size lies between two own sizes; the larger one is taken, and the watch
// of the host window gives the native window the host's exact size.
QSize ownSize(const QSize &hostSize, qreal ratio)
{
    const auto cover = [ratio](int pixels) { return std::max(0, qCeil((pixels - 0.5) / ratio)); };
    return QSize(cover(hostSize.width()), cover(hostSize.height()));
}

} // namespace

Preview::Preview(quintptr hostWindow, QWidget *parent)
    : QtNivora(parent, Qt::SubWindow | Qt::FramelessWindowHint)
    , host(hostWindow)
{
    setObjectName(QStringLiteral("Preview"));

    // Qt is not told about the host: to Qt this stays a parentless native window.
    const bool embedded = platform::embedInHostWindow(winId(), host);
    const QSize hostSize = platform::hostClientSize(host);
    move(0, 0);
    resize(ownSize(hostSize, devicePixelRatioF()));
    QtApplication::instance()->followDrawingFrameRate(this, [this](int rate) { setFrameRate(rate); });
    setLightning(QtApplication::instance()->lightning());
    // A slow driver draws the picture smaller rather than fewer frames of it.
    setAdaptiveScale(true);
    followMonitorChoice();

    // A handle that is no window gets nothing on screen: the preview still "shows", so
    // that its first host check closes it and the program ends by itself.
    if (!embedded)
        setAttribute(Qt::WA_DontShowOnScreen);

    // The host's window goes down with our native window inside it. Where the window
    // system says so at once, the preview stops there instead of drawing into a window
    // that no longer exists until the next check; and where it reports the host's new
    // sizes, the preview keeps filling the host. The host's sizes are in the window
    // system's pixels, and the watch gives our native window exactly those.
    if (embedded)
        platform::watchHostWindow(
            host, winId(), this, [this] { close(); }, [this](const QSize &size) { fillHost(size); });

    hostCheckTimer.reset(new QTimer(this));
    connect(hostCheckTimer.data(), &QTimer::timeout, this, [this] {
        if (!platform::isHostWindow(host))
            close();
    });
}

void Preview::fillHost(const QSize &hostSize)
{
    const QSize own = ownSize(hostSize, devicePixelRatioF());
    if (size() == own)
        return;
    // The position is given again: to Qt this is a top-level window, whose position it
    // takes from the screen once the window has been configured, and a plain resize would
    // send that screen position along as the place inside the host.
    setGeometry(QRect(QPoint(0, 0), own));
    followMonitorChoice();
}

void Preview::followMonitorChoice()
{
    const platform::Monitors monitors = QtApplication::instance()->monitors();
    if (monitors == platform::Monitors::Each)
        return;
    const QRect native = platform::hostDeskRect(host);
    const qreal ratio = devicePixelRatioF();
    const QRect onDesk(QPoint(qRound(native.x() / ratio), qRound(native.y() / ratio)),
                       QSize(qRound(native.width() / ratio), qRound(native.height() / ratio)));
    QScreen *covered = nullptr;
    QRect desk;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        desk |= screen->geometry();
        if (screen->geometry() == onDesk)
            covered = screen;
    }
    if (!covered) {
        setSkyArea(QRect(), QRect());
        return;
    }
    if (monitors == platform::Monitors::Span)
        setSkyArea(desk, onDesk);
    else if (covered != QGuiApplication::primaryScreen())
        setDark(true); // before the first show, which the constructor's call comes before
}

Preview::~Preview()
{
    hostCheckTimer.reset();
}

void Preview::showEvent(QShowEvent *event)
{
    QtNivora::showEvent(event);
    // Repeating; a later show restarts it. A host that is already gone closes the
    // preview at the first tick.
    hostCheckTimer->start(hostCheckInterval);
}
