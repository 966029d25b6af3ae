// Environment detection: registry and file probes run once at start-up,
// before the dialog exists. Each writes only its own fields of SetupState
// and absorbs every failed system call into a fixed answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/setup_state.h"
#include "platform/platform.h"

void ProbeInstallation(Platform& platform, SetupState& state);
void ReadInstalledLanguage(Platform& platform, SetupState& state);
void ProbePrerequisites(Platform& platform, SetupState& state);
void CheckJet(Platform& platform, SetupState& state);

// The data-access components' version as their "Version" value gives it.
struct ComponentsVersion {
    int32_t major = 0;
    int32_t minor = 0;  // the number as written, sign included
    // The minor's digits as the decimal places they are: 2.1, 2.10 and
    // 2.1.x are all 2.1 (10 hundredths), 2.5 and 2.50 are 2.5.
    int32_t minorHundredths = 0;
};

// Reads "major.minor.rest" as the data-access components write their
// version; false (and 0.0) for any other text or a number out of range.
// The text is `length` bytes, or fewer when a NUL comes first.
bool ParseComponentsVersion(const char* text, size_t length, ComponentsVersion* version);

// Below 2.2, so every 2.1 release and anything older: the calendar needs
// newer components than these.
bool ComponentsTooOld(const ComponentsVersion& version);
