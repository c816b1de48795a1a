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

// The layout every test starts from, as tests/common/xorg-two-monitors.sh sets it up, the
// first output the primary one as the server makes it.
const QString bothOn = QStringLiteral("--output DUMMY0 --mode 800x600 --pos 0x0 --primary --output DUMMY1 --mode 640x480 --pos 800x0");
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

// What the program's windows show after one change of the monitors in a monitor mode.
struct ModeStep
{
    QString xrandr;         // arguments, or empty for the layout at the start
    QVector<QRect> windows; // the program's windows, one on each monitor
    QVector<QRect> sky;     // monitors that show the sky
    QVector<QRect> black;   // monitors covered by a window of the program that is all black
    enum class Seam { Unknown, Agrees, Differs } seam; // between the two monitors side by side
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
Q_DECLARE_METATYPE(QVector<ModeStep>)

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

// The settings of one run: the monitor mode, the bolt left out so that no frame's flash
// stands between two windows drawn a few milliseconds apart.
bool writeMonitors(const QString &monitors)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("[General]\nMonitors=%1\nLightning=false\n").arg(monitors).toLatin1());
    return true;
}

// The red, green and blue of one pixel of a grab, added up.
int brightness(const QByteArray &pixels, int index)
{
    const quint32 pixel = reinterpret_cast<const quint32 *>(pixels.constData())[index];
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// Whether every pixel of an area of the screen is black.
bool isBlack(const X11Probe &probe, const QRect &area)
{
    const QByteArray pixels = probe.grab(area);
    if (pixels.size() != area.width() * area.height() * 4)
        return false;
    for (int i = 0; i < pixels.size() / 4; ++i) {
        if (brightness(pixels, i) != 0)
            return false;
    }
    return true;
}

// How the two columns on either side of the seam between the monitors (x = 799 and 800, over
// the rows both have) differ, against how neighbouring columns inside each monitor differ
// beside it (798 and 799, 800 and 801): mean absolute differences, their ratio. One picture
// across the seam gives about 1, and some more while its two halves come from frames drawn
// moments apart (the clouds drift about 30 pixels a second here); two pictures give tens.
// Nothing (a negative value) while the columns are too dark to tell anything.
double seamRatio(const X11Probe &probe)
{
    const QRect columns(rightMonitor.left() - 2, 0, 4, rightMonitor.height());
    const QByteArray pixels = probe.grab(columns);
    if (pixels.size() != columns.width() * columns.height() * 4)
        return -1;
    double left = 0, seam = 0, right = 0, light = 0;
    for (int y = 0; y < columns.height(); ++y) {
        int b[4];
        for (int x = 0; x < 4; ++x)
            b[x] = brightness(pixels, y * 4 + x);
        left += qAbs(b[0] - b[1]);
        seam += qAbs(b[1] - b[2]);
        right += qAbs(b[2] - b[3]);
        light += b[1] + b[2];
    }
    // The darkest skies have whole columns black, where any two columns agree.
    if (light / (2 * 3 * columns.height()) < 0.5)
        return -1;
    return seam / qMax(qMax(left, right), 1.0);
}

// The seam's ratio in `count` grabs a quarter of a second apart, each of columns with
// something to see; fewer when the sky stayed too dark for the whole minute.
QVector<double> seamRatios(const X11Probe &probe, int count)
{
    QVector<double> ratios;
    QElapsedTimer timer;
    timer.start();
    while (ratios.size() < count && timer.elapsed() < startTimeout) {
        const double ratio = seamRatio(probe);
        if (ratio >= 0)
            ratios.append(ratio);
        QTest::qWait(250);
    }
    return ratios;
}

QString describe(const QVector<double> &values)
{
    QStringList parts;
    for (double value : values)
        parts.append(QString::number(value, 'f', 1));
    return parts.join(QLatin1Char(' '));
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

    // Each: a picture on every monitor; Span: one picture across them, without a seam;
    // Primary: the sky on the primary monitor, the others black. Still so after monitors
    // come and go and the primary monitor changes.
    void monitorModes_data();
    void monitorModes();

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

void tst_Screens::monitorModes_data()
{
    QTest::addColumn<QString>("monitors");
    QTest::addColumn<QVector<ModeStep>>("steps");

    using Seam = ModeStep::Seam;
    const QVector<QRect> both{leftMonitor, rightMonitor};
    const QString rightOff = QStringLiteral("--output DUMMY1 --off");
    const QString rightOn = QStringLiteral("--output DUMMY1 --mode 640x480 --pos 800x0");
    // The second monitor goes and comes back: its new window joins the one picture.
    QTest::newRow("span") << QStringLiteral("Span")
                          << QVector<ModeStep>{{QString(), both, both, {}, Seam::Agrees},
                                               {rightOff, {leftMonitor}, {leftMonitor}, {}, Seam::Unknown},
                                               {rightOn, both, both, {}, Seam::Agrees}};
    QTest::newRow("each") << QStringLiteral("Each")
                          << QVector<ModeStep>{{QString(), both, both, {}, Seam::Differs},
                                               {rightOff, {leftMonitor}, {leftMonitor}, {}, Seam::Unknown},
                                               {rightOn, both, both, {}, Seam::Differs}};
    // The dummy server makes its first output the primary one; xrandr moves that.
    QTest::newRow("primary") << QStringLiteral("Primary")
                             << QVector<ModeStep>{{QString(), both, {leftMonitor}, {rightMonitor}, Seam::Unknown},
                                                  {rightOff, {leftMonitor}, {leftMonitor}, {}, Seam::Unknown},
                                                  {rightOn, both, {leftMonitor}, {rightMonitor}, Seam::Unknown},
                                                  {QStringLiteral("--output DUMMY1 --primary"), both, {rightMonitor},
                                                   {leftMonitor}, Seam::Unknown}};
}

void tst_Screens::monitorModes()
{
    QFETCH(QString, monitors);
    QFETCH(QVector<ModeStep>, steps);
    if (display.isEmpty())
        QSKIP("No two-monitor X server");
    QVERIFY(writeMonitors(monitors));
    X11Probe probe(display);
    ProgramRun run({QStringLiteral("/s")}, display);

    // Bounds of the seam's ratio (seamRatio): measured here 1 to 14 for one picture with two
    // busy loops beside the test, 30 to 150 for two pictures and for a span that ignores where
    // its monitor lies. Of one picture the best of several grabs counts (two windows drawn
    // closest in time); of two the middle one (two unrelated columns may meet by chance).
    const double agrees = 20;
    const int grabs = 8;
    for (const ModeStep &step : qAsConst(steps)) {
        const QString change = step.xrandr.isEmpty() ? QStringLiteral("at the start") : step.xrandr;
        QElapsedTimer sinceChange;
        sinceChange.start();
        if (!step.xrandr.isEmpty())
            QVERIFY(xrandr(step.xrandr, display));
        QTRY_VERIFY2_WITH_TIMEOUT(windowsOf(probe, run.pid()) == sorted(step.windows),
                                  qPrintable(QStringLiteral("%1: windows %2, expected %3")
                                                 .arg(change, describe(windowsOf(probe, run.pid())), describe(step.windows))),
                                  startTimeout);
        for (const QRect &monitor : step.sky)
            QVERIFY2(waitForSky(probe, monitor), qPrintable(change + QStringLiteral(": no sky on ") + describe({monitor})));
        // A window that has not drawn its first frame yet is black too: black counts once it
        // has held for as long as the sky took to come beside it (3 to 15 s), since a window
        // of the sky made at the same moment would have drawn by then.
        const qint64 skyCame = sinceChange.elapsed();
        for (const QRect &monitor : step.black) {
            QVERIFY2(windowAt(probe, run.pid(), monitor), qPrintable(change));
            // Looked at once a turn for the whole bound, no more: a monitor that shows the sky
            // fails here, within the suite's time.
            QVERIFY2(QTest::qWaitFor([&] { return isBlack(probe, monitor); }, startTimeout),
                     qPrintable(change + QStringLiteral(": not black on ") + describe({monitor})));
        }
        if (!step.black.isEmpty()) {
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < qBound<qint64>(3000, skyCame, 15000)) {
                for (const QRect &monitor : step.black) {
                    QVERIFY2(isBlack(probe, monitor),
                             qPrintable(QStringLiteral("%1: the sky on %2 after %3 ms of black")
                                            .arg(change, describe({monitor})).arg(held.elapsed())));
                }
                QTest::qWait(250);
            }
        }
        if (step.seam != ModeStep::Seam::Unknown) {
            QVector<double> ratios = seamRatios(probe, grabs);
            QVERIFY2(ratios.size() == grabs, qPrintable(change + QStringLiteral(": too dark at the seam for a minute")));
            std::sort(ratios.begin(), ratios.end());
            const QString seen = QStringLiteral("%1: seam against neighbouring columns %2").arg(change, describe(ratios));
            qInfo("%s", qPrintable(seen));
            if (step.seam == ModeStep::Seam::Agrees)
                QVERIFY2(ratios.first() < agrees, qPrintable(seen));
            else
                QVERIFY2(ratios.at(grabs / 2) > agrees, qPrintable(seen));
        }
        // Black stays black once the sky has been drawn beside it.
        for (const QRect &monitor : step.black)
            QVERIFY2(isBlack(probe, monitor), qPrintable(change + QStringLiteral(": no longer black on ") + describe({monitor})));
        QVERIFY2(run.isRunning(), qPrintable(change));
    }
    run.terminate();
    QVERIFY(run.endsWithZero());
}

NIVORA_TEST_MAIN(tst_Screens)
#include "tst_screens.moc"
