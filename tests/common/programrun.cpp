#include "programrun.h"

#include "signalprocess.h"

#include <QProcessEnvironment>

ProgramRun::ProgramRun(const QStringList &arguments, const QByteArray &display, const QString &screenSaverWindow,
                       Errors errors, const QString &scaleFactor, const QStringList &extraEnvironment)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    if (screenSaverWindow != unset)
        environment.insert(QStringLiteral("XSCREENSAVER_WINDOW"), screenSaverWindow);
    if (!scaleFactor.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    for (const QString &variable : extraEnvironment) {
        const int equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(errors == Errors::Kept ? QProcess::ForwardedOutputChannel
                                                         : QProcess::ForwardedChannels);
    process.start(QString::fromLocal8Bit(qgetenv("NIVORA_BINARY")), arguments);
    process.waitForStarted(startTimeout);
}

ProgramRun::~ProgramRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(exitTimeout);
    }
}

bool ProgramRun::sendSignal(int number) const
{
    return signalProcess(process, number);
}

bool ProgramRun::endsWith(int exitCode, int timeout)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeout))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == exitCode;
}

QStringList ProgramRun::errorLines()
{
    return QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
