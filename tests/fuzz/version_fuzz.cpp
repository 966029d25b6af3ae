// Arbitrary bytes as the components' version text. Where the C library's
// reading of the same layout is well defined (no number longer than nine
// digits), both must agree, and so must the decision whether the version
// is too old, against a plain model that reads the minor's digits as a
// decimal fraction.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "detect/detect.h"

namespace {

bool NumbersAreShort(const std::string& text) {
    size_t run = 0;
    for (char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 9) return false;
    }
    return true;
}

// The minor's digits as sscanf read them: after the first point, white
// space and a sign.
std::string MinorDigits(const std::string& text) {
    size_t at = text.find('.') + 1;
    at = text.find_first_not_of(" \t\n\v\f\r", at);
    if (text[at] == '+' || text[at] == '-') ++at;
    return text.substr(at, text.find_first_not_of("0123456789", at) - at);
}

// Too old: below 2.2 as a decimal number, or any negative part.
bool ModelTooOld(bool parsed, int major, int minor, const std::string& text) {
    if (!parsed || major < 0 || minor < 0) return true;
    if (major != 2) return major < 2;
    const double fraction = std::strtod(("0." + MinorDigits(text)).c_str(), nullptr);
    return fraction < std::strtod("0.2", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ComponentsVersion version{1, 1, 1};
    const bool ok = ParseComponentsVersion(text.data(), text.size(), &version);
    if (!ok && (version.major != 0 || version.minor != 0 || version.minorHundredths != 0)) {
        std::abort();
    }
    if (version.minorHundredths < 0 || version.minorHundredths > 99) std::abort();

    if (NumbersAreShort(text)) {
        int first = 0;
        int second = 0;
        char rest[2] = {};
        const bool libraryOk = std::sscanf(text.c_str(), "%d.%d.%1s", &first, &second, rest) == 3;
        if (libraryOk != ok) std::abort();
        if (ok && (first != version.major || second != version.minor)) std::abort();
        if (ModelTooOld(libraryOk, first, second, text.c_str()) != ComponentsTooOld(version)) {
            std::abort();
        }
    }
    return 0;
}
