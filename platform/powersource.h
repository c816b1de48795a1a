#ifndef NIVORA_PLATFORM_POWERSOURCE_H
#define NIVORA_PLATFORM_POWERSOURCE_H

#include <QObject>

namespace platform {

// The frame rate on battery power for a chosen rate: half of it, rounded down, never below
// lowestFrameRate (skychoices.h). A picture nobody may be watching should not empty the
// battery at the pace it is drawn on mains power.
int batteryFrameRate(int chosenFrameRate);

// Whether the machine runs on battery power, one object for the process.
//
// Linux: UPower's OnBattery on the system bus, asked for once without waiting for the
// answer and then followed by its PropertiesChanged signal. Without a system bus or without
// UPower the machine counts as on mains power, and nothing is said. Windows:
// GetSystemPowerStatus at the start and again at every power-status broadcast
// (WM_POWERBROADCAST with PBT_APMPOWERSTATUSCHANGE) that reaches any window of the process.
// A status the system does not know counts as mains power.
class PowerSource : public QObject
{
    Q_OBJECT

public:
    // The process's object, made on first use; it goes with the application object and
    // must be used from the thread that made it. Null without an application object.
    static PowerSource *instance();

    bool onBattery() const { return battery; }

signals:
    // Whenever onBattery() has changed.
    void changed(bool onBattery);

private:
    explicit PowerSource(QObject *parent);
    ~PowerSource() override;

    // Begins listening to the system (powersource_linux.cpp, powersource_win.cpp).
    void followSystem();
    // What the system reports, from the thread of the event loop.
    void systemReports(bool onBattery);

    bool battery = false;
};

} // namespace platform

#endif
