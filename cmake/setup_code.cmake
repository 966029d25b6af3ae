# How the program's own code is compiled, in both builds: the cross build of
# setup.exe (small, no exceptions, no unwinding tables) and the native build
# that the unit tests and fuzzers link against (sanitizers, debug info).
set(SETUP_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
set(SETUP_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(SETUP_CROSS TRUE)
else()
    set(SETUP_CROSS FALSE)
endif()

# A library of the program: its sources, reached by includes from the source
# root ("detect/detect.h"), compiled as the build in hand wants.
function(setup_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    setup_compile_options(${name})
endfunction()

function(setup_compile_options target)
    if(SETUP_CROSS)
        # No runtime at all: no library calls made up by the compiler (GCC
        # turns a byte loop into strlen otherwise), no exceptions, no
        # run-time type information, no guarded statics, code for the 386,
        # and no stack frame of a page or more, which would need the
        # runtime's stack probe.
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SETUP_WARNINGS} -Os
            -march=i386 -ffreestanding -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections
            -fno-asynchronous-unwind-tables -fno-threadsafe-statics -Wframe-larger-than=4095>)
    else()
        target_compile_options(${target} PRIVATE ${SETUP_WARNINGS} ${SETUP_SANITIZE} -g)
        target_link_options(${target} PUBLIC ${SETUP_SANITIZE})
    endif()
endfunction()

# A program built as setup.exe is: the program's compile options, no C or C++
# runtime (it starts at ENTRY, an extern "C" void WINAPI function without
# arguments, and imports nothing but system DLLs), marked
# Terminal-Server-aware, so a Remote Desktop host gives it the real Windows
# directory (where explorer.exe is), not a per-user copy; older loaders
# ignore the bit. The image asks for Windows 4.0, the version of Windows 95
# and NT 4.0: a loader refuses an image that asks for a newer one, and LLD
# would write 6.0 (Vista) by default.
function(setup_program target entry)
    setup_compile_options(${target})
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,_${entry}@0 -s -Wl,--gc-sections
                        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware -Wl,--no-insert-timestamp
                        -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
                        -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
endfunction()
