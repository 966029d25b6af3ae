// The least a dialog program can do before its dialog is on the screen:
// create it, show it, paint it and pump messages. Measured beside setup.exe
// to tell what detection and artwork add to the start-up. Built as setup.exe
// is (bench/CMakeLists.txt): no runtime, its own entry point, the same
// compiler and linker options, so that it is a floor setup.exe cannot go
// below by leaving out work the baseline still does.
#include <windows.h>

#include "platform/platform_win32.h"

// Built twice: with its own bare template, and with setup.exe's resource
// script (the same dialog, mascot and flags) to tell the cost of the
// artwork from that of detection.
#ifdef WITH_SETUP_DIALOG
#include "res/resource.h"
#define IDD_BASELINE IDD_SETUP
#else
#include "bench/baseline_resource.h"
#endif

static INT_PTR CALLBACK BaselineDialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    // The close box reaches the procedure as IDCANCEL, like the button.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) PostQuitMessage(0);
    return FALSE;
}

#ifdef WITH_SETUP_DIALOG
// The dialog in the state setup.exe shows it in the benchmark's prefix, an
// installation found: the choice of language hidden, the stand-alone box
// shown. So the floor draws no control that setup.exe leaves out.
static void PresentAsForAnInstallation(HWND dialog) {
    static const int kLanguageControls[] = {IDC_FLAG_UK, IDC_FLAG_DK, IDC_DANISH, IDC_ENGLISH,
                                            IDC_LANGUAGE_PROMPT};
    for (int id : kLanguageControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_STANDALONE), SW_SHOW);
}
#else
static void PresentAsForAnInstallation(HWND) {}
#endif

static void RunDialog(HINSTANCE instance, int showCommand) {
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_BASELINE), nullptr,
                                     BaselineDialogProc, 0);
    if (dialog == nullptr) return;
    PresentAsForAnInstallation(dialog);
    ShowWindow(dialog, showCommand);
    UpdateWindow(dialog);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// What setup.exe's entry point does before and after its own work: the show
// command from the start-up information, the instance, and ExitProcess.
extern "C" void WINAPI BaselineEntry() {
    RunDialog(GetModuleHandleA(nullptr), StartupShowCommand());
    ExitProcess(0);
}
