#ifndef NIVORA_TESTS_PROGRAMRUN_H
#define NIVORA_TESTS_PROGRAMRUN_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the real program (NIVORA_BINARY) as a child process; a run still going when
// the test leaves is killed.
class ProgramRun
{
public:
    // What the program writes on standard error: passed on to the test's, or kept for
    // errorLines().
    enum class Errors { Forwarded, Kept };

    // The value of screenSaverWindow that leaves XSCREENSAVER_WINDOW unset.
    static inline const QString unset = QStringLiteral("(unset)");

    // display: the program's DISPLAY, or empty for the test's own; screenSaverWindow: the
    // value of XSCREENSAVER_WINDOW, or `unset`; scaleFactor: the program's QT_SCALE_FACTOR,
    // or empty for the test's own environment; environment: further variables, each
    // "NAME=value".
    explicit ProgramRun(const QStringList &arguments, const QByteArray &display = QByteArray(),
                        const QString &screenSaverWindow = unset, Errors errors = Errors::Forwarded,
                        const QString &scaleFactor = QString(), const QStringList &environment = QStringList());
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    qint64 pid() const { return process.processId(); }
    bool isRunning() const { return process.state() == QProcess::Running; }
    // Sends the signal while the program runs (signalprocess.h).
    bool sendSignal(int number) const;
    void terminate() { process.terminate(); }
    // True when the program ended by itself with exit code 0 within the timeout.
    bool endsWithZero(int timeout = exitTimeout) { return endsWith(0, timeout); }
    // True when the program ended by itself with that exit code within the timeout.
    bool endsWith(int exitCode, int timeout = exitTimeout);
    // With Errors::Kept, once the program has ended: the lines it wrote on standard error.
    QStringList errorLines();

    // Bounds of the waits for the program's start and end: generous, a hang must still end.
    static const int startTimeout = 20000;
    static const int exitTimeout = 15000;

private:
    QProcess process;
};

#endif
