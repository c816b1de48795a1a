#include "platform/displaypower.h"

#include <windows.h>

#include <cstring>
#include <functional>

namespace platform {

namespace {

// GUID_CONSOLE_DISPLAY_STATE: the state of the displays of the console session, reported
// as a DWORD: 0 off, 1 on, 2 dimmed. Spelt out here, since taking the SDK's object would
// need its GUID definitions linked in.
const GUID consoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

const wchar_t windowClass[] = L"NivoraDisplayPower";

using Report = std::function<void(DisplayPower::State)>;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam) {
        const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(lParam);
        const auto *report = reinterpret_cast<const Report *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (report && IsEqualGUID(setting->PowerSetting, consoleDisplayState) && setting->DataLength >= sizeof(DWORD)) {
            DWORD value = 0;
            std::memcpy(&value, setting->Data, sizeof value);
            (*report)(value == 0 ? DisplayPower::Off : value == 2 ? DisplayPower::Dimmed : DisplayPower::On);
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void DisplayPower::followSystem()
{
    // A message-only window of the GUI thread: it is never shown, gets no broadcasts, and
    // Qt's event loop dispatches its messages like those of any other window of the thread.
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW description = {};
    description.cbSize = sizeof description;
    description.lpfnWndProc = windowProcedure;
    description.hInstance = module;
    description.lpszClassName = windowClass;
    RegisterClassExW(&description); // fails harmlessly when it is registered already
    HWND window = CreateWindowExW(0, windowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (!window)
        return;
    auto *report = new Report([this](State state) { systemReports(state); });
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(report));
    systemWindow = reinterpret_cast<quintptr>(window);

    // The system answers the registration with the current state, and reports every change.
    HPOWERNOTIFY registration = RegisterPowerSettingNotification(window, &consoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
    connect(this, &QObject::destroyed, [window, report, registration] {
        if (registration)
            UnregisterPowerSettingNotification(registration);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        delete report;
    });
}

} // namespace platform
