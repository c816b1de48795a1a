#ifndef NIVORA_TESTS_STANDINUPOWER_H
#define NIVORA_TESTS_STANDINUPOWER_H

#include <QProcess>
#include <QString>

// A private D-Bus daemon for the program to take as its system bus, and on it, when asked,
// UPower as python3-dbusmock's template gives it (/usr/bin/python3 -m dbusmock --template
// upower). Both end with this object.
class StandInUPower
{
public:
    StandInUPower();
    ~StandInUPower();
    StandInUPower(const StandInUPower &) = delete;
    StandInUPower &operator=(const StandInUPower &) = delete;

    // The bus's address; empty when the daemon did not start.
    QString busAddress() const { return address; }
    // Starts UPower on the bus, on battery or on mains power; true once it answers.
    bool start(bool onBattery);
    // Sets OnBattery as UPower would, which announces it with PropertiesChanged.
    bool setOnBattery(bool onBattery);

    static const int timeout = 20000; // ms; a loaded machine starts Python slowly

private:
    QProcess daemon;
    QProcess upower;
    QString address;
};

#endif
