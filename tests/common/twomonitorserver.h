#ifndef NIVORA_TESTS_TWOMONITORSERVER_H
#define NIVORA_TESTS_TWOMONITORSERVER_H

#include <QByteArray>
#include <QProcess>
#include <QScopedPointer>
#include <QTemporaryDir>

// The Xorg server with the dummy driver's two outputs, 800x600 at 0,0 and 640x480 at 800,0
// (tests/common/xorg-two-monitors.sh), started on first use and stopped with this object.
class TwoMonitorServer
{
public:
    // startTimeout: how long the server may take to say its display.
    explicit TwoMonitorServer(int startTimeout);
    ~TwoMonitorServer();
    TwoMonitorServer(const TwoMonitorServer &) = delete;
    TwoMonitorServer &operator=(const TwoMonitorServer &) = delete;

    // The server's display, the server started on the first call; empty when it could not be
    // started (Xorg with the dummy driver needs root or Xorg.wrap rights).
    QByteArray display();

private:
    const int startTimeout;
    QScopedPointer<QProcess> server;
    QByteArray started;
    QTemporaryDir dir;
};

#endif
