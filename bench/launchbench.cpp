#include "launchbench.h"

#include "benchstats.h"
#include "tracedspawn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// A key press and release sent through the X test extension, reached at run time so that no
// window-system header is needed here.
class KeyPresser
{
public:
    KeyPresser()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return;
        openDisplay = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XCloseDisplay"));
        keysymToKeycode = reinterpret_cast<unsigned char (*)(void *, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
        flush = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XFlush"));
        fakeKey = reinterpret_cast<int (*)(void *, unsigned int, int, unsigned long)>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (openDisplay && closeDisplay && keysymToKeycode && flush && fakeKey)
            display = openDisplay(nullptr);
    }
    ~KeyPresser()
    {
        if (display)
            closeDisplay(display);
    }
    bool isValid() const { return display != nullptr; }

    // Presses and releases the space bar; the monotonic time just before the press was sent.
    qint64 pressSpace()
    {
        const unsigned int code = keysymToKeycode(display, 0x20);
        const qint64 t = monotonicNs();
        fakeKey(display, code, 1, 0);
        flush(display);
        fakeKey(display, code, 0, 0);
        flush(display);
        return t;
    }

private:
    void *x11 = nullptr;
    void *xtst = nullptr;
    void *display = nullptr;
    void *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(void *) = nullptr;
    unsigned char (*keysymToKeycode)(void *, unsigned long) = nullptr;
    int (*flush)(void *) = nullptr;
    int (*fakeKey)(void *, unsigned int, int, unsigned long) = nullptr;
};

// The program's top-level windows coming and going, heard on a connection of the bench's own
// that asks for the root window's substructure notifications; reached at run time like the
// keys above. The program is the only one that maps windows on the bench's server.
class WindowWatch
{
public:
    WindowWatch()
    {
        xcb = dlopen("libxcb.so.1", RTLD_NOW);
        if (!xcb)
            return;
        connect = reinterpret_cast<void *(*)(const char *, int *)>(dlsym(xcb, "xcb_connect"));
        hasError = reinterpret_cast<int (*)(void *)>(dlsym(xcb, "xcb_connection_has_error"));
        disconnect = reinterpret_cast<void (*)(void *)>(dlsym(xcb, "xcb_disconnect"));
        getSetup = reinterpret_cast<const void *(*)(void *)>(dlsym(xcb, "xcb_get_setup"));
        rootsIterator = reinterpret_cast<ScreenIterator (*)(const void *)>(dlsym(xcb, "xcb_setup_roots_iterator"));
        changeAttributes = reinterpret_cast<unsigned int (*)(void *, quint32, quint32, const void *)>(
            dlsym(xcb, "xcb_change_window_attributes"));
        flush = reinterpret_cast<int (*)(void *)>(dlsym(xcb, "xcb_flush"));
        pollForEvent = reinterpret_cast<quint8 *(*)(void *)>(dlsym(xcb, "xcb_poll_for_event"));
        fileDescriptor = reinterpret_cast<int (*)(void *)>(dlsym(xcb, "xcb_get_file_descriptor"));
        if (!connect || !hasError || !disconnect || !getSetup || !rootsIterator || !changeAttributes || !flush
            || !pollForEvent || !fileDescriptor)
            return;
        connection = connect(nullptr, nullptr);
        if (hasError(connection)) {
            disconnect(connection);
            connection = nullptr;
            return;
        }
        // The first member of a screen is its root window.
        const quint32 root = *static_cast<const quint32 *>(rootsIterator(getSetup(connection)).data);
        const quint32 substructureNotify = 1u << 19; // the event mask, the one value of:
        changeAttributes(connection, root, 1u << 11, &substructureNotify);
        flush(connection);
    }
    ~WindowWatch()
    {
        if (connection)
            disconnect(connection);
    }
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    bool isValid() const { return connection != nullptr; }
    int descriptor() const { return fileDescriptor(connection); }

    // Takes in what the server has sent so far; the number of the program's windows on the
    // screen now.
    int shown()
    {
        while (quint8 *event = pollForEvent(connection)) {
            // Map, unmap and destroy notifications carry the window at byte 8. Copies a client
            // sent (Qt sends one of every unmap it makes) are left aside.
            const quint32 window = *reinterpret_cast<const quint32 *>(event + 8);
            if (event[0] == 19)
                windows.insert(window);
            else if (event[0] == 18 || event[0] == 17)
                windows.remove(window);
            std::free(event);
        }
        return windows.size();
    }

private:
    struct ScreenIterator
    {
        void *data;
        int rem;
        int index;
    };
    void *xcb = nullptr;
    void *connection = nullptr;
    void *(*connect)(const char *, int *) = nullptr;
    int (*hasError)(void *) = nullptr;
    void (*disconnect)(void *) = nullptr;
    const void *(*getSetup)(void *) = nullptr;
    ScreenIterator (*rootsIterator)(const void *) = nullptr;
    unsigned int (*changeAttributes)(void *, quint32, quint32, const void *) = nullptr;
    int (*flush)(void *) = nullptr;
    quint8 *(*pollForEvent)(void *) = nullptr;
    int (*fileDescriptor)(void *) = nullptr;
    QSet<quint32> windows;
};

struct Run
{
    bool framed = false;
    double startupMs = 0;
    double compileMs = 0;
    double linkMs = 0;
    double firstDrawMs = 0;
    double toFirstDrawMs = 0; // process start to the first draw of the square
    double startupCpuMs = -1; // processor time of the program (all threads) up to its first frame
    double exitCpuMs = -1;    // processor time of the program from the key press to its end
    double peakMiB = 0;
    bool exited = false;
    double exitMs = 0;
    double unmappedMs = -1;      // key press to the last window gone from the screen
    double unmapAfterFrameMs = -1; // end of the last frame (or the key press) to that
    double frameInFlightMs = -1; // key press to the end of the last frame, if it ended after it
    double teardownMs = -1;      // end of the last frame (or the key press) to the exit handlers
    bool frameAfterKey = false;  // a frame was begun after the key press
};

qint64 statusKiB(pid_t pid, const char *field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Processor time of a running process, all its threads, from /proc (10 ms resolution).
double processCpuMs(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double tick = 1000.0 / sysconf(_SC_CLK_TCK);
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * tick;
}

// Waits up to timeoutMs for the child to end; the monotonic time it was seen gone, or -1.
// Its total processor time goes to *cpuMs. With a watch that sees windows of the program on
// the screen, also waits for the last of them to go and puts the time in *unmappedNs (-1 if it
// did not within the timeout).
qint64 waitForExit(pid_t pid, int timeoutMs, double *cpuMs, WindowWatch *watch = nullptr, qint64 *unmappedNs = nullptr)
{
    rusage usage {};
    const auto total = [&usage] {
        const auto ms = [](const timeval &tv) { return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    };
    const bool watching = watch && unmappedNs && watch->isValid() && watch->shown() > 0;
    if (unmappedNs)
        *unmappedNs = -1;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        const qint64 deadline = monotonicNs() + qint64(timeoutMs) * 1000000;
        qint64 gone = -1;
        bool listening = watching;
        while (gone < 0 || (listening && *unmappedNs < 0)) {
            const int left = int((deadline - monotonicNs()) / 1000000);
            if (left <= 0)
                break;
            pollfd p[2] = {{gone < 0 ? pidfd : -1, POLLIN, 0},
                           {listening && *unmappedNs < 0 ? watch->descriptor() : -1, POLLIN, 0}};
            if (poll(p, 2, left) <= 0)
                break;
            const qint64 t = monotonicNs();
            if (p[1].revents & POLLIN) {
                if (watch->shown() == 0)
                    *unmappedNs = t;
            } else if (p[1].revents) {
                listening = false;
            }
            if (p[0].revents)
                gone = t;
        }
        close(pidfd);
        if (gone < 0)
            return -1;
        wait4(pid, nullptr, 0, &usage);
        *cpuMs = total();
        return gone;
    }
    // Older kernels: poll the child.
    for (int waited = 0; waited < timeoutMs * 10; ++waited) {
        if (watching && *unmappedNs < 0 && watch->shown() == 0)
            *unmappedNs = monotonicNs();
        if (wait4(pid, nullptr, WNOHANG, &usage) == pid) {
            *cpuMs = total();
            return monotonicNs();
        }
        usleep(100);
    }
    return -1;
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts `argv` and waits for its first frame. In /s it then reads the peak memory and
// presses a key; the bare program's peak is read only with `barePeak`.
Run launch(const QList<QByteArray> &argv, const QByteArray &tracer, const char *mode, const QByteArray &cacheDir,
           KeyPresser &keys, bool barePeak = false)
{
    Run run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return run;

    // Listening before the program starts: its windows are those mapped from then on.
    WindowWatch watch;
    const qint64 started = monotonicNs();
    const pid_t pid = spawnTraced(argv, tracer, cacheDir, "NIVORA_BENCH_TRACE_FD", fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }

    QByteArray line;
    pollfd p {fds[0], POLLIN, 0};
    while (!line.contains('\n') && poll(&p, 1, 30000) > 0) {
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, int(n));
    }
    const QList<QByteArray> fields = line.left(line.indexOf('\n')).trimmed().split(' ');
    if (fields.size() == 5) {
        run.framed = true;
        run.startupMs = (fields.at(0).toLongLong() - started) / 1e6;
        run.compileMs = fields.at(1).toLongLong() / 1e6;
        run.linkMs = fields.at(2).toLongLong() / 1e6;
        run.firstDrawMs = fields.at(3).toLongLong() / 1e6;
        run.toFirstDrawMs = (fields.at(4).toLongLong() - started) / 1e6;
        run.startupCpuMs = processCpuMs(pid);
    }

    if (barePeak && qstrcmp(mode, "bare") == 0 && run.framed) {
        QThread::msleep(2000);
        run.peakMiB = statusKiB(pid, "VmHWM:") / 1024.0;
    }
    if (qstrcmp(mode, "/s") != 0 || !run.framed) {
        close(fds[0]);
        stop(pid);
        return run;
    }

    // Let it run a while, then read its peak and press a key.
    QThread::msleep(2000);
    run.peakMiB = statusKiB(pid, "VmHWM:") / 1024.0;
    if (!keys.isValid()) {
        close(fds[0]);
        stop(pid);
        return run;
    }
    const double cpuBefore = processCpuMs(pid);
    watch.shown();
    const qint64 pressed = keys.pressSpace();
    double cpuTotal = -1;
    qint64 unmapped = -1;
    const qint64 gone = waitForExit(pid, 5000, &cpuTotal, &watch, &unmapped);
    if (gone < 0) {
        close(fds[0]);
        stop(pid);
        return run;
    }
    run.exited = true;
    run.exitMs = (gone - pressed) / 1e6;
    if (unmapped >= 0)
        run.unmappedMs = (unmapped - pressed) / 1e6;
    if (cpuBefore >= 0 && cpuTotal >= 0)
        run.exitCpuMs = cpuTotal - cpuBefore;

    // The exit line, written by the program's last breath; the writer is gone, so this ends.
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, int(n));
    close(fds[0]);
    const QList<QByteArray> exitFields = line.mid(line.indexOf('\n') + 1).trimmed().split(' ');
    if (exitFields.size() == 3) {
        const qint64 lastSwap = exitFields.at(0).toLongLong();
        const qint64 exiting = exitFields.at(1).toLongLong();
        const qint64 frameEnd = qMax(lastSwap, pressed);
        run.frameInFlightMs = (frameEnd - pressed) / 1e6;
        run.teardownMs = (exiting - frameEnd) / 1e6;
        if (unmapped >= 0)
            run.unmapAfterFrameMs = (unmapped - frameEnd) / 1e6;
        run.frameAfterKey = exitFields.at(2).toLongLong() > pressed;
    }
    return run;
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', 1);
}

// What the runs of one program in one mode gave.
struct Samples
{
    QVector<double> startup, compile, link, draw, peak, exitLatency, unmapLatency, unmapAfterFrame, inFlight, teardown,
        toDraw, startupCpu, exitCpu;
    int noFrame = 0, noExit = 0, framesAfterKey = 0;

    void add(const Run &run, bool fullScreen)
    {
        if (!run.framed) {
            ++noFrame;
            return;
        }
        startup << run.startupMs;
        toDraw << run.toFirstDrawMs;
        if (run.startupCpuMs >= 0)
            startupCpu << run.startupCpuMs;
        if (run.exitCpuMs >= 0)
            exitCpu << run.exitCpuMs;
        compile << run.compileMs;
        link << run.linkMs;
        draw << run.firstDrawMs;
        if (run.peakMiB > 0)
            peak << run.peakMiB;
        if (run.exited)
            exitLatency << run.exitMs;
        if (run.unmappedMs >= 0)
            unmapLatency << run.unmappedMs;
        if (run.unmapAfterFrameMs >= 0)
            unmapAfterFrame << run.unmapAfterFrameMs;
        if (run.frameAfterKey)
            ++framesAfterKey;
        if (run.teardownMs >= 0) {
            inFlight << run.frameInFlightMs;
            teardown << run.teardownMs;
        } else if (fullScreen) {
            ++noExit;
        }
    }
};

// "; <baseline>: <then> <unit>, now/then <ratio>x" for a figure the baseline was measured for too;
// nothing without a baseline.
QString versus(const QString &baseline, double now, const QVector<double> &before, const QString &unit)
{
    if (baseline.isEmpty() || before.isEmpty())
        return QString();
    const double then = median(before);
    return QStringLiteral("; %1: %2 %3, now/then %4x")
        .arg(baseline)
        .arg(then, 0, 'f', 1)
        .arg(unit)
        .arg(then > 0 ? now / then : 0, 0, 'f', 2);
}

// This bench's own executable, which is also the bare program.
QByteArray selfPath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? QByteArray(path, int(n)) : QByteArray();
}

// The screen's size as "WxH", read from the X server the bench was pointed at.
QString screenSize()
{
    QProcess xdpyinfo;
    xdpyinfo.start(QStringLiteral("xdpyinfo"), QStringList());
    if (!xdpyinfo.waitForFinished(10000))
        return QStringLiteral("(unknown size)");
    const QList<QByteArray> lines = xdpyinfo.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray fields = line.simplified();
        if (fields.startsWith("dimensions:"))
            return QString::fromLatin1(fields.split(' ').value(1));
    }
    return QStringLiteral("(unknown size)");
}

} // namespace

bool runPeak(int repetitions)
{
    const Baseline before = bench::baseline();
    QList<QList<QByteArray>> programs = {{benchedProgram(), "/s"}, {selfPath(), "bare", "5", "shipped", "plain"}};
    QStringList names = {QStringLiteral("/s"), QStringLiteral("bare")};
    if (!before.program.isEmpty()) {
        programs.append({before.program, "/s"});
        names << QStringLiteral("/s ") + before.name;
    }
    QTemporaryDir cache;
    if (!cache.isValid())
        return false;
    const QByteArray cacheDir = QFile::encodeName(cache.path());
    const QByteArray tracer = NIVORA_BENCH_SWAPTRACE;
    KeyPresser keys;
    QVector<QVector<double>> peaks(programs.size());
    // One unmeasured run of each fills the shader cache.
    for (int k = 0; k < programs.size(); ++k)
        launch(programs.at(k), tracer, k == 1 ? "bare" : "/s", cacheDir, keys, true);
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int i = 0; i < programs.size(); ++i) {
            const int k = (rep + i) % programs.size();
            const Run run = launch(programs.at(k), tracer, k == 1 ? "bare" : "/s", cacheDir, keys, true);
            if (run.peakMiB > 0)
                peaks[k] << run.peakMiB;
        }
    }
    if (peaks[0].isEmpty() || peaks[1].isEmpty()) {
        printRow(QStringLiteral("Peak resident memory, /s on one monitor"), QStringLiteral("no complete run"), QString(),
                 QStringLiteral("no data"));
        return false;
    }
    QString value = QStringLiteral("%1 MiB; the bare program %2 MiB, /s/bare %3x")
                        .arg(median(peaks[0]), 0, 'f', 1)
                        .arg(median(peaks[1]), 0, 'f', 1)
                        .arg(median(peaks[0]) / median(peaks[1]), 0, 'f', 2);
    if (peaks.size() > 2 && !peaks[2].isEmpty())
        value += QStringLiteral("; %1 %2 MiB, now/then %3x")
                     .arg(names.at(2))
                     .arg(median(peaks[2]), 0, 'f', 1)
                     .arg(median(peaks[0]) / median(peaks[2]), 0, 'f', 2);
    printRow(QStringLiteral("Peak resident memory, /s on one monitor of %1").arg(screenSize()),
             value + QStringLiteral(" (median of %1 runs)").arg(repetitions));
    return true;
}

bool runLaunch(int repetitions)
{
    QTextStream err(stderr);
    const Baseline before = bench::baseline();
    const QString &baseline = before.name;
    QList<QByteArray> programs = {benchedProgram()};
    if (!before.program.isEmpty())
        programs << before.program;
    // The least a program could do, started in turn with the others in /s: the bare program
    // that opens one window and draws the shipped shaders without samples.
    const int bare = programs.size();
    programs << selfPath();
    const QByteArray tracer = NIVORA_BENCH_SWAPTRACE;
    KeyPresser keys;
    if (!keys.isValid())
        err << "launch: no X test extension; exit latency is not measured\n";

    QTemporaryDir caches;
    if (!caches.isValid())
        return false;
    QList<QByteArray> warmCaches;
    for (int k = 0; k < programs.size(); ++k) {
        warmCaches << QFile::encodeName(caches.filePath(QStringLiteral("warm-%1").arg(k)));
        QDir().mkpath(QString::fromLocal8Bit(warmCaches.constLast()));
    }

    for (const char *mode : {"/s", "/c"}) {
        const bool fullScreen = qstrcmp(mode, "/s") == 0;
        for (const bool warm : {false, true}) {
            Samples samples[3];
            const int count = fullScreen ? programs.size() : bare;
            const auto argvOf = [&](int k) {
                return k == bare ? QList<QByteArray> {programs.at(k), "bare", "5", "shipped", "plain"}
                                 : QList<QByteArray> {programs.at(k), QByteArray(mode)};
            };
            // For the warm rows one unmeasured run fills each cache first.
            if (warm) {
                for (int k = 0; k < count; ++k)
                    launch(argvOf(k), tracer, k == bare ? "bare" : mode, warmCaches.at(k), keys);
            }
            for (int rep = 0; rep < repetitions; ++rep) {
                // In turn, the order rotating, so that a change of load falls on all.
                for (int i = 0; i < count; ++i) {
                    const int k = (rep + i) % count;
                    const QByteArray cache =
                        warm ? warmCaches.at(k)
                             : QFile::encodeName(
                                   caches.filePath(QStringLiteral("cold-%1-%2-%3").arg(mode[1]).arg(k).arg(rep)));
                    samples[k].add(launch(argvOf(k), tracer, k == bare ? "bare" : mode, cache, keys),
                                   fullScreen && k != bare);
                }
            }

            const Samples &now = samples[0];
            const Samples &then = samples[bare > 1 ? 1 : 2];
            const Samples &least = samples[bare];
            const QString label = QStringLiteral("%1, %2 shader cache").arg(QString::fromLatin1(mode),
                                                                            warm ? QStringLiteral("warm") : QStringLiteral("cold"));
            if (now.startup.isEmpty()) {
                printRow(QStringLiteral("Start-up to first frame, ") + label, QStringLiteral("no frame within 30 s"),
                         QString(), QStringLiteral("no data"));
                continue;
            }
            const double shaders = median(now.compile) + median(now.link) + median(now.draw);
            const double first = median(now.startup);
            printRow(QStringLiteral("Start-up to first frame, ") + label,
                     QStringLiteral("%1 (to the first draw call %2; shaders %3: compile %4, link %5, first draw %6; "
                                    "processor time %7%8)")
                         .arg(ms(first), ms(median(now.toDraw)), ms(shaders), ms(median(now.compile)),
                              ms(median(now.link)), ms(median(now.draw)), ms(median(now.startupCpu)),
                              versus(baseline, first, then.startup, QStringLiteral("ms"))),
                     QStringLiteral("<= 300 ms + shaders = %1").arg(ms(300 + shaders)),
                     first <= 300 + shaders ? QStringLiteral("met") : QStringLiteral("MISSED"));
            if (fullScreen && !least.startup.isEmpty()) {
                const double bareFirst = median(least.startup);
                const double bareShaders = median(least.compile) + median(least.link) + median(least.draw);
                printRow(QStringLiteral("Start-up to first frame, bare program (one window, shipped shaders, no samples), ")
                             + label,
                         QStringLiteral("%1 (shaders %2); /s/bare %3x").arg(ms(bareFirst), ms(bareShaders)).arg(first / bareFirst, 0, 'f', 2));
            }
            for (int k = 0; k < count; ++k) {
                if (samples[k].noFrame)
                    err << programs.at(k) << " " << label << ": " << samples[k].noFrame << " runs showed no frame\n";
            }
            if (!fullScreen || !warm)
                continue;
            if (!now.peak.isEmpty())
                printRow(QStringLiteral("Peak resident memory, /s at 1920x1080"),
                         QStringLiteral("%1 MiB%2")
                             .arg(median(now.peak), 0, 'f', 1)
                             .arg(versus(baseline, median(now.peak), then.peak, QStringLiteral("MiB"))));
            if (!now.unmapLatency.isEmpty()) {
                const double u = median(now.unmapLatency);
                QString value = QStringLiteral("%1 (%2 of %3 runs").arg(ms(u)).arg(now.unmapLatency.size()).arg(now.exitLatency.size());
                if (!now.unmapAfterFrame.isEmpty())
                    value += QStringLiteral("; from the end of the last frame %1").arg(ms(median(now.unmapAfterFrame)));
                value += QLatin1Char(')') + versus(baseline, u, then.unmapLatency, QStringLiteral("ms"));
                if (!baseline.isEmpty() && !then.unmapAfterFrame.isEmpty())
                    value += QStringLiteral(" (%1 from the end of the last frame %2)").arg(baseline, ms(median(then.unmapAfterFrame)));
                printRow(QStringLiteral("Exit: key press in /s to the last window off the screen"), value,
                         QStringLiteral("<= 100 ms"), u <= 100 ? QStringLiteral("met") : QStringLiteral("MISSED"));
            }
            if (!now.exitLatency.isEmpty()) {
                const double e = median(now.exitLatency);
                QString value = ms(e);
                if (!now.teardown.isEmpty())
                    value += QStringLiteral(" (drawing until the last frame is out %1, then the tear-down %2; "
                                            "processor time %3; a frame begun after the key in %4 of %5 runs)")
                                 .arg(ms(median(now.inFlight)), ms(median(now.teardown)), ms(median(now.exitCpu)))
                                 .arg(now.framesAfterKey)
                                 .arg(now.exitLatency.size());
                value += versus(baseline, e, then.exitLatency, QStringLiteral("ms"));
                if (!baseline.isEmpty() && !then.teardown.isEmpty())
                    value += QStringLiteral(" (%1 drawing %2, tear-down %3)")
                                 .arg(baseline, ms(median(then.inFlight)), ms(median(then.teardown)));
                printRow(QStringLiteral("Exit: key press in /s to process exit"), value, QStringLiteral("< 100 ms"),
                         e < 100 ? QStringLiteral("met") : QStringLiteral("MISSED"));
            }
            if (now.noExit)
                printRow(QStringLiteral("Exit: key press in /s to process exit"),
                         QStringLiteral("%1 of %2 runs did not exit within 5 s").arg(now.noExit).arg(repetitions),
                         QStringLiteral("< 100 ms"), QStringLiteral("MISSED"));
        }
    }
    return true;
}

} // namespace bench
