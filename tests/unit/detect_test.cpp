// Detection against an in-memory registry and file system.
#include "detect/detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/fake_platform.h"

namespace {

// These are the registry keys the fakes answer for. The install probe reads this key's named
// values and its default value.
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VYNKelmo.exe";
const char kDataAccess[] = "SOFTWARE\\Microsoft\\DataAccess";
const char kJet[] = "SOFTWARE\\Microsoft\\Jet\\4.0";

// This appends the terminator that string registry data carries. Cases that pass text without Sz
// test unterminated data.
std::string Sz(const std::string& text) {
    return text + std::string(1, '\0');
}

// values are in enumeration order. A defaultValue of nullopt means the key has no default. files
// are the paths that exist in the fake file system. existing and dir are the expected
// existingInstall and installDir.
struct InstallCase {
    const char* name;
    std::vector<FakeValue> values;
    std::optional<std::string> defaultValue;
    std::vector<std::string> files;
    int32_t existing;
    std::string dir;
};

// The cases show how the directory is found. A value named Path matches in any letter case. The
// default value, used only when no Path value is read, is cut at its last backslash. Path text is
// taken as is: quotes, references and semicolons are kept. Names or data longer than the 255-byte
// buffers end the scan. A Path of 254 characters fits, and one of 255 falls back to the default.
// existing is 1 when the program file exists under the directory and the database does not.
TEST(ProbeInstallation, FindsTheDirectoryAndDecidesTheUpgrade) {
    // At 300 characters the name exceeds the 255-byte name buffer, so this case shows the scan
    // ending early.
    const std::string longName(300, 'n');
    const InstallCase cases[] = {
        {"Path, program, no database",
         {{"Path", Sz("C:\\VYN")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"name in capitals",
         {{"PATH", Sz("C:\\VYN")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"name in small letters after others",
         {{"", Sz("D:\\x\\VYNKelmo.exe")}, {"Other", Sz("x")}, {"path", Sz("C:\\VYN")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"database present",
         {{"Path", Sz("C:\\VYN")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe", "C:\\VYN\\kelmoAppointments.mdb"},
         0,
         "C:\\VYN"},
        {"program missing", {{"Path", Sz("C:\\VYN")}}, {}, {}, 0, "C:\\VYN"},
        {"default value up to its last backslash",
         {},
         "C:\\Programs\\VYN\\VYNKelmo.exe",
         {"C:\\Programs\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\Programs\\VYN"},
        {"default value without backslash used whole", {}, "VYN", {"VYN\\VYNKelmo.exe"}, 1, "VYN"},
        {"no value and no default", {}, std::nullopt, {"\\VYNKelmo.exe"}, 0, ""},
        {"empty Path looks at the root", {{"Path", Sz("")}}, {}, {"\\VYNKelmo.exe"}, 1, ""},
        {"empty default looks at the root", {}, "", {"\\VYNKelmo.exe"}, 1, ""},
        {"default value up to its last backslash only",
         {},
         "C:\\A\\B\\",
         {"C:\\A\\B\\VYNKelmo.exe"},
         1,
         "C:\\A\\B"},
        {"trailing backslash doubles",
         {{"Path", Sz("C:\\VYN\\")}},
         {},
         {"C:\\VYN\\\\VYNKelmo.exe"},
         1,
         "C:\\VYN\\"},
        {"a semicolon list is no directory, and no fallback",
         {{"Path", Sz("C:\\VYN;C:\\Other")}},
         "C:\\VYN\\VYNKelmo.exe",
         {"C:\\VYN\\VYNKelmo.exe"},
         0,
         "C:\\VYN;C:\\Other"},
        {"a reference stays unexpanded",
         {{"Path", Sz("%ProgramFiles%\\VYN")}},
         {},
         {"C:\\Program Files\\VYN\\VYNKelmo.exe"},
         0,
         "%ProgramFiles%\\VYN"},
        {"quotes stay",
         {{"Path", Sz("\"C:\\VYN\"")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         0,
         "\"C:\\VYN\""},
        {"an oversized name before Path ends the scan; the default decides",
         {{longName, Sz("x")}, {"Path", Sz("C:\\Wrong")}},
         "C:\\VYN\\VYNKelmo.exe",
         {"C:\\VYN\\VYNKelmo.exe", "C:\\Wrong\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"oversized data before Path ends the scan; the default decides",
         {{"Other", std::string(300, 'x')}, {"Path", Sz("C:\\Wrong")}},
         "C:\\VYN\\VYNKelmo.exe",
         {"C:\\VYN\\VYNKelmo.exe", "C:\\Wrong\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"name of 254 characters fits and is read past",
         {{std::string(254, 'n'), Sz("x")}, {"Path", Sz("C:\\VYN")}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"Path of 254 characters fits",
         {{"Path", Sz("C:\\" + std::string(251, 'p'))}},
         {},
         {"C:\\" + std::string(251, 'p') + "\\VYNKelmo.exe"},
         1,
         "C:\\" + std::string(251, 'p')},
        {"Path of 255 characters does not",
         {{"Path", Sz("C:\\" + std::string(252, 'p'))}},
         "C:\\VYN\\VYNKelmo.exe",
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"unterminated binary Path is bounded by its count",
         {{"Path", "C:\\" + std::string(252, 'b')}},
         {},
         {"C:\\" + std::string(252, 'b') + "\\VYNKelmo.exe"},
         1,
         "C:\\" + std::string(252, 'b')},
        {"text ends at the first NUL",
         {{"Path", std::string("C:\\VYN\0junk", 11)}},
         {},
         {"C:\\VYN\\VYNKelmo.exe"},
         1,
         "C:\\VYN"},
        {"default value over 254 characters fails",
         {},
         "C:\\" + std::string(260, 'd') + "\\VYNKelmo.exe",
         {},
         0,
         ""},
    };
    // Each case gets a fresh fake. An openKeys count of 0 afterwards means every key the probe
    // opened was closed again.
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.keys[kAppPaths].values = c.values;
        platform.keys[kAppPaths].defaultValue = c.defaultValue;
        for (const std::string& file : c.files) platform.paths.insert(file);
        SetupState state;
        ProbeInstallation(platform, state);
        EXPECT_EQ(state.existingInstall, c.existing);
        EXPECT_EQ(Text(state.installDir), c.dir);
        EXPECT_EQ(platform.openKeys, 0);
    }
}

// Path is placed after 99 or 100 other values. At index 99 it is still read; at index 100 the scan
// has stopped and the default decides. Both runs make exactly 100 enumeration calls. Each call
// records the name and data sizes passed, and the " 255 255" ending shows they are restored to
// full before every call.
TEST(ProbeInstallation, LooksAtOneHundredValuesAndResetsSizesEachTime) {
    for (int index : {99, 100}) {
        FakePlatform platform;
        FakeKey& key = platform.keys[kAppPaths];
        for (int i = 0; i < index; ++i) key.values.push_back({"v" + std::to_string(i), Sz("x")});
        key.values.push_back({"Path", Sz("C:\\Late")});
        key.defaultValue = "C:\\VYN\\VYNKelmo.exe";
        SetupState state;
        ProbeInstallation(platform, state);
        EXPECT_EQ(Text(state.installDir), index == 99 ? "C:\\Late" : "C:\\VYN");
        int enumerations = 0;
        for (const std::string& call : platform.calls) {
            if (call.rfind("EnumValue ", 0) == 0) {
                ++enumerations;
                EXPECT_EQ(call.substr(call.size() - 8), " 255 255") << call;
            }
        }
        EXPECT_EQ(enumerations, 100);  // never past index 99
        EXPECT_EQ(platform.openKeys, 0);
    }
}

TEST(ProbeInstallation, MissingOrUnreadableKeyMeansNoInstallation) {
    // The first pass has no key at all. The second has a key whose open fails with status 5. Both
    // must leave no installation and no open key.
    for (bool present : {false, true}) {
        FakePlatform platform;
        if (present) platform.keys[kAppPaths].openStatus = 5;
        SetupState state;
        ProbeInstallation(platform, state);
        EXPECT_EQ(state.existingInstall, 0);
        EXPECT_EQ(Text(state.installDir), "");
        EXPECT_EQ(platform.openKeys, 0);
    }
}

// A registry that fills the whole default-value buffer without a terminator
// and claims more than the buffer holds.
class OverReportingRegistry : public FakePlatform {
public:
    // This writes exactly the requested size of 'd' with a backslash at index 200, adds no
    // terminator, and then reports 1000 bytes. The expected directory of 200 'd' shows the text is
    // bounded by the buffer and cut at that backslash. Index 200 assumes a request larger than 200
    // bytes.
    long QueryDefaultValue(RegKeyRef, char* buffer, int32_t* size) override {
        calls.push_back("QueryDefault " + std::to_string(*size));
        std::string text(static_cast<size_t>(*size), 'd');
        text[200] = '\\';
        std::memcpy(buffer, text.data(), text.size());
        *size = 1000;
        return kStatusSuccess;
    }
};

TEST(ProbeInstallation, DefaultValueIsBoundedByItsBuffer) {
    OverReportingRegistry platform;
    platform.keys[kAppPaths] = FakeKey{};
    const std::string dir(200, 'd');
    platform.paths.insert(dir + "\\VYNKelmo.exe");
    SetupState state;
    ProbeInstallation(platform, state);
    EXPECT_EQ(Text(state.installDir), dir);
    EXPECT_EQ(state.existingInstall, 1);
    EXPECT_EQ(platform.openKeys, 0);
}

// The section and key strings must reach the settings reader unchanged. The cases show that only
// the first two characters decide: a value starting "06" gives Danish for both languages, and any
// other non-empty value gives English. An empty value gives Danish installed but English selected,
// unlike a missing file.
TEST(ReadInstalledLanguage, TheSettingsDecideBothLanguages) {
    const std::string file = "C:\\VYN\\vynrg.bin";
    const char* section = "077065073078";
    const char* key = "068069070065085076084076065078071085065071069";
    struct Case {
        const char* name;
        std::optional<std::string> value;  // nullopt: no settings file
        int32_t installed, selected;
    } cases[] = {
        {"no file", std::nullopt, English, English},
        {"Danish token", "068075", Danish, Danish},
        {"starts like the token", "06zzz", Danish, Danish},
        {"exactly the two characters", "06", Danish, Danish},
        {"only the first character alike", "07", English, English},
        {"English token", "085075", English, English},
        {"single character", "0", English, English},
        {"empty value changes nothing", "", Danish, English},
        {"long value cut, still read", "06" + std::string(400, 'x'), Danish, Danish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        if (c.value) platform.profiles[file][section][key] = *c.value;
        SetupState state;
        Assign(state.installDir, "C:\\VYN");
        ReadInstalledLanguage(platform, state);
        EXPECT_EQ(state.installedLanguage, c.installed);
        EXPECT_EQ(state.selectedLanguage, c.selected);
        ASSERT_FALSE(platform.calls.empty());
        // The settings file path is built from installDir, so "C:\VYN" becomes "C:\VYN\vynrg.bin".
        EXPECT_EQ(platform.calls[0], "ReadProfile " + file + " " + section + " " + key);
    }
}

// A settings reader that claims more characters than its buffer can hold.
class OverReportingReader : public FakePlatform {
public:
    uint32_t claimed = 0;
    std::string placed;
    // This copies at most the buffer size of the placed text, then returns the claimed count
    // whatever it is.
    uint32_t ReadProfileString(const char*, const char*, const char*, char* buffer, uint32_t size,
                               const char*) override {
        calls.push_back("ReadProfile");
        std::memcpy(buffer, placed.data(), std::min<size_t>(placed.size(), size));
        return claimed;
    }
};

// "06" claimed as 100000 still reads as Danish because the zeroed buffer keeps a terminator. 255
// '0' characters fill the buffer unterminated and read as English. With a claim of 1, the "6"
// after the NUL plays no part.
TEST(ReadInstalledLanguage, ACountBeyondTheBufferIsCut) {
    struct Case {
        std::string placed;
        uint32_t claimed;
        Language language;
    } cases[] = {
        {std::string("06"), 100000, Danish},    // terminator left in the zeroed buffer
        {std::string(255, '0'), 255, English},  // unterminated, full buffer
        {"06" + std::string(253, 'x'), 4000, Danish},
        {std::string("0\0"
                     "6",
                     3),
         1, English},  // only the one character counts
    };
    for (const Case& c : cases) {
        OverReportingReader platform;
        platform.placed = c.placed;
        platform.claimed = c.claimed;
        SetupState state;
        ReadInstalledLanguage(platform, state);
        EXPECT_EQ(state.selectedLanguage, c.language) << c.claimed;
        EXPECT_EQ(state.installedLanguage, c.language) << c.claimed;
    }
}

// Three dot-separated fields are needed. Each field may start with white space and a sign. The
// minor is also scaled to two decimal places: "1" gives 10, "05" gives 5, "50" gives 50, and "199"
// gives 19. A major outside the int32 range fails. On any failure all three outputs are zero.
TEST(ParseComponentsVersion, LayoutAndRange) {
    struct Case {
        const char* text;
        bool ok;
        int32_t major, minor, minorHundredths;
    } cases[] = {
        {"2.0.1", true, 2, 0, 0},
        {"2.1.1.11", true, 2, 1, 10},
        {"2.50.12", true, 2, 50, 50},
        {"2.10.3513.2", true, 2, 10, 10},
        {"2.05.x", true, 2, 5, 5},
        {"2.81.1117.6", true, 2, 81, 81},
        {"2.199.x", true, 2, 199, 19},  // places after the second are cut
        {"2.8", false, 0, 0, 0},
        {"2.8.", false, 0, 0, 0},
        {"2 .8.1", false, 0, 0, 0},
        {"2. 8.1", true, 2, 8, 80},
        {" +3.-4. x", true, 3, -4, 40},
        {"2.+12.x", true, 2, 12, 12},
        {"", false, 0, 0, 0},
        {"..x", false, 0, 0, 0},
        {"99999999999.1.1", false, 0, 0, 0},
        {"2147483647.1.x", true, 2147483647, 1, 10},
        {"-2147483648.0.x", true, -2147483648LL, 0, 0},
        {"1.2147483648.x", false, 0, 0, 0},
        {"2.8.\t", false, 0, 0, 0},
        {"1.5.1", true, 1, 5, 50},
        {"+.1.x", false, 0, 0, 0},
        {"2.-.x", false, 0, 0, 0},
        {"2.5x.1", false, 0, 0, 0},
        {"\v\f2.\n5.\r1", true, 2, 5, 50},
        {"-0.+0.0", true, 0, 0, 0},
        {"00000000000000000002.1.x", true, 2, 1, 10},
        {"2147483648.1.x", false, 0, 0, 0},
        {"-2147483649.1.x", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 7 shows that a failed parse writes zeros rather than leaving the fields
        // untouched.
        ComponentsVersion version{7, 7, 7};
        EXPECT_EQ(ParseComponentsVersion(c.text, std::strlen(c.text), &version), c.ok) << c.text;
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
        EXPECT_EQ(version.minorHundredths, c.minorHundredths) << c.text;
    }
}

TEST(ParseComponentsVersion, TextEndsAtItsFirstNul) {
    ComponentsVersion version{7, 7, 7};
    // The length counts 6, but parsing stops at the NUL, so the third field is empty and the parse
    // fails.
    EXPECT_FALSE(ParseComponentsVersion("2.5.\0x", 6, &version));
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.minorHundredths, 0);
    EXPECT_TRUE(ParseComponentsVersion("2.5.1\0", 6, &version));
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 5);
    EXPECT_EQ(version.minorHundredths, 50);
}

// This packs the major version into the low byte and the minor into the next one, so Version(4,
// 10) is 0x0A04.
uint32_t Version(int major, int minor) {
    return static_cast<uint32_t>(major | (minor << 8));
}

// The cases show windows95 is 1 only for major 4, minor 0. The components are too old (needsMdac
// 1) when the key or version is missing, the parse fails, the major is below 2, or the version is
// 2 with minor hundredths below 20, as in "2.12" giving 12. "2.2" giving 20 is new enough. With a
// major above 4, nothing is probed and neither flag is set.
TEST(ProbePrerequisites, WindowsClassAndComponentsVersion) {
    struct Case {
        uint32_t version;
        std::optional<std::string> components;  // nullopt: no key
        int32_t windows95, needsMdac;
    } cases[] = {
        {Version(4, 0), std::nullopt, 1, 1},
        {Version(4, 0), std::string(), 1, 1},  // key without a Version value
        {Version(4, 0), "2.0.1", 1, 1},
        {Version(4, 0), "2.1.1.11", 1, 1},
        {Version(4, 0), "2.5.1", 1, 0},
        {Version(4, 10), "2.50.12", 0, 0},
        {Version(4, 10), "1.5.1", 0, 1},  // older than 2.1 as a version
        // The minor is decimal places, as the components' releases write it.
        {Version(4, 10), "2.10.3513.2", 0, 1},   // 2.1 with SQL Server 7.0
        {Version(4, 90), "2.12.4202.3", 0, 1},   // a 2.1 service pack
        {Version(4, 10), "2.1.2.4202.3", 0, 1},  // 2.1 SP2
        {Version(4, 90), "2.50.4403.12", 0, 0},  // 2.5
        {Version(4, 10), "2.81.1117.6", 0, 0},   // 2.8 SP1
        {Version(4, 0), "2.05.1", 1, 1},
        {Version(4, 0), "2.19.1", 1, 1},
        {Version(4, 0), "2.2.1", 1, 0},  // the bound itself is new enough
        {Version(4, 0), "2.20.1", 1, 0},
        {Version(4, 90), "3.-4.1", 0, 1},  // no release has a negative number
        {Version(4, 90), "-3.5.1", 0, 1},
        {Version(4, 90), "3.0.1", 0, 0},
        {Version(4, 90), "2.8", 0, 1},
        {Version(4, 90), "2 .8.1", 0, 1},
        {Version(4, 90), "2. 8.1", 0, 0},
        {Version(3, 51), "2.5.1", 0, 0},
        {Version(5, 0), std::nullopt, 0, 0},
        {Version(6, 1), "1.0.0", 0, 0},
        {0x23F00206u, "2.5.1", 0, 0},  // build and platform bits play no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.components.value_or("(none)"));
        FakePlatform platform;
        platform.version = c.version;
        if (c.components) {
            FakeKey& key = platform.keys[kDataAccess];
            // The extra value comes first so the scan must step past it. The lower-case "version"
            // shows the name is matched without regard to letter case.
            key.values.push_back({"FullInstallVer", Sz("x")});
            if (!c.components->empty()) key.values.push_back({"version", Sz(*c.components)});
        }
        SetupState state;
        ProbePrerequisites(platform, state);
        EXPECT_EQ(state.windows95, c.windows95);
        EXPECT_EQ(state.needsMdac, c.needsMdac);
        EXPECT_EQ(platform.openKeys, 0);
        // Only the low byte, the major version, is tested here. Above 4 the probe must not touch
        // the platform at all.
        if ((c.version & 0xFF) > 4) {
            EXPECT_TRUE(platform.calls.empty());
        }
    }
}

TEST(ProbePrerequisites, OversizedOrUnterminatedVersionIsTooOld) {
    // All three are unterminated. 300 bytes overflow the data buffer, and 255 digits fill it
    // without a dot, so both count as too old. The short "2.5.1" still parses.
    for (const std::string& data :
         {std::string(300, '9'), std::string(255, '2'), std::string("2.5.1")}) {
        FakePlatform platform;
        platform.version = Version(4, 10);
        platform.keys[kDataAccess].values.push_back({"Version", data});  // no terminator
        SetupState state;
        ProbePrerequisites(platform, state);
        EXPECT_EQ(state.needsMdac, data == "2.5.1" ? 0 : 1) << data.size();
        EXPECT_EQ(platform.openKeys, 0);
    }
}

// Oversized data (256 bytes) or a 255-character name ends the scan before Version is read. So does
// index 100, while index 99 is still read. A key that fails to open also means too old.
TEST(ProbePrerequisites, ScanStopsAtAFailedCallOrAfterOneHundredValues) {
    struct Case {
        const char* name;
        std::vector<FakeValue> before;  // values ahead of "Version"
        long openStatus;
        int32_t needsMdac;
    } cases[] = {
        {"found right away", {}, kStatusSuccess, 0},
        {"oversized data first", {{"Big", std::string(256, 'x')}}, kStatusSuccess, 1},
        {"oversized name first", {{std::string(255, 'n'), Sz("x")}}, kStatusSuccess, 1},
        {"at index 99", std::vector<FakeValue>(99, FakeValue{"v", Sz("x")}), kStatusSuccess, 0},
        {"at index 100", std::vector<FakeValue>(100, FakeValue{"v", Sz("x")}), kStatusSuccess, 1},
        {"key not readable", {}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.version = Version(4, 10);
        FakeKey& key = platform.keys[kDataAccess];
        key.openStatus = c.openStatus;
        key.values = c.before;
        key.values.push_back({"Version", Sz("2.5.1")});
        SetupState state;
        ProbePrerequisites(platform, state);
        EXPECT_EQ(state.needsMdac, c.needsMdac);
        EXPECT_EQ(platform.openKeys, 0);
        for (const std::string& call : platform.calls) {
            if (call.rfind("EnumValue ", 0) == 0) {
                EXPECT_EQ(call.substr(call.size() - 8), " 255 255") << call;
            }
        }
    }
}

// jetPresent is 1 only when the key opens with status 0. A missing key or a failed open both give
// 0.
TEST(CheckJet, OnlyWhetherTheKeyOpens) {
    struct Case {
        bool present;
        long status;
        int32_t jet;
    } cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 5, 0}};
    for (const Case& c : cases) {
        FakePlatform platform;
        if (c.present) platform.keys[kJet].openStatus = c.status;
        SetupState state;
        CheckJet(platform, state);
        EXPECT_EQ(state.jetPresent, c.jet);
        EXPECT_EQ(platform.openKeys, 0);
    }
}

}  // namespace
