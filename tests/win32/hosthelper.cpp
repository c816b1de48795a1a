// A small Win32 program for the Windows end-to-end tests (scripts/test.d/40-windows.sh) and
// the Windows platform suite (tests/auto/winplatform).
// It plays the parts of the system that Nivora.scr meets on Windows, with plain Win32
// calls and nothing of Qt or of the program under test, and prints what it finds as
// key=value lines.
//
//   nivora_hosthelper host WIDTH HEIGHT HOLD_MS TIMEOUT_MS
//       Acts as the screen-saver control panel's preview area: creates a visible window
//       with a client area of WIDTH x HEIGHT and prints host=<decimal handle> and where
//       the client area lies on the screen (host_screen=x,y). Then waits (at most
//       TIMEOUT_MS) until a visible child window has appeared in it, prints how that child
//       is attached, what its window style is and how large it is, keeps the host until
//       the line "destroy" arrives on standard input or HOLD_MS have passed, prints the
//       child's style again and destroys the host, as the control panel does when it is
//       closed, printing when the host received WM_DESTROY (host_destroyed_at=
//       <milliseconds since 1970, wall clock>), after which Windows destroys its child
//       windows. Exit code 0 when the child was a real child of the host (GetParent and
//       GetAncestor both answer the host, WS_CHILD set and WS_POPUP clear, at first sight
//       and still before the host went) and covered the whole client area from its
//       top-left corner; 1 when it did not; 2 when no child appeared.
//   nivora_hosthelper page X Y WIDTH HEIGHT TIMEOUT_MS
//       Acts as the screen-saver settings page that starts the program with /c:HANDLE: a
//       visible top-level window with its frame at X,Y and WIDTH x HEIGHT, whose message
//       loop keeps running (the program disables and enables it, which sends it WM_ENABLE).
//       Prints page=<decimal handle> and gone=<decimal handle of a window it made and
//       destroyed first: a handle that is no window>. Ends when the line "destroy" arrives
//       on standard input or TIMEOUT_MS have passed, printing page_enable_messages=<how
//       many WM_ENABLE it received>.
//   nivora_hosthelper machine
//       Prints the two memory figures as Windows reports them and the text the about
//       dialog should show for them (ram=<installed> GB (Usable <usable> GB)), and the
//       first processor's description from the registry: its clock (mhz=, clock=<GHz> GHz)
//       and its name (processor=).
//   nivora_hosthelper describe FILE
//       Prints the program file's string resource 1 (description=...), whether it
//       carries an icon (icon=1), and the FileVersion text of its version resource in
//       US English, Unicode (file_version=..., empty when there is none).
//   nivora_hosthelper monitors
//       Prints the monitors as Windows lists them to a program, one line each in the
//       order EnumDisplayMonitors gives them: monitor=<left>,<top> <width>x<height>.
//   nivora_hosthelper displaychange
//       Does what Windows does after the monitors have changed and Wine does not: sends
//       every top-level window WM_DISPLAYCHANGE with the primary monitor's colour depth
//       and size, then WM_SETTINGCHANGE for the work area, which changes with the monitors.
//       Prints the monitors as "monitors" does first.
//   nivora_hosthelper powerstatus
//       Does what Windows does when the machine goes on battery or back on mains power:
//       sends every top-level window WM_POWERBROADCAST with PBT_APMPOWERSTATUSCHANGE. Prints
//       the AC line status GetSystemPowerStatus gives first (ac_line=0 on battery, 1 on
//       mains, 255 unknown).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct HostRun
{
    HWND host = nullptr;
    HWND child = nullptr;
    int width = 0;
    int height = 0;
    DWORD holdMs = 0;
    DWORD deadline = 0;
    DWORD foundAt = 0;
    unsigned long long destroyedAt = 0; // when the host received WM_DESTROY
    int verdict = 2;
};

HostRun run;
volatile LONG destroyRequested = 0;

// Standard input is read on its own thread; the line "destroy" ends the hold early.
DWORD WINAPI readCommands(void *)
{
    char line[64];
    while (std::fgets(line, sizeof(line), stdin)) {
        if (std::strncmp(line, "destroy", 7) == 0) {
            InterlockedExchange(&destroyRequested, 1);
            break;
        }
    }
    return 0;
}

// The wall-clock time in milliseconds since 1970, as a Linux `date +%s%3N` gives it under Wine.
unsigned long long unixMilliseconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (ticks - 116444736000000000ull) / 10000ull; // 100 ns ticks since 1601
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The window is off the screen; its child windows are destroyed next.
        run.destroyedAt = unixMilliseconds();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Whether the window's style makes it a child window: WS_CHILD set, WS_POPUP clear.
bool childStyle(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & WS_CHILD) != 0 && (style & WS_POPUP) == 0;
}

void printStyle(const char *key, HWND window)
{
    std::printf("%s=0x%08llx\n", key, static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_STYLE)) & 0xffffffffull);
    std::fflush(stdout);
}

SIZE clientSize(HWND window)
{
    RECT rect = {0, 0, 0, 0};
    GetClientRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The first visible window among the host's children, if any.
HWND visibleChild(HWND host)
{
    for (HWND child = GetWindow(host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

void report(HWND child)
{
    const SIZE hostSize = clientSize(run.host);
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, run.host, reinterpret_cast<POINT *>(&rect), 2);
    const bool byGetParent = GetParent(child) == run.host;
    const bool byAncestor = GetAncestor(child, GA_PARENT) == run.host;
    const SIZE childSize = clientSize(child);
    std::printf("child=%llu\nparent_getparent=%d\nparent_getancestor=%d\n",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(child)), byGetParent ? 1 : 0,
                byAncestor ? 1 : 0);
    std::printf("host_size=%ldx%ld\nchild_size=%ldx%ld\nchild_origin=%ld,%ld\n", hostSize.cx, hostSize.cy,
                childSize.cx, childSize.cy, rect.left, rect.top);
    printStyle("child_style", child);
    std::printf("child_style_child=%d\n", childStyle(child) ? 1 : 0);
    const bool attached = byGetParent && byAncestor && childStyle(child);
    const bool covers = childSize.cx == hostSize.cx && childSize.cy == hostSize.cy && rect.left == 0 && rect.top == 0;
    run.verdict = attached && covers ? 0 : 1;
    std::fflush(stdout);
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    const DWORD now = GetTickCount();
    if (!run.child) {
        HWND child = visibleChild(run.host);
        const SIZE hostSize = clientSize(run.host);
        // The program sizes its window right after embedding it; wait for the size to settle
        // as long as the deadline allows, then report whatever is there.
        if (child && (clientSize(child).cx == hostSize.cx && clientSize(child).cy == hostSize.cy)) {
            run.child = child;
        } else if (static_cast<LONG>(now - run.deadline) >= 0) {
            if (child) {
                run.child = child;
            } else {
                std::printf("child=none\n");
                std::fflush(stdout);
                DestroyWindow(run.host);
                return;
            }
        }
        if (run.child) {
            report(run.child);
            run.foundAt = now;
        }
        return;
    }
    if (now - run.foundAt >= run.holdMs || destroyRequested) {
        // The program has been showing, painting and sizing its window meanwhile: it must
        // still be a child window.
        if (IsWindow(run.child)) {
            printStyle("child_style_end", run.child);
            const bool stillChild = childStyle(run.child) && GetParent(run.child) == run.host;
            std::printf("child_style_end_child=%d\n", stillChild ? 1 : 0);
            if (!stillChild && run.verdict == 0)
                run.verdict = 1;
        }
        DestroyWindow(run.host);
        std::printf("host_destroyed=1\nhost_destroyed_at=%llu\n", run.destroyedAt);
        std::fflush(stdout);
    }
}

// Registers a window class of this helper's; false when Windows refuses it.
bool registerWindowClass(WNDPROC procedure, int brush, const wchar_t *name)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(brush));
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass) != 0;
}

// Reads commands on a thread of their own, ticks every 50 ms and dispatches messages until
// the window's end posts the quit message.
void runMessageLoop(TIMERPROC tickProcedure)
{
    CloseHandle(CreateThread(nullptr, 0, readCommands, nullptr, 0, nullptr));
    SetTimer(nullptr, 0, 50, tickProcedure);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int hostMode(int width, int height, DWORD holdMs, DWORD timeoutMs)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const wchar_t className[] = L"NivoraTestHost";
    if (!registerWindowClass(hostProc, GRAY_BRUSH, className))
        return 3;

    // The outer size that gives the requested client area.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);
    run.host = CreateWindowExW(0, className, L"Nivora test host", style, 40, 40,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!run.host)
        return 3;
    ShowWindow(run.host, SW_SHOWNORMAL);
    UpdateWindow(run.host);
    run.width = width;
    run.height = height;
    run.holdMs = holdMs;
    run.deadline = GetTickCount() + timeoutMs;

    POINT origin = {0, 0};
    ClientToScreen(run.host, &origin);
    std::printf("host=%llu\nhost_screen=%ld,%ld\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(run.host)),
                origin.x, origin.y);
    std::fflush(stdout);
    runMessageLoop(tick);
    return run.verdict;
}

int enableMessages = 0;

LRESULT CALLBACK pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE)
        ++enableMessages;
    if (message == WM_DESTROY && window == run.host) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CALLBACK pageTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (destroyRequested || static_cast<LONG>(GetTickCount() - run.deadline) >= 0)
        DestroyWindow(run.host);
}

int pageMode(int x, int y, int width, int height, DWORD timeoutMs)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const wchar_t className[] = L"NivoraTestSettingsPage";
    if (!registerWindowClass(pageProc, LTGRAY_BRUSH, className))
        return 3;
    const HWND gone = CreateWindowExW(0, className, L"gone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                      nullptr, nullptr, instance, nullptr);
    DestroyWindow(gone);
    run.host = CreateWindowExW(0, className, L"Nivora test settings page",
                               WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr, instance, nullptr);
    if (!run.host)
        return 3;
    ShowWindow(run.host, SW_SHOWNORMAL);
    UpdateWindow(run.host);
    run.deadline = GetTickCount() + timeoutMs;
    std::printf("page=%llu\ngone=%llu\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(run.host)),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(gone)));
    std::fflush(stdout);
    runMessageLoop(pageTick);
    std::printf("page_enable_messages=%d\n", enableMessages);
    std::fflush(stdout);
    return 0;
}

int machineMode()
{
    ULONGLONG installedKilobytes = 0;
    GetPhysicallyInstalledSystemMemory(&installedKilobytes);
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    std::printf("installed_kb=%llu\nusable_bytes=%llu\n", static_cast<unsigned long long>(installedKilobytes),
                static_cast<unsigned long long>(status.ullTotalPhys));
    std::printf("ram=%.2f GB (Usable %.2f GB)\n", static_cast<double>(installedKilobytes) / 1048576.0,
                static_cast<double>(status.ullTotalPhys) / 1073741824.0);

    const wchar_t key[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    DWORD megahertz = 0;
    DWORD size = sizeof(megahertz);
    RegGetValueW(HKEY_LOCAL_MACHINE, key, L"~MHz", RRF_RT_REG_DWORD, nullptr, &megahertz, &size);
    std::printf("mhz=%lu\nclock=%.2f GHz\n", static_cast<unsigned long>(megahertz), megahertz * 0.001);
    char name[256] = {};
    size = sizeof(name) - 1;
    RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString",
                 RRF_RT_REG_SZ, nullptr, name, &size);
    std::printf("processor=%s\n", name);
    return 0;
}

int describeMode(const char *file)
{
    const HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::printf("loaded=0\n");
        return 1;
    }
    char description[256] = {};
    const int length = LoadStringA(module, 1, description, int(sizeof(description)));
    const bool icon = FindResourceW(module, MAKEINTRESOURCEW(100), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)) != nullptr;
    std::printf("description=%.*s\nicon=%d\n", length, description, icon ? 1 : 0);
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    std::vector<char> info(size);
    char *version = nullptr;
    UINT versionLength = 0;
    if (size == 0 || !GetFileVersionInfoA(file, 0, size, info.data())
        || !VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                           reinterpret_cast<void **>(&version), &versionLength))
        versionLength = 0;
    std::printf("file_version=%s\n", versionLength > 0 && version ? version : "");
    return 0;
}

BOOL CALLBACK printMonitor(HMONITOR, HDC, LPRECT rect, LPARAM)
{
    std::printf("monitor=%ld,%ld %ldx%ld\n", rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

int monitorsMode()
{
    return EnumDisplayMonitors(nullptr, nullptr, printMonitor, 0) ? 0 : 1;
}

int displayChangeMode()
{
    const int listed = monitorsMode();
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    DWORD_PTR ignored = 0;
    const LRESULT display = SendMessageTimeoutW(HWND_BROADCAST, WM_DISPLAYCHANGE, WPARAM(depth),
                                                MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                                                SMTO_ABORTIFHUNG, 5000, &ignored);
    const LRESULT setting = SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0,
                                                SMTO_ABORTIFHUNG, 5000, &ignored);
    return listed == 0 && display && setting ? 0 : 1;
}

int powerStatusMode()
{
    SYSTEM_POWER_STATUS status = {};
    if (!GetSystemPowerStatus(&status))
        return 1;
    std::printf("ac_line=%d\n", int(status.ACLineStatus));
    std::fflush(stdout);
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, SMTO_ABORTIFHUNG, 5000,
                               &ignored)
               ? 0
               : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "host") == 0)
        return hostMode(std::atoi(argv[2]), std::atoi(argv[3]), DWORD(std::strtoul(argv[4], nullptr, 10)),
                        DWORD(std::strtoul(argv[5], nullptr, 10)));
    if (argc == 7 && std::strcmp(argv[1], "page") == 0)
        return pageMode(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                        DWORD(std::strtoul(argv[6], nullptr, 10)));
    if (argc == 2 && std::strcmp(argv[1], "machine") == 0)
        return machineMode();
    if (argc == 3 && std::strcmp(argv[1], "describe") == 0)
        return describeMode(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "monitors") == 0)
        return monitorsMode();
    if (argc == 2 && std::strcmp(argv[1], "displaychange") == 0)
        return displayChangeMode();
    if (argc == 2 && std::strcmp(argv[1], "powerstatus") == 0)
        return powerStatusMode();
    std::fprintf(stderr,
                 "usage: %s host WIDTH HEIGHT HOLD_MS TIMEOUT_MS | page X Y WIDTH HEIGHT TIMEOUT_MS | machine | "
                 "describe FILE | monitors | displaychange | powerstatus\n",
                 argv[0]);
    return 64;
}
