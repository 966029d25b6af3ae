// The download hand-off against a fuzzed temporary directory, Windows
// directory, page template and setup state: the fixed buffers of the path
// joining and the page builder at and past their bounds. Whatever comes in,
// the page written and opened is exactly the template with the address in
// its three places, no path is cut, and otherwise the address is shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "download/download.h"
#include "res/resource.h"
#include "tests/unit/fake_platform.h"

namespace {

const char kNoBrowserText[] =
    "Setup could not detect an appropriate Web Browser. You will have to download the setup from "
    "our web site manually\r\n";

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // Text of up to 255 bytes, or around a bound when asked: 255 (the
    // temporary directory's buffer) or 1000 (the other buffers).
    std::string Bytes() {
        size_t length = Byte();
        const uint8_t reach = Byte();
        if (reach & 1) length += 200;
        if (reach & 2) length += 740;
        std::string text;
        for (size_t i = 0; i < length && at < size; ++i) text += static_cast<char>(data[at++]);
        return text;
    }
};

// The page as a plain string, the way the C library would build it, or ""
// when the template as loaded (at most 999 bytes, up to its first NUL) has
// not exactly three address places or the page would not fit 999 bytes.
std::string ReferencePage(const std::string& pageTemplate, const std::string& url) {
    std::string loaded = pageTemplate.substr(0, 999);
    loaded = loaded.substr(0, loaded.find('\0'));
    std::string page;
    size_t places = 0;
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i] == '%' && i + 1 < loaded.size() && loaded[i + 1] == 's') {
            page += url;
            ++places;
            ++i;
        } else {
            page += loaded[i];
        }
    }
    return places == 3 && page.size() <= 999 ? page : std::string();
}

std::string Joined(const std::string& directory, const char* name) {
    const bool separated = !directory.empty() && directory.back() == '\\';
    return directory + (separated ? "" : "\\") + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    FakePlatform platform;
    platform.tempDir = in.Bytes();
    if (in.Byte() % 8 == 0) platform.tempPathResult = in.Byte() | (in.Byte() << 8);
    platform.windowsDir = in.Bytes();
    platform.pageTemplate = (in.Byte() & 1) ? kExpectedPageTemplate : in.Bytes();
    if (in.Byte() % 4 == 0) platform.findResult = in.Byte();
    SetupState state;
    state.existingInstall = in.Byte() % 3;
    state.selectedLanguage = static_cast<Language>(in.Byte() % 3);
    state.windows95 = in.Byte() & 1;
    state.needsMdac = in.Byte() & 1;
    state.jetPresent = in.Byte() & 1;
    platform.controls[IDC_STANDALONE].checked = in.Byte() & 1;

    const std::string url =
        Text(ChoosePackageUrl(state, platform.controls[IDC_STANDALONE].checked));
    LaunchDownloadPage(platform, state, platform.dialog());

    bool sound = url.rfind(std::string(DOWNLOAD_BASE_URL) + "/downloads/", 0) == 0 &&
                 platform.closeRequests == std::vector<uintptr_t>{kCloseNow};
    // A page only ever goes where the whole reported directory says.
    const bool tempUsable = !platform.tempPathResult && !platform.tempDir.empty() &&
                            platform.tempDir.size() < 255 &&
                            platform.tempDir.find('\0') == std::string::npos;
    const std::string page = Joined(platform.tempDir, "zuzerizidirod.html");
    if (!platform.writtenFiles.empty()) {
        sound = sound && tempUsable && platform.writtenFiles == std::set<std::string>{page};
    }
    const std::string expected = ReferencePage(platform.pageTemplate, url);
    if (tempUsable && !expected.empty()) sound = sound && platform.fileContents[page] == expected;
    if (!platform.shellParameters.empty()) {
        // Opened: the page is whole and explorer came by its full path.
        sound = sound && platform.messages.empty() && !expected.empty() &&
                platform.fileContents[page] == expected &&
                platform.shellParameters == std::vector<std::string>{"\"" + page + "\""} &&
                platform.windowsDir.size() < 1000 &&
                platform.windowsDir.find('\0') == std::string::npos;
    } else {
        sound = sound && platform.messages.size() == 1 &&
                platform.messages[0].text == kNoBrowserText + url;
    }
    if (!sound) std::abort();
    return 0;
}
