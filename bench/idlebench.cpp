#include "idlebench.h"

#include "benchstats.h"
#include "timednivora.h"

#include "platform/displaypower.h"
#include "windows/mainwindow.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace bench {

namespace {

// Runs the event loop for three seconds to let a frame in flight finish, then for the given
// time; processor milliseconds per wall second of the latter. `settled` runs in between.
double cpuPerSecond(int seconds, const std::function<void()> &settled = {})
{
    QEventLoop settle;
    QTimer::singleShot(3000, &settle, &QEventLoop::quit);
    settle.exec();
    if (settled)
        settled();

    const double cpu0 = processCpuMs();
    const qint64 t0 = monotonicNs();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = (monotonicNs() - t0) / 1e9;
    return (processCpuMs() - cpu0) / wall;
}

QString msPerSecond(double value)
{
    return QStringLiteral("%1 ms CPU/s").arg(value, 0, 'f', 1);
}

// The window of /s, as the program shows it, with the displays on and then off (the
// platform layer's stand-in for the system's report).
class CountedWindow : public MainWindow
{
public:
    int paints = 0;

protected:
    void paintGL() override
    {
        MainWindow::paintGL();
        ++paints;
    }
};

bool runDisplaysAsleep(const QSize &size, int seconds, double baseline)
{
    platform::DisplayPower *power = platform::DisplayPower::instance();
    CountedWindow window;
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.showFullScreen();
    if (!waitUntil([&window] { return window.windowHandle() && window.windowHandle()->isExposed() && window.paints > 0; }, 10000)) {
        QTextStream(stderr) << "the full-screen window never painted\n";
        return false;
    }
    const QString figure = QStringLiteral("/s at %1x%2, displays %3").arg(size.width()).arg(size.height());
    for (const platform::DisplayPower::State state : {platform::DisplayPower::On, platform::DisplayPower::Off}) {
        power->standIn(state);
        int paints = 0;
        const double cpu = cpuPerSecond(seconds, [&] { paints = window.paints; });
        const QString value = QStringLiteral("%1, %2 paints").arg(msPerSecond(cpu)).arg(window.paints - paints);
        if (state == platform::DisplayPower::On)
            printRow(figure.arg(QStringLiteral("on")), value);
        else
            printRow(figure.arg(QStringLiteral("off (stand-in)")), value, QStringLiteral("near the idle figure"),
                     QStringLiteral("%1%2 ms/s against no window").arg(cpu >= baseline ? "+" : "").arg(cpu - baseline, 0, 'f', 1));
    }
    power->endStandIn();
    return true;
}

} // namespace

bool runIdle(const QSize &size, int seconds)
{
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const double baseline = cpuPerSecond(seconds);
    printRow(QStringLiteral("Idle: no window (baseline)"), msPerSecond(baseline));

    // What the 25 ms coarse timer alone costs, waking the event loop 40 times a second.
    double timerOnly = 0;
    {
        QObject ticking;
        ticking.startTimer(25, Qt::CoarseTimer);
        timerOnly = cpuPerSecond(seconds);
        printRow(QStringLiteral("Idle: a bare 25 ms timer, no window (reference)"), msPerSecond(timerOnly));
    }
    if (!runDisplaysAsleep(size, seconds, baseline))
        return false;

    TimedNivora widget;
    if (!widget.showAndInitialize(QRect(QPoint(0, 0), size)))
        return false;
    int paints = widget.paintCount();
    const double shown = cpuPerSecond(seconds);
    printRow(QStringLiteral("Running: one widget %1 shown (reference)").arg(sizeText),
             QStringLiteral("%1, %2 paints").arg(msPerSecond(shown)).arg(widget.paintCount() - paints));

    widget.hide();
    paints = widget.paintCount();
    const double hidden = cpuPerSecond(seconds);
    printRow(QStringLiteral("Idle: widget %1 hidden, its repaint timer stopped").arg(sizeText),
             QStringLiteral("%1, %2 paints").arg(msPerSecond(hidden)).arg(widget.paintCount() - paints),
             QStringLiteral("nothing measurable beyond no window"),
             QStringLiteral("%1%2 ms/s against no window").arg(hidden >= baseline ? "+" : "").arg(hidden - baseline, 0, 'f', 1));

    // Shown again: its one repaint timer runs again.
    widget.show();
    QWidget cover(nullptr, Qt::WindowStaysOnTopHint);
    cover.setAutoFillBackground(true);
    cover.setGeometry(QRect(QPoint(0, 0), size + QSize(16, 16)));
    cover.show();
    cover.raise();
    waitUntil([&cover] { return cover.windowHandle() && cover.windowHandle()->isExposed(); }, 5000);
    paints = widget.paintCount();
    const double covered = cpuPerSecond(seconds);
    printRow(QStringLiteral("Idle: widget %1 shown, fully covered by another window").arg(sizeText),
             QStringLiteral("%1, %2 paints").arg(msPerSecond(covered)).arg(widget.paintCount() - paints), QString(), QStringLiteral("+%1 ms/s").arg(covered - baseline, 0, 'f', 1));
    return true;
}

} // namespace bench
