// Drives setup.exe from the outside, as a user would: starts it, waits for
// its dialog, reads and clicks its controls, answers its message boxes and
// checks its exit code. Steps come from a script, one a line; the whole
// script is checked before setup.exe starts, and a malformed step stops the
// driver with "line N: ..." and a non-zero status. ID is a control's name
// from res/resource.h (IDOK, IDCANCEL, IDC_...) or its number.
//
//   show N                 start setup.exe with show command N (SW_...) in its
//                          STARTUPINFO, as a shortcut set to "Minimised"
//                          does; only as the first step
//   iconic yes|no          whether the dialog is minimised (IsIconic)
//   text ID "bytes"        control text, with \r \n \" \\ \xHH escapes
//   visible ID 0|1         the control's WS_VISIBLE bit
//   checked ID 0|1         BM_GETCHECK
//   click ID               posted BM_CLICK
//   clicks ID ID           two BM_CLICKs posted back to back, as a fast
//                          double click or an automation tool queues them
//   close                  the close box (posted SC_CLOSE)
//   key escape|enter|space a key press on the focused control of setup's thread
//   box "text" "caption" ok|okcancel error|question|warning|information
//                          the one message box up, owned by the dialog: its
//                          text, caption, buttons (OK the default) and icon
//   answer ok|cancel       click a button of that box
//   nobox MS               no message box appears within MS milliseconds
//   alive                  the dialog is still there
//   exit CODE              the process ends with CODE
//   centred                the dialog is centred on the work area
//   fixedframe             caption, system menu, minimise box; no maximise box, no sizing
//   font "face" HEIGHT     the dialog template's font, created here, has this
//                          face and line height, and the dialog was laid out in it
//   fits                   every visible text of the dialog fits its control
//   sleep MS
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

PROCESS_INFORMATION setup = {};
HWND dialog = nullptr;
HWND box = nullptr;
int lineNumber = 0;

[[noreturn]] void Fail(const std::string& why) {
    std::printf("FAIL line %d: %s\n", lineNumber, why.c_str());
    std::fflush(stdout);
    if (setup.hProcess) TerminateProcess(setup.hProcess, 99);
    std::exit(1);
}

std::string Shown(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[8];
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c > 0x7E) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// --- the script ---

struct NamedControl {
    const char* name;
    int id;
};

const NamedControl kControls[] = {
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"IDC_DANISH", IDC_DANISH},
    {"IDC_ENGLISH", IDC_ENGLISH},
    {"IDC_WELCOME", IDC_WELCOME},
    {"IDC_FLAG_UK", IDC_FLAG_UK},
    {"IDC_FLAG_DK", IDC_FLAG_DK},
    {"IDC_LANGUAGE_PROMPT", IDC_LANGUAGE_PROMPT},
    {"IDC_DESCRIPTION", IDC_DESCRIPTION},
    {"IDC_STANDALONE", IDC_STANDALONE},
};

bool IsNumber(const std::string& word) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The control identifier a word names, or -1.
int ControlId(const std::string& word) {
    for (const NamedControl& control : kControls) {
        if (word == control.name) return control.id;
    }
    return IsNumber(word) ? std::atoi(word.c_str()) : -1;
}

std::string ControlName(int id) {
    for (const NamedControl& control : kControls) {
        if (id == control.id) return control.name;
    }
    return std::to_string(id);
}

enum class Arg { Control, Flag, YesNo, Number, Text, Key, Buttons, Icon, Answer };

struct Verb {
    const char* name;
    std::vector<Arg> args;
};

const Verb kVerbs[] = {
    {"show", {Arg::Number}},
    {"iconic", {Arg::YesNo}},
    {"text", {Arg::Control, Arg::Text}},
    {"visible", {Arg::Control, Arg::Flag}},
    {"checked", {Arg::Control, Arg::Flag}},
    {"click", {Arg::Control}},
    {"clicks", {Arg::Control, Arg::Control}},
    {"close", {}},
    {"key", {Arg::Key}},
    {"box", {Arg::Text, Arg::Text, Arg::Buttons, Arg::Icon}},
    {"answer", {Arg::Answer}},
    {"nobox", {Arg::Number}},
    {"alive", {}},
    {"exit", {Arg::Number}},
    {"centred", {}},
    {"fixedframe", {}},
    {"font", {Arg::Text, Arg::Number}},
    {"fits", {}},
    {"sleep", {Arg::Number}},
};

bool OneOf(const std::string& word, std::initializer_list<const char*> choices) {
    for (const char* choice : choices) {
        if (word == choice) return true;
    }
    return false;
}

// Why a word cannot stand where the step wants an argument of this kind,
// or "" when it can.
std::string Misfit(Arg kind, const std::string& word) {
    switch (kind) {
    case Arg::Control:
        return ControlId(word) < 0 ? "unknown control " + word : "";
    case Arg::Flag:
        return OneOf(word, {"0", "1"}) ? "" : word + " is not 0 or 1";
    case Arg::YesNo:
        return OneOf(word, {"yes", "no"}) ? "" : word + " is not yes or no";
    case Arg::Number:
        return IsNumber(word) ? "" : word + " is not a number";
    case Arg::Key:
        return OneOf(word, {"escape", "enter", "space"}) ? "" : "unknown key " + word;
    case Arg::Buttons:
        return OneOf(word, {"ok", "okcancel"}) ? "" : "unknown buttons " + word;
    case Arg::Icon:
        return OneOf(word, {"error", "question", "warning", "information"})
                   ? ""
                   : "unknown icon " + word;
    case Arg::Answer:
        return OneOf(word, {"ok", "cancel"}) ? "" : "unknown answer " + word;
    case Arg::Text:
        return "";
    }
    return "";
}

// Splits a line into words; a word in double quotes may hold escapes and
// must be closed and followed by a space or the end of the line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] != '\\') {
                    word += line[i];
                    continue;
                }
                if (++i >= line.size()) break;
                char e = line[i];
                if (e == 'r')
                    word += '\r';
                else if (e == 'n')
                    word += '\n';
                else if (e == 'x') {
                    if (i + 2 >= line.size() ||
                        !std::isxdigit(static_cast<unsigned char>(line[i + 1])) ||
                        !std::isxdigit(static_cast<unsigned char>(line[i + 2])))
                        Fail("\\x wants two hex digits");
                    word +=
                        static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else
                    word += e;
            }
            if (i >= line.size()) Fail("a quoted word is not closed");
            ++i;
            if (i < line.size() && line[i] != ' ') Fail("no space after a quoted word");
        } else {
            while (i < line.size() && line[i] != ' ') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

void CheckStep(const std::vector<std::string>& words) {
    for (const Verb& verb : kVerbs) {
        if (words[0] != verb.name) continue;
        if (words.size() - 1 != verb.args.size()) {
            Fail(words[0] + " wants " + std::to_string(verb.args.size()) +
                 " word(s) after it, got " + std::to_string(words.size() - 1));
        }
        for (size_t i = 0; i < verb.args.size(); ++i) {
            std::string why = Misfit(verb.args[i], words[i + 1]);
            if (!why.empty()) Fail(words[0] + ": " + why);
        }
        return;
    }
    Fail("unknown step " + words[0]);
}

struct Step {
    int line;
    std::vector<std::string> words;
};

// Reads and checks the whole script, so that a slip in it is told before
// setup.exe runs at all.
std::vector<Step> ReadScript(FILE* script) {
    std::vector<Step> steps;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, script)) {
        ++lineNumber;
        std::string text = buffer;
        if (text.empty() || (text.back() != '\n' && !std::feof(script))) Fail("line too long");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::vector<std::string> words = Words(text);
        if (words.empty() || words[0][0] == '#') continue;
        CheckStep(words);
        // The show command goes into the start, before any step can run.
        if (words[0] == "show" && !steps.empty()) Fail("show must come before every other step");
        steps.push_back({lineNumber, words});
    }
    lineNumber = 0;
    return steps;
}

// --- windows of setup.exe ---

struct Finder {
    DWORD pid;
    bool boxes;  // false: the main dialog; true: any other dialog window (a message box)
    HWND found;
    int count;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM param) {
    Finder* finder = reinterpret_cast<Finder*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (pid != finder->pid || std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (!finder->boxes) {
        char caption[64] = {};
        GetWindowTextA(window, caption, sizeof caption);
        if (GetWindow(window, GW_OWNER) == nullptr &&
            std::strcmp(caption, "VYN Installation") == 0) {
            finder->found = window;
            return FALSE;
        }
    } else if (window != dialog) {
        if (!finder->found) finder->found = window;
        ++finder->count;
    }
    return TRUE;
}

Finder Find(bool boxes) {
    Finder finder = {setup.dwProcessId, boxes, nullptr, 0};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&finder));
    return finder;
}

HWND WaitForWindow(bool boxes, DWORD milliseconds) {
    for (DWORD waited = 0;; waited += 50) {
        if (HWND found = Find(boxes).found) return found;
        if (waited >= milliseconds) return nullptr;
        Sleep(50);
    }
}

std::string WindowText(HWND window) {
    char buffer[4096] = {};
    LRESULT length =
        SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer, static_cast<size_t>(length));
}

HWND Control(const std::string& word) {
    HWND control = GetDlgItem(dialog, ControlId(word));
    if (!control) Fail("no control " + word);
    return control;
}

void ExpectEqual(const std::string& what, const std::string& seen, const std::string& wanted) {
    if (seen != wanted)
        Fail(what + ": saw \"" + Shown(seen) + "\", wanted \"" + Shown(wanted) + "\"");
}

bool DialogAlive() {
    return IsWindow(dialog) && WaitForSingleObject(setup.hProcess, 0) == WAIT_TIMEOUT;
}

// --- the dialog's font ---

// What the dialog template in setup.exe asks for: its size in dialog units
// and its font.
struct Template {
    int width = 0;
    int height = 0;
    int points = 0;
    int weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string face;
};

Template dialogTemplate;
const char* program = nullptr;

// Reads IDD_SETUP (an extended template) from the program's resources,
// once.
void ReadTemplate() {
    if (!dialogTemplate.face.empty()) return;
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) Fail(std::string("cannot read the resources of ") + program);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDD_SETUP), MAKEINTRESOURCEA(5));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    auto word = [&](size_t at) -> WORD {
        if (at + 2 > size) Fail("the dialog template ends early");
        WORD value;
        std::memcpy(&value, data + at, 2);
        return value;
    };
    if (!data || word(0) != 1 || word(2) != 0xFFFF) Fail("no extended dialog template IDD_SETUP");
    DWORD style = static_cast<DWORD>(word(12)) | static_cast<DWORD>(word(14)) << 16;
    dialogTemplate.width = static_cast<short>(word(22));
    dialogTemplate.height = static_cast<short>(word(24));
    // Menu and class (a name or 0xFFFF and an ordinal), then the caption.
    size_t at = 26;
    for (int field = 0; field < 2; ++field) {
        if (word(at) == 0xFFFF) {
            at += 4;
        } else {
            while (word(at)) at += 2;
            at += 2;
        }
    }
    while (word(at)) at += 2;
    at += 2;
    if (!(style & DS_SETFONT)) Fail("the dialog template names no font");
    dialogTemplate.points = word(at);
    dialogTemplate.weight = word(at + 2);
    dialogTemplate.italic = data[at + 4];
    dialogTemplate.charset = data[at + 5];
    std::wstring face;
    for (at += 6; word(at); at += 2) face += static_cast<wchar_t>(word(at));
    char narrow[LF_FACESIZE] = {};
    WideCharToMultiByte(CP_ACP, 0, face.c_str(), -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    dialogTemplate.face = narrow;
    FreeLibrary(module);
}

// A DC of the dialog with the template's font selected in it, made the way
// the dialog manager makes it. GDI handles do not cross processes, so the
// font setup.exe holds cannot be borrowed.
struct Measure {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    TEXTMETRICA metrics;
};

Measure OpenMeasure() {
    ReadTemplate();
    Measure m = {};
    m.dc = GetDC(dialog);
    m.font = CreateFontA(-MulDiv(dialogTemplate.points, GetDeviceCaps(m.dc, LOGPIXELSY), 72), 0, 0,
                         0, dialogTemplate.weight, dialogTemplate.italic, FALSE, FALSE,
                         dialogTemplate.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, dialogTemplate.face.c_str());
    if (!m.font) Fail("cannot create the dialog's font");
    m.old = SelectObject(m.dc, m.font);
    GetTextMetricsA(m.dc, &m.metrics);
    return m;
}

void CloseMeasure(Measure& m) {
    SelectObject(m.dc, m.old);
    DeleteObject(m.font);
    ReleaseDC(dialog, m.dc);
}

void CheckFont(const std::string& face, int height) {
    Measure m = OpenMeasure();
    char got[LF_FACESIZE] = {};
    GetTextFaceA(m.dc, sizeof got, got);
    // Dialog base units as the dialog manager works them out: the average
    // width of the letters, rounded, and the line height.
    SIZE letters = {};
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(m.dc, alphabet, 52, &letters);
    const int baseX = (letters.cx / 26 + 1) / 2;
    const int baseY = m.metrics.tmHeight;
    CloseMeasure(m);
    ExpectEqual("face of the font \"" + dialogTemplate.face + "\"", got, face);
    if (baseY != height) {
        Fail("\"" + face + "\" has lines of " + std::to_string(baseY) + " pixels, wanted " +
             std::to_string(height));
    }
    // The dialog was laid out in whatever font setup.exe got: its size in
    // pixels shows whether that is the one measured here.
    RECT client = {};
    GetClientRect(dialog, &client);
    const int wantedWidth = MulDiv(dialogTemplate.width, baseX, 4);
    const int wantedHeight = MulDiv(dialogTemplate.height, baseY, 8);
    if (client.right != wantedWidth || client.bottom != wantedHeight) {
        Fail("the dialog is " + std::to_string(client.right) + " x " +
             std::to_string(client.bottom) + " pixels, in this font it would be " +
             std::to_string(wantedWidth) + " x " + std::to_string(wantedHeight));
    }
}

// Whether the texts fit: each visible text control's current text is
// wrapped as the control wraps it, in the dialog's font, at the width the
// control gives its text, and must need no more height (nor, for a word or
// a single line, more width) than the control has.
void CheckFits() {
    Measure m = OpenMeasure();
    std::string misfits;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        const std::string text = WindowText(child);
        if (!(style & WS_VISIBLE) || text.empty()) continue;
        RECT client = {};
        GetClientRect(child, &client);
        int width = client.right;
        int height = client.bottom;
        UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
        if (_stricmp(className, "Static") == 0) {
            const LONG type = style & SS_TYPEMASK;
            if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) continue;
            if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
        } else if (_stricmp(className, "Button") == 0) {
            const LONG type = style & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                // The raised edge is drawn inside the client area.
                width -= 2 * GetSystemMetrics(SM_CXEDGE);
                height -= 2 * GetSystemMetrics(SM_CYEDGE);
            } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                       type == BS_AUTO3STATE || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON) {
                // The text starts right of the check mark: the classic look
                // draws a box of SM_CXMENUCHECK pixels (13 at 96 dpi) and
                // starts the text 4 pixels after it, as Wine's drawing of
                // the stand-alone box shows. A gap taken too small would let
                // a text that needs one more line pass; one taken too large
                // only makes the check stricter.
                width -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
            } else {
                continue;
            }
            // Without BS_MULTILINE a button draws its text on one line.
            if (!(style & BS_MULTILINE)) flags = DT_CALCRECT | DT_SINGLELINE;
        } else {
            continue;
        }
        RECT needed = {0, 0, width, 0};
        DrawTextA(m.dc, text.c_str(), static_cast<int>(text.size()), &needed, flags);
        const std::string name = ControlName(GetDlgCtrlID(child));
        const int lineHeight = m.metrics.tmHeight;
        if (needed.bottom > height) {
            misfits += "; " + name + " needs " + std::to_string(needed.bottom) + " pixels (" +
                       std::to_string((needed.bottom + lineHeight - 1) / lineHeight) +
                       " lines of " + std::to_string(lineHeight) + "), has " +
                       std::to_string(height);
        }
        if (needed.right > width) {
            misfits += "; " + name + " needs " + std::to_string(needed.right) +
                       " pixels wide, has " + std::to_string(width);
        }
    }
    CloseMeasure(m);
    if (!misfits.empty()) Fail("texts cut:" + misfits.substr(1));
}

// The icon of a message box is told by its pixels: the icon control's
// picture on the screen is compared with this process's own drawing of each
// standard icon on the same background, and the closest one names it.
HWND IconControl(HWND owner) {
    for (HWND child = GetWindow(owner, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (_stricmp(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
            (style & WS_VISIBLE)) {
            return child;
        }
    }
    return nullptr;
}

struct Pixels {
    int size = 0;
    std::vector<COLORREF> colours;
};

Pixels Capture(HDC source, int left, int top, int size) {
    Pixels pixels;
    pixels.size = size;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, size, size);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size, size, source, left, top, SRCCOPY);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) pixels.colours.push_back(GetPixel(memory, x, y));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

Pixels Drawn(HICON icon, COLORREF background, int size) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, size, size};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    Pixels pixels = Capture(memory, 0, 0, size);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int Differences(const Pixels& a, const Pixels& b) {
    int count = 0;
    for (size_t i = 0; i < a.colours.size() && i < b.colours.size(); ++i) {
        if (a.colours[i] != b.colours[i]) ++count;
    }
    return count;
}

// The closest standard icon to what the box shows on the screen, and by how
// many pixels it differs.
std::string NearestIcon(HWND control, int size, int& differencesOut) {
    // Another process's window can only be read off the screen.
    RECT place;
    GetWindowRect(control, &place);
    HDC screen = GetDC(nullptr);
    Pixels seen = Capture(screen, place.left, place.top, size);
    ReleaseDC(nullptr, screen);
    struct Candidate {
        const char* name;
        LPCSTR id;
    };
    const Candidate candidates[] = {{"error", IDI_HAND},
                                    {"question", IDI_QUESTION},
                                    {"warning", IDI_EXCLAMATION},
                                    {"information", IDI_ASTERISK}};
    std::string best;
    differencesOut = size * size + 1;
    for (const Candidate& candidate : candidates) {
        Pixels drawn = Drawn(LoadIconA(nullptr, candidate.id), seen.colours[0], size);
        int differences = Differences(seen, drawn);
        if (differences < differencesOut) {
            differencesOut = differences;
            best = candidate.name;
        }
    }
    return best;
}

void CheckIcon(HWND owner, const std::string& wanted) {
    HWND control = IconControl(owner);
    if (!control) Fail("the box shows no icon");
    const int size = GetSystemMetrics(SM_CXICON);
    // A few pixels of slack for edge smoothing; a wrong or missing icon
    // differs in hundreds. The box may still be painting: look again a
    // few times before giving up.
    const int slack = size * size / 20;
    int differences = 0;
    std::string best;
    for (int attempt = 0; attempt < 20; ++attempt) {
        best = NearestIcon(control, size, differences);
        if (differences <= slack) break;
        Sleep(100);
    }
    if (differences > slack) {
        Fail("the box's icon matches no standard icon (" + std::to_string(differences) +
             " pixels off)");
    }
    ExpectEqual("box icon", best, wanted);
}

void CheckBox(const std::vector<std::string>& w) {
    box = WaitForWindow(true, 5000);
    if (!box) Fail("no message box appeared");
    // A second box stacked on the first (a queued click handled by the
    // first box's own loop) takes a moment to appear.
    Sleep(300);
    Finder boxes = Find(true);
    if (boxes.count > 1) {
        Fail(std::to_string(boxes.count) + " message boxes at once, the top one: \"" +
             Shown(WindowText(boxes.found)) + "\"");
    }
    if (GetWindow(box, GW_OWNER) != dialog) Fail("the box is not owned by the dialog");
    ExpectEqual("box caption", WindowText(box), w[2]);
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (_stricmp(className, "Static") == 0 && !WindowText(child).empty())
            text = WindowText(child);
    }
    ExpectEqual("box text", text, w[1]);
    HWND ok = GetDlgItem(box, IDOK);
    HWND cancel = GetDlgItem(box, IDCANCEL);
    bool hasOk = ok && IsWindowVisible(ok);
    bool hasCancel = cancel && IsWindowVisible(cancel);
    if (w[3] == "ok" && (!hasOk || hasCancel)) Fail("wanted an OK button alone");
    if (w[3] == "okcancel" && (!hasOk || !hasCancel)) Fail("wanted OK and Cancel");
    if ((GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON) {
        Fail("OK is not the default button");
    }
    CheckIcon(box, w[4]);
}

void Run(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    if (verb == "text") {
        ExpectEqual("text of " + w[1], WindowText(Control(w[1])), w[2]);
    } else if (verb == "visible") {
        bool visible = (GetWindowLongA(Control(w[1]), GWL_STYLE) & WS_VISIBLE) != 0;
        if (visible != (w[2] == "1")) Fail(w[1] + " visible " + (visible ? "1" : "0"));
    } else if (verb == "checked") {
        LRESULT state = SendMessageA(Control(w[1]), BM_GETCHECK, 0, 0);
        if ((state == BST_CHECKED) != (w[2] == "1")) Fail(w[1] + " check " + std::to_string(state));
    } else if (verb == "click") {
        PostMessageA(Control(w[1]), BM_CLICK, 0, 0);
        Sleep(300);
    } else if (verb == "clicks") {
        HWND first = Control(w[1]);
        HWND second = Control(w[2]);
        PostMessageA(first, BM_CLICK, 0, 0);
        PostMessageA(second, BM_CLICK, 0, 0);
        Sleep(300);
    } else if (verb == "close") {
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        Sleep(300);
    } else if (verb == "key") {
        WPARAM key = w[1] == "escape" ? VK_ESCAPE : w[1] == "enter" ? VK_RETURN : VK_SPACE;
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(setup.dwThreadId, &gui);
        // The key goes where a real key press would: the focused control;
        // the dialog itself is tried too, in case nothing has the focus.
        HWND targets[] = {gui.hwndFocus ? gui.hwndFocus : GetDlgItem(dialog, IDOK), dialog};
        for (HWND target : targets) {
            PostMessageA(target, WM_KEYDOWN, key, 1);
            PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        }
        Sleep(500);
    } else if (verb == "box") {
        CheckBox(w);
    } else if (verb == "answer") {
        if (!box) Fail("no box to answer");
        PostMessageA(GetDlgItem(box, w[1] == "ok" ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        box = nullptr;
        Sleep(300);
    } else if (verb == "nobox") {
        if (HWND other = WaitForWindow(true, static_cast<DWORD>(std::atoi(w[1].c_str())))) {
            Fail("unexpected message box: " + Shown(WindowText(other)));
        }
    } else if (verb == "iconic") {
        if ((IsIconic(dialog) != FALSE) != (w[1] == "yes"))
            Fail(std::string("the dialog is ") + (IsIconic(dialog) ? "" : "not ") + "minimised");
    } else if (verb == "alive") {
        if (!DialogAlive()) Fail("the dialog is gone");
    } else if (verb == "exit") {
        if (WaitForSingleObject(setup.hProcess, 10000) != WAIT_OBJECT_0) Fail("still running");
        DWORD code = 0;
        GetExitCodeProcess(setup.hProcess, &code);
        if (code != static_cast<DWORD>(std::atoi(w[1].c_str())))
            Fail("exit code " + std::to_string(code));
    } else if (verb == "centred") {
        RECT work, window;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        GetWindowRect(dialog, &window);
        long dx = (window.left - work.left) - (work.right - window.right);
        long dy = (window.top - work.top) - (work.bottom - window.bottom);
        if (labs(dx) > 2 || labs(dy) > 2)
            Fail("not centred: " + std::to_string(dx) + "," + std::to_string(dy));
    } else if (verb == "fixedframe") {
        LONG style = GetWindowLongA(dialog, GWL_STYLE);
        if (!(style & WS_CAPTION) || !(style & WS_SYSMENU) || !(style & WS_MINIMIZEBOX))
            Fail("caption, menu or minimise box missing");
        if (style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) Fail("maximise box or sizing border present");
    } else if (verb == "font") {
        CheckFont(w[1], std::atoi(w[2].c_str()));
    } else if (verb == "fits") {
        CheckFits();
    } else if (verb == "sleep") {
        Sleep(static_cast<DWORD>(std::atoi(w[1].c_str())));
    } else {
        Fail("unknown step " + verb);
    }
    std::printf("ok   %d %s\n", lineNumber, verb.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: driver SETUP_EXE SCRIPT\n");
        return 2;
    }
    FILE* script = std::fopen(argv[2], "rb");
    if (!script) {
        std::printf("FAIL: cannot read %s\n", argv[2]);
        return 2;
    }
    std::vector<Step> steps = ReadScript(script);
    std::fclose(script);
    program = argv[1];
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!steps.empty() && steps.front().words[0] == "show") {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(std::atoi(steps.front().words[1].c_str()));
        std::printf("ok   %d show\n", steps.front().line);
        steps.erase(steps.begin());
    }
    if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &setup)) {
        std::printf("FAIL: cannot start %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    dialog = WaitForWindow(false, 20000);
    if (!dialog) Fail("the dialog did not appear");
    for (const Step& step : steps) {
        lineNumber = step.line;
        Run(step.words);
    }
    std::printf("PASS\n");
    return 0;
}
