#include "standinupower.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");

// The test's connection to a bus, one for each bus: Qt Dbus keeps connections by name.
QString connectionName(const QString &address)
{
    return QStringLiteral("stand-in system bus at ") + address;
}

QDBusConnection bus(const QString &address)
{
    return QDBusConnection::connectToBus(address, connectionName(address));
}

} // namespace

StandInUPower::StandInUPower()
{
    daemon.setProcessChannelMode(QProcess::SeparateChannels);
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (daemon.waitForStarted(timeout) && daemon.waitForReadyRead(timeout))
        address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
}

StandInUPower::~StandInUPower()
{
    QDBusConnection::disconnectFromBus(connectionName(address));
    for (QProcess *process : {&upower, &daemon}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(timeout))
                process->kill();
            process->waitForFinished(timeout);
        }
    }
}

bool StandInUPower::start(bool onBattery)
{
    if (address.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    upower.setProcessEnvironment(environment);
    upower.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    upower.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), QStringLiteral("upower"),
                  QStringLiteral("-p"), QStringLiteral("{\"OnBattery\": %1}").arg(onBattery ? "true" : "false")});
    if (!upower.waitForStarted(timeout))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout && upower.state() == QProcess::Running) {
        if (bus(address).interface()->isServiceRegistered(service))
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool StandInUPower::setOnBattery(bool onBattery)
{
    QDBusMessage set = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/UPower"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << service << QStringLiteral("OnBattery") << QVariant::fromValue(QDBusVariant(onBattery));
    return bus(address).call(set, QDBus::Block, timeout).type() == QDBusMessage::ReplyMessage;
}
