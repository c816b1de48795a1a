#ifndef NIVORA_TESTS_SIGNALPROCESS_H
#define NIVORA_TESTS_SIGNALPROCESS_H

#include <QProcess>

#include <signal.h>

// Sends `signal` to the process while it runs; false when it has ended or the signal could
// not be sent. QProcess gives 0 as the id of a process that is not running, and a signal to
// 0 would go to the test's own process group: the test, CTest and the scripts above them.
inline bool signalProcess(const QProcess &process, int signal)
{
    const qint64 pid = process.processId();
    return process.state() == QProcess::Running && pid > 0 && ::kill(pid_t(pid), signal) == 0;
}

#endif
