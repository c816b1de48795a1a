#include "platform/displaypower.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

DisplayPower *DisplayPower::instance()
{
    static QPointer<DisplayPower> current;
    if (!current && QCoreApplication::instance())
        current = new DisplayPower(QCoreApplication::instance());
    return current;
}

DisplayPower::DisplayPower(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DisplayPower"));
    followSystem();
}

DisplayPower::~DisplayPower() = default;

DisplayPower::State DisplayPower::state() const
{
    return standingIn ? standInState : systemState;
}

void DisplayPower::standIn(State state)
{
    const State before = this->state();
    standingIn = true;
    standInState = state;
    announceIfChanged(before);
}

void DisplayPower::endStandIn()
{
    const State before = state();
    standingIn = false;
    announceIfChanged(before);
}

void DisplayPower::systemReports(State state)
{
    const State before = this->state();
    systemState = state;
    announceIfChanged(before);
}

void DisplayPower::announceIfChanged(State before)
{
    if (state() != before)
        emit changed(state());
}

} // namespace platform
