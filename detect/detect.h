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

// Reads "major.minor.rest" as the data-access components write their
// version; false (and 0, 0) for any other text or a number out of range.
// The text is `length` bytes, or fewer when a NUL comes first.
bool ParseComponentsVersion(const char* text, size_t length, int32_t* major, int32_t* minor);
