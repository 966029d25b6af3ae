# Cross-compiling the 32-bit Windows program with Clang and LLD, on the
# MinGW-w64 headers and import libraries the GCC build uses: a second
# compiler over the same sources, tested, not released.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SETUP_TARGET i686-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${SETUP_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${SETUP_TARGET})
# The sysroot keeps the build machine's /usr/include out of the search.
set(CMAKE_SYSROOT /usr/${SETUP_TARGET})
set(CMAKE_FIND_ROOT_PATH /usr/${SETUP_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Clang 14 does not recognise Debian's GCC directory name ("12-win32") and so
# finds neither the C++ headers (<cstdint>, <type_traits>) nor libgcc, which
# the compiler checks link against. Both come from the directory of the
# cross GCC the other build uses.
execute_process(COMMAND ${SETUP_TARGET}-gcc -print-libgcc-file-name
                OUTPUT_VARIABLE SETUP_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE SETUP_LIBGCC_STATUS)
if(NOT SETUP_LIBGCC_STATUS EQUAL 0 OR NOT EXISTS "${SETUP_LIBGCC}")
    message(FATAL_ERROR "${SETUP_TARGET}-gcc was not found: the Clang build takes its C++ "
        "headers from MinGW-w64's GCC (scripts/packages.sh run installs it).")
endif()
get_filename_component(SETUP_GCC_DIR "${SETUP_LIBGCC}" DIRECTORY)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${SETUP_GCC_DIR}/include/c++ ${SETUP_GCC_DIR}/include/c++/${SETUP_TARGET})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${SETUP_GCC_DIR}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${SETUP_GCC_DIR}")

# LLVM's resource compiler reads the same script as GNU windres; it writes
# 32-bit objects only when told so.
find_program(CMAKE_RC_COMPILER NAMES llvm-windres llvm-windres-14 ${SETUP_TARGET}-windres)
if(CMAKE_RC_COMPILER MATCHES "llvm-windres")
    set(CMAKE_RC_FLAGS_INIT "--target=pe-i386 --preprocessor-arg=--sysroot=/usr/${SETUP_TARGET}")
endif()
