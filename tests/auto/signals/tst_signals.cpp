// The signal set-up that main makes (the quit signals, the display watch), seen from the
// process itself and from programs that it starts.
#include "nivoratest.h"

#include "dialogs/qtlabelhttp.h"
#include "platform/displaywatch.h"
#include "platform/quitsignal.h"
#include "platform/urlopener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The bit of a signal in the masks of /proc/PID/status.
constexpr quint64 pipeBit = quint64(1) << (SIGPIPE - 1);

// The standard signals (1 to 31) in a mask; the ones above are the real-time signals, of
// which the C library keeps some for itself.
constexpr quint64 standardBits = (quint64(1) << 31) - 1;

// A program that writes its signal masks ("SigBlk:", "SigIgn:" of /proc/self/status), its
// process id and then its arguments, one a line, to its own path + ".out", and ends. It finds grep and mv
// on a PATH of its own, since a test may start it with an empty one.
QString writeMaskReporter(const QString &path)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\n"
                 "PATH=/usr/bin:/bin\n"
                 "{ grep -E '^Sig(Blk|Ign):' /proc/self/status && echo $$ && printf '%s\\n' \"$@\"; } > \"$0.part\" && mv \"$0.part\" \"$0.out\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString writeMaskReporter(const QTemporaryDir &dir)
{
    return writeMaskReporter(dir.filePath(QStringLiteral("reporter")));
}

// What the reporter wrote: its masks and its arguments.
struct Report
{
    bool written = false;
    quint64 blocked = 0;
    quint64 ignored = 0;
    QString pid;
    QStringList arguments;
};

Report readReport(const QString &reporter)
{
    Report report;
    QFile out(reporter + QStringLiteral(".out"));
    if (!out.open(QIODevice::ReadOnly))
        return report;
    const QStringList lines = QString::fromLocal8Bit(out.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (i < 2 && line.startsWith(QLatin1String("SigBlk:")))
            report.blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
        else if (i < 2 && line.startsWith(QLatin1String("SigIgn:")))
            report.ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
        else if (i == 2)
            report.pid = line;
        else if (i > 2 && i < lines.size() - 1)
            report.arguments << line;
    }
    report.written = lines.size() >= 4 && lines.last().isEmpty();
    return report;
}

// The ignored signals of the reporter's run, or all bits set when it wrote none.
quint64 ignoredSignals(const QString &reporter)
{
    const Report report = readReport(reporter);
    return report.written ? report.ignored : ~quint64(0);
}

// Sets an environment variable for the life of the object, and puts the old value back
// (or unsets it) at the end.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *variable, const QByteArray &value, bool set)
        : name(variable), wasSet(qEnvironmentVariableIsSet(variable)), old(qgetenv(variable))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (wasSet)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    const char *name;
    bool wasSet;
    QByteArray old;
};

// Ignores SIGPIPE and blocks SIGUSR2 in this thread for the life of the object.
class SignalDisturbance
{
public:
    explicit SignalDisturbance(bool on)
        : active(on)
    {
        if (!active)
            return;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &oldPipe);
        sigset_t usr2;
        sigemptyset(&usr2);
        sigaddset(&usr2, SIGUSR2);
        pthread_sigmask(SIG_BLOCK, &usr2, &oldMask);
    }
    ~SignalDisturbance()
    {
        if (!active)
            return;
        sigaction(SIGPIPE, &oldPipe, nullptr);
        pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    }
    SignalDisturbance(const SignalDisturbance &) = delete;
    SignalDisturbance &operator=(const SignalDisturbance &) = delete;

private:
    bool active;
    struct sigaction oldPipe = {};
    sigset_t oldMask;
};

} // namespace

class tst_Signals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void brokenPipeFailsTheWrite();
    void startedProgramGetsDefaultSigpipe();
    void linkedProgramGetsDefaultSignals_data();
    void linkedProgramGetsDefaultSignals();
    void otherAddressesAreRefused_data();
    void otherAddressesAreRefused();
};

void tst_Signals::initTestCase()
{
    // As main does. (The handler that starts the browser is set as the application object
    // is made.)
    platform::quitOnTerminationRequest();
    platform::endWithDisplayServer();
}

// SIGPIPE is caught: a write to a pipe without a reader fails with EPIPE, and the process
// goes on.
void tst_Signals::brokenPipeFailsTheWrite()
{
    struct sigaction current = {};
    QCOMPARE(sigaction(SIGPIPE, nullptr, &current), 0);
    QVERIFY2(current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL, "SIGPIPE is not caught");

    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    const ssize_t written = ::write(ends[1], "x", 1);
    const int error = errno;
    ::close(ends[1]);
    QCOMPARE(written, ssize_t(-1));
    QCOMPARE(error, EPIPE);
}

// A program started from this process with nothing reset on the way (fork and exec, as
// posix_spawn does them) has SIGPIPE at its default: a caught signal is reset by exec, an
// ignored one would stay ignored there and in everything that program starts.
void tst_Signals::startedProgramGetsDefaultSigpipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString reporter = writeMaskReporter(dir);
    QVERIFY(!reporter.isEmpty());
    const QByteArray path = QFile::encodeName(reporter);
    char *const argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t child = 0;
    QCOMPARE(posix_spawn(&child, path.constData(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const quint64 ignored = ignoredSignals(reporter);
    QVERIFY2(ignored != ~quint64(0), "the started program reported nothing");
    QVERIFY2(!(ignored & pipeBit), qPrintable(QStringLiteral("SIGPIPE ignored in the started program: SigIgn %1").arg(ignored, 16, 16, QLatin1Char('0'))));
}

// The link starts the browser as a program of its own; here the browser is the reporter,
// found the ways the link looks for one. PATH is the test's own (an empty folder, or one
// that holds the reporter as xdg-open), so that an xdg-open of the machine plays no part.
// "disturbed": this process ignores SIGPIPE and blocks SIGUSR2 at the click, which the
// browser must not inherit either.
void tst_Signals::linkedProgramGetsDefaultSignals_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("disturbed");

    QTest::newRow("xdg-open on PATH") << "xdg-open" << false;
    QTest::newRow("xdg-open, disturbed") << "xdg-open" << true;
    QTest::newRow("DEFAULT_BROWSER") << "DEFAULT_BROWSER" << false;
    QTest::newRow("BROWSER, disturbed") << "BROWSER" << true;
}

void tst_Signals::linkedProgramGetsDefaultSignals()
{
    QFETCH(QString, via);
    QFETCH(bool, disturbed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString reporter = writeMaskReporter(via == QLatin1String("xdg-open") ? bin + QStringLiteral("/xdg-open")
                                                                                : dir.filePath(QStringLiteral("reporter")));
    QVERIFY(!reporter.isEmpty());
    const QByteArray named = QFile::encodeName(reporter);
    // With xdg-open on PATH, the variables name a program that does not exist: xdg-open
    // comes first.
    const QByteArray missing = QFile::encodeName(dir.filePath(QStringLiteral("no-such-browser")));
    EnvironmentGuard path("PATH", QFile::encodeName(bin), true);
    EnvironmentGuard defaultBrowser("DEFAULT_BROWSER", via == QLatin1String("DEFAULT_BROWSER") ? named : missing,
                                    via != QLatin1String("BROWSER"));
    EnvironmentGuard browser("BROWSER", via == QLatin1String("BROWSER") ? named : missing, true);

    // Characters that a shell would read as its own.
    const QString url = QStringLiteral("https://example.org/tune?v=1&x=2;y=$HOME");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QtLabelHttp(url, QStringLiteral("A link"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        SignalDisturbance disturbance(disturbed);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reporter + QStringLiteral(".out")), 20000);
    const Report report = readReport(reporter);
    QVERIFY2(report.written, "the browser's report is incomplete");
    QCOMPARE(report.arguments, QStringList{QString::fromLatin1(QUrl(url).toEncoded())});
    QVERIFY2(!(report.ignored & standardBits),
             qPrintable(QStringLiteral("signals ignored in the browser: SigIgn %1").arg(report.ignored, 16, 16, QLatin1Char('0'))));
    QVERIFY2(report.blocked == 0,
             qPrintable(QStringLiteral("signals blocked in the browser: SigBlk %1").arg(report.blocked, 16, 16, QLatin1Char('0'))));
    // Once it has ended it is gone: waited for, no zombie left.
    QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + report.pid),
                              qPrintable(QStringLiteral("the browser, process %1, is still there").arg(report.pid)), 20000);
}

// Only web addresses are opened, even with a browser at hand.
void tst_Signals::otherAddressesAreRefused_data()
{
    QTest::addColumn<QUrl>("url");

    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.org/"));
    QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:someone@example.org"));
    QTest::newRow("no scheme") << QUrl(QStringLiteral("example.org"));
    QTest::newRow("invalid") << QUrl(QStringLiteral("http://exa mple.org/"), QUrl::StrictMode);
}

void tst_Signals::otherAddressesAreRefused()
{
    QFETCH(QUrl, url);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString reporter = writeMaskReporter(dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(!reporter.isEmpty());
    EnvironmentGuard path("PATH", QFile::encodeName(dir.path()), true);
    QVERIFY(!platform::openWebAddress(url));
    QVERIFY(!QFile::exists(reporter + QStringLiteral(".out")));
}

NIVORA_TEST_MAIN(tst_Signals)
#include "tst_signals.moc"
