#!/usr/bin/env bash
# Builds everything (setup.exe with GCC, and again with Clang) and runs every
# test: the native unit tests (under AddressSanitizer and
# UndefinedBehaviorSanitizer), bounded fuzzing, the checks of both builds'
# setup.exe as a file, and the end-to-end scenarios of the real setup.exe
# under Wine on a virtual display, with the written page opened in headless
# Chromium. Installs missing Debian packages first (as root).
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh test

# DOWNLOAD_BASE_URL in the environment builds and tests for another server.
server=(${DOWNLOAD_BASE_URL:+"-DDOWNLOAD_BASE_URL=$DOWNLOAD_BASE_URL"})
cmake --preset win32 "${server[@]}"
cmake --build --preset win32
# The same program built with Clang and LLD, tested beside the release build.
cmake --preset win32-clang "${server[@]}"
cmake --build --preset win32-clang
# Every layer runs here: a cross build that is missing is an error, not a
# silent omission of its tests.
cmake --preset check -DSETUP_REQUIRE_CROSS_BUILDS=ON "${server[@]}"
cmake --build --preset check

if [ -n "${DISPLAY:-}" ]; then
    ctest --preset all
else
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset all
fi
