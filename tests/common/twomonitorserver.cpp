#include "twomonitorserver.h"

namespace {

const int exitTimeout = 15000;

} // namespace

TwoMonitorServer::TwoMonitorServer(int timeout)
    : startTimeout(timeout)
{
}

TwoMonitorServer::~TwoMonitorServer()
{
    if (server) {
        server->terminate();
        server->waitForFinished(exitTimeout);
    }
}

QByteArray TwoMonitorServer::display()
{
    if (server)
        return started;
    server.reset(new QProcess);
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->start(QString::fromLocal8Bit(qgetenv("NIVORA_SOURCE_DIR")) + "/tests/common/xorg-two-monitors.sh",
                  {dir.path()});
    while (server->waitForReadyRead(startTimeout)) {
        if (server->canReadLine()) {
            started = server->readLine().trimmed();
            break;
        }
    }
    return started;
}
