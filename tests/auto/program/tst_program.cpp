// The whole program as the screen-saver host runs it: the real binary as a child process
// on a real X server, watched and driven from outside.
#include "nivoratest.h"
#include "programrun.h"
#include "swapcount.h"
#include "twomonitorserver.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

// Every wait is bounded and generous: a loaded machine is slow, a hang must still end.
const int startTimeout = 20000;
const int exitTimeout = 15000;

// In the tables: XSCREENSAVER_WINDOW is not set.
const QString &unset = ProgramRun::unset;

// Keys and buttons go through xdotool (XTEST), as a user's would; without a window
// manager the keyboard focus follows the pointer. The pointer itself is moved by the probe.
bool xdotool(const QStringList &arguments, const QByteArray &display = QByteArray())
{
    QProcess tool;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        tool.setProcessEnvironment(environment);
    }
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(exitTimeout) && tool.exitCode() == 0;
}

// Waits until the picture in `area` has changed `frames` times: the program's event loop
// has then gone round at least that often. False when it did not within the timeout.
bool waitForFrames(const X11Probe &probe, const QRect &area, int frames = 2)
{
    QByteArray last = probe.grab(area);
    QElapsedTimer timer;
    timer.start();
    while (frames > 0 && timer.elapsed() < startTimeout) {
        QTest::qWait(10);
        const QByteArray now = probe.grab(area);
        if (now != last) {
            last = now;
            --frames;
        }
    }
    return frames == 0;
}

// Moves the pointer once and waits until the program has taken the move in: moves that
// queue up unread reach the window as one event, and every event counts.
bool moveOnce(X11Probe &probe, const QPoint &to)
{
    probe.movePointer(to);
    return waitForFrames(probe, QRect(to - QPoint(80, 60), QSize(160, 120)));
}

QString settingsFile()
{
    return QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath(QStringLiteral("Software/nivora.conf"));
}

void writeManualClose(bool on)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(on ? "[General]\nManualClose=true\n" : "[General]\nManualClose=false\n");
}

// The frames a second the program presents with the given arguments, counted at its buffer
// swaps (swapcount.h), one figure a second from the third second of its frames on, `seconds`
// of them or at least half as many; empty when fewer were counted.
QVector<double> framesPerSecond(const QStringList &arguments, int seconds)
{
    QTemporaryDir dir;
    const QString swaps = dir.filePath(QStringLiteral("swaps"));
    {
        ProgramRun run(arguments, QByteArray(), ProgramRun::unset, ProgramRun::Errors::Forwarded, QString(),
                       swapCountEnvironment(swaps));
        // The first frame may take seconds on a busy machine.
        QTest::qWait((2 + seconds + 5) * 1000);
        run.terminate();
        if (!run.endsWithZero())
            return {};
    }
    const QVector<double> rates = swapRates(swaps);
    return rates.size() >= 2 + seconds / 2 ? rates.mid(2, seconds) : QVector<double>();
}

QRect screenGeometry()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// Waits until an area of a 24-bit screen shows the sky: none of it the pure red of a host
// window that the preview leaves uncovered (which no frame of the sky ever has), and at
// least a tenth of it clearly blue. Most frames of the sky are dark, in places black for
// seconds as the clouds drift by; a frame with a bolt lights up nearly all of it. False
// when that did not happen within the timeout.
bool waitForSky(const X11Probe &probe, const QRect &area)
{
    const auto showsTheSky = [](const QByteArray &pixels) {
        const int count = pixels.size() / 4;
        int blue = 0;
        for (int i = 0; i < count; ++i) {
            const quint32 pixel = reinterpret_cast<const quint32 *>(pixels.constData())[i];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (r == 255 && g == 0 && b == 0)
                return false;
            if (b > 16 && b > r && b >= g)
                ++blue;
        }
        return count > 0 && blue >= count / 10;
    };
    QElapsedTimer timer;
    timer.start();
    while (!showsTheSky(probe.grab(area))) {
        if (timer.elapsed() > startTimeout)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Milliseconds since the X server last had input or a client reset its screen-saver timer:
// the time after which the server blanks the screen and DPMS turns the displays off. -1
// when the server cannot say.
qint64 serverIdleMs()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    qint64 idle = -1;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_screensaver_query_info_reply_t *reply =
            xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, root), nullptr);
        if (reply)
            idle = reply->ms_since_user_input;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return idle;
}

// Counts the windows any client makes at the top of the screen from its construction on:
// Qt makes windows of its own as soon as its application object opens the display.
class WindowsMade
{
public:
    WindowsMade()
        : connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        std::free(xcb_request_check(connection,
                                    xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
    }
    ~WindowsMade() { xcb_disconnect(connection); }
    WindowsMade(const WindowsMade &) = delete;
    WindowsMade &operator=(const WindowsMade &) = delete;

    // -1 when the server cannot be asked.
    int count()
    {
        if (xcb_connection_has_error(connection))
            return -1;
        // A round trip: every notification sent before it is queued after it.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY)
                ++made;
            std::free(event);
        }
        return made;
    }

private:
    xcb_connection_t *connection;
    int made = 0;
};

} // namespace

class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Which windows appear for which command line; every mode ends on SIGTERM with 0.
    void modes_data();
    void modes();
    void helpAndVersion_data();
    void helpAndVersion();
    void sigintEndsLikeSigterm();
    void configurationSavesOnSigterm();
    void choiceIsStoredBeforeTheSessionEnds();
    void failedSaveIsSaid();

    // Full screen on one screen.
    void pointerIsHidden();
    void nothingButTheSkyFromTheFirstFrame();
    void inputEnds_data();
    void inputEnds();
    void tenMovesDoNotEnd();
    void elevenMovesAtOnceEnd();
    void releasesAndWheelDoNotEnd();
    void manualCloseIgnoresInput();
    void neverKeepsTheDisplaysAwake();
    void refusedShadersFallBack();
    void noShaderProgramsIsBlack();
    // The frames presented a second follow the chosen rate, from the settings or the command
    // line, as far as the machine can draw them.
    void frameRateFollowsTheChoice_data();
    void frameRateFollowsTheChoice();

    // Preview.
    void previewFillsHost();
    void previewFollowsItsHostsSizeAndEndsWithHost();
    void previewIgnoresInput();
    void previewFillsHostWhenScaled_data();
    void previewFillsHostWhenScaled();

    // The arguments of the X11 screen-saver hosts.
    void hostArguments_data();
    void hostArguments();
    void unusableSurroundingsEndAtOnce_data();
    void unusableSurroundingsEndAtOnce();

    // Two monitors.
    void twoScreensTwoWindows();
    void twoScreensEleventhMoveOverEither();
    void twoScreensManualCloseEndsWithLastWindow();

    // Under a window manager; last, as the manager leaves its traces on the server.
    void fullScreenUnderAWindowManager();

private:
    bool startTwoMonitors();

    X11Probe probe;
    TwoMonitorServer twoMonitors{startTimeout};
    QByteArray twoMonitorDisplay;
};

void tst_Program::init()
{
    QFile::remove(settingsFile());
    // The pointer starts each test at the same place, inside the first screen.
    probe.movePointer(QPoint(200, 200));
}

void tst_Program::cleanup()
{
    QFile::remove(settingsFile());
}


void tst_Program::modes_data()
{
    QTest::addColumn<QStringList>("arguments"); // HOST stands for a host window's id
    QTest::addColumn<QString>("mode");

    QTest::newRow("/s") << QStringList{"/s"} << "full screen";
    QTest::newRow("/S") << QStringList{"/S"} << "full screen";
    QTest::newRow("-s") << QStringList{"-s"} << "full screen";
    QTest::newRow("xs") << QStringList{"xs"} << "full screen";
    QTest::newRow("/sabc") << QStringList{"/sabc"} << "full screen";
    QTest::newRow("/s extra") << QStringList{"/s", "extra"} << "configuration";
    QTest::newRow("/p HOST") << QStringList{"/p", "HOST"} << "preview";
    QTest::newRow("/P HOST") << QStringList{"/P", "HOST"} << "preview";
    QTest::newRow("/p:1 HOST 7") << QStringList{"/p:1", "HOST", "7"} << "preview";
    QTest::newRow("/p") << QStringList{"/p"} << "configuration";
    QTest::newRow("/c") << QStringList{"/c"} << "configuration";
    QTest::newRow("/c:4242") << QStringList{"/c:4242"} << "configuration";
    QTest::newRow("/c HOST") << QStringList{"/c", "HOST"} << "configuration";
    QTest::newRow("/c --help") << QStringList{"/c", "--help"} << "configuration";
    QTest::newRow("-H") << QStringList{"-H"} << "configuration";
    QTest::newRow("none") << QStringList{} << "configuration";
}

void tst_Program::modes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mode);

    const QRect hostRect(100, 80, 320, 240);
    const quint32 host = probe.createWindow(hostRect);
    QVERIFY(host);
    arguments.replaceInStrings(QStringLiteral("HOST"), QString::number(host));

    ProgramRun run(arguments);
    if (mode == QLatin1String("preview")) {
        QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
        QCOMPARE(probe.viewableChildren(host).first().geometry, hostRect);
        QVERIFY(probe.viewableWindowsOf(run.pid()).isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
        const QVector<X11Probe::Window> windows = probe.viewableWindowsOf(run.pid());
        QCOMPARE(windows.size(), 1);
        if (mode == QLatin1String("full screen"))
            QCOMPARE(windows.first().geometry, screenGeometry());
        else
            QVERIFY2(windows.first().geometry.width() < screenGeometry().width(), "a dialog, not full screen");
        QVERIFY(probe.viewableChildren(host).isEmpty());
    }

    run.terminate();
    QVERIFY(run.endsWithZero());
    probe.destroy(host);
}

void tst_Program::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("shown"); // what standard output holds, in this order

    const QStringList usage{"Usage: nivora", "/s", "/p WINDOW", "--root", "--window-id", "--layer-shell",
                            "$XDG_CONFIG_HOME/Software/nivora.conf", "nivora.log",
                            "$XDG_STATE_HOME/nivora/nivora.log"};
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("--help /s") << QStringList{"--help", "/s"} << usage;
    QTest::newRow("--version") << QStringList{"--version"}
                               << QStringList{QLatin1String("nivora " NIVORA_VERSION_TEXT "\n")};
}

// The answer comes on standard output with exit code 0, before anything opens a display:
// here there is none to open.
void tst_Program::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, shown);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(qgetenv("NIVORA_BINARY")), arguments);
    QVERIFY(program.waitForFinished(exitTimeout));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    if (shown.size() == 1) {
        QCOMPARE(output, shown.first());
        return;
    }
    int at = 0;
    for (const QString &text : shown) {
        at = output.indexOf(text, at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + text));
    }
    QVERIFY(output.endsWith(QLatin1Char('\n')));
}

void tst_Program::sigintEndsLikeSigterm()
{
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(run.sendSignal(SIGINT));
    QVERIFY(run.endsWithZero());
}

void tst_Program::configurationSavesOnSigterm()
{
    // The dialog writes the option when it is destroyed: a terminated configuration run
    // must still get that far.
    QVERIFY(!QFile::exists(settingsFile()));
    ProgramRun run({QStringLiteral("/c")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    run.terminate();
    QVERIFY(run.endsWithZero());
    QFile file(settingsFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), "the option was saved");
    QVERIFY(file.readAll().contains("ManualClose=false"));
}

// A logoff ends the dialog's process with SIGTERM, and may not wait for it: the user's click
// is on disk at once, and still there after the end.
void tst_Program::choiceIsStoredBeforeTheSessionEnds()
{
    const auto stored = [] {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ProgramRun run({QStringLiteral("/c")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    const quint32 dialog = probe.viewableWindowsOf(run.pid()).first().id;
    // The check box has the focus when the dialog opens; space switches it on.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog),
                     QStringLiteral("key"), QStringLiteral("space")}));
    QTRY_VERIFY_WITH_TIMEOUT(stored().contains("ManualClose=true"), startTimeout);
    QVERIFY(run.sendSignal(SIGTERM));
    QVERIFY(run.endsWithZero());
    QVERIFY2(stored().contains("ManualClose=true"), stored().constData());
}

// Settings that cannot be written (their folder is a file) are said on standard error, one
// line at each attempt: the click, and the end.
void tst_Program::failedSaveIsSaid()
{
    QTemporaryDir config;
    QFile blocker(config.filePath(QStringLiteral("Software")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramRun run({QStringLiteral("/c")}, QByteArray(), unset, ProgramRun::Errors::Kept, QString(),
                   {QStringLiteral("XDG_CONFIG_HOME=") + config.path()});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    const quint32 dialog = probe.viewableWindowsOf(run.pid()).first().id;
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog),
                     QStringLiteral("key"), QStringLiteral("space")}));
    QStringList lines;
    QTRY_VERIFY_WITH_TIMEOUT((lines += run.errorLines(), !lines.isEmpty()), startTimeout);
    run.terminate();
    QVERIFY(run.endsWithZero());
    lines += run.errorLines();
    const QString said = QStringLiteral("nivora: cannot save the settings in %1/Software/nivora.conf").arg(config.path());
    QCOMPARE(lines, QStringList({said, said}));
}

void tst_Program::fullScreenUnderAWindowManager()
{
    // A desktop's window manager gets the full-screen state, not just a window of the
    // screen's size. Any manager that follows the desktop conventions will do.
    QProcess manager;
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!manager.waitForStarted(startTimeout))
        QSKIP("openbox is not installed (scripts/install-deps.sh installs it)");
    struct Stop
    {
        QProcess &process;
        ~Stop()
        {
            process.terminate();
            process.waitForFinished(exitTimeout);
        }
    } stop{manager};

    ProgramRun run({QStringLiteral("/s")});
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableWindowsAnywhereOf(run.pid()).size(), 1, startTimeout);
    const X11Probe::Window window = probe.viewableWindowsAnywhereOf(run.pid()).first();
    QTRY_VERIFY_WITH_TIMEOUT(probe.hasNetWmState(window.id, "_NET_WM_STATE_FULLSCREEN"), startTimeout);
    QVERIFY(probe.hasNetWmState(window.id, "_NET_WM_STATE_ABOVE"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(window.id), screenGeometry(), startTimeout);

    probe.movePointer(screenGeometry().center());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift")}));
    QVERIFY(run.endsWithZero());
}

void tst_Program::pointerIsHidden()
{
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(probe.cursorIsInvisible(), startTimeout);
    run.terminate();
    QVERIFY(run.endsWithZero());
}

namespace {

// Whether a grabbed picture of the band around the middle of the screen is one the sky can
// show. There the clouds are all but nothing, so every pixel is the glow of a bolt, its pale
// core or the dark sky: blue at least as strong as red and green, and never a grey that is
// neither black nor white. A whole band of white is beyond the core of a bolt. Qt's window
// background (a light grey), a white fill or whatever lay below the window is none of that.
QString notTheSky(const QByteArray &pixels)
{
    const int count = pixels.size() / 4;
    int white = 0;
    for (int i = 0; i < count; ++i) {
        const quint32 pixel = reinterpret_cast<const quint32 *>(pixels.constData())[i];
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        const int spread = qMax(qMax(r, g), b) - qMin(qMin(r, g), b);
        if (b + 4 < r || b + 4 < g)
            return QStringLiteral("pixel %1 is %2, not blue").arg(i).arg(QColor(r, g, b).name());
        if (spread <= 3 && r > 24 && r < 250)
            return QStringLiteral("pixel %1 is the grey %2").arg(i).arg(QColor(r, g, b).name());
        if (r >= 250 && g >= 250 && b >= 250)
            ++white;
    }
    if (count == 0)
        return QStringLiteral("nothing grabbed");
    if (white == count)
        return QStringLiteral("all white");
    return QString();
}


// The failure log of the program under test: it sits in a folder the program can write.
QString programLog()
{
    return QFileInfo(qEnvironmentVariable("NIVORA_BINARY")).absolutePath() + QStringLiteral("/nivora.log");
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Mesa keeps a copy of every shader source a program gives it in MESA_SHADER_DUMP_PATH, and
// compiles instead the copy of the same name in MESA_SHADER_READ_PATH when there is one
// ("FS_<digest of the source>.glsl"). The name of the fragment stage of the shipped pair
// (the one that reads the bolt's pieces from the vertex stage) or of the fallback pair;
// empty when Mesa kept no such copy.
QString dumpedFragment(const QString &folder, bool shipped)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("FS_*.glsl")}, QDir::Files);
    for (const QString &name : names) {
        const QByteArray source = contentOf(QDir(folder).filePath(name));
        if (source.contains("iTime") && source.contains("varying vec4 piece[") == shipped)
            return name;
    }
    return QString();
}

// Puts a copy of a kept source into `refused`, under its name, with an error at its end:
// the driver then refuses that source with its own message.
bool refuse(const QString &dumped, const QString &name, const QString &refused)
{
    QFile copy(QDir(refused).filePath(name));
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    copy.write(contentOf(QDir(dumped).filePath(name)) + "\n#error refused by the test\n");
    return true;
}

// Waits until every pixel of an area is black, then requires it to stay black for a second.
// An empty string when it did; else what the area showed.
QString staysBlack(const X11Probe &probe, const QRect &area)
{
    const auto firstNotBlack = [](const QByteArray &pixels) {
        const int count = pixels.size() / 4;
        for (int i = 0; i < count; ++i) {
            const quint32 pixel = reinterpret_cast<const quint32 *>(pixels.constData())[i];
            if (qRed(pixel) != 0 || qGreen(pixel) != 0 || qBlue(pixel) != 0)
                return QStringLiteral("pixel %1 is %2").arg(i).arg(QColor(pixel).name());
        }
        return count > 0 ? QString() : QStringLiteral("nothing grabbed");
    };
    QElapsedTimer timer;
    timer.start();
    QString why = firstNotBlack(probe.grab(area));
    while (!why.isEmpty() && timer.elapsed() < startTimeout) {
        QTest::qWait(10);
        why = firstNotBlack(probe.grab(area));
    }
    if (!why.isEmpty())
        return QStringLiteral("never black: ") + why;
    timer.start();
    while (timer.elapsed() < 1000) {
        QTest::qWait(50);
        why = firstNotBlack(probe.grab(area));
        if (!why.isEmpty())
            return QStringLiteral("black, then ") + why;
    }
    return QString();
}

// Qt's warning for a uniform set on a program that did not link: once a frame when the
// widget paints without a program.
int unlinkedWarnings(const QStringList &lines)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) { return line.endsWith(QLatin1String("not linked")); }));
}

} // namespace

void tst_Program::nothingButTheSkyFromTheFirstFrame()
{
    // Something bright under the saver shows what the window shows before its first frame.
    const quint32 below = probe.createWindow(screenGeometry(), 0xff0000);
    const QRect band(screenGeometry().center() - QPoint(32, 20), QSize(64, 40));
    QTRY_VERIFY(notTheSky(probe.grab(band)).startsWith(QStringLiteral("pixel 0 is #ff0000")));

    ProgramRun run({QStringLiteral("/s")});
    // Every picture the band shows from the moment the window covers it until the animation
    // has drawn a few frames: whenever the first one comes, it is the sky of its moment.
    QVector<QByteArray> seen{probe.grab(band)};
    QElapsedTimer timer;
    timer.start();
    while (seen.size() < 5 && timer.elapsed() < startTimeout) {
        const QByteArray now = probe.grab(band);
        if (now != seen.last())
            seen.append(now);
        QTest::qSleep(1); // leave the processor to the program
    }
    QVERIFY2(seen.size() >= 5, "the animation runs");
    for (int i = 1; i < seen.size(); ++i) {
        const QString why = notTheSky(seen.at(i));
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("picture %1 of %2: %3").arg(i).arg(seen.size() - 1).arg(why)));
    }

    run.terminate();
    QVERIFY(run.endsWithZero());
    probe.destroy(below);
}

void tst_Program::inputEnds_data()
{
    QTest::addColumn<QStringList>("action"); // xdotool arguments

    QTest::newRow("Shift alone") << QStringList{"key", "shift"};
    QTest::newRow("a letter") << QStringList{"key", "q"};
    QTest::newRow("left button") << QStringList{"click", "1"};
    QTest::newRow("right button") << QStringList{"click", "3"};
}

void tst_Program::inputEnds()
{
    QFETCH(QStringList, action);
    writeManualClose(false);
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(xdotool(action));
    QVERIFY(run.endsWithZero());
}

void tst_Program::tenMovesDoNotEnd()
{
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(waitForFrames(probe, QRect(140, 140, 160, 120)));
    for (int i = 1; i <= 10; ++i) {
        QVERIFY(moveOnce(probe, QPoint(200 + 10 * i, 200)));
        QVERIFY2(run.isRunning(), qPrintable(QStringLiteral("ended after move %1").arg(i)));
    }
    probe.movePointer(QPoint(400, 300));
    QVERIFY(run.endsWithZero());
}

// Eleven moves that reach the program together, queued up while it draws a frame, are eleven
// moves: how far the mouse has to go does not depend on how busy the machine is.
void tst_Program::elevenMovesAtOnceEnd()
{
    writeManualClose(false);
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(waitForFrames(probe, QRect(140, 140, 160, 120)));
    for (int i = 1; i <= 11; ++i)
        probe.movePointer(QPoint(200 + 10 * i, 200));
    QVERIFY(run.endsWithZero());
}

void tst_Program::releasesAndWheelDoNotEnd()
{
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // X reports a wheel turn as a click of button 4 or 5; it reaches the window as a
    // wheel event, not as a button press.
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("4")}));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
    QVERIFY(waitForFrames(probe, QRect(140, 140, 160, 120), 3));
    QVERIFY(run.isRunning());
    run.terminate();
    QVERIFY(run.endsWithZero());
}

void tst_Program::manualCloseIgnoresInput()
{
    writeManualClose(true);
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    const quint32 window = probe.viewableWindowsOf(run.pid()).first().id;
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift"), QStringLiteral("q")}));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    for (int i = 1; i <= 15; ++i)
        QVERIFY(moveOnce(probe, QPoint(200 + 10 * i, 200)));
    QVERIFY(run.isRunning());

    probe.requestClose(window);
    QVERIFY(run.endsWithZero());
}

// Nothing the program does counts as the user's presence: while it draws, the server's
// idle time grows as if nothing ran, so the server's own screen saver and DPMS turn the
// displays off in their time.
void tst_Program::neverKeepsTheDisplaysAwake()
{
    ProgramRun run({QStringLiteral("/s")});
    QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableWindowsOf(run.pid()).isEmpty(), startTimeout);
    QVERIFY(waitForFrames(probe, QRect(140, 140, 160, 120)));
    const qint64 idleBefore = serverIdleMs();
    QVERIFY2(idleBefore >= 0, "the X server does not report its idle time (MIT-SCREEN-SAVER)");
    QElapsedTimer waited;
    waited.start();
    QVERIFY(waitForFrames(probe, QRect(140, 140, 160, 120), 3));
    QTest::qWait(int(qMax<qint64>(0, 2000 - waited.elapsed())));
    const qint64 idleAfter = serverIdleMs();
    QVERIFY2(idleAfter - idleBefore >= waited.elapsed() - 500,
             qPrintable(QStringLiteral("idle %1 ms, then %2 ms, %3 ms later").arg(idleBefore).arg(idleAfter).arg(waited.elapsed())));
    QVERIFY(run.isRunning());
    run.terminate();
    QVERIFY(run.endsWithZero());
}

// A driver that refuses the shipped pair gets the fallback pair, which draws the same sky;
// one that refuses that too gets a black screen. Never the white of a square drawn without a
// program, never a warning a frame. The failure log says what the driver said and what is
// drawn instead.
void tst_Program::refusedShadersFallBack()
{
    QFile::remove(programLog());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString dumped = work.filePath(QStringLiteral("dumped"));
    const QString refused = work.filePath(QStringLiteral("refused"));
    QVERIFY(QDir().mkpath(dumped) && QDir().mkpath(refused));
    const QStringList refusing{QStringLiteral("MESA_SHADER_READ_PATH=") + refused, QStringLiteral("MESA_SHADER_DUMP_PATH=") + dumped};
    // Something bright under the saver: what covers it is the saver's window.
    const quint32 below = probe.createWindow(screenGeometry(), 0xff0000);
    const QRect band(screenGeometry().center() - QPoint(32, 20), QSize(64, 40));

    // The shipped pair as the driver gets it.
    {
        ProgramRun run({QStringLiteral("/s")}, QByteArray(), unset, ProgramRun::Errors::Forwarded, QString(),
                       {QStringLiteral("MESA_SHADER_DUMP_PATH=") + dumped});
        QVERIFY2(waitForSky(probe, band), "the shipped pair draws the sky");
        run.terminate();
        QVERIFY(run.endsWithZero());
    }
    QVERIFY(!QFileInfo::exists(programLog()));
    const QString shipped = dumpedFragment(dumped, true);
    QVERIFY2(!shipped.isEmpty(), qPrintable(QDir(dumped).entryList(QDir::Files).join(QLatin1Char(' '))));
    QVERIFY(refuse(dumped, shipped, refused));

    // The shipped pair refused: the sky, drawn by the fallback pair.
    {
        ProgramRun run({QStringLiteral("/s")}, QByteArray(), unset, ProgramRun::Errors::Kept, QString(), refusing);
        QVERIFY2(waitForSky(probe, band), qPrintable(QStringLiteral("the shipped pair refused: ") + notTheSky(probe.grab(band))));
        QVERIFY(waitForFrames(probe, band, 3));
        run.terminate();
        QVERIFY(run.endsWithZero());
        QCOMPARE(unlinkedWarnings(run.errorLines()), 0);
    }
    QByteArray log = contentOf(programLog());
    QVERIFY2(log.startsWith("The driver refused the shaders :/shader/vertex.glsl and :/shader/fragment.glsl:\n")
                 && log.contains("#error refused by the test")
                 && log.endsWith("\nDrawn instead: the fallback shaders :/shader/reference/vertex.glsl and "
                                 ":/shader/fallback/fragment.glsl, the same picture, more slowly.\n"),
             log.constData());
    const QString fallback = dumpedFragment(dumped, false);
    QVERIFY2(!fallback.isEmpty(), qPrintable(QDir(dumped).entryList(QDir::Files).join(QLatin1Char(' '))));
    QVERIFY(refuse(dumped, fallback, refused));
    QVERIFY(QFile::remove(programLog()));

    // Both refused: black.
    {
        ProgramRun run({QStringLiteral("/s")}, QByteArray(), unset, ProgramRun::Errors::Kept, QString(), refusing);
        const QString why = staysBlack(probe, band);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("both pairs refused: ") + why));
        run.terminate();
        QVERIFY(run.endsWithZero());
        QCOMPARE(unlinkedWarnings(run.errorLines()), 0);
    }
    log = contentOf(programLog());
    QVERIFY2(log.startsWith("The driver refused the shaders :/shader/vertex.glsl and :/shader/fragment.glsl:\n")
                 && log.contains("\nThe driver refused the fallback shaders :/shader/reference/vertex.glsl and "
                                 ":/shader/fallback/fragment.glsl too:\n")
                 && log.count("#error refused by the test") == 2 && log.endsWith("\nDrawn instead: a black screen.\n"),
             log.constData());
    QFile::remove(programLog());
    probe.destroy(below);
}

// An OpenGL without shader programs (Mesa made to say it is 1.4, without the shader
// extensions): a black screen, and a log that says why. Qt itself needs shaders to put the
// widget's picture on the screen, so on this driver the window stays black whatever the
// widget draws; the log is what tells the widget's handling.
void tst_Program::noShaderProgramsIsBlack()
{
    QFile::remove(programLog());
    const quint32 below = probe.createWindow(screenGeometry(), 0xff0000);
    const QRect band(screenGeometry().center() - QPoint(32, 20), QSize(64, 40));
    {
        ProgramRun run({QStringLiteral("/s")}, QByteArray(), unset, ProgramRun::Errors::Kept, QString(),
                       {QStringLiteral("MESA_GL_VERSION_OVERRIDE=1.4"),
                        QStringLiteral("MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects -GL_ARB_vertex_shader "
                                       "-GL_ARB_fragment_shader -GL_ARB_shading_language_100")});
        const QString why = staysBlack(probe, band);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        run.terminate();
        QVERIFY(run.endsWithZero());
    }
    const QByteArray log = contentOf(programLog());
    QVERIFY2(log.startsWith("This OpenGL has no shader programs: version 1.4 ")
                 && log.endsWith("\nDrawn instead: a black screen.\n"),
             log.constData());
    QFile::remove(programLog());
    probe.destroy(below);
}

void tst_Program::frameRateFollowsTheChoice_data()
{
    QTest::addColumn<bool>("fromSettings"); // else --fps on the command line

    QTest::newRow("settings") << true;
    QTest::newRow("command line") << false;
}

void tst_Program::frameRateFollowsTheChoice()
{
    QFETCH(bool, fromSettings);
    const int seconds = 5;
    const auto measure = [&](int rate) {
        QStringList arguments{QStringLiteral("/s")};
        if (fromSettings) {
            QDir().mkpath(QFileInfo(settingsFile()).path());
            QFile file(settingsFile());
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(QStringLiteral("[General]\nFrameRate=%1\n").arg(rate).toLatin1());
        } else {
            arguments << QStringLiteral("--fps") << QString::number(rate);
        }
        const QVector<double> rates = framesPerSecond(arguments, seconds);
        qInfo("%d a second chosen: %s presented", rate,
              qPrintable(rates.isEmpty() ? QStringLiteral("nothing counted") : [&] {
                  QStringList parts;
                  for (double r : rates)
                      parts.append(QString::number(r, 'f', 1));
                  return parts.join(QLatin1Char(' '));
              }()));
        double sum = 0;
        for (double r : rates)
            sum += r;
        return rates.isEmpty() ? -1.0 : sum / rates.size();
    };

    // The most: what the machine draws when asked for the most. Never above it by more than
    // the counter's rounding at the edges of its periods.
    const double most = measure(40);
    QVERIFY2(most > 0, "no frames counted");
    QVERIFY2(most <= 42, qPrintable(QString::number(most)));
    if (most < 38)
        qInfo("This machine drew %.1f frames a second of the 40 asked for", most);

    // Ten a second: the repaint timer's slack and a frame's own time make it a little less;
    // a machine that cannot draw ten gives what it can.
    const double ten = measure(10);
    QVERIFY2(ten > 0, "no frames counted");
    QVERIFY2(ten <= 10.5, qPrintable(QString::number(ten)));
    // Only a machine that draws clearly more than ten can show that ten are not fewer; one
    // that draws about ten or less gives what it can either way (under the sanitizers, five).
    if (most >= 12)
        QVERIFY2(ten >= 8, qPrintable(QStringLiteral("%1 at 10, %2 at 40").arg(ten).arg(most)));
    else
        qInfo("At %.1f frames a second at most, this machine cannot tell a rate of 10 from its own limit", most);
}

void tst_Program::previewFillsHost()
{
    // Covered by modes(); here the host is not at the origin and not of a common size.
    const QRect hostRect(333, 211, 157, 93);
    const quint32 host = probe.createWindow(hostRect);
    ProgramRun run({QStringLiteral("/p"), QString::number(host)});
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
    QCOMPARE(probe.viewableChildren(host).first().geometry, hostRect);
    probe.destroy(host);
    QVERIFY(run.endsWithZero());
}

void tst_Program::previewFollowsItsHostsSizeAndEndsWithHost()
{
    const QRect hostRect(50, 60, 320, 200);
    // Red shows wherever the preview leaves the host uncovered.
    const quint32 host = probe.createWindow(hostRect, 0xff0000);
    ProgramRun run({QStringLiteral("/p"), QString::number(host)});
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
    const quint32 preview = probe.viewableChildren(host).first().id;
    QVERIFY(waitForSky(probe, hostRect));

    // A host that grows has the sky in all of its new parts too; one that shrinks is still
    // filled from its top-left corner.
    const QSize grown(400, 300);
    probe.resize(host, grown);
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(preview), QRect(hostRect.topLeft(), grown), startTimeout);
    const QRect right(hostRect.right() + 1, hostRect.top(), grown.width() - hostRect.width(), grown.height());
    const QRect below(hostRect.left(), hostRect.bottom() + 1, hostRect.width(), grown.height() - hostRect.height());
    QVERIFY(waitForSky(probe, right));
    QVERIFY(waitForSky(probe, below));

    const QSize shrunk(160, 100);
    probe.resize(host, shrunk);
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(preview), QRect(hostRect.topLeft(), shrunk), startTimeout);
    QVERIFY(waitForSky(probe, QRect(hostRect.topLeft(), shrunk)));
    QVERIFY(run.isRunning());

    // The preview goes down with its host; the program notices within about a second.
    probe.destroy(host);
    QVERIFY(!probe.exists(host));
    QVERIFY(run.endsWithZero());
}

void tst_Program::previewIgnoresInput()
{
    const QRect hostRect(50, 60, 320, 200);
    const quint32 host = probe.createWindow(hostRect);
    ProgramRun run({QStringLiteral("/p"), QString::number(host)});
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
    probe.movePointer(hostRect.center());
    QVERIFY(!probe.cursorIsInvisible());
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("q")}));
    // One move at a time: moves that queue up unread would reach the preview as fewer events.
    for (int i = 1; i <= 15; ++i) {
        const bool taken = moveOnce(probe, hostRect.center() + QPoint(i, i));
        QVERIFY2(run.isRunning(), qPrintable(QStringLiteral("ended after move %1").arg(i)));
        QVERIFY(taken);
    }
    QVERIFY(waitForFrames(probe, hostRect.adjusted(10, 10, -10, -10), 3));
    QVERIFY(run.isRunning());
    QCOMPARE(probe.viewableChildren(host).size(), 1);
    probe.destroy(host);
    QVERIFY(run.endsWithZero());
}

void tst_Program::previewFillsHostWhenScaled_data()
{
    // HOST stands for the host window's id. Sizes are the host's, in the screen's pixels:
    // odd ones have no whole size in the scaled program's own pixels.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("screenSaverWindow"); // XSCREENSAVER_WINDOW
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");

    QTest::newRow("/p, 157x93, then 321x201") << QStringList{"/p", "HOST_DEC"} << unset << QSize(157, 93)
                                              << QSize(321, 201);
    QTest::newRow("--window-id, 321x201, then 158x93")
        << QStringList{"--window-id", "HOST_HEX"} << unset << QSize(321, 201) << QSize(158, 93);
    QTest::newRow("-root, 200x150, then 157x94") << QStringList{"-root"} << "HOST_HEX" << QSize(200, 150)
                                                 << QSize(157, 94);
}

// With QT_SCALE_FACTOR=2 the program's own pixels are two of the screen's. The preview's
// window still covers its host exactly, in the screen's pixels, and draws the sky up to the
// last row and column: red shows wherever the host is left uncovered.
void tst_Program::previewFillsHostWhenScaled()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, screenSaverWindow);
    QFETCH(QSize, first);
    QFETCH(QSize, second);

    const QPoint corner(61, 47);
    const quint32 host = probe.createWindow(QRect(corner, first), 0xff0000);
    QVERIFY(host);
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("HOST_HEX"), QStringLiteral("0x%1").arg(host, 0, 16))
            .replace(QStringLiteral("HOST_DEC"), QString::number(host));
    };
    for (QString &argument : arguments)
        argument = fill(argument);

    ProgramRun run(arguments, QByteArray(), fill(screenSaverWindow), ProgramRun::Errors::Forwarded, QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
    const quint32 preview = probe.viewableChildren(host).first().id;
    for (const QSize &size : {first, second}) {
        if (size != first)
            probe.resize(host, size);
        const auto where = [&] {
            const auto text = [](const QRect &r) {
                return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
            };
            return QStringLiteral("preview at %1, host at %2, expected %3")
                .arg(text(probe.geometry(preview)), text(probe.geometry(host)), text(QRect(corner, size)));
        };
        // Looked at once a turn: the program may send its own rounded size for a moment
        // before the host's comes back, and a check that asks twice could catch that moment
        // between its two looks.
        QVERIFY2(QTest::qWaitFor([&] { return probe.geometry(preview) == QRect(corner, size); }, startTimeout),
                 qPrintable(where()));
        QVERIFY2(waitForSky(probe, QRect(corner, size)), qPrintable(QStringLiteral("at %1x%2").arg(size.width()).arg(size.height())));
        QVERIFY2(probe.viewableChildren(host).size() == 1,
                 qPrintable(QStringLiteral("%1 windows in the host at %2x%3; the program %4")
                                .arg(probe.viewableChildren(host).size())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(run.isRunning() ? QStringLiteral("runs") : QStringLiteral("has ended"))));
    }
    probe.destroy(host);
    QVERIFY(run.endsWithZero());
}

void tst_Program::hostArguments_data()
{
    // HOST and OTHER stand for two host windows' ids, in hexadecimal (0x...) or in decimal.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("screenSaverWindow"); // XSCREENSAVER_WINDOW

    QTest::newRow("--root, XSCREENSAVER_WINDOW in hexadecimal") << QStringList{"--root"} << "HOST_HEX";
    QTest::newRow("-root, XSCREENSAVER_WINDOW in decimal") << QStringList{"-root"} << "HOST_DEC";
    QTest::newRow("-window-id in decimal") << QStringList{"-window-id", "HOST_DEC"} << unset;
    QTest::newRow("--window-id appended after other arguments")
        << QStringList{"-root", "-delay", "3", "--window-id", "HOST_HEX"} << "OTHER_HEX";
    QTest::newRow("--window-id wins over XSCREENSAVER_WINDOW") << QStringList{"--window-id", "HOST_HEX"} << "OTHER_HEX";
}

void tst_Program::hostArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, screenSaverWindow);

    const QRect hostRect(100, 80, 320, 240);
    const quint32 host = probe.createWindow(hostRect);
    const quint32 other = probe.createWindow(QRect(450, 80, 200, 150));
    QVERIFY(host && other);
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("HOST_HEX"), QStringLiteral("0x%1").arg(host, 0, 16))
            .replace(QStringLiteral("HOST_DEC"), QString::number(host))
            .replace(QStringLiteral("OTHER_HEX"), QStringLiteral("0x%1").arg(other, 0, 16));
    };
    for (QString &argument : arguments)
        argument = fill(argument);

    ProgramRun run(arguments, QByteArray(), fill(screenSaverWindow));
    QTRY_COMPARE_WITH_TIMEOUT(probe.viewableChildren(host).size(), 1, startTimeout);
    QCOMPARE(probe.viewableChildren(host).first().geometry, hostRect);
    QVERIFY(waitForSky(probe, hostRect));
    QVERIFY(probe.viewableChildren(other).isEmpty());
    QVERIFY(probe.viewableWindowsOf(run.pid()).isEmpty());

    run.terminate();
    QVERIFY(run.endsWithZero());
    probe.destroy(host);
    probe.destroy(other);
}

void tst_Program::unusableSurroundingsEndAtOnce_data()
{
    // GONE stands for the id of a window that no longer exists; HOST for one that does.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("screenSaverWindow"); // XSCREENSAVER_WINDOW
    QTest::addColumn<QStringList>("environment");   // beside the test's own
    QTest::addColumn<QString>("reason");            // what the line on standard error says

    const QStringList noDisplay{"DISPLAY="};
    // Qt's Wayland platform with a compositor that is not there.
    const QStringList noCompositor{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=nivora-no-compositor"};

    QTest::newRow("/p 0") << QStringList{"/p", "0"} << unset << QStringList() << "/p 0: no such window";
    QTest::newRow("/p not a number") << QStringList{"/p", "abc"} << unset << QStringList() << "/p abc: no such window";
    QTest::newRow("/p beyond 32 bits")
        << QStringList{"/p", "4294967296"} << unset << QStringList() << "/p 4294967296: no such window";
    QTest::newRow("/p all 32 bits") << QStringList{"/p", "4294967295"} << unset << QStringList() << "/p 4294967295: no such window";
    QTest::newRow("/p a window that is gone")
        << QStringList{"/P", "GONE_DEC"} << unset << QStringList() << "/P GONE_DEC: no such window";
    QTest::newRow("-root without XSCREENSAVER_WINDOW")
        << QStringList{"-root"} << unset << QStringList() << "-root: XSCREENSAVER_WINDOW is not set";
    QTest::newRow("--root, XSCREENSAVER_WINDOW no id")
        << QStringList{"--root"} << "0xwindow" << QStringList() << "--root: XSCREENSAVER_WINDOW=0xwindow: not an X window id";
    QTest::newRow("-root, XSCREENSAVER_WINDOW of a window that is gone")
        << QStringList{"-root"} << "GONE_HEX" << QStringList() << "XSCREENSAVER_WINDOW=GONE_HEX: no such window";
    QTest::newRow("--window-id without an id")
        << QStringList{"--root", "--window-id"} << "HOST_HEX" << QStringList() << "--window-id: no window id follows";
    QTest::newRow("-window-id with trailing junk")
        << QStringList{"-window-id", "12ab"} << unset << QStringList() << "-window-id 12ab: not an X window id";
    QTest::newRow("--window-id junk") << QStringList{"--window-id", "junk"} << unset << QStringList()
                                      << "--window-id junk: not an X window id";
    QTest::newRow("--window-id beyond 29 bits")
        << QStringList{"--window-id", "0x20000000"} << unset << QStringList() << "--window-id 0x20000000: not an X window id";
    QTest::newRow("--window-id of a window that is gone")
        << QStringList{"--window-id", "GONE_DEC"} << unset << QStringList() << "--window-id GONE_DEC: no such window";
    QTest::newRow("no display, /s") << QStringList{"/s"} << unset << noDisplay << "cannot open display: DISPLAY is not set";
    QTest::newRow("no display, /c") << QStringList{"/c"} << unset << noDisplay << "cannot open display: DISPLAY is not set";
    QTest::newRow("display of no server, /s") << QStringList{"/s"} << unset << QStringList{"DISPLAY=:987"} << "cannot open display :987";
    QTest::newRow("display of no server, -display") << QStringList{"-display", ":986", "/s"} << unset << QStringList()
                                                    << "cannot open display :986";
    QTest::newRow("display of no server, --root") << QStringList{"--root"} << "HOST_HEX" << QStringList{"DISPLAY=:987"}
                                                  << "cannot open display :987";
    QTest::newRow("no compositor, /s") << QStringList{"/s"} << unset << noCompositor
                                       << "cannot reach the Wayland compositor nivora-no-compositor";
    QTest::newRow("no compositor, /p") << QStringList{"/p", "123"} << unset << noCompositor
                                       << "cannot reach the Wayland compositor nivora-no-compositor";
    QTest::newRow("no compositor, --window-id") << QStringList{"--window-id", "HOST_HEX"} << unset << noCompositor
                                                << "cannot reach the Wayland compositor nivora-no-compositor";
#ifdef NIVORA_LAYER_SHELL
    // On X11 alone there is no compositor, let alone its background layer.
    QTest::newRow("--layer-shell on X11") << QStringList{"--layer-shell"} << unset
                                          << QStringList{"WAYLAND_DISPLAY="}
                                          << "--layer-shell: cannot reach a Wayland compositor: WAYLAND_DISPLAY is not set";
    QTest::newRow("--layer-shell, no compositor") << QStringList{"--fps", "10", "--layer-shell"} << unset
                                                  << noCompositor
                                                  << "--layer-shell: cannot reach the Wayland compositor "
                                                     "nivora-no-compositor";
#else
    QTest::newRow("--layer-shell, no layer shell built") << QStringList{"--layer-shell"} << unset << QStringList()
                                                         << "--layer-shell: this build has no Wayland layer shell";
#endif
}

// Nowhere to draw: the program says why on one line and ends with 1 before it opens its
// display as Qt does, so no window is ever made on the server (and no shader compiled, no
// check of a host waited for); without a display it says so instead of Qt's abort.
void tst_Program::unusableSurroundingsEndAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, screenSaverWindow);
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);

    const quint32 gone = probe.createWindow(QRect(10, 10, 50, 50));
    probe.destroy(gone);
    const quint32 host = probe.createWindow(QRect(100, 80, 320, 240));
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("GONE_HEX"), QStringLiteral("0x%1").arg(gone, 0, 16))
            .replace(QStringLiteral("GONE_DEC"), QString::number(gone))
            .replace(QStringLiteral("HOST_HEX"), QStringLiteral("0x%1").arg(host, 0, 16));
    };
    for (QString &argument : arguments)
        argument = fill(argument);

    WindowsMade made;
    QCOMPARE(made.count(), 0);
    {
        ProgramRun run(arguments, QByteArray(), fill(screenSaverWindow), ProgramRun::Errors::Kept, QString(),
                       environment);
        QVERIFY(run.endsWith(1));
        // One line says why, in the way of command-line programs: "nivora: ...".
        const QStringList lines = run.errorLines();
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.first(), QStringLiteral("nivora: ") + fill(reason));
    }
    QCOMPARE(made.count(), 0);
    QVERIFY(probe.viewableChildren(host).isEmpty());
    probe.destroy(host);
}

bool tst_Program::startTwoMonitors()
{
    twoMonitorDisplay = twoMonitors.display();
    return !twoMonitorDisplay.isEmpty();
}

void tst_Program::twoScreensTwoWindows()
{
    if (!startTwoMonitors())
        QSKIP("No two-monitor X server: Xorg with the dummy driver did not start (needs root or Xorg.wrap rights)");
    X11Probe server(twoMonitorDisplay);
    ProgramRun run({QStringLiteral("/s")}, twoMonitorDisplay);
    QTRY_COMPARE_WITH_TIMEOUT(server.viewableWindowsOf(run.pid()).size(), 2, startTimeout);
    QVector<QRect> covered;
    for (const X11Probe::Window &window : server.viewableWindowsOf(run.pid()))
        covered.append(window.geometry);
    std::sort(covered.begin(), covered.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(covered, (QVector<QRect>{QRect(0, 0, 800, 600), QRect(800, 0, 640, 480)}));
    run.terminate();
    QVERIFY(run.endsWithZero());
}

void tst_Program::twoScreensEleventhMoveOverEither()
{
    if (!startTwoMonitors())
        QSKIP("No two-monitor X server: Xorg with the dummy driver did not start (needs root or Xorg.wrap rights)");
    X11Probe server(twoMonitorDisplay);
    server.movePointer(QPoint(100, 100));
    ProgramRun run({QStringLiteral("/s")}, twoMonitorDisplay);
    QTRY_COMPARE_WITH_TIMEOUT(server.viewableWindowsOf(run.pid()).size(), 2, startTimeout);
    QVERIFY(waitForFrames(server, QRect(40, 40, 160, 120)));
    // Ten moves over each window: each window counts its own.
    for (int i = 1; i <= 10; ++i)
        QVERIFY(moveOnce(server, QPoint(100 + 10 * i, 100)));
    for (int i = 1; i <= 10; ++i)
        QVERIFY(moveOnce(server, QPoint(900 + 10 * i, 100)));
    QVERIFY2(run.isRunning(), "ten moves over each window end nothing");
    server.movePointer(QPoint(1100, 200));
    QVERIFY(run.endsWithZero());
}

void tst_Program::twoScreensManualCloseEndsWithLastWindow()
{
    if (!startTwoMonitors())
        QSKIP("No two-monitor X server: Xorg with the dummy driver did not start (needs root or Xorg.wrap rights)");
    writeManualClose(true);
    X11Probe server(twoMonitorDisplay);
    ProgramRun run({QStringLiteral("/s")}, twoMonitorDisplay);
    QTRY_COMPARE_WITH_TIMEOUT(server.viewableWindowsOf(run.pid()).size(), 2, startTimeout);
    const QVector<X11Probe::Window> windows = server.viewableWindowsOf(run.pid());

    server.requestClose(windows.at(0).id);
    QTRY_COMPARE_WITH_TIMEOUT(server.viewableWindowsOf(run.pid()).size(), 1, startTimeout);
    const X11Probe::Window left = server.viewableWindowsOf(run.pid()).first();
    QCOMPARE(left.id, windows.at(1).id);
    // Input over the window that is left ends nothing either.
    server.movePointer(left.geometry.center());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("q")}, twoMonitorDisplay));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}, twoMonitorDisplay));
    QVERIFY(waitForFrames(server, QRect(left.geometry.center() - QPoint(80, 60), QSize(160, 120)), 3));
    QVERIFY2(run.isRunning(), "one window is still open");

    server.requestClose(windows.at(1).id);
    QVERIFY(run.endsWithZero());
}

NIVORA_TEST_MAIN(tst_Program)
#include "tst_program.moc"
