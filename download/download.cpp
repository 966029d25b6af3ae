#include "download/download.h"

#include "res/resource.h"

namespace {

// The vendor's server, set when the program is configured (DOWNLOAD_BASE_URL).
const char downloadBaseUrl[] = DOWNLOAD_BASE_URL;
const char kPageFileName[] = "zuzerizidirod.html";
const char kNoBrowserText[] =
    "Setup could not detect an appropriate Web Browser. You will have to download the setup from "
    "our web site manually\r\n";
const char kNoBrowserCaption[] = "VYNKelmo Installation";

// Rows of one family, in the order their conditions are tested: Windows 95
// class, data-access components missing, Jet 4.0 present, Jet 4.0 missing.
struct Family {
    const char* paths[4];
};
const Family kUpgrade = {{"/downloads/upgrade_95.exe", "/downloads/upgrade_mdac.exe",
                          "/downloads/upgrade.exe", "/downloads/upgrade_jet.exe"}};
const Family kDanish = {{"/downloads/setup_dk_95.exe", "/downloads/setup_dk_mdac.exe",
                         "/downloads/setup_dk.exe", "/downloads/setup_dk_jet.exe"}};
const Family kEnglish = {{"/downloads/setup_uk_95.exe", "/downloads/setup_uk_mdac.exe",
                          "/downloads/setup_uk.exe", "/downloads/setup_uk_jet.exe"}};

constexpr size_t kLongestPath = sizeof("/downloads/setup_dk_mdac.exe") - 1;
static_assert(sizeof(downloadBaseUrl) - 1 + kLongestPath <= kLongestAddress,
              "every package address fits its buffer");
// The page template's own bytes besides its three "%s": the page holds
// 284 + 3 * L bytes for an address of L.
constexpr size_t kPageTemplateOwnBytes = 284;
static_assert(kPageTemplateOwnBytes + 3 * kLongestAddress <= DownloadPage::kCapacity,
              "the page for the longest address fits its buffer");

constexpr uint32_t kTempBufferSize = 255;
constexpr int kTemplateBufferSize = 1000;
constexpr uint32_t kPathBufferSize = 1000;

// The temporary directory (the call's buffer holds at most 254 characters),
// a backslash and the page's name.
using PagePathText = FixedText<kTempBufferSize + sizeof(kPageFileName)>;
// The Windows directory, a backslash and "explorer.exe".
using ExplorerPathText = FixedText<kPathBufferSize + sizeof("explorer.exe")>;
// The page's path in quotes.
using QuotedPathText = FixedText<PagePathText::kCapacity + 2>;
using NoBrowserMessage = FixedText<sizeof(kNoBrowserText) - 1 + kLongestAddress>;
constexpr uintptr_t kShellSuccessAbove = 32;
// The refresh target, the link target and the link text.
constexpr size_t kAddressPlaces = 3;

const Family& ChooseFamily(const SetupState& state, bool standaloneChecked) {
    if (state.existingInstall != 0 && !standaloneChecked) return kUpgrade;
    return IsDanish(state.selectedLanguage) ? kDanish : kEnglish;
}

int ChooseVariant(const SetupState& state) {
    if (state.windows95 != 0) return 0;
    if (state.needsMdac != 0) return 1;
    if (state.jetPresent != 0) return 2;
    return 3;
}

// A directory as a system call reported it, joined with a file name; false
// when the call failed, did not fit its buffer, or reported a length the text
// does not have: a cut or garbled directory would name some other place.
template <size_t Capacity>
bool JoinReportedDirectory(char* directory, uint32_t length, uint32_t capacity, const char* name,
                           FixedText<Capacity>* path) {
    if (length == 0 || length >= capacity) return false;
    directory[length] = '\0';
    if (TextLength(directory) != length) return false;
    // Never glue the name onto the directory's own last component.
    const bool separated = directory[length - 1] == '\\';
    return Assign(*path, directory, length) && (separated || AppendChar(*path, '\\')) &&
           Append(*path, name);
}

bool PagePath(Platform& platform, PagePathText* path) {
    char directory[kPathBufferSize] = {};
    uint32_t length = platform.TempPath(kTempBufferSize, directory);
    return JoinReportedDirectory(directory, length, kTempBufferSize, kPageFileName, path);
}

size_t CountAddressPlaces(const char* pageTemplate) {
    size_t count = 0;
    for (const char* at = pageTemplate; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            ++count;
            ++at;
        }
    }
    return count;
}

// The page for this address; false when the loaded template cannot make a
// page that leads to it or that fits its buffer.
bool BuildPage(Platform& platform, const PackageUrl& url, DownloadPage* page) {
    char pageTemplate[kTemplateBufferSize] = {};
    int length = platform.LoadResourceString(IDS_DOWNLOAD_PAGE, pageTemplate, kTemplateBufferSize);
    if (length <= 0) return false;
    pageTemplate[length < kTemplateBufferSize ? length : kTemplateBufferSize - 1] = '\0';
    if (CountAddressPlaces(pageTemplate) != kAddressPlaces) return false;
    return FormatDownloadPage(pageTemplate, url.chars, page);
}

// Writes the page in one write; true only when every byte reached the file.
bool WritePage(Platform& platform, const PagePathText& path, const PackageUrl& url) {
    FileRef file = platform.CreatePageFile(path.chars);
    if (file == nullptr) return false;
    DownloadPage page;
    bool whole = false;
    if (BuildPage(platform, url, &page)) {
        uint32_t written = 0;
        uint32_t length = static_cast<uint32_t>(page.length);
        whole = platform.WriteToFile(file, page.chars, length, &written) && written == length;
    }
    platform.CloseFile(file);
    return whole;
}

bool BrowserIsAssociated(Platform& platform, const PagePathText& path) {
    char program[kPathBufferSize] = {};
    uintptr_t result = platform.FindAssociation(path.chars, "", program);
    program[kPathBufferSize - 1] = '\0';
    return result > kShellSuccessAbove && program[0] != '\0';
}

// Explorer by its full path: a bare name would let an "explorer.exe" lying
// beside setup.exe in a downloads folder be started instead.
bool ExplorerPath(Platform& platform, ExplorerPathText* path) {
    char directory[kPathBufferSize] = {};
    uint32_t length = platform.WindowsDirectory(directory, kPathBufferSize);
    return JoinReportedDirectory(directory, length, kPathBufferSize, "explorer.exe", path);
}

bool OpenPage(Platform& platform, DialogRef dialog, const PagePathText& path) {
    ExplorerPathText explorer;
    if (!ExplorerPath(platform, &explorer)) return false;
    // Quoted, so that a temporary directory with spaces or commas in its
    // name still reaches explorer as one path.
    QuotedPathText parameters;
    if (!AppendChar(parameters, '"') || !Append(parameters, path) || !AppendChar(parameters, '"')) {
        return false;
    }
    uintptr_t result = platform.ShellOpen(dialog, "Open", explorer.chars, parameters.chars, "");
    return result > kShellSuccessAbove;
}

}  // namespace

PackageUrl ChoosePackageUrl(const SetupState& state, bool standaloneChecked) {
    const Family& family = ChooseFamily(state, standaloneChecked);
    PackageUrl url;
    // Both always fit: the build refuses a server whose addresses would not.
    Append(url, downloadBaseUrl);
    Append(url, family.paths[ChooseVariant(state)]);
    return url;
}

bool FormatDownloadPage(const char* pageTemplate, const char* url, DownloadPage* page) {
    Clear(*page);
    for (const char* at = pageTemplate; *at != '\0'; ++at) {
        const bool addressPlace = at[0] == '%' && at[1] == 's';
        if (!(addressPlace ? Append(*page, url) : AppendChar(*page, *at))) return false;
        if (addressPlace) ++at;
    }
    return true;
}

void LaunchDownloadPage(Platform& platform, const SetupState& state, DialogRef dialog) {
    const bool standaloneChecked = platform.IsButtonChecked(dialog, IDC_STANDALONE);
    const PackageUrl url = ChoosePackageUrl(state, standaloneChecked);
    PagePathText path;
    // An old page from an earlier run would send the user to the wrong
    // package, so only a page written whole in this run is opened.
    bool opened = PagePath(platform, &path) && WritePage(platform, path, url) &&
                  BrowserIsAssociated(platform, path) && OpenPage(platform, dialog, path);
    if (!opened) {
        NoBrowserMessage message;
        Append(message, kNoBrowserText);
        Append(message, url);
        platform.ShowMessage(dialog, message.chars, kNoBrowserCaption, kStyleError);
    }
    platform.PostCloseRequest(dialog, kCloseNow);
}
