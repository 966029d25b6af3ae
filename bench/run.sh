#!/bin/bash
# Start-up, exit and memory figures of setup.exe under Wine, beside a bare
# dialog program of the same size and font, beside that program on
# setup.exe's own dialog and artwork, and beside the same assistant written
# with NSIS (bench/peer.nsi); and the size of each, section by section.
# Figures only: nothing here passes or fails on a time.
#
#   bench/run.sh [SETUP_EXE] [RUNS] [OTHER_SETUP_EXE]
#
# SETUP_EXE defaults to build/win32/setup.exe (cross-built there if missing);
# RUNS, the number of measured runs of each program, defaults to 15;
# OTHER_SETUP_EXE, another build of setup.exe (an earlier one, say), is
# measured in the same alternation and compared with the same programs.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)

# Wine needs a display; without one, run on a virtual one.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

SETUP_EXE=${1:-$ROOT/build/win32/setup.exe}
RUNS=${2:-15}
OTHER_EXE=${3:-}
OUT=$ROOT/build/bench
BIN=$OUT/bin

[[ "$RUNS" =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a positive number, not $RUNS"; exit 2; }

[ -f "$SETUP_EXE" ] || [ -z "${1:-}" ] || { echo "no such program: $SETUP_EXE"; exit 2; }
if [ -n "$OTHER_EXE" ]; then
    [ -f "$OTHER_EXE" ] || { echo "no such program: $OTHER_EXE"; exit 2; }
    OTHER_EXE=$(readlink -f "$OTHER_EXE")
fi

# The NSIS peer is built with Debian's makensis.
if ! command -v makensis >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing makensis (Debian package nsis)"
        apt-get install -y nsis >/dev/null
    else
        echo "makensis is missing: run  sudo apt-get install nsis  first"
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

SAMPLES=$OUT/samples
mkdir -p "$SAMPLES"
rm -f "$SAMPLES"/*.txt
PROGRAMS=(setup baseline dialog peer)
[ -z "$OTHER_EXE" ] || PROGRAMS=(setup other baseline dialog peer)
for name in "${PROGRAMS[@]}"; do : >"$SAMPLES/$name.txt"; done

measure() {  # $1: program, $2: ok|close, $3: file the figures go to ("" for none)
    local line
    line=$(wine 'C:\timer.exe' "$1" "$2" | tr -d '\r') || true  # judged below
    case "$line" in
    startup_ms=*) ;;
    *) echo "measuring $1 failed: $line"; exit 1 ;;
    esac
    [ -z "$3" ] || echo "$line" >>"$3"
    # Let what the run left behind (Wine's teardown of the process, the
    # explorer stand-in started by OK) finish before the next one starts.
    sleep 0.3
}

mode() {  # how the timer drives program $1
    case "$1" in
    setup | other) echo ok ;;
    peer) echo next ;;
    *) echo close ;;
    esac
}

PAGE=$(temp_dir)/zuzerizidirod.html
echo "warming up"
measure 'C:\setup.exe' ok ""
[ -f "$PAGE" ] || { echo "setup.exe wrote no download page"; exit 1; }
cp "$PAGE" "$OUT/page.html"
if [ -n "$OTHER_EXE" ]; then
    measure 'C:\other.exe' ok ""
    cmp -s "$PAGE" "$OUT/page.html" || { echo "the two builds of setup.exe wrote different pages"; exit 1; }
fi
# The peer sends the user to the same server: the one setup.exe's page names.
url=$(sed -n 's/.*URL=\([^"]*\)".*/\1/p' "$OUT/page.html")
base_url=${url%/downloads/*}
makensis -V2 -INPUTCHARSET UTF8 "-DBASE_URL=$base_url" "-DARTWORK=$ARTWORK" \
    "-DOUTFILE=$BIN/peer.exe" "$ROOT/bench/peer.nsi" >/dev/null
cp "$BIN/peer.exe" "$C/"
rm -f "$PAGE"
measure 'C:\peer.exe' next ""
# Doing the same work: the same package, the same page, byte for byte.
cmp -s "$PAGE" "$OUT/page.html" || { echo "the NSIS peer wrote a different page than setup.exe"; exit 1; }
measure 'C:\baseline.exe' close ""
measure 'C:\dialog.exe' close ""
echo "measuring $RUNS runs of each, alternated"
for ((run = 1; run <= RUNS; run++)); do
    for name in "${PROGRAMS[@]}"; do
        measure "C:\\$name.exe" "$(mode "$name")" "$SAMPLES/$name.txt"
    done
done
sleep 1  # the last explorer stand-in may still be writing its record
# Every OK must have gone the whole way to the browser hand-off.
launches=0
[ ! -f "$C/explorer_calls.txt" ] || launches=$(grep -c . "$C/explorer_calls.txt" || true)
ok_programs=2
[ -z "$OTHER_EXE" ] || ok_programs=3

# --- the tables ---

values() { grep -o "$2=[0-9.]*" "$SAMPLES/$1.txt" | cut -d= -f2 | sort -g; }
median() {
    values "$1" "$2" | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m }'
}
least() { values "$1" "$2" | head -1 | awk '{ printf "%.1f", $1 }'; }
# The middle half of the runs: the first to the third quartile.
quartiles() {
    values "$1" "$2" | awk '{ v[NR] = $1 }
        END { printf "%.0f-%.0f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
most() { values "$1" "$2" | tail -1 | awk '{ printf "%.0f", $1 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
# Runs of the same round share the machine's load of the moment: the median
# of the round-by-round ratios is steadier than the ratio of the medians.
paired() {  # $1, $2: programs, $3: figure
    paste -d' ' <(grep -o "$3=[0-9.]*" "$SAMPLES/$1.txt" | cut -d= -f2) \
        <(grep -o "$3=[0-9.]*" "$SAMPLES/$2.txt" | cut -d= -f2) |
        awk '$2 > 0 { print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 }
        END { if (NR == 0) { print "n/a"; exit }
              m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m }'
}
kib() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1024 }'; }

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
    baseline) echo "bare dialog" ;;
    dialog) echo "same dialog" ;;
    peer) echo "NSIS peer" ;;
    esac
}

echo
echo "setup.exe:       $SETUP_EXE"
[ -z "$OTHER_EXE" ] || echo "other setup.exe: $OTHER_EXE"
echo "bare dialog:     bench/baseline.cpp on bench/baseline.rc (same size and font, two buttons)"
echo "same dialog:     bench/baseline.cpp on res/setup.rc (setup.exe's dialog and artwork, no detection)"
echo "                 both built as setup.exe is: no runtime, own entry point, -march=i386, same options"
echo "NSIS peer:       bench/peer.nsi, $(makensis -VERSION), default (zlib) compression"
echo "date: $(date -u '+%Y-%m-%d %H:%M:%S UTC')   nproc: $(nproc)   wine: $(wine --version)"
echo "runs: $RUNS of each, alternated, after one warm-up each;"
echo "medians (first-third quartile) of single runs, and the best and worst run"
echo

row() { printf '%-16s %22s %14s %20s %14s\n' "$@"; }
row "program" "start-up, ms" "best-worst" "OK/close to exit" "peak WS, KiB"
for name in "${PROGRAMS[@]}"; do
    row "$(label "$name")" "$(median "$name" startup_ms) ($(quartiles "$name" startup_ms))" \
        "$(least "$name" startup_ms)-$(most "$name" startup_ms)" \
        "$(median "$name" exit_ms) ($(quartiles "$name" exit_ms))" "$(kib "$(median "$name" peak_ws)")"
done
echo
echo "start-up is until the window is visible and answers; for the NSIS peer,"
echo "until its page is visible too. Exit: OK (setup.exe), Next (NSIS), WM_CLOSE (baselines)."

# The first ratio is against the floor: the same dialog, built as setup.exe
# is, without detection. What setup.exe takes beyond it is its own work.
echo
echo "floor: setup.exe starts in $(paired setup dialog startup_ms) of the time of the same dialog" \
    "(round by round; $(ratio "$(median setup startup_ms)" "$(median dialog startup_ms)") of the medians)"

versus() { printf '%-36s %12s %12s %12s\n' "$@"; }
versus_programs() {  # $1: row, $2: setup.exe's figure, $3: function giving a program's figure
    versus "$1" "$(ratio "$2" "$($3 dialog)")" "$(ratio "$2" "$($3 baseline)")" \
        "$(ratio "$2" "$($3 peer)")"
}
median_startup() { median "$1" startup_ms; }
least_startup() { least "$1" startup_ms; }
median_ws() { median "$1" peak_ws; }
file_size() { stat -c %s "$BIN/$1.exe"; }
for name in setup other; do
    [ "$name" = setup ] || [ -n "$OTHER_EXE" ] || continue
    echo
    versus "ratios, $(label "$name") to" "same dialog" "bare dialog" "NSIS peer"
    versus_programs "start-up (medians)" "$(median_startup "$name")" median_startup
    versus "start-up (round by round)" "$(paired "$name" dialog startup_ms)" \
        "$(paired "$name" baseline startup_ms)" "$(paired "$name" peer startup_ms)"
    versus_programs "start-up (best runs)" "$(least_startup "$name")" least_startup
    versus_programs "peak working set" "$(median_ws "$name")" median_ws
    versus "OK to exit" "" "" "$(ratio "$(median "$name" exit_ms)" "$(median peer exit_ms)")"
    versus_programs "file size" "$(file_size "$name")" file_size
done

if [ -n "$OTHER_EXE" ]; then
    echo
    echo "setup.exe to other setup.exe: start-up $(ratio "$(median setup startup_ms)" \
        "$(median other startup_ms)") (medians), $(paired setup other startup_ms) (round by round);" \
        "peak working set $(ratio "$(median setup peak_ws)" "$(median other peak_ws)");" \
        "OK to exit $(ratio "$(median setup exit_ms)" "$(median other exit_ms)")"
fi

echo
sizes() { printf '%-16s %8s %8s %8s %10s %10s %9s\n' "$@"; }
sizes "bytes" "total" "code" "data" "resources" "headers+" "appended"
for name in "${PROGRAMS[@]}"; do
    read -r code data res other appended total <<<"$(sections "$BIN/$name.exe")"
    sizes "$(label "$name")" "$total" "$code" "$data" "$res" "$other" "$appended"
done
echo "code: .text; data: .data .rdata .idata and the rest stored in the file; headers+: headers and alignment;"
echo "appended: after the last section (NSIS: its compressed script, plug-ins and artwork)"
echo
echo "OK runs that reached the explorer stand-in: $launches of $((ok_programs * (RUNS + 1)))"
