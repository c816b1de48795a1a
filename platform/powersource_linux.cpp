#include "platform/powersource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString path = QStringLiteral("/org/freedesktop/UPower");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString onBatteryName = QStringLiteral("OnBattery");

// Receives UPower's PropertiesChanged: QtDBus delivers signals to slots only.
class UPowerListener : public QObject
{
    Q_OBJECT

public:
    UPowerListener(std::function<void(bool)> reportTo, QObject *parent)
        : QObject(parent)
        , report(std::move(reportTo))
    {
    }

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == service && changed.contains(onBatteryName))
            report(changed.value(onBatteryName).toBool());
    }

private:
    std::function<void(bool)> report;
};

} // namespace

void PowerSource::followSystem()
{
    // Without a system bus this fails at once (no socket to connect to), and the machine
    // stays on mains power.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    auto *listener = new UPowerListener([this](bool onBattery) { systemReports(onBattery); }, this);
    bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), listener,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));

    // Asked without waiting: the start of the program never waits for UPower, and an
    // error (no such service) leaves mains power.
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << service << onBatteryName;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid())
            systemReports(reply.value().variant().toBool());
        call->deleteLater();
    });
}

} // namespace platform

#include "powersource_linux.moc"
