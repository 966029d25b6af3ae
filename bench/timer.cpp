// Times a dialog program from the outside: how long from CreateProcess
// until its dialog is visible and painted, how much memory it took at its
// peak, and how long it takes to end once told to.
//
//   timer EXE ok      click OK (control 1) and wait for the process to end
//   timer EXE close   post WM_CLOSE and wait for the process to end
//   timer EXE next    an NSIS installer: count it as up once its page (a
//                     child dialog of its window) is visible too, then click
//                     Next (control 1) and wait for the process to end
//   timer EXE list    print the process's top-level windows once one is
//                     visible, then post WM_CLOSE to it
//
// Prints one line of name=value figures; exits 1 when the program did not
// come up, did not end, or ended with a code other than 0.
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <cstdio>
#include <cstring>

namespace {

const DWORD kAppearTimeoutMs = 20000;
const DWORD kExitTimeoutMs = 20000;

LARGE_INTEGER frequency;

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVisibleTopLevel(HWND window, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Polls every millisecond, as tightly as Sleep allows, so that the figure
// is not rounded up to a coarse polling step.
HWND WaitForVisibleWindow(const PROCESS_INFORMATION& child, const LARGE_INTEGER& start) {
    while (MillisecondsSince(start) < kAppearTimeoutMs) {
        Search search = {child.dwProcessId, nullptr};
        EnumWindows(FindVisibleTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(1);
    }
    return nullptr;
}

// NSIS shows its window (class #32770) first and creates the page, a child
// dialog (class #32770) in the place of its hidden control 1018, afterwards.
BOOL CALLBACK FindVisiblePage(HWND window, LPARAM param) {
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

bool WaitForVisiblePage(HWND window, const PROCESS_INFORMATION& child, const LARGE_INTEGER& start) {
    while (MillisecondsSince(start) < kAppearTimeoutMs) {
        HWND page = nullptr;
        EnumChildWindows(window, FindVisiblePage, reinterpret_cast<LPARAM>(&page));
        if (page != nullptr) return true;
        if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) return false;
        Sleep(1);
    }
    return false;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != static_cast<DWORD>(param)) return TRUE;
    char className[256] = "";
    char caption[256] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    std::printf("window class=\"%s\" caption=\"%s\" visible=%d owner=%p\n", className, caption,
                IsWindowVisible(window) ? 1 : 0, static_cast<void*>(GetWindow(window, GW_OWNER)));
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
    char className[256] = "";
    GetClassNameA(window, className, sizeof className);
    std::printf("  child id=%d class=\"%s\" visible=%d\n", GetDlgCtrlID(window), className,
                IsWindowVisible(window) ? 1 : 0);
    return TRUE;
}

SIZE_T PeakWorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters;
    std::memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

int Fail(const PROCESS_INFORMATION& child, const char* why) {
    std::printf("error=\"%s\"\n", why);
    std::fflush(stdout);
    if (child.hProcess != nullptr) TerminateProcess(child.hProcess, 99);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[2] : "";
    const bool clickOk = std::strcmp(mode, "ok") == 0;
    const bool clickNext = std::strcmp(mode, "next") == 0;
    const bool list = std::strcmp(mode, "list") == 0;
    if (!clickOk && !clickNext && !list && std::strcmp(mode, "close") != 0) {
        std::printf("usage: timer EXE ok|close|next|list\n");
        return 2;
    }
    QueryPerformanceFrequency(&frequency);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::memset(&child, 0, sizeof child);

    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child)) {
        std::printf("error=\"cannot start %s (%lu)\"\n", argv[1], GetLastError());
        return 1;
    }
    HWND window = WaitForVisibleWindow(child, start);
    if (window == nullptr) return Fail(child, "no visible window appeared");
    const double shownMs = MillisecondsSince(start);
    if (clickNext && !WaitForVisiblePage(window, child, start))
        return Fail(child, "the installer's page did not appear");
    if (list) {
        Sleep(1000);  // let the program finish building its window first
        EnumWindows(PrintTopLevel, static_cast<LPARAM>(child.dwProcessId));
        EnumChildWindows(window, PrintChild, 0);
    }

    // A sent message is taken only once the program's thread asks for
    // messages, i.e. after ShowWindow and UpdateWindow have returned and
    // the loop has started: the dialog is then visible and painted.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAppearTimeoutMs, &ignored))
        return Fail(child, "the window did not answer");
    const double paintedMs = MillisecondsSince(start);
    const SIZE_T peak = PeakWorkingSet(child.hProcess);

    LARGE_INTEGER told;
    QueryPerformanceCounter(&told);
    if (clickOk || clickNext) {
        HWND ok = GetDlgItem(window, IDOK);
        if (ok == nullptr) return Fail(child, "no OK button");
        PostMessageA(ok, BM_CLICK, 0, 0);
    } else {
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(child.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0)
        return Fail(child, "the program did not end");
    const double exitMs = MillisecondsSince(told);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);

    std::printf("startup_ms=%.3f shown_ms=%.3f peak_ws=%lu exit_ms=%.3f exit_code=%lu\n", paintedMs,
                shownMs, static_cast<unsigned long>(peak), exitMs, code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return code == 0 ? 0 : 1;
}
