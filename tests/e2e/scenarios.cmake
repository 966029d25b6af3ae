# End-to-end scenarios of the real setup.exe under Wine, one CTest test each,
# sharing a base prefix made once per run. They need a display (test.sh
# provides a virtual one).
set(E2E_DIR ${CMAKE_SOURCE_DIR}/tests/e2e)
set(E2E_ENV "E2E_WORK=${CMAKE_BINARY_DIR}/e2e" "SETUP_WIN32_DIR=${SETUP_WIN32_DIR}"
    "SETUP_EXE=${SETUP_WIN32_DIR}/setup.exe" "DOWNLOAD_BASE_URL=${DOWNLOAD_BASE_URL}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${E2E_DIR}/scenarios.sh)

add_test(NAME e2e_base_prefix COMMAND ${E2E_DIR}/run_scenario.sh base)
set_tests_properties(e2e_base_prefix PROPERTIES FIXTURES_SETUP e2e ENVIRONMENT "${E2E_ENV}"
                     TIMEOUT 300 RUN_SERIAL TRUE LABELS wine)

file(STRINGS ${E2E_DIR}/scenarios.sh E2E_LINES REGEX "^scenario_[a-z0-9_]+\\(\\)")
foreach(line ${E2E_LINES})
    string(REGEX REPLACE "^scenario_([a-z0-9_]+)\\(\\).*" "\\1" name "${line}")
    list(APPEND E2E_NAMES ${name})
    add_test(NAME e2e_${name} COMMAND ${E2E_DIR}/run_scenario.sh ${name})
    set_tests_properties(e2e_${name} PROPERTIES FIXTURES_REQUIRED e2e ENVIRONMENT "${E2E_ENV}"
                         TIMEOUT 120 RUN_SERIAL TRUE LABELS wine)
endforeach()

# A few of them again on the setup.exe built with Clang, driven by the same
# helpers (built with GCC only): OK with a browser and without one, Cancel
# then OK in the question, the font and the fit of the texts, and the
# minimised start. Their prefixes are scenario-clang_NAME.
if(SETUP_WIN32_CLANG_DIR)
    set(E2E_CLANG_ENV "E2E_WORK=${CMAKE_BINARY_DIR}/e2e" "SETUP_WIN32_DIR=${SETUP_WIN32_DIR}"
        "SETUP_EXE=${SETUP_WIN32_CLANG_DIR}/setup.exe" "E2E_BUILD=clang"
        "DOWNLOAD_BASE_URL=${DOWNLOAD_BASE_URL}")
    foreach(name ok_opens_page_through_explorer no_browser_shows_address cancel_then_ok_quits
                 texts_fit_without_installation start_minimised)
        if(NOT name IN_LIST E2E_NAMES)
            message(FATAL_ERROR "tests/e2e/scenarios.sh has no scenario ${name}")
        endif()
        add_test(NAME e2e_clang_${name} COMMAND ${E2E_DIR}/run_scenario.sh ${name})
        set_tests_properties(e2e_clang_${name} PROPERTIES FIXTURES_REQUIRED e2e
                             ENVIRONMENT "${E2E_CLANG_ENV}" TIMEOUT 120 RUN_SERIAL TRUE LABELS wine)
    endforeach()
endif()
