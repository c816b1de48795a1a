// The real program in hostile surroundings: broken settings files, directories it may not
// write, no OpenGL at all, a driver that refuses the shaders, an X server that goes away,
// preview hosts that vanish at any moment, and a tear-down that cannot finish. Whatever
// happens, the program ends by itself, on the user's key or on a repeated request to stop;
// it never crashes and never hangs.
#include "signalprocess.h"
#include "x11probe.h"

#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Generous bounds: only there so that nothing can hang.
const int startTimeout = 60000;
const int endTimeout = 30000;
// The program must end within a few seconds of losing its X server; this is several times
// that. A frame caught in the driver when the server dies would take about twenty.
const int serverLossEndTimeout = 10000;
// A second request to stop ends the program at once; this only leaves room for a loaded
// machine. A tear-down held at the save of the settings would last 30 s.
const int atOnceTimeout = 10000;

const char nobody[] = "65534";

// A virtual X server of a test's own; its display number comes back through -displayfd.
class XServer
{
public:
    explicit XServer(const QStringList &options)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("Xvfb"),
                      QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1024x768x24"), QStringLiteral("-dpi"),
                                  QStringLiteral("96")}
                          + options);
        QDeadlineTimer deadline(startTimeout);
        while (!process.canReadLine() && !deadline.hasExpired()
               && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(100);
        if (process.canReadLine())
            display = ':' + process.readLine().trimmed();
    }
    ~XServer() { stop(); }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(endTimeout);
    }

    QByteArray display;
    QProcess process;
};

// A temporary tree that an unprivileged user may enter: the program directory with a
// copy of the program (named Hostile.scr, so its settings are Software/Hostile.conf and
// its log Hostile.log), a configuration directory and a runtime directory.
class Sandbox
{
public:
    Sandbox()
        : root(QDir::tempPath() + QStringLiteral("/nivora-hostile.XXXXXX"))
    {
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               | QFile::ReadGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::ExeOther);
        QDir(root.path()).mkpath(QStringLiteral("program"));
        QDir(root.path()).mkpath(QStringLiteral("config/Software"));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        QFile::copy(QString::fromLocal8Bit(qgetenv("NIVORA_BINARY")), program());
    }
    ~Sandbox()
    {
        // Leave nothing that the owner could not remove.
        for (const char *folder : {"config/Software", "program", "home"})
            QFile::setPermissions(path(QLatin1String(folder)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return root.path() + '/' + relative; }
    QString program() const { return path(QStringLiteral("program/Hostile.scr")); }
    QString logFile() const { return path(QStringLiteral("program/Hostile.log")); }
    QString settingsFile() const { return path(QStringLiteral("config/Software/Hostile.conf")); }

    // Hands the runtime directory to the user the program runs as, as a login would.
    void giveRuntimeTo(const char *uid)
    {
        QProcess::execute(QStringLiteral("chown"),
                          {QString::fromLatin1(uid) + ':' + QString::fromLatin1(uid),
                           path(QStringLiteral("runtime"))});
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir root;
};

QProcessEnvironment programEnvironment(const Sandbox &sandbox, const QByteArray &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox.path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("HOME"), sandbox.path(QStringLiteral("config")));
    return env;
}

// Starts the program, as root or (asUser set) as that unprivileged user.
// Its error output goes to the test's, except where a refused shader makes Qt repeat a
// warning at every frame.
void startProgram(QProcess &process, const Sandbox &sandbox, const QStringList &arguments,
                  const QProcessEnvironment &env, const char *asUser = nullptr)
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (env.contains(QStringLiteral("MESA_EXTENSION_OVERRIDE")))
        process.setStandardErrorFile(QProcess::nullDevice());
    if (asUser) {
        const QString id = QString::fromLatin1(asUser);
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                  QStringLiteral("--clear-groups"), sandbox.program()}
                          + arguments);
    } else {
        process.start(sandbox.program(), arguments);
    }
}

bool ended(QProcess &process, int timeout = endTimeout)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeout);
}

bool endedNormally(QProcess &process, int timeout = endTimeout)
{
    return ended(process, timeout) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

void stopIfRunning(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(endTimeout);
    }
}

// The program's first viewable top-level window, once it has one; 0 if it ends first.
quint32 waitForWindow(const X11Probe &probe, QProcess &process)
{
    QDeadlineTimer deadline(startTimeout);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        const QVector<X11Probe::Window> windows = probe.viewableWindowsOf(process.processId());
        if (!windows.isEmpty())
            return windows.first().id;
        process.waitForFinished(50);
    }
    return 0;
}

// A key press as the user's keyboard makes it, through the server's test extension.
// With a window given, the key goes to that window after it has been given the focus.
void pressKey(const QByteArray &display, const QString &key = QStringLiteral("space"),
              quint32 window = 0)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    xdotool.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral("key"), key};
    if (window) {
        arguments = QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(window)}
            + arguments;
    }
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(endTimeout);
}

// The part of a window's picture below everything that keeps moving in it: the rows under
// the lowest row that changed again and again while the window was watched, less a few
// more. (A row that changes once or twice is just being drawn for the first time.) In the
// settings dialog that is everything below the live preview: the check box, the link and
// the buttons. Empty when nothing kept moving.
QRect stillPartOf(const X11Probe &probe, quint32 window)
{
    const QRect area = probe.geometry(window);
    const int rowBytes = area.width() * 4;
    QByteArray last = probe.grab(area);
    if (area.isEmpty() || last.size() != rowBytes * area.height())
        return QRect();
    QVector<int> changes(area.height());
    int pictures = 0;
    QElapsedTimer watched;
    watched.start();
    // Long enough for many frames of the preview, whose lowest rows change with every one.
    while ((pictures < 20 || watched.elapsed() < 1000) && watched.elapsed() < startTimeout) {
        QTest::qWait(50);
        const QByteArray now = probe.grab(area);
        if (now.size() != last.size())
            return QRect();
        if (now == last)
            continue;
        ++pictures;
        for (int row = 0; row < area.height(); ++row) {
            const int offset = row * rowBytes;
            changes[row] += std::memcmp(now.constData() + offset, last.constData() + offset, size_t(rowBytes)) != 0;
        }
        last = now;
    }
    int lowestMoving = area.height() - 1;
    while (lowestMoving >= 0 && changes.at(lowestMoving) < 5)
        --lowestMoving;
    if (lowestMoving < 0)
        return QRect();
    const int top = lowestMoving + 6;
    return QRect(area.left(), area.top() + top, area.width(), area.height() - top);
}

// Waits until the picture of an area differs from `from` and then holds still; that picture,
// or an empty one when it never changed within the bound.
QByteArray waitForNewStillPicture(const X11Probe &probe, const QRect &area, const QByteArray &from)
{
    QByteArray last = from;
    bool changed = false;
    QDeadlineTimer deadline(endTimeout);
    while (!deadline.hasExpired()) {
        QTest::qWait(changed ? 200 : 50);
        const QByteArray now = probe.grab(area);
        if (changed && now == last)
            return now;
        changed = changed || now != from;
        last = now;
    }
    return QByteArray();
}

// Notes every time a file is opened, by any process, through the kernel's inotify.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0 && inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // Whether the file has been opened since the watch began, waiting for it up to timeout.
    bool waitForOpen(int timeout)
    {
        QDeadlineTimer deadline(timeout);
        char events[4096];
        while (fd >= 0) {
            if (::read(fd, events, sizeof events) > 0)
                return true;
            if (deadline.hasExpired())
                break;
            QTest::qWait(20);
        }
        return false;
    }

private:
    int fd;
};

// Under the leak checker, a program that is ended from the middle of things needs its own
// few suppressions (see the file).
void allowAbruptExit(QProcessEnvironment &env)
{
    QString leakOptions = env.value(QStringLiteral("LSAN_OPTIONS"));
    if (leakOptions.contains(QLatin1String("suppressions="))) {
        leakOptions.replace(QRegularExpression(QStringLiteral("(^|:)suppressions=[^:]*")),
                            QStringLiteral("\\1suppressions=") + qEnvironmentVariable("NIVORA_SOURCE_DIR")
                                + QStringLiteral("/tests/sanitizers/lsan-abrupt-exit.supp"));
        env.insert(QStringLiteral("LSAN_OPTIONS"), leakOptions);
    }
}

// Starts the configuration dialog and holds its tear-down at the save of the settings: before
// QSettings writes a file it takes the lock file beside it, and `settingsLock` holds that
// lock, as another program writing the same file would. QSettings waits for the lock of a
// live process until the lock is 30 s old, and reads the lock file again and again to see
// whose it is. `request` (SIGTERM or SIGINT) begins the tear-down; once the program has
// read the lock file it is waiting at the save, kept from its event loop, and is left
// there. Its error output is kept.
void holdTearDownAtSave(QProcess &program, const QByteArray &display, const Sandbox &sandbox,
                        QLockFile &settingsLock, int request)
{
    QVERIFY(settingsLock.tryLock(0));
    QProcessEnvironment env = programEnvironment(sandbox, display);
    allowAbruptExit(env);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(sandbox.program(), {QStringLiteral("/c")});
    X11Probe probe(display);
    QVERIFY2(waitForWindow(probe, program), "the settings dialog never appeared");
    OpenWatch lockRead(sandbox.settingsFile() + QStringLiteral(".lock"));
    QVERIFY2(signalProcess(program, request), "the program is not running");
    QVERIFY2(lockRead.waitForOpen(endTimeout), "the tear-down never reached the save");
    QVERIFY2(!ended(program, 0), "the tear-down was not held at the save");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mesa made to offer OpenGL 1.5 without the shader extensions that can be turned off: only
// the shader object extension is left, which Qt takes for shaders, but the driver creates
// no shader (and Windows' OpenGL would give no shader functions at all).
void refuseShaders(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.5"));
    env.insert(QStringLiteral("MESA_EXTENSION_OVERRIDE"),
               QStringLiteral("-GL_ARB_vertex_shader -GL_ARB_fragment_shader"));
}

const QFile::Permissions readOnlyForAll = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

class tst_Hostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void settingsFile_data();
    void settingsFile();
    void settingChangeInUnwritableDirectory_data();
    void settingChangeInUnwritableDirectory();
    void programDirectoryNotWritable_data();
    void programDirectoryNotWritable();
    void shadersRejectedByDriver();
    void noOpenGlAtAll();
    void xServerGoesAway_data();
    void xServerGoesAway();
    void xServerGoesAwayDuringHeldTearDown();
    void secondRequestEndsAtOnce_data();
    void secondRequestEndsAtOnce();
    void previewWithBadHandle_data();
    void previewWithBadHandle();
    void previewHostsDie_data();
    void previewHostsDie();

private:
    QByteArray display;
};

void tst_Hostile::initTestCase()
{
    QVERIFY(!qgetenv("NIVORA_BINARY").isEmpty());
    display = qgetenv("DISPLAY");
    QVERIFY(!display.isEmpty());
}

// What the full-screen program makes of a settings file it cannot use as such. The
// option is then off (a key press ends the program) unless the file says otherwise.
void tst_Hostile::settingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<bool>("manualClose");

    QTest::newRow("binary junk") << "junk" << false << false;
    QTest::newRow("empty") << "empty" << false << false;
    QTest::newRow("10 MB, option on at the top") << "huge" << false << true;
    QTest::newRow("a directory") << "directory" << false << false;
    QTest::newRow("unreadable") << "unreadable" << true << false;
    QTest::newRow("readable in an unwritable directory") << "unwritable" << true << true;
}

void tst_Hostile::settingsFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, asNobody);
    QFETCH(bool, manualClose);

    Sandbox sandbox;
    const QString file = sandbox.settingsFile();
    const QByteArray optionOn = "[General]\nManualClose=true\n";
    if (kind == QLatin1String("junk")) {
        QRandomGenerator random(7);
        QByteArray junk(64 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(junk.data()), junk.size() / 4);
        writeFile(file, junk);
    } else if (kind == QLatin1String("empty")) {
        writeFile(file, QByteArray());
    } else if (kind == QLatin1String("huge")) {
        QByteArray content = optionOn + "[Padding]\n";
        for (int i = 0; content.size() < 10 * 1024 * 1024; ++i)
            content += "key" + QByteArray::number(i) + "=" + QByteArray(100, 'x') + '\n';
        writeFile(file, content);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("unreadable")) {
        writeFile(file, optionOn);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    } else if (kind == QLatin1String("unwritable")) {
        writeFile(file, optionOn);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(sandbox.path(QStringLiteral("config/Software")), readOnlyForAll));
    }
    const QByteArray before = QFileInfo(file).isFile() ? readFile(file) : QByteArray();
    if (asNobody)
        sandbox.giveRuntimeTo(nobody);

    X11Probe probe(display);
    QProcess program;
    startProgram(program, sandbox, {QStringLiteral("/s")}, programEnvironment(sandbox, display),
                 asNobody ? nobody : nullptr);
    const quint32 window = waitForWindow(probe, program);
    QVERIFY2(window, "the full-screen window never appeared");

    pressKey(display);
    if (manualClose) {
        // The option is on: the key changes nothing; only the window system's close does.
        QVERIFY(!ended(program, 1500));
        probe.requestClose(window);
    }
    QVERIFY(endedNormally(program));
    if (QFileInfo(file).isFile())
        QCOMPARE(readFile(file), before);
}

// The configuration dialog: the check box (which has the focus) is switched off with the
// space key, then the dialog is closed; the option is written at each press and at the
// close. Where the file can be written the change is kept; where it cannot, the change is
// lost (and said on standard error, which tst_Program::failedSaveIsSaid checks). That there
// was a change to lose is seen on the screen: the check box, switched off, on and off
// again, shows a new picture each time, and the same one when off.
void tst_Hostile::settingChangeInUnwritableDirectory_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable (the change is kept)") << true;
    QTest::newRow("unwritable (the change is lost)") << false;
}

void tst_Hostile::settingChangeInUnwritableDirectory()
{
    QFETCH(bool, writable);

    Sandbox sandbox;
    const QString file = sandbox.settingsFile();
    writeFile(file, "[General]\nManualClose=true\n");
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::ReadOther));
    if (!writable)
        QVERIFY(QFile::setPermissions(sandbox.path(QStringLiteral("config/Software")), readOnlyForAll));
    sandbox.giveRuntimeTo(nobody);
    if (writable) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"),
                                                    sandbox.path(QStringLiteral("config"))});
    }

    X11Probe probe(display);
    QProcess program;
    startProgram(program, sandbox, {}, programEnvironment(sandbox, display), nobody);
    const quint32 dialog = waitForWindow(probe, program);
    QVERIFY2(dialog, "the settings dialog never appeared");
    const QRect below = stillPartOf(probe, dialog);
    QVERIFY2(below.height() > 20, "no still part below the live preview");
    QByteArray pictures[4] = {probe.grab(below)};
    for (int press = 1; press <= 3; ++press) {
        pressKey(display, QStringLiteral("space"), dialog);
        pictures[press] = waitForNewStillPicture(probe, below, pictures[press - 1]);
        QVERIFY2(!pictures[press].isEmpty(),
                 qPrintable(QStringLiteral("nothing changed on the key press %1").arg(press)));
    }
    QVERIFY2(pictures[3] == pictures[1], "the check box switched off looks different the second time");
    probe.requestClose(dialog);
    QVERIFY(endedNormally(program));

    const QByteArray after = readFile(file);
    if (writable)
        QVERIFY2(after.contains("ManualClose=false"), after.constData());
    else
        QCOMPARE(after, QByteArray("[General]\nManualClose=true\n"));
}

// A driver without shaders makes every shader build fail, so the program writes its failure
// log; the program's folder (mode 555, as an installed program's is) takes no new file from
// the user it runs as, so the log goes to that user's state folder, made as needed. Root
// may write anywhere, so a test run by root runs the program as nobody; that the folder
// really is closed to the program's user is tried with a file of the test's own first.
void tst_Hostile::programDirectoryNotWritable_data()
{
    QTest::addColumn<bool>("homeOfItsOwn");    // a home folder the program's user may write
    QTest::addColumn<QString>("xdgStateHome"); // XDG_STATE_HOME (relative to that home, or as is); null: unset
    QTest::addColumn<QString>("expectedLog");  // relative to that home; empty: no log anywhere

    QTest::newRow("XDG_STATE_HOME, a folder yet to be made")
        << true << "state/of/its/own" << "state/of/its/own/Hostile/Hostile.log";
    QTest::newRow("no XDG_STATE_HOME: ~/.local/state") << true << QString() << ".local/state/Hostile/Hostile.log";
    QTest::newRow("a relative XDG_STATE_HOME counts as unset")
        << true << "=relative/state" << ".local/state/Hostile/Hostile.log";
    QTest::newRow("no folder of its own to write: no log") << false << QString() << QString();
}

void tst_Hostile::programDirectoryNotWritable()
{
    QFETCH(bool, homeOfItsOwn);
    QFETCH(QString, xdgStateHome);
    QFETCH(QString, expectedLog);

    Sandbox sandbox;
    const char *user = geteuid() == 0 ? nobody : nullptr;
    if (user)
        sandbox.giveRuntimeTo(user);
    const QString home = sandbox.path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    if (homeOfItsOwn && user)
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534:65534"), home}), 0);
    if (!homeOfItsOwn)
        QVERIFY(QFile::setPermissions(home, readOnlyForAll));
    const QString programFolder = QFileInfo(sandbox.program()).path();
    QVERIFY(QFile::setPermissions(programFolder, readOnlyForAll));

    // The folder must really be closed to the program's user: a file made there by the same
    // user proves otherwise (a privilege that ignores permissions), and the test cannot judge.
    QProcess probe;
    const QStringList touch{QStringLiteral("touch"), programFolder + QStringLiteral("/probe")};
    if (user) {
        probe.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                           QStringLiteral("--clear-groups")}
                                                   + touch);
    } else {
        probe.start(touch.first(), touch.mid(1));
    }
    QVERIFY(probe.waitForFinished(endTimeout));
    if (QFile::exists(programFolder + QStringLiteral("/probe")))
        QSKIP("the program's user can write to a folder of mode 555 here (a privilege beyond its permissions)");

    QProcessEnvironment env = programEnvironment(sandbox, display);
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_STATE_HOME"));
    if (xdgStateHome.startsWith(QLatin1Char('=')))
        env.insert(QStringLiteral("XDG_STATE_HOME"), xdgStateHome.mid(1));
    else if (!xdgStateHome.isNull())
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QLatin1Char('/') + xdgStateHome);
    refuseShaders(env);

    X11Probe x11(display);
    QProcess program;
    startProgram(program, sandbox, {QStringLiteral("/s")}, env, user);
    const auto stop = qScopeGuard([&program] { stopIfRunning(program); });
    QVERIFY(waitForWindow(x11, program));
    if (!expectedLog.isEmpty()) {
        const QString log = home + QLatin1Char('/') + expectedLog;
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(log), qPrintable(log + QStringLiteral(" never appeared")), endTimeout);
        // The folder made for it is the user's alone.
        const QFile::Permissions ownerGroupOther(0x7077);
        QCOMPARE(int(QFileInfo(QFileInfo(log).path()).permissions() & ownerGroupOther),
                 int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Rendering goes on: the program keeps running and showing its window.
    QVERIFY(!ended(program, 1500));
    QVERIFY(!x11.viewableWindowsOf(program.processId()).isEmpty());
    pressKey(display);
    QVERIFY(endedNormally(program));

    // Beside the program there is nothing new, and the log is the only one anywhere.
    QCOMPARE(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Hostile.scr")});
    QStringList logs;
    QDirIterator it(sandbox.root.path(), {QStringLiteral("*.log")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        logs << QDir(home).relativeFilePath(it.next());
    QCOMPARE(logs.join(QLatin1Char(' ')), expectedLog);
}

// The same refusing driver with a writable program directory: the log beside the program
// replaces any older one, and the program runs on until the key press.
void tst_Hostile::shadersRejectedByDriver()
{
    Sandbox sandbox;
    writeFile(sandbox.logFile(), "an older failure that must be replaced");
    QProcessEnvironment env = programEnvironment(sandbox, display);
    refuseShaders(env);

    X11Probe probe(display);
    QProcess program;
    startProgram(program, sandbox, {QStringLiteral("/s")}, env);
    QVERIFY(waitForWindow(probe, program));
    // Nothing is asked of shader functions: the log says that this OpenGL has no shaders, and
    // that the screen is black.
    QTRY_VERIFY_WITH_TIMEOUT(!readFile(sandbox.logFile()).contains("older failure"), endTimeout);
    const QByteArray log = readFile(sandbox.logFile());
    QVERIFY2(log.startsWith("This OpenGL has no shader programs: version 1.5 ")
                 && log.endsWith("\nDrawn instead: a black screen.\n"),
             log.constData());
    QVERIFY(!ended(program, 1500));
    pressKey(display);
    QVERIFY(endedNormally(program));
    // Beside the program was the place: the user's state folder was left alone.
    QVERIFY(!QFileInfo::exists(sandbox.path(QStringLiteral("config/.local/state"))));
}

// An X server without the GLX extension: no OpenGL context can exist. The full-screen
// window still comes up and still ends on a key press; with no shader ever built, no
// failure log is written.
void tst_Hostile::noOpenGlAtAll()
{
    XServer server({QStringLiteral("-extension"), QStringLiteral("GLX")});
    QVERIFY2(!server.display.isEmpty(), "Xvfb without GLX did not start");
    Sandbox sandbox;
    X11Probe probe(server.display);
    QVERIFY(probe.isConnected());

    QProcess program;
    startProgram(program, sandbox, {QStringLiteral("/s")}, programEnvironment(sandbox, server.display));
    QVERIFY2(waitForWindow(probe, program), "the full-screen window never appeared");
    QVERIFY(!ended(program, 1500));
    pressKey(server.display);
    const bool normal = endedNormally(program);
    stopIfRunning(program);
    QVERIFY2(normal, "the program did not end with 0 on a key press");
    QVERIFY(!QFile::exists(sandbox.logFile()));
}

// The X server dies under a running program: the program ends within a few seconds,
// whatever mode it is in and whichever way Qt reaches OpenGL (GLX, or EGL on a server
// without GLX), instead of hanging or spinning. Qt notices the loss from its event loop;
// a frame that Mesa's EGL is presenting when the server dies keeps the main thread away
// from that loop for many seconds, and the program's own watch of its display ends it then.
void tst_Hostile::xServerGoesAway_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("glx");
    const struct {
        const char *name;
        const char *mode;
    } modes[] = {{"full screen", "/s"}, {"preview", "/p"}, {"configuration", "/c"}};
    for (const auto &m : modes) {
        QTest::addRow("%s, GLX", m.name) << QString::fromLatin1(m.mode) << true;
        QTest::addRow("%s, no GLX", m.name) << QString::fromLatin1(m.mode) << false;
    }
}

void tst_Hostile::xServerGoesAway()
{
    QFETCH(QString, mode);
    QFETCH(bool, glx);

    XServer server({glx ? QStringLiteral("+extension") : QStringLiteral("-extension"),
                    QStringLiteral("GLX")});
    QVERIFY2(!server.display.isEmpty(), "Xvfb did not start");
    Sandbox sandbox;
    X11Probe probe(server.display);
    QVERIFY(probe.isConnected());
    QStringList arguments{mode};
    const quint32 host = mode == QLatin1String("/p") ? probe.createWindow(QRect(10, 10, 160, 120)) : 0;
    if (host)
        arguments << QString::number(host);

    QProcessEnvironment env = programEnvironment(sandbox, server.display);
    allowAbruptExit(env);

    QProcess program;
    startProgram(program, sandbox, arguments, env);
    if (host)
        QTRY_VERIFY_WITH_TIMEOUT(!probe.viewableChildren(host).isEmpty(), startTimeout);
    else
        QVERIFY(waitForWindow(probe, program));
    QTest::qWait(500); // let it draw a few frames
    // Writes to the socket of a server that has just gone raise SIGPIPE, sooner or later
    // depending on what the program was sending; the program has to live through it.
    QVERIFY2(signalProcess(program, SIGPIPE), "the program ended before its X server went away");
    QVERIFY2(!ended(program, 300), "SIGPIPE ended the program");
    server.stop();
    const bool end = ended(program, serverLossEndTimeout);
    stopIfRunning(program);
    QVERIFY2(end, "the program outlived its X server");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, "the program crashed");
    QCOMPARE(program.exitCode(), 1);
}

// The X server dies while the program is already ending by itself, as when a session ends:
// told to stop, it is in its tear-down, here held at the save of the settings. The program's
// own watch of its display leaves it alone: once the save can go on, the option is saved.
// What Qt and Xlib do after that with a connection to a server that is gone (they end the
// process with 1) is theirs. A tear-down that stays stuck is ended by a second request
// (secondRequestEndsAtOnce).
void tst_Hostile::xServerGoesAwayDuringHeldTearDown()
{
    XServer server({QStringLiteral("+extension"), QStringLiteral("GLX")});
    QVERIFY2(!server.display.isEmpty(), "Xvfb did not start");
    Sandbox sandbox;
    QLockFile settingsLock(sandbox.settingsFile() + QStringLiteral(".lock"));
    QProcess program;
    holdTearDownAtSave(program, server.display, sandbox, settingsLock, SIGTERM);
    if (QTest::currentTestFailed()) {
        stopIfRunning(program);
        return;
    }

    server.stop();
    // Well past the watch's grace period for a program that is not ending by itself.
    const bool cutShort = ended(program, serverLossEndTimeout);
    settingsLock.unlock();
    const bool end = ended(program, endTimeout);
    stopIfRunning(program);
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(!cutShort, qPrintable(QStringLiteral("the tear-down was cut short: exit code %1, %2")
                                       .arg(program.exitCode())
                                       .arg(QString::fromLocal8Bit(errors))));
    QVERIFY2(end, "the tear-down did not finish once the save could go on");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(!errors.split('\n').contains("The X server is gone; ending."), errors.constData());
    const QByteArray saved = readFile(sandbox.settingsFile());
    QVERIFY2(saved.contains("ManualClose=false"), saved.constData());
}

// A second SIGTERM (or SIGINT) while the program is still shutting down ends it at once: the
// signal's own default action, whatever the tear-down is waiting for.
void tst_Hostile::secondRequestEndsAtOnce_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void tst_Hostile::secondRequestEndsAtOnce()
{
    QFETCH(int, request);

    Sandbox sandbox;
    QLockFile settingsLock(sandbox.settingsFile() + QStringLiteral(".lock"));
    QProcess program;
    holdTearDownAtSave(program, display, sandbox, settingsLock, request);
    if (QTest::currentTestFailed()) {
        stopIfRunning(program);
        return;
    }

    QVERIFY2(signalProcess(program, request), "the program is not running");
    const bool end = ended(program, atOnceTimeout);
    stopIfRunning(program);
    QVERIFY2(end, "the second request did not end the program");
    // Ended by the signal itself (QProcess gives its number as the exit code), before the
    // save.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), request);
    QVERIFY(!QFile::exists(sandbox.settingsFile()));
}

// Handles that denote no window: the preview has nothing to live in, and the program
// ends at once with 1.
void tst_Hostile::previewWithBadHandle_data()
{
    QTest::addColumn<QString>("handle");
    QTest::newRow("0") << "0";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("negative") << "-1";
    QTest::newRow("beyond 32 bits") << "4294967296";
    QTest::newRow("far beyond 64 bits") << "123456789012345678901234567890";
    QTest::newRow("a window that is gone") << "gone";
    QTest::newRow("all 32 bits") << "4294967295";
}

void tst_Hostile::previewWithBadHandle()
{
    QFETCH(QString, handle);

    Sandbox sandbox;
    if (handle == QLatin1String("gone")) {
        X11Probe probe(display);
        const quint32 window = probe.createWindow(QRect(0, 0, 100, 100));
        probe.destroy(window);
        handle = QString::number(window);
    }
    QProcess program;
    startProgram(program, sandbox, {QStringLiteral("/p"), handle}, programEnvironment(sandbox, display));
    const bool normal = ended(program) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1;
    stopIfRunning(program);
    QVERIFY(normal);
}

// Many preview starts at once, as a settings page that is opened and closed over and over
// would cause; each host window is destroyed at a random moment: before the program has
// started, while it starts, before its preview is shown, or while it draws. Or it is
// destroyed while the first frames are drawn: a short random time after the preview
// appeared in it. Hosts are small, as in a settings page, or as large as the screen, as a
// screen saver daemon gives them, where one frame of the software renderer takes long.
// Every process must end by itself: with 1 when its host was gone before it started, with
// 0 when its preview appeared, with either when the host went during the start (before or
// after the program found it).
void tst_Hostile::previewHostsDie_data()
{
    QTest::addColumn<QSize>("hostSize");
    QTest::addColumn<bool>("afterAppearing"); // else at a random moment from the start
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("parallel");

    const int many = qEnvironmentVariableIsSet("NIVORA_HOSTILE_PREVIEW_STARTS")
        ? qEnvironmentVariableIntValue("NIVORA_HOSTILE_PREVIEW_STARTS")
        : 200;
    const QSize small(160, 120);
    const QSize screen(1920, 1080);
    QTest::newRow("small, at random moments") << small << false << many << 6;
    QTest::newRow("small, while the first frames draw") << small << true << 30 << 4;
    QTest::newRow("screen-sized, at random moments") << screen << false << 8 << 2;
    QTest::newRow("screen-sized, while the first frames draw") << screen << true << 8 << 2;
}

void tst_Hostile::previewHostsDie()
{
    QFETCH(QSize, hostSize);
    QFETCH(bool, afterAppearing);
    QFETCH(int, starts);
    QFETCH(int, parallel);

    Sandbox sandbox;
    X11Probe probe(display);
    QVERIFY(probe.isConnected());
    QRandomGenerator random(20261215);
    const QProcessEnvironment env = programEnvironment(sandbox, display);

    struct Start
    {
        std::unique_ptr<QProcess> process;
        quint32 host = 0;
        bool waitsForPreview = false;
        bool goneAtStart = false;
        bool goesDuringStart = false;
        int delay = 0;
        QDeadlineTimer hostDies;
        QDeadlineTimer mustEnd;
    };
    std::vector<Start> running;
    int started = 0;
    int stuck = 0;
    int crashed = 0;
    int killedWhileDrawing = 0;
    while (started < starts || !running.empty()) {
        while (started < starts && int(running.size()) < parallel) {
            Start s;
            const QPoint at = hostSize.width() < 400 ? QPoint(20 + 170 * (started % parallel), 20)
                                                     : QPoint(0, 0);
            const quint32 host = probe.createWindow(QRect(at, hostSize));
            s.host = host;
            if (afterAppearing) {
                // Up to 300 ms after the preview is on screen: its first frames.
                s.waitsForPreview = true;
                s.delay = int(random.bounded(0, 300));
                s.hostDies = QDeadlineTimer(QDeadlineTimer::Forever);
                s.mustEnd = QDeadlineTimer(startTimeout + endTimeout);
            } else {
                // Below 0: gone before the program starts; otherwise up to 3 s after the start.
                const int delay = int(random.bounded(-400, 3000));
                if (delay < 0) {
                    probe.destroy(host);
                    s.host = 0;
                }
                s.goneAtStart = delay < 0;
                s.goesDuringStart = delay >= 0;
                s.hostDies = QDeadlineTimer(qMax(delay, 0));
                s.mustEnd = QDeadlineTimer(qMax(delay, 0) + endTimeout);
            }
            s.process.reset(new QProcess);
            s.process->setProcessEnvironment(env);
            s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            s.process->start(sandbox.program(),
                             {QStringLiteral("/p"), QString::number(host)});
            running.push_back(std::move(s));
            ++started;
        }
        for (auto it = running.begin(); it != running.end();) {
            if (it->waitsForPreview && !probe.viewableChildren(it->host).isEmpty()) {
                it->waitsForPreview = false;
                it->hostDies = QDeadlineTimer(it->delay);
                it->mustEnd = QDeadlineTimer(it->delay + endTimeout);
            }
            if (it->host && !it->waitsForPreview && it->hostDies.hasExpired()) {
                probe.destroy(it->host);
                it->host = 0;
                if (afterAppearing)
                    ++killedWhileDrawing;
            }
            QProcess &p = *it->process;
            if (p.state() == QProcess::NotRunning || p.waitForFinished(0)) {
                const bool expected = it->goneAtStart
                    ? p.exitCode() == 1
                    : p.exitCode() == 0 || (it->goesDuringStart && p.exitCode() == 1);
                if (p.exitStatus() != QProcess::NormalExit || !expected) {
                    qWarning("preview start ended with status %d, code %d", int(p.exitStatus()),
                             p.exitCode());
                    ++crashed;
                }
                if (it->host)
                    probe.destroy(it->host);
                it = running.erase(it);
            } else if (it->mustEnd.hasExpired()) {
                ++stuck;
                stopIfRunning(p);
                if (it->host)
                    probe.destroy(it->host);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        QTest::qWait(10);
    }
    QCOMPARE(stuck, 0);
    QCOMPARE(crashed, 0);
    // A preview that never appeared would make the second kind of row prove nothing.
    if (afterAppearing)
        QCOMPARE(killedWhileDrawing, starts);
}

QTEST_GUILESS_MAIN(tst_Hostile)
#include "tst_hostile.moc"
