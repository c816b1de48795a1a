#include "platform/dialogowner.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include <windows.h>

namespace platform {

namespace {

// Where the dialog's frame of that size lies centred over the owner's frame, moved as little
// as needed to lie within the work area of the owner's monitor.
POINT centredOver(HWND owner, LONG width, LONG height)
{
    RECT ownerRect = {0, 0, 0, 0};
    GetWindowRect(owner, &ownerRect);
    POINT at = {ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT &work = monitor.rcWork;
        at.x = qMax(work.left, qMin(at.x, work.right - width));
        at.y = qMax(work.top, qMin(at.y, work.bottom - height));
    }
    return at;
}

// The dialog's part in the relation, carried out on the messages of the dialog's own window:
// - While it is being shown (WM_WINDOWPOSCHANGING with SWP_SHOWWINDOW, before it is on the
//   screen): the owner is set again, since Qt sets a window's owner from its own windows
//   alone when it shows one and so takes a foreign one away; the pending position becomes
//   the centred one, at the size the dialog is shown at; and the owner is disabled.
// - As it is about to go off the screen, before Windows picks the window to activate next
//   (a disabled owner would be passed over, and the page would end up behind some other
//   program), as the system's own modal dialogs do: the owner is enabled again, and made
//   the active window when the dialog was. At the latest when the watch goes.
class OwnerWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    OwnerWatch(HWND ourDialog, HWND itsOwner, QObject *parent)
        : QObject(parent)
        , dialog(ourDialog)
        , owner(itsOwner)
    {
        setOwner();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~OwnerWatch() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        release();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (released || eventType != "windows_generic_MSG" || msg->hwnd != dialog)
            return false;
        if (msg->message == WM_WINDOWPOSCHANGING) {
            auto *position = reinterpret_cast<WINDOWPOS *>(msg->lParam);
            if (position->flags & SWP_SHOWWINDOW)
                showing(position);
            else if (position->flags & SWP_HIDEWINDOW)
                release();
        } else if ((msg->message == WM_SHOWWINDOW && !msg->wParam) || msg->message == WM_DESTROY) {
            release();
        }
        return false; // every message goes on to Qt
    }

private:
    void setOwner()
    {
        // GWLP_HWNDPARENT sets a top-level window's owner (SetParent would make it a child).
        if (GetWindow(dialog, GW_OWNER) != owner)
            SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }

    void showing(WINDOWPOS *position)
    {
        setOwner();
        RECT rect = {0, 0, 0, 0};
        GetWindowRect(dialog, &rect);
        const LONG width = (position->flags & SWP_NOSIZE) ? rect.right - rect.left : position->cx;
        const LONG height = (position->flags & SWP_NOSIZE) ? rect.bottom - rect.top : position->cy;
        const POINT at = centredOver(owner, width, height);
        position->x = int(at.x);
        position->y = int(at.y);
        position->flags &= ~UINT(SWP_NOMOVE);
        if (!disabled) {
            disabled = true;
            EnableWindow(owner, FALSE);
        }
    }

    void release()
    {
        if (released)
            return;
        released = true;
        if (!disabled)
            return;
        EnableWindow(owner, TRUE);
        if (GetForegroundWindow() == dialog)
            SetForegroundWindow(owner);
    }

    const HWND dialog;
    const HWND owner;
    bool disabled = false;
    bool released = false;
};

} // namespace

bool giveDialogToOwner(QWidget *dialogWidget, quintptr ownerWindow)
{
    HWND owner = reinterpret_cast<HWND>(ownerWindow);
    if (!dialogWidget || ownerWindow == 0 || !IsWindow(owner) || dialogWidget->isVisible() || !dialogWidget->isWindow())
        return false;
    // Only a top-level window can own one; a page inside a property sheet hands on its sheet.
    owner = GetAncestor(owner, GA_ROOT);
    const HWND dialog = reinterpret_cast<HWND>(dialogWidget->winId());
    if (!owner || !IsWindow(dialog) || owner == dialog)
        return false;
    new OwnerWatch(dialog, owner, dialogWidget);
    return true;
}

} // namespace platform
