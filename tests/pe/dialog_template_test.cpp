// Reads the setup dialog's template out of a built setup.exe and compares it
// field by field with the dialog as it is meant to be laid out: the dialog's
// styles, position, size and font, and each control's identifier, class,
// text or picture, position, size and styles. Also checks that every
// resource is stored under English (United States), the only language the
// program is built with. The program's path comes from SETUP_EXE_PATH, so
// the same test reads the builds of both compilers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pe_reader.h"

namespace {

// Style bits, as the Windows headers define them. Several share a value
// (WS_GROUP and WS_MINIMIZEBOX; WS_TABSTOP and WS_MAXIMIZEBOX): which one
// a bit means depends on whether the window is a child.
constexpr uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                   WS_CLIPSIBLINGS = 0x04000000u, WS_CLIPCHILDREN = 0x02000000u,
                   WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_SYSMENU = 0x00080000u,
                   WS_GROUP = 0x00020000u, WS_MINIMIZEBOX = 0x00020000u, WS_TABSTOP = 0x00010000u;
constexpr uint32_t DS_3DLOOK = 0x0004, DS_NOFAILCREATE = 0x0010, DS_SETFONT = 0x0040,
                   DS_NOIDLEMSG = 0x0100, DS_SETFOREGROUND = 0x0200, DS_CENTER = 0x0800;
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004,
                   WS_EX_TRANSPARENT = 0x00000020, WS_EX_CLIENTEDGE = 0x00000200,
                   WS_EX_STATICEDGE = 0x00020000;
constexpr uint32_t BS_PUSHBUTTON = 0x0000, BS_DEFPUSHBUTTON = 0x0001, BS_AUTOCHECKBOX = 0x0003,
                   BS_AUTORADIOBUTTON = 0x0009, BS_MULTILINE = 0x2000, BS_FLAT = 0x8000;
constexpr uint32_t SS_LEFT = 0x0000, SS_CENTER = 0x0001, SS_ICON = 0x0003, SS_BITMAP = 0x000E,
                   SS_CENTERIMAGE = 0x0200, SS_REALSIZEIMAGE = 0x0800, SS_SUNKEN = 0x1000;

// ---- The extended dialog template ----

// A field that is absent (0x0000), a number (0xFFFF, then the number) or a
// zero-terminated UTF-16 text.
struct NameOrNumber {
    bool isNumber = false;
    uint16_t number = 0;
    std::u16string text;
    bool operator==(const NameOrNumber& o) const {
        return isNumber == o.isNumber && number == o.number && text == o.text;
    }
};

struct DialogItem {
    uint32_t helpId = 0, exStyle = 0, style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    NameOrNumber windowClass, title;
    std::string creationData;
};

struct DialogTemplate {
    uint32_t helpId = 0, exStyle = 0, style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrNumber menu, windowClass;
    std::u16string title;
    uint16_t pointSize = 0, weight = 0;
    uint8_t italic = 0, charset = 0;
    std::u16string typeface;
    std::vector<DialogItem> items;
};

// Reads the template front to back; running out of bytes throws.
class TemplateCursor {
public:
    explicit TemplateCursor(const std::string& data) : data_(data) {}

    uint8_t Byte() { return static_cast<uint8_t>(*Take(1)); }
    uint16_t Word() {
        const char* p = Take(2);
        return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    uint32_t Dword() {
        uint32_t low = Word();
        return low | static_cast<uint32_t>(Word()) << 16;
    }
    std::u16string Text(uint16_t first) {
        std::u16string text;
        for (uint16_t c = first; c != 0; c = Word()) text += static_cast<char16_t>(c);
        return text;
    }
    NameOrNumber NameOrNumberField() {
        NameOrNumber field;
        uint16_t first = Word();
        if (first == 0xFFFF) {
            field.isNumber = true;
            field.number = Word();
        } else {
            field.text = Text(first);
        }
        return field;
    }
    std::string Bytes(size_t count) { return std::string(Take(count), count); }
    // Each control starts on a 4-byte boundary of the template.
    void Align() { at_ = (at_ + 3) & ~size_t{3}; }

private:
    const char* Take(size_t count) {
        if (count > data_.size() || at_ > data_.size() - count) {
            throw std::out_of_range("the dialog template ends at byte " +
                                    std::to_string(data_.size()) + ", read wanted " +
                                    std::to_string(at_ + count));
        }
        const char* p = data_.data() + at_;
        at_ += count;
        return p;
    }

    const std::string& data_;
    size_t at_ = 0;
};

DialogItem ReadItem(TemplateCursor& in) {
    DialogItem item;
    in.Align();
    item.helpId = in.Dword();
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Dword();
    item.windowClass = in.NameOrNumberField();
    item.title = in.NameOrNumberField();
    item.creationData = in.Bytes(in.Word());
    return item;
}

DialogTemplate ReadDialogTemplate(const std::string& data) {
    TemplateCursor in(data);
    uint16_t version = in.Word();
    uint16_t signature = in.Word();
    if (version != 1 || signature != 0xFFFF) {
        throw std::runtime_error("not an extended dialog template");
    }
    DialogTemplate dialog;
    dialog.helpId = in.Dword();
    dialog.exStyle = in.Dword();
    dialog.style = in.Dword();
    uint16_t count = in.Word();
    dialog.x = in.Short();
    dialog.y = in.Short();
    dialog.cx = in.Short();
    dialog.cy = in.Short();
    dialog.menu = in.NameOrNumberField();
    dialog.windowClass = in.NameOrNumberField();
    dialog.title = in.Text(in.Word());
    if (dialog.style & DS_SETFONT) {  // DS_SHELLFONT includes it
        dialog.pointSize = in.Word();
        dialog.weight = in.Word();
        dialog.italic = in.Byte();
        dialog.charset = in.Byte();
        dialog.typeface = in.Text(in.Word());
    }
    for (uint16_t i = 0; i < count; ++i) dialog.items.push_back(ReadItem(in));
    return dialog;
}

// ---- The dialog as it must be compiled ----

// The resource compiler may store a predefined class as its atom or by name
// (windres writes the name in capitals); the dialog manager takes both.
struct WindowClass {
    uint16_t atom;
    const char* name;
};
constexpr WindowClass kButton = {0x0080, "Button"};
constexpr WindowClass kStatic = {0x0082, "Static"};

struct Control {
    const char* name;  // as the code calls it
    uint32_t id;
    WindowClass windowClass;
    const char* text;  // Windows-1252; nullptr for a picture
    uint16_t picture;  // the icon or bitmap resource shown instead of a text
    int16_t x, y, cx, cy;
    uint32_t style, exStyle;
};

// In creation, z- and tab order. The resource compiler adds WS_VISIBLE to
// every control whose style does not say NOT WS_VISIBLE, so it is written
// out here; the stand-alone check box is the one control created hidden.
const Control kControls[] = {
    {"IDOK", 1, kButton, "OK", 0, 167, 209, 50, 14,
     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_CHILD, 0},
    {"IDCANCEL", 2, kButton, "Cancel", 0, 231, 209, 50, 14,
     BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_CHILD, 0},
    {"mascot", 0xFFFFFFFFu, kStatic, nullptr, 131, 0, 0, 132, 226,
     SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE | SS_SUNKEN | WS_BORDER | WS_VISIBLE | WS_CHILD,
     WS_EX_DLGMODALFRAME | WS_EX_TRANSPARENT | WS_EX_CLIENTEDGE},
    {"IDC_LANGUAGE_PROMPT", 1006, kStatic,
     "Please select the language to continue with the installation.", 0, 147, 76, 158, 22,
     SS_LEFT | WS_GROUP | WS_VISIBLE | WS_CHILD, WS_EX_TRANSPARENT},
    {"IDC_DANISH", 1001, kButton, "Danish", 0, 166, 119, 50, 11,
     BS_AUTORADIOBUTTON | BS_FLAT | WS_VISIBLE | WS_CHILD, WS_EX_TRANSPARENT},
    {"IDC_ENGLISH", 1002, kButton, "English", 0, 247, 118, 49, 11,
     BS_AUTORADIOBUTTON | BS_FLAT | WS_VISIBLE | WS_CHILD, WS_EX_TRANSPARENT},
    {"IDC_FLAG_DK", 1005, kStatic, nullptr, 130, 177, 99, 21, 20, SS_ICON | WS_VISIBLE | WS_CHILD,
     WS_EX_TRANSPARENT},
    {"IDC_FLAG_UK", 1004, kStatic, nullptr, 129, 259, 98, 21, 20, SS_ICON | WS_VISIBLE | WS_CHILD,
     WS_EX_TRANSPARENT},
    {"IDC_WELCOME", 1003, kStatic, "Wecome to Kelmovyn Calendar Setup", 0, 161, 34, 130, 41,
     SS_CENTER | WS_GROUP | WS_VISIBLE | WS_CHILD, WS_EX_TRANSPARENT},
    {"IDC_DESCRIPTION", 1007, kStatic,
     "This application detects the components needed for successful installation and running "
     "of Calendar module on your system. Then it helps you in downloading only the required "
     "files.",
     0, 137, 141, 178, 35, SS_CENTER | WS_GROUP | WS_VISIBLE | WS_CHILD,
     WS_EX_TRANSPARENT | WS_EX_STATICEDGE},
    {"IDC_STANDALONE", 1008, kButton,
     "No. I wish to install the calendar by itself - not merged with Zodiamat.", 0, 138, 178, 177,
     25, BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP | WS_CHILD, 0},
};

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                                  WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_SETFOREGROUND |
                                  DS_NOIDLEMSG | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;

// The template stores UTF-16. Windows-1252 agrees with Unicode below 0x80
// and from 0xA0 on; the program's texts use nothing in between so far.
std::u16string FromWindows1252(const char* text) {
    std::u16string wide;
    for (const char* p = text; *p; ++p) {
        auto byte = static_cast<uint8_t>(*p);
        if (byte >= 0x80 && byte < 0xA0) {
            throw std::invalid_argument("byte 0x80-0x9F in an expected text: map it to Unicode");
        }
        wide += static_cast<char16_t>(byte);
    }
    return wide;
}

std::string Show(const std::u16string& text) {
    std::string shown = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            shown += escape;
        }
    }
    return shown + "\"";
}
std::string Show(const NameOrNumber& field) {
    if (field.isNumber) return "#" + std::to_string(field.number);
    return field.text.empty() ? "(none)" : Show(field.text);
}
std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

bool IsClass(const NameOrNumber& field, const WindowClass& want) {
    if (field.isNumber) return field.number == want.atom;
    std::u16string name = FromWindows1252(want.name);
    if (field.text.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(field.text[i]) != lower(name[i])) return false;
    }
    return true;
}

// What differs between a compiled control and the one wanted, "" if nothing.
std::string Differences(const Control& want, const DialogItem& got) {
    std::ostringstream out;
    auto number = [&](const char* field, long have, long wanted) {
        if (have != wanted) out << " " << field << " " << have << " (wanted " << wanted << ");";
    };
    auto bits = [&](const char* field, uint32_t have, uint32_t wanted) {
        if (have != wanted) {
            out << " " << field << " " << Hex(have) << " (wanted " << Hex(wanted) << ", bits "
                << Hex(have ^ wanted) << " differ);";
        }
    };
    number("id", static_cast<int32_t>(got.id), static_cast<int32_t>(want.id));
    if (!IsClass(got.windowClass, want.windowClass)) {
        out << " class " << Show(got.windowClass) << " (wanted " << want.windowClass.name
            << " or its atom #" << want.windowClass.atom << ");";
    }
    NameOrNumber title;
    if (want.text) {
        title.text = FromWindows1252(want.text);
    } else {
        title.isNumber = true;
        title.number = want.picture;
    }
    if (!(got.title == title)) {
        out << " text " << Show(got.title) << " (wanted " << Show(title) << ");";
    }
    number("x", got.x, want.x);
    number("y", got.y, want.y);
    number("width", got.cx, want.cx);
    number("height", got.cy, want.cy);
    bits("style", got.style, want.style);
    bits("extended style", got.exStyle, want.exStyle);
    number("help id", got.helpId, 0);
    number("bytes of creation data", static_cast<long>(got.creationData.size()), 0);
    return out.str();
}

// ---- The built program ----

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("SETUP_EXE_PATH");
        ASSERT_TRUE(path && *path) << "SETUP_EXE_PATH must name the setup.exe to read";
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty()) << path << " is missing or empty";
        resources_ = ReadResources(Pe(std::move(bytes)));
        ASSERT_FALSE(resources_.empty()) << path << " has no resources";
    }
    std::vector<Resource> resources_;
};

TEST_F(Resources, DialogTemplateAsCompiled) {
    std::vector<const Resource*> dialogs;
    for (const Resource& r : resources_) {
        if (r.type == "#5") dialogs.push_back(&r);
    }
    ASSERT_EQ(dialogs.size(), 1u) << "dialog templates";
    EXPECT_EQ(dialogs[0]->name, "#133") << "IDD_SETUP";
    DialogTemplate dialog = ReadDialogTemplate(dialogs[0]->data);

    EXPECT_EQ(Hex(dialog.style), Hex(kDialogStyle)) << "dialog style";
    EXPECT_EQ(Hex(dialog.exStyle), Hex(WS_EX_NOPARENTNOTIFY)) << "dialog extended style";
    EXPECT_EQ(dialog.helpId, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.cx, 322);
    EXPECT_EQ(dialog.cy, 226);
    EXPECT_EQ(Show(dialog.menu), "(none)") << "menu";
    EXPECT_EQ(Show(dialog.windowClass), "(none)") << "the standard dialog class";
    EXPECT_EQ(Show(dialog.title), Show(FromWindows1252("VYN Installation")));
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.weight, 0) << "the font's own weight";
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, 1) << "DEFAULT_CHARSET";
    EXPECT_EQ(Show(dialog.typeface), Show(FromWindows1252("MS Sans Serif")));

    EXPECT_EQ(dialog.items.size(), std::size(kControls)) << "controls";
    for (size_t i = 0; i < std::min(dialog.items.size(), std::size(kControls)); ++i) {
        EXPECT_EQ(Differences(kControls[i], dialog.items[i]), "")
            << "control " << i + 1 << ", " << kControls[i].name;
    }
}

// The program loads its dialog, pictures and page by number, and Windows
// picks the resource of the user's language first: one stored under another
// language would show on some machines and not on others.
TEST_F(Resources, AllInUsEnglish) {
    for (const Resource& r : resources_) {
        EXPECT_EQ(r.language, 1033u) << "type " << r.type << ", name " << r.name;
    }
}

// ---- The reader on a template made by hand ----

// What the setup template does not use: a menu by number, a class by name
// on the dialog, a class atom, creation data. The second control reads right
// only if the first one's creation data is skipped and the next control is
// found on its 4-byte boundary.
TEST(TemplateReader, ReadsAtomsNamesNumbersAndCreationData) {
    std::string t;
    auto word = [&](unsigned w) {
        t += static_cast<char>(w & 0xFF);
        t += static_cast<char>((w >> 8) & 0xFF);
    };
    auto dword = [&](uint32_t d) {
        word(d & 0xFFFF);
        word(d >> 16);
    };
    auto text = [&](const char* s) {
        for (; *s; ++s) word(static_cast<uint8_t>(*s));
        word(0);
    };
    word(1);
    word(0xFFFF);
    dword(7);                                       // help id
    dword(WS_EX_NOPARENTNOTIFY);                    // extended style
    dword(WS_POPUP | DS_SETFONT);                   // style
    word(2);                                        // controls
    for (unsigned v : {1u, 2u, 30u, 40u}) word(v);  // x, y, cx, cy
    word(0xFFFF);
    word(5);  // menu #5
    text("Cls");
    text("T");
    word(9);    // points
    word(700);  // weight
    t += '\x01';
    t += '\xEE';
    text("Face");
    while (t.size() % 4) t += '\0';
    dword(0);
    dword(WS_EX_TRANSPARENT);
    dword(WS_CHILD | BS_FLAT);
    for (unsigned v : {0xFFFFu, 2u, 3u, 4u}) word(v);  // x -1
    dword(1001);
    word(0xFFFF);
    word(0x0080);
    text("Ab");
    word(3);  // three bytes of creation data
    t += "xyz";
    while (t.size() % 4) t += '\0';
    dword(11);
    dword(0);
    dword(WS_CHILD | SS_ICON);
    for (unsigned v : {5u, 6u, 7u, 8u}) word(v);
    dword(0xFFFFFFFFu);
    text("Static");
    word(0xFFFF);
    word(130);
    word(0);

    DialogTemplate dialog = ReadDialogTemplate(t);
    EXPECT_EQ(dialog.helpId, 7u);
    EXPECT_EQ(dialog.style, WS_POPUP | DS_SETFONT);
    EXPECT_EQ(Show(dialog.menu), "#5");
    EXPECT_EQ(Show(dialog.windowClass), "\"Cls\"");
    EXPECT_EQ(Show(dialog.title), "\"T\"");
    EXPECT_EQ(dialog.cy, 40);
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.weight, 700);
    EXPECT_EQ(dialog.italic, 1);
    EXPECT_EQ(dialog.charset, 0xEE);
    EXPECT_EQ(Show(dialog.typeface), "\"Face\"");
    ASSERT_EQ(dialog.items.size(), 2u);
    const Control first = {
        "a", 1001, kButton, "Ab", 0, -1, 2, 3, 4, WS_CHILD | BS_FLAT, WS_EX_TRANSPARENT};
    EXPECT_NE(Differences(first, dialog.items[0]), "") << "the creation data is reported";
    EXPECT_EQ(dialog.items[0].creationData, "xyz");
    dialog.items[0].creationData.clear();
    EXPECT_EQ(Differences(first, dialog.items[0]), "");
    DialogItem& second = dialog.items[1];
    EXPECT_EQ(second.helpId, 11u);
    second.helpId = 0;
    EXPECT_EQ(
        Differences({"b", 0xFFFFFFFFu, kStatic, nullptr, 130, 5, 6, 7, 8, WS_CHILD | SS_ICON, 0},
                    second),
        "");

    // Cut anywhere, the template is refused rather than read past its end.
    for (size_t size = 0; size < t.size(); ++size) {
        EXPECT_THROW(ReadDialogTemplate(t.substr(0, size)), std::exception) << size << " bytes";
    }
    std::string old = t;
    old[2] = old[3] = 0;  // the first words of an old-style template
    EXPECT_THROW(ReadDialogTemplate(old), std::runtime_error);
}

// The class comparison takes an atom or the name in any case, and nothing else.
TEST(TemplateReader, ClassByAtomOrName) {
    auto name = [](const char* text) {
        NameOrNumber field;
        field.text = FromWindows1252(text);
        return field;
    };
    NameOrNumber atom;
    atom.isNumber = true;
    atom.number = 0x0080;
    EXPECT_TRUE(IsClass(atom, kButton));
    EXPECT_FALSE(IsClass(atom, kStatic));
    EXPECT_TRUE(IsClass(name("BUTTON"), kButton));
    EXPECT_TRUE(IsClass(name("button"), kButton));
    EXPECT_FALSE(IsClass(name("Buttons"), kButton));
    EXPECT_FALSE(IsClass(name("STATIC"), kButton));
    EXPECT_FALSE(IsClass(NameOrNumber{}, kButton));
}

}  // namespace
