// The Win32 side of the platform interface.
#pragma once

#include <windows.h>

#include "platform/platform.h"

extern HINSTANCE appInstance;
extern HICON appIcon;

// The real platform. The shell hands over its dialog procedure, with which
// the setup dialog is created from its template; every call returns the same
// platform.
Platform& Win32Platform(DLGPROC setupDialogProc);

// A function of a loaded system DLL, or nullptr when the module is missing or
// this Windows lacks the function: what older systems do not have is looked
// up at run time, never imported when the program loads.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name) {
    FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The show command the starting process asked for, as a runtime's start-up
// code would hand it to WinMain.
inline int StartupShowCommand() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

inline HWND ToWindow(DialogRef dialog) {
    return reinterpret_cast<HWND>(dialog);
}
inline DialogRef ToDialog(HWND window) {
    return reinterpret_cast<DialogRef>(window);
}
