// The functions setup.exe may import at load time, each with the first
// Windows versions whose system DLLs export it. The loader of Windows 95 and
// NT 4.0 refuses to start a program that imports a name its DLLs lack, so an
// import newer than those two keeps the program from starting at all.
//
// Sources, unless an entry says otherwise: the requirement lines of the
// Win32 reference of the late 1990s (MSDN Library of January 1998, Platform
// SDK of April 2000: "Windows NT: Requires version 3.1 or later. Windows:
// Requires Windows 95 or later."), and for the newer functions today's
// "Minimum supported client" lines. Today's pages say only "Windows 2000
// Professional" or "Windows XP" for the old functions, which is why they are
// not used for those.
#ifndef TESTS_PE_IMPORT_AVAILABILITY_H
#define TESTS_PE_IMPORT_AVAILABILITY_H

namespace availability {

enum class Win9x { k95, k98, kMe, kNone };
enum class WinNt { k3, k4, k2000, kXp, kXpSp1, kVista, k7, k8 };

inline const char* Name(Win9x v) {
    switch (v) {
    case Win9x::k95:
        return "Windows 95";
    case Win9x::k98:
        return "Windows 98";
    case Win9x::kMe:
        return "Windows Me";
    case Win9x::kNone:
        return "none";
    }
    return "?";
}

inline const char* Name(WinNt v) {
    switch (v) {
    case WinNt::k3:
        return "Windows NT 3.x";
    case WinNt::k4:
        return "Windows NT 4.0";
    case WinNt::k2000:
        return "Windows 2000";
    case WinNt::kXp:
        return "Windows XP";
    case WinNt::kXpSp1:
        return "Windows XP SP1";
    case WinNt::kVista:
        return "Windows Vista";
    case WinNt::k7:
        return "Windows 7";
    case WinNt::k8:
        return "Windows 8";
    }
    return "?";
}

struct Function {
    const char* dll;  // upper case
    const char* name;
    Win9x first9x;
    WinNt firstNt;
};

// The program's own calls, and FreeLibrary and GetLastError, which it has
// used before. It links no runtime: the critical sections, thread-local
// storage, VirtualProtect and exception filter of MinGW-w64's start-up code
// are no longer allowed.
constexpr Function kSystemFunctions[] = {
    {"KERNEL32.DLL", "CloseHandle", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "CreateFileA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "ExitProcess", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "FreeLibrary", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetFileAttributesA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetLastError", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetModuleHandleA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetPrivateProfileStringA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetProcAddress", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetStartupInfoA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetSystemDirectoryA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetTempPathA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetVersion", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "GetWindowsDirectoryA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "LoadLibraryA", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "SetErrorMode", Win9x::k95, WinNt::k3},
    {"KERNEL32.DLL", "WriteFile", Win9x::k95, WinNt::k3},
    // Newer functions the program uses only through GetProcAddress; listed
    // so that a load-time import of one of them is named with its versions.
    // "Windows Vista, Windows XP with SP1" (today's reference).
    {"KERNEL32.DLL", "SetDllDirectoryA", Win9x::kNone, WinNt::kXpSp1},
    // Windows 8; on Vista and 7 only with update KB2533623.
    {"KERNEL32.DLL", "SetDefaultDllDirectories", Win9x::kNone, WinNt::k8},

    {"USER32.DLL", "CheckRadioButton", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "CreateDialogParamA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "DispatchMessageA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "GetDlgItem", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "GetMessageA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "IsDlgButtonChecked", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "LoadIconA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "LoadStringA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "MessageBoxA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "PostMessageA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "PostQuitMessage", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "SendMessageA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "SetWindowTextA", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "ShowWindow", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "TranslateMessage", Win9x::k95, WinNt::k3},
    {"USER32.DLL", "UpdateWindow", Win9x::k95, WinNt::k3},

    {"ADVAPI32.DLL", "RegCloseKey", Win9x::k95, WinNt::k3},
    {"ADVAPI32.DLL", "RegEnumValueA", Win9x::k95, WinNt::k3},
    {"ADVAPI32.DLL", "RegOpenKeyExA", Win9x::k95, WinNt::k3},
    {"ADVAPI32.DLL", "RegQueryValueA", Win9x::k95, WinNt::k3},
};

}  // namespace availability

#endif  // TESTS_PE_IMPORT_AVAILABILITY_H
