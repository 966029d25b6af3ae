#!/bin/bash
# Lists the instructions of a 32-bit Windows program that an older processor
# lacks, and fails when one needs more than the allowed processor.
#   processor_check.sh PROGRAM [ALLOWED]    ALLOWED: i386, i486, i586 or i686
# The disassembly is objdump's linear sweep over the code sections; both
# compilers keep their jump tables and constants out of .text, so the sweep
# stays in step.
set -euo pipefail

readonly OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"

# Rank of a processor class; MMX and SSE rank above the Pentium Pro, since
# a program for plain P6 machines must not use them either. The program
# computes nothing in floating point, so any x87 instruction is refused
# whatever the processor: it can only come from code that is not ours.
rank() {
    case "$1" in
    i386) echo 0 ;;
    i486) echo 1 ;;
    i586) echo 2 ;;
    i686) echo 3 ;;
    mmx) echo 4 ;;
    sse) echo 5 ;;
    sse2) echo 6 ;;
    x87) echo 7 ;;
    *) echo "unknown processor class $1" >&2 && exit 2 ;;
    esac
}

# One line per instruction: class ("-" for a plain i386 instruction),
# address, mnemonic, enclosing symbol (only when the program still has its
# symbols).
classify() {
    "$OBJDUMP" -d "$1" | awk -F'\t' '
        /^[0-9a-f]+ <.*>:$/ { symbol = $0; sub(/^[0-9a-f]+ /, "", symbol); next }
        NF >= 3 {
            text = $3; split(text, word, " "); m = word[1]
            if (m ~ /^(lock|rep|repz|repnz|repe|repne|data16|addr16)$/) m = word[2]
            c = "-"
            if (m ~ /^(bswap|cmpxchg|xadd|invd|wbinvd|invlpg)$/) c = "i486"
            if (m ~ /^(cpuid|rdtsc|cmpxchg8b|rdmsr|wrmsr|rsm)$/) c = "i586"
            if (m ~ /^cmov/ || m == "rdpmc") c = "i686"
            # The long NOP (0F 1F) is a P6 instruction too.
            if (m ~ /^nop[lw]$/ && $2 ~ /0f 1f/) c = "i686"
            if (text ~ /%mm[0-7]/ || m == "emms") c = "mmx"
            if (text ~ /%xmm/ || m ~ /^(sfence|ldmxcsr|stmxcsr|prefetch)/) c = "sse"
            if (m ~ /^(lfence|mfence|clflush)$/) c = "sse2"
            # x87: every mnemonic that starts with "f" in AT&T syntax (fld,
            # fstp, fildll, fnstcw, fucomip, fcmovb, fwait ...) and "wait".
            if (m ~ /^f/ || m == "wait") c = "x87"
            a = $1; gsub(/[ :]/, "", a); print c, a, m, symbol
        }'
}

main() {
    local program="$1" allowed="${2:-i486}" limit found=0 total=0
    local -A counts=()
    [ -f "$program" ] || { echo "no program at $program"; return 2; }
    limit="$(rank "$allowed")"
    local listing
    listing="$(classify "$program")" || { echo "$OBJDUMP could not read $program"; return 2; }
    while read -r class address mnemonic symbol; do
        total=$((total + 1))
        [ "$class" = - ] && continue
        if (("$(rank "$class")" > limit)); then
            echo "needs $class: $address $mnemonic $symbol"
            found=$((found + 1))
            counts[$class]=$((${counts[$class]:-0} + 1))
        fi
    done <<<"$listing"
    # An empty sweep would pass anything.
    if ((total == 0)); then
        echo "no instructions found in $program"
        return 2
    fi
    if ((found > 0)); then
        local summary="" class
        for class in i486 i586 i686 mmx sse sse2 x87; do
            [ -n "${counts[$class]:-}" ] && summary+=" $class ${counts[$class]},"
        done
        echo "$found of $total instructions need more than an $allowed:${summary%,}"
        return 1
    fi
    echo "all $total instructions run on an $allowed"
}

main "$@"
