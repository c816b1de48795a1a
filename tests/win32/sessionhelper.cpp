// A small Win32 program for tests/win32/manners.sh: it plays the parts of Windows and of
// another program that a running Nivora.scr meets, with plain Win32 calls and nothing of
// Qt or of the program under test, and prints what it finds as key=value lines.
//
//   nivora_sessionhelper activate HOLD_MS
//       Another program taking the foreground: creates a visible top-level window, makes it
//       the foreground window, prints foreground=1 when it is (0 when not), and keeps it
//       for HOLD_MS with its message loop running. Exit code 0 when it took the foreground.
//   nivora_sessionhelper endsession EXE_NAME [forced]
//       A logoff, as Windows ends a program in it: sends WM_QUERYENDSESSION and then
//       WM_ENDSESSION (TRUE), both with ENDSESSION_LOGOFF, to every top-level window of the
//       process whose file is EXE_NAME (waiting up to 5 s for each answer), and ends the
//       process at once afterwards, as the system may as soon as the last WM_ENDSESSION has
//       been answered. With "forced", as a forced logoff or shutdown does, the process is
//       ended without any message. Prints windows=<how many top-level windows it has> and
//       ended=1 when the process was ended. Exit code 0 when it had a window and was ended.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void pumpFor(DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int activateMode(DWORD hold)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NivoraOtherProgram";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  100, 100, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 1;
    SetForegroundWindow(window);
    SetActiveWindow(window);
    pumpFor(500);
    const bool foreground = GetForegroundWindow() == window;
    std::printf("foreground=%d\n", foreground ? 1 : 0);
    std::fflush(stdout);
    pumpFor(hold);
    DestroyWindow(window);
    return foreground ? 0 : 1;
}

DWORD processOf(const char *exeName)
{
    wchar_t wanted[MAX_PATH] = {};
    if (!MultiByteToWideChar(CP_UTF8, 0, exeName, -1, wanted, MAX_PATH))
        return 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, wanted) == 0)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

struct WindowSearch
{
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<WindowSearch *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process)
        search->windows.push_back(window);
    return TRUE;
}

int endSessionMode(const char *exeName, bool forced)
{
    WindowSearch search = {processOf(exeName), {}};
    if (!search.process)
        return 1;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR answer = 0;
    for (HWND window : search.windows) {
        if (!forced)
            SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    }
    for (HWND window : search.windows) {
        if (!forced)
            SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    }
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, search.process);
    const bool ended = process && TerminateProcess(process, 0) && WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    std::printf("windows=%u\nended=%d\n", unsigned(search.windows.size()), ended ? 1 : 0);
    return !search.windows.empty() && ended ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "activate") == 0)
        return activateMode(DWORD(std::strtoul(argv[2], nullptr, 10)));
    if (argc == 3 && std::strcmp(argv[1], "endsession") == 0)
        return endSessionMode(argv[2], false);
    if (argc == 4 && std::strcmp(argv[1], "endsession") == 0 && std::strcmp(argv[3], "forced") == 0)
        return endSessionMode(argv[2], true);
    std::fprintf(stderr, "usage: %s activate HOLD_MS | endsession EXE_NAME [forced]\n", argv[0]);
    return 64;
}
