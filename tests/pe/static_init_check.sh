#!/bin/bash
# setup.exe has no runtime to run constructors before its entry point or
# destructors after it: an object that needs either would silently never be
# built or torn down. Fails when any object file of the program carries a
# constructor or destructor table.
#   static_init_check.sh BUILD_DIR
set -euo pipefail

readonly OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"
build="$1"
objects=("$build"/app/CMakeFiles/setup.dir/*.obj "$build"/*/libsetup_*.a)
[ -e "${objects[0]}" ] || { echo "no object files of setup.exe under $build"; exit 2; }

found=$("$OBJDUMP" -h "${objects[@]}" |
    awk '/^In archive|file format/ { file = $0 }
         $2 ~ /^\.(ctors|dtors|init_array|fini_array)/ || $2 ~ /^\.CRT\$X[CIPT]/ { print file ": " $2 }')
if [ -n "$found" ]; then
    echo "static constructors or destructors:"
    echo "$found"
    exit 1
fi
echo "no static constructors or destructors in ${#objects[@]} object files"
