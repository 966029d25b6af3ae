#!/usr/bin/env bash
# Builds setup.exe and runs it under Wine. Without a display it runs on a
# virtual one, writes a screenshot to build/screenshot.png and stops after a
# few seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh run
root=$PWD

cmake --preset win32 ${DOWNLOAD_BASE_URL:+"-DDOWNLOAD_BASE_URL=$DOWNLOAD_BASE_URL"}
cmake --build --preset win32

export WINEPREFIX="$root/build/run-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making a Wine prefix in $WINEPREFIX (once)..."
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# Windows' own fonts, which a new prefix lacks (an existing one gets them
# too): the dialog's 8-point "MS Sans Serif" is then the bitmap font with
# Windows' line height, so its texts wrap as on Windows instead of in a
# wider stand-in that cuts the long greeting, and the caption buttons are
# drawn with Marlett instead of the letters "0 1 r".
cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

if [ -n "${DISPLAY:-}" ]; then
    exec wine "$root/build/win32/setup.exe"
fi

# The virtual screen is exactly the Wine desktop's size, so the screenshot
# of the root window is the desktop with the dialog and nothing around it.
desktop=800x600
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${desktop}x24" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
wineserver -k >/dev/null 2>&1 || true  # it must see this display
sleep 1
wine explorer /desktop=setup,$desktop "$root/build/win32/setup.exe" &
sleep "${SCREENSHOT_DELAY:-8}"
import -window root "$root/build/screenshot.png"
echo "The setup dialog is running on a virtual display; screenshot: build/screenshot.png"
