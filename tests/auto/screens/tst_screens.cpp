// Full screen on monitors that change while the program runs: the real program on an Xorg
// server with the dummy driver's outputs, which xrandr switches, moves and resizes as
// plugging, unplugging and a monitor's sleep would.
#include "nivoratest.h"
#include "programrun.h"
#include "twomonitorserver.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>

namespace {

// Every wait is bounded and generous: a loaded machine is slow (two windows starting up
// on the software rasteriser while other programs take most of the processor were seen to
// need more than 20 s), a hang must still end.
const int startTimeout = 60000;
const int exitTimeout = 15000;

// The layout every test starts from, as tests/common/xorg-two-monitors.sh sets it up.
const QString bothOn = QStringLiteral("--output DUMMY0 --mode 800x600 --pos 0x0 --output DUMMY1 --mode 640x480 --pos 800x0");
const QRect leftMonitor(0, 0, 800, 600);
const QRect rightMonitor(800, 0, 640, 480);

// One change of the monitors, or the user closing the window on one monitor (Alt+F4), and
// the program's windows expected after it: one on each monitor.
struct Step
{
    QString xrandr; // arguments, or empty
    QRect close;    // the monitor whose window the user closes, or null
    QVector<QRect> windows;
};

QString describe(const QVector<QRect> &rects)
{
    QStringList parts;
    for (const QRect &r : rects)
        parts.append(QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(QVector<Step>)

namespace {

bool runTool(const QString &tool, const QStringList &arguments, const QByteArray &display)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    if (!process.waitForFinished(exitTimeout) || process.exitStatus() != QProcess::NormalExit)
        return false;
    process.readAllStandardOutput();
    return process.exitCode() == 0;
}

// An xrandr change, then the full query that makes the dummy driver probe its outputs as a
// plug event makes real hardware do.
bool xrandr(const QString &arguments, const QByteArray &display)
{
    return runTool(QStringLiteral("xrandr"), arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts), display)
        && runTool(QStringLiteral("xrandr"), {QStringLiteral("--query")}, display);
}

// Rectangles in a fixed order: by position, left to right, then top to bottom.
QVector<QRect> sorted(QVector<QRect> rects)
{
    std::sort(rects.begin(), rects.end(),
              [](const QRect &a, const QRect &b) { return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y()); });
    return rects;
}

// The geometries of the program's viewable top-level windows, in that order.
QVector<QRect> windowsOf(const X11Probe &probe, qint64 pid)
{
    QVector<QRect> rects;
    for (const X11Probe::Window &window : probe.viewableWindowsOf(pid))
        rects.append(window.geometry);
    return sorted(rects);
}

quint32 windowAt(const X11Probe &probe, qint64 pid, const QRect &geometry)
{
    for (const X11Probe::Window &window : probe.viewableWindowsOf(pid)) {
        if (window.geometry == geometry)
            return window.id;
    }
    return 0;
}

// Waits until an area of a 24-bit screen shows the sky: at least a tenth of each of its
// quarters clearly blue. Most frames of the sky are dark, in places black for seconds as the clouds drift
// by; the X server's own background has no blue at all. False when that did not happen
// within the timeout.
bool waitForSky(const X11Probe &probe, const QRect &area)
{
    const auto showsTheSky = [](const QByteArray &pixels) {
        const int count = pixels.size() / 4;
        int blue = 0;
        for (int i = 0; i < count; ++i) {
            const quint32 pixel = reinterpret_cast<const quint32 *>(pixels.constData())[i];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (b > 16 && b > r && b >= g)
                ++blue;
        }
        return count > 0 && blue >= count / 10;
    };
    // Every quarter of the area in turn: a window that grew has drawn its new parts too.
    const QSize half = area.size() / 2;
    const QVector<QRect> quarters{QRect(area.topLeft(), half), QRect(area.topLeft() + QPoint(half.width(), 0), half),
                                  QRect(area.topLeft() + QPoint(0, half.height()), half),
                                  QRect(area.topLeft() + QPoint(half.width(), half.height()), half)};
    QElapsedTimer timer;
    timer.start();
    for (const QRect &quarter : quarters) {
        while (!showsTheSky(probe.grab(quarter))) {
            if (timer.elapsed() > startTimeout)
                return false;
            QTest::qWait(10);
        }
    }
    return true;
}

QString settingsFile()
{
    return QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath(QStringLiteral("Software/nivora.conf"));
}

bool writeManualClose(bool on)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(on ? "[General]\nManualClose=true\n" : "[General]\nManualClose=false\n");
    return true;
}

} // namespace

class tst_Screens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Each monitor has exactly one window of the program, covering it and drawing, after
    // every change; the program ends by input over the last window, old or new.
    void windowsFollowTheMonitors_data();
    void windowsFollowTheMonitors();

    // The input that ends the program hides every window before anything else.
    void inputHidesEveryWindowFirst_data();
    void inputHidesEveryWindowFirst();

private:
    TwoMonitorServer server{startTimeout};
    QByteArray display;
};

void tst_Screens::initTestCase()
{
    display = server.display();
    if (display.isEmpty())
        QSKIP("No two-monitor X server: Xorg with the dummy driver did not start (needs root or Xorg.wrap rights)");
    // An upright mode for the second output: the geometry a monitor turned on its side
    // gives (the dummy driver itself cannot rotate).
    QVERIFY(runTool(QStringLiteral("xrandr"),
                    {"--newmode", "480x640", "24.50", "480", "504", "552", "624", "640", "643", "653", "665",
                     "-hsync", "+vsync"},
                    display));
    QVERIFY(runTool(QStringLiteral("xrandr"), {"--addmode", "DUMMY1", "480x640"}, display));
}

void tst_Screens::init()
{
    QFile::remove(settingsFile());
    QVERIFY(xrandr(bothOn, display));
    // The pointer rests inside the first monitor.
    X11Probe(display).movePointer(QPoint(100, 100));
}

void tst_Screens::cleanupTestCase()
{
    QFile::remove(settingsFile());
}

void tst_Screens::windowsFollowTheMonitors_data()
{
    QTest::addColumn<QString>("atStart"); // xrandr arguments before the program starts, or empty
    QTest::addColumn<bool>("manualClose");
    QTest::addColumn<QVector<Step>>("steps");

    const QVector<QRect> both{leftMonitor, rightMonitor};
    QTest::newRow("mode change and move")
        << QString() << false
        << QVector<Step>{{"--output DUMMY0 --mode 1024x768 --output DUMMY1 --pos 1024x0", {},
                          {QRect(0, 0, 1024, 768), QRect(1024, 0, 640, 480)}}};
    QTest::newRow("turned upright")
        << QString() << false << QVector<Step>{{"--output DUMMY1 --mode 480x640", {}, {leftMonitor, QRect(800, 0, 480, 640)}}};
    QTest::newRow("second output off and on")
        << QString() << false
        << QVector<Step>{{"--output DUMMY1 --off", {}, {leftMonitor}}, {"--output DUMMY1 --mode 640x480 --pos 800x0", {}, both}};
    // xrandr moves what is left to the top-left corner.
    QTest::newRow("first output off and on")
        << QString() << false
        << QVector<Step>{{"--output DUMMY0 --off", {}, {QRect(0, 0, 640, 480)}},
                         {"--output DUMMY0 --mode 800x600 --pos 640x0", {}, {QRect(0, 0, 640, 480), QRect(640, 0, 800, 600)}}};
    QTest::newRow("every output off, one back")
        << QString() << false
        << QVector<Step>{{"--output DUMMY0 --off --output DUMMY1 --off", {}, {}},
                         {"--output DUMMY1 --mode 640x480 --pos 0x0", {}, {QRect(0, 0, 640, 480)}}};
    // Qt reports nothing at all here: its one screen stays in its list where it was.
    QTest::newRow("the last output off, back where it was")
        << QString() << false
        << QVector<Step>{{"--output DUMMY1 --off", {}, {leftMonitor}},
                         {"--output DUMMY0 --off", {}, {}},
                         {"--output DUMMY0 --mode 800x600 --pos 0x0", {}, {leftMonitor}}};
    // The program waits for a monitor and covers it. (That it shows nothing before cannot
    // be told from a program not yet up; the rows above see windows go when outputs do.)
    QTest::newRow("started with every output off")
        << QStringLiteral("--output DUMMY0 --off --output DUMMY1 --off") << false
        << QVector<Step>{{"--output DUMMY0 --mode 800x600 --pos 0x0", {}, {leftMonitor}}};
    // Windows that go with their monitors are not the user's closing: the program goes on,
    // and a monitor that comes back is covered again. The user's closing of the last
    // window ends it.
    QTest::newRow("manual close: one closed, the other output off and on")
        << QString() << true
        << QVector<Step>{{QString(), leftMonitor, {rightMonitor}},
                         {"--output DUMMY1 --off", {}, {}},
                         {"--output DUMMY1 --mode 640x480 --pos 800x0", {}, {rightMonitor}}};
    QTest::newRow("manual close: every output off, one back")
        << QString() << true
        << QVector<Step>{{"--output DUMMY0 --off --output DUMMY1 --off", {}, {}},
                         {"--output DUMMY0 --mode 800x600 --pos 0x0", {}, {leftMonitor}}};
}

void tst_Screens::windowsFollowTheMonitors()
{
    QFETCH(QString, atStart);
    QFETCH(bool, manualClose);
    QFETCH(QVector<Step>, steps);
    if (display.isEmpty())
        QSKIP("No two-monitor X server");
    QVERIFY(writeManualClose(manualClose));
    X11Probe probe(display);
    QVector<QRect> expected{leftMonitor, rightMonitor};
    if (!atStart.isEmpty()) {
        QVERIFY(xrandr(atStart, display));
        expected.clear();
    }

    ProgramRun run({QStringLiteral("/s")}, display);
    QTRY_COMPARE_WITH_TIMEOUT(describe(windowsOf(probe, run.pid())), describe(sorted(expected)), startTimeout);
    for (const QRect &monitor : qAsConst(expected))
        QVERIFY(waitForSky(probe, monitor));

    for (const Step &step : qAsConst(steps)) {
        QElapsedTimer sinceChange;
        if (!step.close.isNull()) {
            const quint32 window = windowAt(probe, run.pid(), step.close);
            QVERIFY(window);
            probe.requestClose(window);
        } else {
            QVERIFY(xrandr(step.xrandr, display));
        }
        sinceChange.start();
        expected = step.windows;
        const QString change = step.close.isNull() ? step.xrandr : QStringLiteral("close the window on ") + describe({step.close});
        QTRY_VERIFY2_WITH_TIMEOUT(windowsOf(probe, run.pid()) == sorted(expected),
                                  qPrintable(QStringLiteral("after %1: windows %2, expected %3%4")
                                                 .arg(change, describe(windowsOf(probe, run.pid())), describe(expected),
                                                      run.isRunning() ? QString() : QStringLiteral("; the program has ended"))),
                                  startTimeout);
        const qint64 placed = sinceChange.elapsed();
        QStringList drawn;
        for (const QRect &monitor : qAsConst(expected)) {
            QVERIFY2(waitForSky(probe, monitor), qPrintable(describe({monitor})));
            drawn.append(QStringLiteral("%1 after %2 ms").arg(describe({monitor})).arg(sinceChange.elapsed()));
        }
        // Still so once every window has drawn: nothing came or went late.
        QCOMPARE(describe(windowsOf(probe, run.pid())), describe(sorted(expected)));
        QVERIFY2(run.isRunning(), qPrintable(change));
        qInfo("%s: windows %s after %lld ms; sky on %s", qPrintable(change), qPrintable(describe(expected)), placed,
              drawn.isEmpty() ? "nothing" : qPrintable(drawn.join(QStringLiteral(", "))));
    }

    // The last window listed ends the program: the user's closing with the manual-close
    // option on, a key otherwise.
    const QRect last = expected.last();
    if (manualClose) {
        probe.requestClose(windowAt(probe, run.pid(), last));
    } else {
        probe.movePointer(last.center());
        QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("q")}, display));
    }
    QVERIFY(run.endsWithZero());
}

void tst_Screens::inputHidesEveryWindowFirst_data()
{
    QTest::addColumn<QRect>("over");     // the monitor the pointer is over
    QTest::addColumn<QStringList>("input"); // xdotool arguments

    QTest::newRow("key over the left window") << leftMonitor << QStringList{"key", "q"};
    QTest::newRow("key over the right window") << rightMonitor << QStringList{"key", "q"};
    QTest::newRow("click over the right window") << rightMonitor << QStringList{"click", "1"};
}

void tst_Screens::inputHidesEveryWindowFirst()
{
    QFETCH(QRect, over);
    QFETCH(QStringList, input);
    if (display.isEmpty())
        QSKIP("No two-monitor X server");
    X11Probe probe(display);
    ProgramRun run({QStringLiteral("/s")}, display);
    QTRY_COMPARE_WITH_TIMEOUT(describe(windowsOf(probe, run.pid())), describe({leftMonitor, rightMonitor}), startTimeout);
    QVERIFY(waitForSky(probe, leftMonitor));
    QVERIFY(waitForSky(probe, rightMonitor));
    QVector<quint32> windows;
    for (const X11Probe::Window &window : probe.viewableWindowsOf(run.pid())) {
        probe.watchMapping(window.id);
        windows.append(window.id);
    }

    probe.movePointer(over.center());
    QVERIFY(runTool(QStringLiteral("xdotool"), input, display));
    QVERIFY(run.endsWithZero());

    // In the server's order: every window left the screen before the first of them was
    // destroyed, that is before the program's tear-down began (a window destroyed while
    // shown leaves the screen at that moment, and its process's end destroys it too).
    const QVector<X11Probe::Event> events = probe.events();
    QStringList seen;
    int unmapped = 0;
    for (const X11Probe::Event &event : events) {
        seen.append(QStringLiteral("%1 %2").arg(event.window, 0, 16).arg(
            event.change == X11Probe::Change::Unmapped ? "unmapped" : event.change == X11Probe::Change::Destroyed ? "destroyed" : "mapped"));
        if (event.change == X11Probe::Change::Unmapped)
            ++unmapped;
        if (event.change == X11Probe::Change::Destroyed)
            break;
    }
    QVERIFY2(unmapped == windows.size(), qPrintable(seen.join(QStringLiteral(", "))));
}

NIVORA_TEST_MAIN(tst_Screens)
#include "tst_screens.moc"
