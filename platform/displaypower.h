#ifndef NIVORA_PLATFORM_DISPLAYPOWER_H
#define NIVORA_PLATFORM_DISPLAYPOWER_H

#include <QObject>

namespace platform {

// The power state of the displays as the system reports it, one object for the process.
//
// Windows: the console display state, which the system reports to a message-only window
// of this layer (WM_POWERBROADCAST for GUID_CONSOLE_DISPLAY_STATE, also once right after
// the registration). X11: the power level of the DPMS extension, read once a second; a
// server without the extension, or one that cannot do DPMS, has its displays on, and
// nothing is read again. Any other window system: on.
//
// This only listens. Nothing here keeps a display awake, wakes it or changes its state.
//
// A test stands in for the system with standIn(): from then on the state is what the test
// says, and what the system reports is kept aside until endStandIn().
class DisplayPower : public QObject
{
    Q_OBJECT

public:
    enum State {
        On,
        Dimmed, // Windows turns the displays down before it turns them off; still seen
        Off,
    };
    Q_ENUM(State)

    // The process's object, made on first use; it goes with the application object and
    // must be used from the thread that made it. Null without an application object.
    static DisplayPower *instance();

    State state() const;
    // Every display is off: nothing drawn now could be seen.
    bool allOff() const { return state() == Off; }

    // For tests: the state is `state` from now on, whatever the system reports.
    void standIn(State state);
    // For tests: the system's state again.
    void endStandIn();

    // The native window the system reports to (Windows: the message-only window's HWND),
    // so that a test can deliver a report as the system would; 0 where there is none.
    quintptr reportWindow() const { return systemWindow; }

signals:
    // Whenever state() has changed.
    void changed(platform::DisplayPower::State state);

private:
    explicit DisplayPower(QObject *parent);
    ~DisplayPower() override;

    // Begins listening to the system (displaypower_x11.cpp, displaypower_win.cpp).
    void followSystem();
    // What the system reports, from the thread of the event loop.
    void systemReports(State state);
    void announceIfChanged(State before);

    State systemState = On;
    bool standingIn = false;
    State standInState = On;
    quintptr systemWindow = 0;
};

} // namespace platform

#endif
