#include "platform/powersource.h"

#include <windows.h>

#include <functional>

namespace platform {

namespace {

const wchar_t windowClass[] = L"NivoraPowerSource";

using Report = std::function<void(bool)>;

// On battery: the system says it is off mains power. A status it does not know (255) is
// taken as mains power.
bool systemOnBattery()
{
    SYSTEM_POWER_STATUS status = {};
    return GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_POWERBROADCAST && wParam == PBT_APMPOWERSTATUSCHANGE) {
        // The message says only that something changed; the status says what.
        if (const auto *report = reinterpret_cast<const Report *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            (*report)(systemOnBattery());
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void PowerSource::followSystem()
{
    battery = systemOnBattery();

    // A hidden top-level window of the GUI thread: the system sends the power-status
    // broadcast to every top-level window, shown or not (a message-only window gets none,
    // and the preview's window is a child of its host's). Qt's event loop dispatches its
    // messages like those of any other window of the thread.
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW description = {};
    description.cbSize = sizeof description;
    description.lpfnWndProc = windowProcedure;
    description.hInstance = module;
    description.lpszClassName = windowClass;
    RegisterClassExW(&description); // fails harmlessly when it is registered already
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  module, nullptr);
    if (!window)
        return;
    auto *report = new Report([this](bool onBattery) { systemReports(onBattery); });
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(report));
    connect(this, &QObject::destroyed, [window, report] {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        delete report;
    });
}

} // namespace platform
