// Times a dialog program from the outside: how long from CreateProcess
// until its dialog is visible and painted, how much memory it took at its
// peak, and how long it takes to end once told to.
//
//   timer EXE MODE   one run
//   timer serve      one run for each line "EXE MODE" read from standard
//                    input, until its end; the figures of each run are
//                    printed and flushed before the next line is read, so
//                    that whoever drives the timer can let the machine
//                    settle between runs while one Wine session stays up
//
// MODE says how the program is driven once it is up:
//   ok      click OK (control 1) and wait for the process to end
//   close   post WM_CLOSE and wait for the process to end
//   next    an NSIS installer: count it as up once its page (a child
//           dialog of its window) is visible too, then click Next
//           (control 1) and wait for the process to end
//   list    print the process's top-level windows once one is visible,
//           then post WM_CLOSE to it
//
// Prints one line of name=value figures a run, or error="..." for a run
// that did not come up, did not end, or ended with a code other than 0. A
// single run exits 1 then; serve goes on with the next line.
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

HWND VisibleTopLevelOf(DWORD pid) {
    Search search = {pid, nullptr};
    EnumWindows(FindVisibleTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool TimedOut(const LARGE_INTEGER& start) {
    return MillisecondsSince(start) >= kAppearTimeoutMs;
}

bool Ended(const PROCESS_INFORMATION& child) {
    return WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
}

// A dialog program shows its window and then waits for input in its
// message loop; the first wait sets the process's input-idle event. So the
// timer sleeps until then instead of polling the window list while the
// program starts, which would take the processor and Wine's server from
// it. A program that goes idle before its window is visible (a message
// loop run during start-up) is then polled as tightly as Sleep allows.
HWND WaitForVisibleWindow(const PROCESS_INFORMATION& child, const LARGE_INTEGER& start) {
    WaitForInputIdle(child.hProcess, kAppearTimeoutMs);
    for (;;) {
        HWND window = VisibleTopLevelOf(child.dwProcessId);
        if (window != nullptr) return window;
        if (TimedOut(start) || Ended(child)) return nullptr;
        Sleep(1);
    }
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
    for (;;) {
        HWND page = nullptr;
        EnumChildWindows(window, FindVisiblePage, reinterpret_cast<LPARAM>(&page));
        if (page != nullptr) return true;
        if (TimedOut(start) || Ended(child)) return false;
        Sleep(1);
    }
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

enum class Mode { kOk, kClose, kNext, kList, kUnknown };

Mode ModeNamed(const char* name) {
    if (std::strcmp(name, "ok") == 0) return Mode::kOk;
    if (std::strcmp(name, "close") == 0) return Mode::kClose;
    if (std::strcmp(name, "next") == 0) return Mode::kNext;
    if (std::strcmp(name, "list") == 0) return Mode::kList;
    return Mode::kUnknown;
}

void Close(PROCESS_INFORMATION& child) {
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

bool Fail(PROCESS_INFORMATION& child, const char* why) {
    std::printf("error=\"%s\"\n", why);
    TerminateProcess(child.hProcess, 99);
    WaitForSingleObject(child.hProcess, kExitTimeoutMs);
    Close(child);
    return false;
}

// One run of the program: starts it, waits until it is up, tells it to end
// and waits until it has. Prints the run's figures, or why it failed.
bool Measure(char* program, Mode mode) {
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::memset(&child, 0, sizeof child);

    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child)) {
        std::printf("error=\"cannot start %s (%lu)\"\n", program, GetLastError());
        return false;
    }
    HWND window = WaitForVisibleWindow(child, start);
    if (window == nullptr) return Fail(child, "no visible window appeared");
    const double shownMs = MillisecondsSince(start);
    if (mode == Mode::kNext && !WaitForVisiblePage(window, child, start))
        return Fail(child, "the installer's page did not appear");
    if (mode == Mode::kList) {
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
    if (mode == Mode::kOk || mode == Mode::kNext) {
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
    Close(child);
    if (code != 0) {
        std::printf("error=\"the program ended with %lu\"\n", code);
        return false;
    }
    std::printf("startup_ms=%.3f shown_ms=%.3f peak_ws=%lu exit_ms=%.3f exit_code=%lu\n", paintedMs,
                shownMs, static_cast<unsigned long>(peak), exitMs, code);
    return true;
}

// Splits "EXE MODE" at its last space; the program's path may hold spaces.
bool RunLine(char* line) {
    line[std::strcspn(line, "\r\n")] = '\0';
    char* space = std::strrchr(line, ' ');
    Mode mode = space != nullptr ? ModeNamed(space + 1) : Mode::kUnknown;
    if (mode == Mode::kUnknown) {
        std::printf("error=\"not a run: %s\"\n", line);
        return false;
    }
    *space = '\0';
    return Measure(line, mode);
}

int Serve() {
    char line[MAX_PATH + 16];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        RunLine(line);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QueryPerformanceFrequency(&frequency);
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0) return Serve();
    const Mode mode = argc == 3 ? ModeNamed(argv[2]) : Mode::kUnknown;
    if (mode == Mode::kUnknown) {
        std::printf("usage: timer EXE ok|close|next|list, or timer serve\n");
        return 2;
    }
    return Measure(argv[1], mode) ? 0 : 1;
}
