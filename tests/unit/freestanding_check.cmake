cmake_minimum_required(VERSION 3.20)
# setup.exe links no C or C++ library, so its code may include only the
# freestanding headers that need none, and windows.h for the system's own
# declarations. A library header would compile and then fail to link, or
# worse, link what it inlines.
#   cmake -DSOURCE_DIR=... -P freestanding_check.cmake
set(allowed cstdint cstddef type_traits windows.h)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/detect/*.cpp
     ${SOURCE_DIR}/detect/*.h ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h
     ${SOURCE_DIR}/download/*.cpp ${SOURCE_DIR}/download/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/res/*.h)
list(LENGTH sources count)
if(count LESS 10)
    message(FATAL_ERROR "only ${count} sources found under ${SOURCE_DIR}")
endif()
set(refused "")
foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
        if(NOT header IN_LIST allowed)
            string(APPEND refused "\n  ${source}: <${header}>")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "headers that need a library:${refused}")
endif()
message(STATUS "${count} sources include only ${allowed}")
