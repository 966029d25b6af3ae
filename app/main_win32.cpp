// Entry point and dialog procedure of setup.exe.
#include <windows.h>

#include "app/setup.h"
#include "platform/platform_win32.h"
#include "ui/presentation.h"

// The one record of what was found and chosen, for the life of the process.
static SetupState setupState;

static INT_PTR CALLBACK SetupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    Platform& platform = Win32Platform(SetupDialogProc);
    DialogRef dialog = ToDialog(window);
    switch (message) {
    case WM_INITDIALOG:
        InitSetupDialog(platform, setupState, dialog);
        break;
    case WM_COMMAND:
        // Only the control identifier counts, whatever the notification.
        OnCommand(platform, setupState, dialog, LOWORD(wParam));
        break;
    case WM_DESTROY:
        // The program never destroys its dialog, so every WM_DESTROY seen
        // while it runs is its own close request.
        OnCloseRequest(platform, setupState, dialog, wParam);
        break;
    default:
        break;
    }
    return FALSE;
}

// A setup program is usually started from a downloads folder, where anything
// may lie beside it: the DLLs that the shell loads on OK must come from the
// system directory only. Both calls are looked up at run time: neither
// exists on Windows 95, 98, Me, NT 4.0 or 2000 (nor on XP before SP1), and
// a load-time import of either would keep the program from starting there.
// Those systems get the classic search order, which the full path used for
// the shell itself still keeps out of the folder.
static void RestrictDllSearchToSystem() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCSTR);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (auto setDefault =
            SystemFunction<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories")) {
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    } else if (auto setDirectory = SystemFunction<SetDllDirectoryFn>(kernel, "SetDllDirectoryA")) {
        setDirectory("");  // at least take the current directory out
    }
}

static int SetupMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    RestrictDllSearchToSystem();
    appInstance = instance;
    return RunSetup(Win32Platform(SetupDialogProc), setupState, showCommand);
}

// The process starts here: setup.exe links no C runtime, so nothing runs
// before this and nothing after it. The instance and the show command are
// what a runtime's start-up code would hand to WinMain; the program takes no
// command line.
extern "C" void WINAPI SetupEntry() {
    char noArguments[] = "";
    ExitProcess(static_cast<UINT>(
        SetupMain(GetModuleHandleA(nullptr), nullptr, noArguments, StartupShowCommand())));
}
