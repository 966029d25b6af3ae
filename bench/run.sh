#!/bin/bash
# Start-up, exit and memory figures of setup.exe under Wine, beside the same
# dialog without detection, a bare dialog of the same size and font, and
# the same assistant written with NSIS (bench/peer.nsi); and the size of
# each, section by section. Figures only: nothing here passes or fails on a
# time.
#
#   bench/run.sh [SETUP_EXE] [ROUNDS] [OTHER_SETUP_EXE]
#
# SETUP_EXE defaults to build/win32/setup.exe (cross-built there if missing);
# ROUNDS, the number of measured runs of each program, defaults to 60;
# OTHER_SETUP_EXE, another build of setup.exe (an earlier one, say), is
# measured in the same rounds and compared with the same programs. Each
# round runs every program once, in an order of its own; BENCH_SEED in the
# environment repeats a run's orders and intervals (the script prints the
# seed it used).
#
# Writes build/bench/runs.csv (one row a measured run), build/bench/ratios.csv
# (every ratio printed, with its 95 % interval) and build/bench/startup.png.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)

# Wine, the cross build and the virtual display, as for ./run.sh.
"$ROOT/scripts/packages.sh" run

# Everything below runs on one processor (BENCH_CPU, by default the last;
# a list such as 0-1 for several), on a virtual display of its own whose
# server runs there too. A program starting under Wine wakes Wine's server
# thousands of times and the display server hundreds; spread over the two
# processors of a virtual machine, that waiting made each start three times
# as long and made up most of its spread, presumably because a process woken
# on an idle processor waits for the host to run that processor. The
# measuring script itself (bench/bench.py) waits on the other processors.
if [ -z "${BENCH_PINNED:-}" ]; then
    cpus=${BENCH_CPU:-$(($(nproc --all) - 1))}
    [[ "$cpus" =~ ^[0-9][0-9,-]*$ ]] || { echo "BENCH_CPU must list processors, not $cpus"; exit 2; }
    exec env BENCH_PINNED="$cpus" taskset -c "$cpus" \
        xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

SETUP_EXE=${1:-$ROOT/build/win32/setup.exe}
ROUNDS=${2:-60}
OTHER_EXE=${3:-}
SEED=${BENCH_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
OUT=$ROOT/build/bench
BIN=$OUT/bin

[[ "$ROUNDS" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number, not $ROUNDS"; exit 2; }
[[ "$SEED" =~ ^[0-9]+$ ]] || { echo "BENCH_SEED must be a number, not $SEED"; exit 2; }

[ -f "$SETUP_EXE" ] || [ -z "${1:-}" ] || { echo "no such program: $SETUP_EXE"; exit 2; }
if [ -n "$OTHER_EXE" ]; then
    [ -f "$OTHER_EXE" ] || { echo "no such program: $OTHER_EXE"; exit 2; }
    OTHER_EXE=$(readlink -f "$OTHER_EXE")
fi

# What the benchmark needs beyond the build: Debian's makensis for the NSIS
# peer, and for the statistics and the plot Debian's SciPy and Matplotlib,
# which are Debian's Python's (/usr/bin/python3), whatever python3 is first
# on the PATH.
PYTHON=/usr/bin/python3
missing=()
command -v makensis >/dev/null || missing+=(nsis)
[ -x "$PYTHON" ] || missing+=(python3)
for module in numpy scipy matplotlib; do
    [ -x "$PYTHON" ] && "$PYTHON" -c "import $module" 2>/dev/null || missing+=("python3-$module")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "missing packages: run  sudo apt-get install ${missing[*]}  first"
        exit 2
    fi
fi

# --- the programs ---

# The baselines are built in the cross build as setup.exe is (no runtime,
# their own entry point, code for the 386, the same options:
# bench/CMakeLists.txt), and setup.exe too when it is missing there.
WIN32_BUILD=$ROOT/build/win32
targets=(bench_baseline bench_dialog)
[ -f "$SETUP_EXE" ] || targets+=(setup)
echo "building ${targets[*]} in build/win32"
built=$( (cd "$ROOT" && { [ -f "$WIN32_BUILD/CMakeCache.txt" ] || cmake --preset win32; } &&
    cmake --build --preset win32 --target "${targets[@]}") 2>&1) || { echo "$built"; exit 1; }
mkdir -p "$BIN"
cp "$WIN32_BUILD/bench_baseline.exe" "$BIN/baseline.exe"
cp "$WIN32_BUILD/bench_dialog.exe" "$BIN/dialog.exe"
ARTWORK=$WIN32_BUILD/artwork
SETUP_EXE=$(readlink -f "$SETUP_EXE")

# The timer and the explorer stand-in are helpers, not measured: they keep
# the C runtime.
CXX=i686-w64-mingw32-g++
WARNINGS=(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
$CXX "${WARNINGS[@]}" -std=c++17 -O2 -o "$BIN/timer.exe" "$ROOT/bench/timer.cpp" \
    -static -static-libgcc -static-libstdc++ -s
$CXX "${WARNINGS[@]}" -std=c++17 -O2 -mwindows -o "$BIN/explorer_stub.exe" \
    "$ROOT/tests/e2e/explorer_stub.cpp" -static -static-libgcc -static-libstdc++ -s
cp "$SETUP_EXE" "$BIN/setup.exe"
[ -z "$OTHER_EXE" ] || cp "$OTHER_EXE" "$BIN/other.exe"

# --- one throw-away prefix with an installation of the main program ---

export E2E_WORK=$OUT/work
export SETUP_WIN32_DIR=$BIN
# shellcheck source=../tests/e2e/lib.sh
source "$ROOT/tests/e2e/lib.sh"
# Wine's bus drivers for game controllers and USB devices poll for devices
# every millisecond in a service process; nothing measured here uses them.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winebus.sys,wineusb.sys=d"

echo "making the Wine prefix in $E2E_WORK"
# With Windows' fonts (make_base_prefix copies them), so that both dialogs
# load and lay out the bitmap "MS Sans Serif" as on Windows.
make_base_prefix
new_prefix bench
# One server for all runs, so that no run pays for starting it.
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$E2E_WORK"' EXIT

C=$(drive_c)
mkdir -p "$C/VYN"
cp "$BIN/baseline.exe" "$C/VYN/VYNKelmo.exe"  # any program will do: only its presence counts
printf '[077065073078]\r\n068069070065085076084076065078071085065071069=068075\r\n' \
    >"$C/VYN/vynrg.bin"
seed_registry 32 <<'REG'
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VYNKelmo.exe]
@="C:\\VYN\\VYNKelmo.exe"
"Path"="C:\\VYN"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\DataAccess]
"Version"="2.81.1117.0"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Jet\4.0]
REG
associate_html
# No window manager runs on the virtual display, and Wine waits up to 2 s
# for one to confirm that a hidden window is gone. Only a program that
# hides its window before ending pays for that (NSIS does, setup.exe does
# not), so the prefix takes its windows out of a window manager's hands.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp "$BIN/baseline.exe" "$BIN/dialog.exe" "$BIN/timer.exe" "$C/"
[ -z "$OTHER_EXE" ] || cp "$BIN/other.exe" "$C/"

# --- the runs ---

# One run of a program with the timer on its own, for the checks before the
# measured runs (bench/bench.py waits for what they started to end before
# its first run).
check_run() {  # $1: program, $2: how the timer drives it
    local line
    line=$(wine 'C:\timer.exe' "$1" "$2" | tr -d '\r') || true  # judged below
    case "$line" in
    startup_ms=*) ;;
    *) echo "running $1 failed: $line"; exit 1 ;;
    esac
}

PAGE=$(temp_dir)/zuzerizidirod.html
echo "checking that the programs do the same work"
check_run 'C:\setup.exe' ok
[ -f "$PAGE" ] || { echo "setup.exe wrote no download page"; exit 1; }
cp "$PAGE" "$OUT/page.html"
if [ -n "$OTHER_EXE" ]; then
    check_run 'C:\other.exe' ok
    cmp -s "$PAGE" "$OUT/page.html" || { echo "the two builds of setup.exe wrote different pages"; exit 1; }
fi
# The peer sends the user to the same server: the one setup.exe's page names.
url=$(sed -n 's/.*URL=\([^"]*\)".*/\1/p' "$OUT/page.html")
base_url=${url%/downloads/*}
makensis -V2 -INPUTCHARSET UTF8 "-DBASE_URL=$base_url" "-DARTWORK=$ARTWORK" \
    "-DOUTFILE=$BIN/peer.exe" "$ROOT/bench/peer.nsi" >/dev/null
cp "$BIN/peer.exe" "$C/"
rm -f "$PAGE"
check_run 'C:\peer.exe' next
# Doing the same work: the same package, the same page, byte for byte.
cmp -s "$PAGE" "$OUT/page.html" || { echo "the NSIS peer wrote a different page than setup.exe"; exit 1; }

# The measured runs: bench/bench.py drives one timer through all of them,
# in a new order each round, and waits before each run until the previous
# one and all it started have ended.
PROGRAMS=('setup=C:\setup.exe:ok')
[ -z "$OTHER_EXE" ] || PROGRAMS+=('other=C:\other.exe:ok')
PROGRAMS+=('same-dialog=C:\dialog.exe:close' 'bare-dialog=C:\baseline.exe:close' 'nsis=C:\peer.exe:next')
echo "measuring $ROUNDS rounds of ${#PROGRAMS[@]} programs"
"$PYTHON" "$ROOT/bench/bench.py" measure --runs "$OUT/runs.csv" --rounds "$ROUNDS" --seed "$SEED" \
    "${PROGRAMS[@]}"
# Every OK must have gone the whole way to the browser hand-off: the check
# above, the unmeasured first run and the measured runs of each.
launches=0
[ ! -f "$C/explorer_calls.txt" ] || launches=$(grep -c . "$C/explorer_calls.txt" || true)
ok_programs=2
[ -z "$OTHER_EXE" ] || ok_programs=3

# --- the tables ---

# Section sizes as the linker laid them out: code, data of every kind,
# resources, what the file holds besides (headers, alignment), and what is
# appended after the last section (an NSIS installer's compressed script,
# plug-ins and files).
sections() {  # $1: program; prints "code data resources other appended total"
    local total
    total=$(stat -c %s "$1")
    i686-w64-mingw32-objdump -h "$1" | awk -v total="$total" '
        function hex(s,   i, n, c) {
            n = 0
            for (i = 1; i <= length(s); i++) {
                c = index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
                n = n * 16 + c
            }
            return n
        }
        $1 ~ /^[0-9]+$/ { name = $2; size = hex($3); offset = hex($6); getline flags
            if (flags !~ /CONTENTS/) next  # .bss and the like take no room in the file
            if (name == ".text") code += size
            else if (name == ".rsrc") res += size
            else data += size
            stored += size
            last = offset + int((size + 511) / 512) * 512
            if (last > end) end = last }
        END { appended = total > end ? total - end : 0
              printf "%d %d %d %d %d %d", code, data, res, total - stored - appended, appended, total }'
}

label() {
    case "$1" in
    setup) echo "setup.exe" ;;
    other) echo "other setup.exe" ;;
    same-dialog) echo "same dialog" ;;
    bare-dialog) echo "bare dialog" ;;
    nsis) echo "NSIS peer" ;;
    esac
}
file_of() {
    case "$1" in
    same-dialog) echo "$BIN/dialog.exe" ;;
    bare-dialog) echo "$BIN/baseline.exe" ;;
    nsis) echo "$BIN/peer.exe" ;;
    *) echo "$BIN/$1.exe" ;;
    esac
}

echo
echo "setup.exe:       $SETUP_EXE"
[ -z "$OTHER_EXE" ] || echo "other setup.exe: $OTHER_EXE"
echo "same dialog:     bench/baseline.cpp on res/setup.rc (setup.exe's dialog and artwork, no detection)"
echo "bare dialog:     bench/baseline.cpp on bench/baseline.rc (same size and font, two buttons)"
echo "                 both built as setup.exe is: no runtime, own entry point, -march=i386, same options"
echo "NSIS peer:       bench/peer.nsi, $(makensis -VERSION), default (zlib) compression"
echo "date: $(date -u '+%Y-%m-%d %H:%M:%S UTC')   processors: $(nproc --all), Wine on $BENCH_PINNED" \
    "  wine: $(wine --version)"
echo
"$PYTHON" "$ROOT/bench/bench.py" report --runs "$OUT/runs.csv" --ratios "$OUT/ratios.csv" \
    --plot "$OUT/startup.png" --seed "$SEED"
echo
echo "start-up: from CreateProcess until the window is visible and its thread answers a"
echo "message (NSIS: until its page is visible too). Exit: from the OK click (Next for"
echo "NSIS, WM_CLOSE for the two dialogs) until the process has ended."

echo
sizes() { printf '%-16s %8s %8s %8s %10s %10s %9s\n' "$@"; }
sizes "bytes" "total" "code" "data" "resources" "headers+" "appended"
for name in setup other same-dialog bare-dialog nsis; do
    [ "$name" != other ] || [ -n "$OTHER_EXE" ] || continue
    read -r code data res other appended total <<<"$(sections "$(file_of "$name")")"
    sizes "$(label "$name")" "$total" "$code" "$data" "$res" "$other" "$appended"
done
echo "code: .text; data: .data .rdata .idata and the rest stored in the file; headers+: headers and alignment;"
echo "appended: after the last section (NSIS: its compressed script, plug-ins and artwork)"
echo
echo "written: build/bench/runs.csv, build/bench/ratios.csv, build/bench/startup.png"
expected=$((ok_programs * (ROUNDS + 2)))
echo "OK runs that reached the explorer stand-in: $launches of $expected"
[ "$launches" -eq "$expected" ] || { echo "some OK runs did not open the page"; exit 1; }
