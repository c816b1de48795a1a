// The signal set-up that main makes (the quit signals, the display watch), seen from the
// process itself and from programs that it starts.
#include "nivoratest.h"

#include "dialogs/qtlabelhttp.h"
#include "platform/displaywatch.h"
#include "platform/quitsignal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The bit of a signal in the masks of /proc/PID/status.
constexpr quint64 pipeBit = quint64(1) << (SIGPIPE - 1);

// A program that writes the masks of its signals ("SigIgn:", "SigCgt:" of /proc/self/status)
// to its own path + ".out", and then ends.
QString writeMaskReporter(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("reporter"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\n"
                 "grep -E '^Sig(Ign|Cgt):' /proc/self/status > \"$0.part\" && mv \"$0.part\" \"$0.out\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

// The ignored signals of the reporter's run, or all bits set when it wrote none.
quint64 ignoredSignals(const QString &reporter)
{
    QFile masks(reporter + QStringLiteral(".out"));
    if (!masks.open(QIODevice::ReadOnly))
        return ~quint64(0);
    const QList<QByteArray> lines = masks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return ~quint64(0);
}

} // namespace

class tst_Signals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void brokenPipeFailsTheWrite();
    void startedProgramGetsDefaultSigpipe();
    void linkedProgramGetsDefaultSigpipe();
};

void tst_Signals::initTestCase()
{
    // As main does.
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

// A link opens the desktop's browser through Qt, which starts it as a program of its own.
// Here the browser is the reporter.
void tst_Signals::linkedProgramGetsDefaultSigpipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString reporter = writeMaskReporter(dir);
    QVERIFY(!reporter.isEmpty());
    // The browser Qt takes on a desktop it does not know (the test's X server has none) and
    // without xdg-open.
    qputenv("DEFAULT_BROWSER", QFile::encodeName(reporter));
    qputenv("BROWSER", QFile::encodeName(reporter));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QtLabelHttp(QStringLiteral("https://example.org/"), QStringLiteral("A link"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reporter + QStringLiteral(".out")), 20000);
    const quint64 ignored = ignoredSignals(reporter);
    QVERIFY2(ignored != ~quint64(0), "the browser reported nothing");
    // Qt 5.15 starts the browser with QProcess::startDetached, which sets SIGPIPE to ignored
    // in the child it forks before the exec, whatever this process does with it.
    QEXPECT_FAIL("", "Qt's QProcess::startDetached ignores SIGPIPE in the program it starts", Continue);
    QVERIFY2(!(ignored & pipeBit), qPrintable(QStringLiteral("SIGPIPE ignored in the browser: SigIgn %1").arg(ignored, 16, 16, QLatin1Char('0'))));
}

NIVORA_TEST_MAIN(tst_Signals)
#include "tst_signals.moc"
