#include "platform/powersource.h"

#include "platform/skychoices.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace platform {

int batteryFrameRate(int chosenFrameRate)
{
    return std::max(lowestFrameRate, chosenFrameRate / 2);
}

PowerSource *PowerSource::instance()
{
    static QPointer<PowerSource> current;
    if (!current && QCoreApplication::instance())
        current = new PowerSource(QCoreApplication::instance());
    return current;
}

PowerSource::PowerSource(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("PowerSource"));
    followSystem();
}

PowerSource::~PowerSource() = default;

void PowerSource::systemReports(bool onBattery)
{
    if (onBattery == battery)
        return;
    battery = onBattery;
    emit changed(battery);
}

} // namespace platform
