// Choosing the installer package and handing it to the browser.
#pragma once

#include <cstddef>

#include "app/setup_state.h"
#include "platform/fixed_text.h"
#include "platform/platform.h"

// The longest package address: the server set at build time and the
// longest package path.
constexpr size_t kLongestAddress = 238;
using PackageUrl = FixedText<kLongestAddress>;
// The page goes out in one write from a 1000-byte buffer.
constexpr size_t kPageBufferSize = 1000;
using DownloadPage = FixedText<kPageBufferSize - 1>;

PackageUrl ChoosePackageUrl(const SetupState& state, bool standaloneChecked);
// The page template with each "%s" replaced by the address; every other
// character, '%' included, is copied as it stands. False when the page does
// not fit its buffer.
bool FormatDownloadPage(const char* pageTemplate, const char* url, DownloadPage* page);
void LaunchDownloadPage(Platform& platform, const SetupState& state, DialogRef dialog);
