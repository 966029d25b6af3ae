// The one record through which detection hands its findings to the dialog
// and to the package choice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fixed_text.h"

// Danish is 1 and English 2; every reader treats any value but 1 as English.
enum Language : int32_t { Danish = 1, English = 2 };

// Registry data is read into buffers of this many bytes, so the registered
// directory has at most this many characters.
constexpr size_t kRegistryDataSize = 255;
using InstallDirText = FixedText<kRegistryDataSize>;

struct SetupState {
    int32_t existingInstall = 1;  // an upgradeable installation was found
    InstallDirText installDir;    // main program's directory, as registered
    Language installedLanguage = Danish;
    Language selectedLanguage = English;
    int32_t jetPresent = 1;
    int32_t needsMdac = 0;
    int32_t windows95 = 0;
    // Set when OK starts the hand-off: from then on the program is ending,
    // and only the hand-off's own close request is acted on.
    bool handOffStarted = false;
};

inline bool IsDanish(Language language) {
    return language == Danish;
}
