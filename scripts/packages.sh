#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing: `scripts/packages.sh run` for building and running the program,
# `scripts/packages.sh test` for everything the tests use as well. Installing
# needs root; without it the command to run is printed instead.
set -euo pipefail

# g++ is the host compiler that draws the artwork while setup.exe builds.
run_packages=(cmake make g++ g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32:i386 wine64 xvfb xauth imagemagick)
# firefox-esr and libnss3-tools (certutil) for the page in a second browser;
# osslsigncode for signing releases; lld and llvm-14 (llvm-windres) for the
# second build of setup.exe, with Clang; NumPy, SciPy and Matplotlib for the
# test of the benchmark's statistics.
test_packages=(clang libclang-rt-14-dev libgtest-dev googletest lld llvm-14
    chromium firefox-esr libnss3-tools python3 openssl iproute2 osslsigncode
    python3-numpy python3-scipy python3-matplotlib)

wanted=("${run_packages[@]}")
[ "${1:-test}" = test ] && wanted+=("${test_packages[@]}")

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; as root run:" >&2
    echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}..."
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
