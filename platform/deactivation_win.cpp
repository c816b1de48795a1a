#include "platform/deactivation.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <windows.h>

namespace platform {

namespace {

// Looks at every message Qt's windows get; lives as long as its context, as its child.
class DeactivationWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    DeactivationWatch(QObject *context, const std::function<void()> &lost)
        : QObject(context)
        , lost(lost)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~DeactivationWatch() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        // Windows sends WM_ACTIVATEAPP to every top-level window of the program. The call
        // waits for the event loop: windows are hidden there, not inside the window procedure.
        const MSG *msg = static_cast<const MSG *>(message);
        if (eventType == "windows_generic_MSG" && msg->message == WM_ACTIVATEAPP && msg->wParam == FALSE)
            QMetaObject::invokeMethod(this, lost, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> lost;
};

} // namespace

void onDeactivation(QObject *context, const std::function<void()> &lost)
{
    if (QCoreApplication::instance() && context)
        new DeactivationWatch(context, lost);
}

} // namespace platform
