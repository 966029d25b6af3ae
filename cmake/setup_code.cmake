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
