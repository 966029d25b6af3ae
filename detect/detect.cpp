#include "detect/detect.h"

#include "platform/fixed_text.h"

namespace {

const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VYNKelmo.exe";
const char kDataAccessKey[] = "SOFTWARE\\Microsoft\\DataAccess";
const char kJetKey[] = "SOFTWARE\\Microsoft\\Jet\\4.0";
const char kExecutable[] = "\\VYNKelmo.exe";
const char kCalendarDatabase[] = "\\kelmoAppointments.mdb";
const char kSettingsFile[] = "\\vynrg.bin";
const char kSettingsSection[] = "077065073078";
const char kLanguageKey[] = "068069070065085076084076065078071085065071069";
const char kLanguageDefault[] = "085075";
const char kDanishToken[] = "068075";

constexpr uint32_t kMaxValues = 100;
constexpr uint32_t kNameBufferSize = 255;
constexpr uint32_t kDataBufferSize = kRegistryDataSize;
constexpr uint32_t kProfileBufferSize = 255;

// Text read from registry data: never longer than the buffer it came in.
using RegistryText = FixedText<kDataBufferSize>;
static_assert(InstallDirText::kCapacity >= RegistryText::kCapacity,
              "the whole registered directory fits the setup state");

// A file in the main program's directory, whatever the directory's length.
constexpr size_t kLongestFileName = sizeof(kCalendarDatabase) - 1;
static_assert(sizeof(kExecutable) - 1 <= kLongestFileName &&
                  sizeof(kSettingsFile) - 1 <= kLongestFileName,
              "every file name of the main program fits its path");
using InstallPathText = FixedText<InstallDirText::kCapacity + kLongestFileName>;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    }
    return *a == *b;
}

// Registry text ends at its first NUL and never runs past what the call
// reported, even when the data was stored without a terminator.
void TakeRegistryText(const char* bytes, uint32_t reported, RegistryText* text) {
    size_t limit = reported < kDataBufferSize ? reported : kDataBufferSize;
    Assign(*text, bytes, TextLengthWithin(bytes, limit));
}

// Scans the first values of an open key for one named like `wanted`; its
// text goes to `text`. Stops at the first value that cannot be read.
bool FindValueText(Platform& platform, RegKeyRef key, const char* wanted, RegistryText* text) {
    for (uint32_t index = 0; index < kMaxValues; ++index) {
        char name[kNameBufferSize + 1] = {};
        unsigned char data[kDataBufferSize] = {};
        uint32_t nameSize = kNameBufferSize;
        uint32_t dataSize = kDataBufferSize;
        if (platform.EnumValue(key, index, name, &nameSize, data, &dataSize) != kStatusSuccess) {
            return false;
        }
        name[nameSize < kNameBufferSize ? nameSize : kNameBufferSize] = '\0';
        if (EqualsIgnoringCase(name, wanted)) {
            TakeRegistryText(reinterpret_cast<const char*>(data), dataSize, text);
            return true;
        }
    }
    return false;
}

// The registered executable's directory: the default value up to its last
// backslash, or the whole text when it has none.
bool DirectoryFromDefaultValue(Platform& platform, RegKeyRef key, RegistryText* directory) {
    char buffer[kDataBufferSize] = {};
    int32_t size = static_cast<int32_t>(kDataBufferSize);
    if (platform.QueryDefaultValue(key, buffer, &size) != kStatusSuccess) return false;
    uint32_t reported = size > 0 ? static_cast<uint32_t>(size) : 0;
    TakeRegistryText(buffer, reported, directory);
    for (size_t at = directory->length; at > 0; --at) {
        if (directory->chars[at - 1] == '\\') {
            Truncate(*directory, at - 1);
            break;
        }
    }
    return true;
}

// A file of the main program: its directory and the file's "\\name".
bool InstallPath(const InstallDirText& directory, const char* file, InstallPathText* path) {
    return Assign(*path, directory.chars, directory.length) && Append(*path, file);
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Version text as the components write it; like any C string it ends at
// its first NUL.
struct VersionCursor {
    const char* text;
    size_t end;
    size_t at;
};

bool AtEnd(const VersionCursor& cursor) {
    return cursor.at >= cursor.end;
}

void SkipSpace(VersionCursor* cursor) {
    while (!AtEnd(*cursor) && IsSpace(cursor->text[cursor->at])) ++cursor->at;
}

bool TakeChar(VersionCursor* cursor, char wanted) {
    if (AtEnd(*cursor) || cursor->text[cursor->at] != wanted) return false;
    ++cursor->at;
    return true;
}

// One optionally signed decimal number after optional white space, within
// the range of a signed 32-bit integer; a longer number is no version.
// Its digits, after the sign, are `text[*digitsAt]` up to the cursor.
bool TakeNumber(VersionCursor* cursor, int32_t* number, size_t* digitsAt) {
    SkipSpace(cursor);
    bool negative = false;
    if (!AtEnd(*cursor) && (cursor->text[cursor->at] == '+' || cursor->text[cursor->at] == '-')) {
        negative = cursor->text[cursor->at] == '-';
        ++cursor->at;
    }
    *digitsAt = cursor->at;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    size_t digits = 0;
    for (; !AtEnd(*cursor) && cursor->text[cursor->at] >= '0' && cursor->text[cursor->at] <= '9';
         ++cursor->at, ++digits) {
        value = value * 10 + (cursor->text[cursor->at] - '0');
        if (value > limit) return false;
    }
    if (digits == 0) return false;
    *number = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// The components write their minor version as decimal places: "1" and "10"
// are both .1, "05" is .05, "81" is .81. In hundredths; later places are
// cut, which never lifts a version over a two-place bound.
int32_t DecimalPlacesInHundredths(const char* digits, size_t count) {
    int32_t hundredths = count > 0 ? (digits[0] - '0') * 10 : 0;
    if (count > 1) hundredths += digits[1] - '0';
    return hundredths;
}

}  // namespace

bool ParseComponentsVersion(const char* text, size_t length, ComponentsVersion* version) {
    *version = ComponentsVersion{};
    VersionCursor cursor{text, TextLengthWithin(text, length), 0};
    int32_t major = 0;
    int32_t minor = 0;
    size_t majorAt = 0;
    size_t minorAt = 0;
    if (!TakeNumber(&cursor, &major, &majorAt) || !TakeChar(&cursor, '.')) return false;
    if (!TakeNumber(&cursor, &minor, &minorAt)) return false;
    const size_t minorDigits = cursor.at - minorAt;
    if (!TakeChar(&cursor, '.')) return false;
    // Whatever follows the second point is not read, but something must.
    SkipSpace(&cursor);
    if (AtEnd(cursor)) return false;
    version->major = major;
    version->minor = minor;
    version->minorHundredths = DecimalPlacesInHundredths(text + minorAt, minorDigits);
    return true;
}

bool ComponentsTooOld(const ComponentsVersion& version) {
    // 2.1 in all its service packs is too old, 2.5 is the first that is not;
    // nothing was released between. A negative number is no real release.
    if (version.major < 0 || version.minor < 0) return true;
    if (version.major != 2) return version.major < 2;
    return version.minorHundredths < 20;
}

void ProbeInstallation(Platform& platform, SetupState& state) {
    state.existingInstall = 0;
    RegKeyRef key = nullptr;
    if (platform.OpenMachineKey(kAppPathsKey, &key) != kStatusSuccess) return;
    RegistryText directory;
    bool found = FindValueText(platform, key, "Path", &directory) ||
                 DirectoryFromDefaultValue(platform, key, &directory);
    if (found) {
        Assign(state.installDir, directory.chars, directory.length);
        // Upgradeable: the program is there and the calendar is not yet.
        InstallPathText path;
        if (InstallPath(state.installDir, kExecutable, &path) && platform.PathExists(path.chars)) {
            bool calendarThere = !InstallPath(state.installDir, kCalendarDatabase, &path) ||
                                 platform.PathExists(path.chars);
            state.existingInstall = calendarThere ? 0 : 1;
        }
    }
    platform.CloseKey(key);
}

void ReadInstalledLanguage(Platform& platform, SetupState& state) {
    InstallPathText file;
    if (!InstallPath(state.installDir, kSettingsFile, &file)) return;
    char value[kProfileBufferSize] = {};
    uint32_t length = platform.ReadProfileString(kSettingsSection, kLanguageKey, kLanguageDefault,
                                                 value, kProfileBufferSize, file.chars);
    // An entry present with nothing in it leaves both languages as they are.
    if (length == 0) return;
    if (length > kProfileBufferSize - 1) length = kProfileBufferSize - 1;
    value[length] = '\0';
    bool danish = length >= 2 && LowerAscii(value[0]) == LowerAscii(kDanishToken[0]) &&
                  LowerAscii(value[1]) == LowerAscii(kDanishToken[1]);
    state.selectedLanguage = danish ? Danish : English;
    state.installedLanguage = state.selectedLanguage;
}

void ProbePrerequisites(Platform& platform, SetupState& state) {
    const uint32_t version = platform.WindowsVersion();
    const uint32_t major = version & 0xFF;
    const uint32_t minor = (version >> 8) & 0xFF;
    // From Windows 2000 on, the components and the right engine come with
    // the system.
    if (major > 4) return;
    ComponentsVersion reported;  // 0.0 unless the components report one
    RegKeyRef key = nullptr;
    if (platform.OpenMachineKey(kDataAccessKey, &key) == kStatusSuccess) {
        RegistryText text;
        if (FindValueText(platform, key, "Version", &text)) {
            ParseComponentsVersion(text.chars, text.length, &reported);
        }
        platform.CloseKey(key);
    }
    state.needsMdac = ComponentsTooOld(reported) ? 1 : 0;
    if (minor < 10) state.windows95 = 1;
}

// Status of opening the subkey under HKEY_LOCAL_MACHINE with KEY_READ; a
// key that opened is closed again.
static long RegistryKeyOpens(Platform& platform, const char* subkey) {
    RegKeyRef key = nullptr;
    long status = platform.OpenMachineKey(subkey, &key);
    if (status == kStatusSuccess) platform.CloseKey(key);
    return status;
}

void CheckJet(Platform& platform, SetupState& state) {
    state.jetPresent = RegistryKeyOpens(platform, kJetKey) == kStatusSuccess ? 1 : 0;
}
