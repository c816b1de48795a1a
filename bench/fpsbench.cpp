#include "fpsbench.h"

#include "benchstats.h"
#include "floorwindow.h"
#include "render/shadertime.h"
#include "settledscale.h"
#include "tracedspawn.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// One run: every buffer swap the program made, with the shader time of the frame it showed.
struct Frames
{
    QString scale; // the scale the program's render widget settled at, read before it ended
    QSize resolution; // the last size the program gave its picture ("iResolution")
    QVector<qint64> swapNs;
    QVector<double> seconds;
};

// Starts `argv` with the swap trace preloaded and reads its frames until one shows a shader
// time at or past `until`, or `timeoutMs` pass; then ends it with SIGTERM (SIGKILL after 10 s).
Frames record(const QList<QByteArray> &argv, const QByteArray &tracer, const QByteArray &cacheDir, double until,
              int timeoutMs)
{
    Frames frames;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return frames;

    const pid_t pid = spawnTraced(argv, tracer, cacheDir, "NIVORA_BENCH_FRAMES_FD", fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return frames;
    }

    QElapsedTimer wall;
    wall.start();
    QByteArray pending;
    bool done = false;
    while (!done && wall.elapsed() < timeoutMs) {
        pollfd p {fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, int(n));
        int end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (fields.size() == 3 && fields.at(0) == "resolution")
                frames.resolution = QSize(fields.at(1).toInt(), fields.at(2).toInt());
            if (fields.size() != 2)
                continue;
            frames.swapNs << fields.at(0).toLongLong();
            frames.seconds << fields.at(1).toDouble();
            done = done || frames.seconds.constLast() >= until;
        }
    }
    close(fds[0]);
    frames.scale = settledScale(frames.resolution, QGuiApplication::primaryScreen()->size());
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 1000; ++waited) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return frames;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return frames;
}

// What one run delivered over the shader seconds [from, to).
struct Rate
{
    bool valid = false;
    double fps = 0;       // frames shown in the span, per second of it
    double medianMs = 0;  // median time between two swaps in the span
};

Rate rate(const Frames &frames, double from, double to)
{
    Rate r;
    int count = 0;
    QVector<double> gaps;
    int previous = -1;
    for (int i = 0; i < frames.seconds.size(); ++i) {
        const double t = frames.seconds.at(i);
        // A swap that shows the same shader time again (Qt presents a frame again when the
        // window is exposed) is no new frame.
        if (t < from || t >= to || (previous >= 0 && frames.seconds.at(previous) == t))
            continue;
        ++count;
        if (previous >= 0 && frames.seconds.at(previous) >= from)
            gaps << (frames.swapNs.at(i) - frames.swapNs.at(previous)) / 1e6;
        previous = i;
    }
    // The span is covered only if a frame past its end was seen.
    if (count < 2 || frames.seconds.constLast() < to)
        return r;
    r.valid = true;
    r.fps = count / (to - from);
    r.medianMs = median(gaps);
    return r;
}

volatile std::sig_atomic_t stopRequested = 0;

} // namespace

int runBare(int seconds, bool shipped, int samples, qreal scale, int intervalMs)
{
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    FloorWindow window(screen->size(), samples, false, shipped ? QStringLiteral(":/shader") : QStringLiteral(":/shader/reference"));
    window.setGeometry(screen->geometry());
    window.setScale(scale);
    if (!window.initialize()) {
        QTextStream(stderr) << "bare: " << window.error() << '\n';
        return 1;
    }
    window.show();
    if (!waitUntil([&window] { return window.isExposed(); }, 10000))
        return 1;
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    while (!stopRequested && clock.elapsed() < seconds * 1000LL) {
        const qint64 now = clock.elapsed();
        if (now < due) {
            usleep(useconds_t((due - now) * 1000));
            continue;
        }
        due = std::max(due + intervalMs, now);
        window.drawFrame(shaderTime(now));
        QCoreApplication::processEvents();
    }
    return 0;
}

bool runFps(int repetitions, double from, double to)
{
    const QByteArray tracer = NIVORA_BENCH_SWAPTRACE;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QSize size = QGuiApplication::primaryScreen()->size();
    QTemporaryDir cache;
    if (!cache.isValid())
        return false;
    const QByteArray cacheDir = QFile::encodeName(cache.path());
    const int timeoutMs = int((to + 30) * 1000);
    const QByteArray seconds = QByteArray::number(int(to + 30));
    // The scale /s settles at, from a run long enough for its scaler to judge a few times:
    // the bare program at that scale and the program's cadence is what /s itself could be.
    const Frames settling = record({benchedProgram(), "/s"}, tracer, cacheDir, 10, timeoutMs);
    const double settled = settling.resolution.isEmpty() ? 1.0 : double(settling.resolution.width()) / size.width();
    const QByteArray scale = QByteArray::number(settled, 'f', 3);
    QVector<QList<QByteArray>> programs = {{benchedProgram(), "/s"},
                                           {self, "bare", seconds},
                                           {self, "bare", seconds, "shipped"},
                                           {self, "bare", seconds, "shipped", "plain"},
                                           {self, "bare", seconds, "shipped", "plain", scale, "25"}};
    QStringList names = {QStringLiteral("/s"), QStringLiteral("bare reference"), QStringLiteral("bare shipped"),
                         QStringLiteral("bare shipped without samples"),
                         QStringLiteral("bare shipped at scale %1, a frame at most every 25 ms").arg(QString::fromLatin1(scale))};
    const Baseline before = baseline();
    if (!before.program.isEmpty()) {
        programs.append({before.program, "/s"});
        names << QStringLiteral("/s ") + before.name;
    }
    const int count = programs.size();

    // One unmeasured run of each fills the shader cache, so that no run pays for compiling.
    for (const QList<QByteArray> &argv : programs)
        record(argv, tracer, cacheDir, 1, timeoutMs);

    QVector<QVector<double>> fps(count), gap(count);
    QString settledAt = QStringLiteral("n/a");
    int failed = 0;
    for (int rep = 0; rep < repetitions; ++rep) {
        // In turn, the order rotating, so that a change of load falls on all of them.
        for (int k = 0; k < count; ++k) {
            const int which = (rep + k) % count;
            const Frames frames = record(programs.at(which), tracer, cacheDir, to, timeoutMs);
            if (which == 0)
                settledAt = frames.scale;
            const Rate r = rate(frames, from, to);
            QTextStream(stderr) << "fps: " << names.at(which) << " run " << rep + 1 << ": "
                                << (r.valid ? QString::number(r.fps, 'f', 2) : QStringLiteral("incomplete"))
                                << " fps, median gap " << r.medianMs << " ms\n";
            if (!r.valid) {
                ++failed;
                continue;
            }
            fps[which] << r.fps;
            gap[which] << r.medianMs;
        }
    }
    if (failed)
        QTextStream(stderr) << "fps: " << failed << " runs did not cover the span\n";
    const QString where = QStringLiteral("Frames per second at %1x%2").arg(size.width()).arg(size.height());
    const QString span = QStringLiteral("median of %1 runs each over shader time %2 to %3 s")
                             .arg(repetitions)
                             .arg(from)
                             .arg(to);
    // Each row: a program against another, both measured in this run, and the least ratio
    // wanted (0: none).
    const struct
    {
        int program;
        int against;
        double target;
    } rows[] = {{0, 1, 1.2}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0.95}, {5, 1, 0}, {5, 3, 0}, {0, 5, 0}};
    for (const auto &row : rows) {
        if (row.program >= count || row.against >= count)
            continue;
        const QString figure = QStringLiteral("%1, %2 against %3").arg(where, names.at(row.program), names.at(row.against));
        const QString target = row.target > 0 ? QStringLiteral(">= %1x").arg(row.target) : QString();
        if (fps[row.program].isEmpty() || fps[row.against].isEmpty()) {
            printRow(figure, QStringLiteral("no complete run"), target, QStringLiteral("no data"));
            continue;
        }
        const double ratio = median(fps[row.program]) / median(fps[row.against]);
        printRow(figure,
                 QStringLiteral("%1 fps against %2 fps, ratio %3x (%4; median time between frames %5 ms and %6 ms)")
                     .arg(median(fps[row.program]), 0, 'f', 2)
                     .arg(median(fps[row.against]), 0, 'f', 2)
                     .arg(ratio, 0, 'f', 2)
                     .arg(span)
                     .arg(median(gap[row.program]), 0, 'f', 1)
                     .arg(median(gap[row.against]), 0, 'f', 1),
                 target, row.target <= 0 ? QString() : ratio >= row.target ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }
    if (!fps[0].isEmpty()) {
        // The repaint timer asks for 40 frames a second; within a tenth of that is its cadence held.
        const double held = median(fps[0]);
        printRow(QStringLiteral("%1, /s against its 40 frames a second").arg(where),
                 QStringLiteral("%1 fps (%2; median time between frames %3 ms)").arg(held, 0, 'f', 2).arg(span).arg(median(gap[0]), 0, 'f', 1),
                 QStringLiteral(">= 36 fps"), held >= 36.0 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }
    printRow(QStringLiteral("Scale the widget settles at, /s at %1x%2 (last run)").arg(size.width()).arg(size.height()), settledAt);
    return !fps[0].isEmpty() && !fps[1].isEmpty();
}

} // namespace bench
