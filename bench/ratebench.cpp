#include "ratebench.h"

#include "benchstats.h"
#include "tracedspawn.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// User plus system time of a running process and all its threads, in ms, from
// /proc/<pid>/stat (fields 14 and 15, in clock ticks); -1 if it cannot be read.
double childCpuMs(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    // The command name may hold spaces: the fields are counted from its closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Reads swap lines ("<swap ns> <shader time>") from `fd` until `deadlineNs` (monotonic) or the
// pipe closes; counts the new frames (a swap showing the same shader time again is no new
// frame) and notes the first swap's time. False if the pipe closed.
struct SwapReader
{
    int fd = -1;
    QByteArray pending;
    double lastShown = -1;
    qint64 firstSwapNs = 0;
    int frames = 0;

    bool readUntil(qint64 deadlineNs)
    {
        while (monotonicNs() < deadlineNs) {
            pollfd p {fd, POLLIN, 0};
            const int waitMs = int(qBound<qint64>(1, (deadlineNs - monotonicNs()) / 1000000, 1000));
            if (poll(&p, 1, waitMs) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            pending.append(buffer, int(n));
            int end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> fields = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (fields.size() != 2)
                    continue;
                const double shown = fields.at(1).toDouble();
                if (!firstSwapNs)
                    firstSwapNs = fields.at(0).toLongLong();
                if (shown != lastShown)
                    ++frames;
                lastShown = shown;
            }
        }
        return true;
    }
};

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 1000; ++waited) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Sample
{
    bool valid = false;
    double cpuMsPerSecond = 0;
    double framesPerSecond = 0;
};

// One run of `/s --fps <rate>`.
Sample measure(int rate, int seconds, int settleSeconds, const QByteArray &tracer, const QByteArray &cacheDir)
{
    Sample sample;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return sample;
    const pid_t pid = spawnTraced({benchedProgram(), "/s", "--fps", QByteArray::number(rate)}, tracer, cacheDir,
                                  "NIVORA_BENCH_FRAMES_FD", fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return sample;
    }
    SwapReader reader;
    reader.fd = fds[0];
    const qint64 started = monotonicNs();
    bool open = true;
    while (open && !reader.firstSwapNs && monotonicNs() - started < 60 * 1000000000LL)
        open = reader.readUntil(monotonicNs() + 100000000LL);
    if (open && reader.firstSwapNs)
        open = reader.readUntil(monotonicNs() + settleSeconds * 1000000000LL);

    const double cpu0 = childCpuMs(pid);
    const qint64 t0 = monotonicNs();
    const int frames0 = reader.frames;
    if (open)
        open = reader.readUntil(t0 + seconds * 1000000000LL);
    const double cpu1 = childCpuMs(pid);
    const double wall = (monotonicNs() - t0) / 1e9;
    // Swaps made in the interval but not yet read are counted too.
    if (open)
        reader.readUntil(monotonicNs() + 1000000LL);
    const int frames = reader.frames - frames0;
    close(fds[0]);
    stop(pid);
    if (!open || cpu0 < 0 || cpu1 < 0)
        return sample;
    sample.valid = true;
    sample.cpuMsPerSecond = (cpu1 - cpu0) / wall;
    sample.framesPerSecond = frames / wall;
    return sample;
}

} // namespace

bool runRate(int seconds, int settleSeconds, int repetitions)
{
    const QByteArray tracer = NIVORA_BENCH_SWAPTRACE;
    const QSize size = QGuiApplication::primaryScreen()->size();
    QTemporaryDir cache;
    if (!cache.isValid())
        return false;
    const QByteArray cacheDir = QFile::encodeName(cache.path());
    const int rates[] = {40, 20, 10};
    const int count = int(std::size(rates));

    // One short unmeasured run fills the shader cache.
    measure(rates[0], 1, 0, tracer, cacheDir);

    QVector<QVector<double>> cpu(count), fps(count);
    for (int rep = 0; rep < repetitions; ++rep) {
        // In turn, the order rotating, so that a change of load falls on every rate.
        for (int k = 0; k < count; ++k) {
            const int which = (rep + k) % count;
            const Sample s = measure(rates[which], seconds, settleSeconds, tracer, cacheDir);
            QTextStream(stderr) << "rate: --fps " << rates[which] << " run " << rep + 1 << ": "
                                << (s.valid ? QStringLiteral("%1 ms CPU/s, %2 frames/s")
                                                  .arg(s.cpuMsPerSecond, 0, 'f', 1)
                                                  .arg(s.framesPerSecond, 0, 'f', 2)
                                            : QStringLiteral("failed"))
                                << '\n';
            if (!s.valid)
                continue;
            cpu[which] << s.cpuMsPerSecond;
            fps[which] << s.framesPerSecond;
        }
    }
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        QTextStream out(stdout);
        out << "| " << size.width() << 'x' << size.height() << " | " << rates[i] << " | ";
        if (cpu[i].isEmpty()) {
            out << "no complete run | no complete run | - | 0 |\n";
            ok = false;
            continue;
        }
        const double frames = median(fps[i]);
        out << QString::number(median(cpu[i]) / 1000.0, 'f', 2) << " | " << QString::number(frames, 'f', 1) << " | "
            << (frames > 0 ? QString::number(median(cpu[i]) / frames, 'f', 1) : QStringLiteral("-")) << " | "
            << cpu[i].size() << " |\n";
    }
    return ok;
}

} // namespace bench
