# wb_add_library(NAME SOURCES... LINKS ...): one library target per area. A static library,
# or with WB_SHARED_LIBRARIES a shared one in lib/warblet of the build tree and of the install,
# linked so that a symbol none of its links defines stops its link.
function(wb_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    if(WB_SHARED_LIBRARIES)
        add_library(${name} SHARED ${ARG_SOURCES})
        # Once installed it finds the libraries it links beside itself.
        set_target_properties(${name} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/warblet INSTALL_RPATH "$ORIGIN")
        target_link_options(${name} PRIVATE LINKER:-z,defs)
        install(TARGETS ${name} LIBRARY DESTINATION lib/warblet)
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    # Headers sit beside their sources, one folder per area.
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(folder ${source} DIRECTORY)
        if(folder)
            target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    wb_precompile(${name})
endfunction()

# wb_loaded_calls(TARGET HEADER): for the header of a table of functions loaded on first use
# (Platform/Core/WBLoadedLibraries.h), whose X-macro list holds one "X(name)" a line, makes
# <Table>Calls.h in the target's generated folder: a macro for each name of the list that sends
# a call of that name through the table. The files that call the library include it last. It is
# made again when the list changes.
function(wb_loaded_calls target header)
    get_filename_component(table ${header} NAME_WE)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    # The list's lines end in backslashes, which a CMake list would take for escapes.
    file(READ ${source} text)
    string(REPLACE "\\" "" text "${text}")
    set(pattern "\n[ \t]*X\\(([A-Za-z_][A-Za-z0-9_]*)\\)")
    string(REGEX MATCHALL "${pattern}" entries "${text}")
    set(calls "")
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "${pattern}" entry "${entry}")
        string(APPEND calls "#define ${CMAKE_MATCH_1} (${table}::functions().${CMAKE_MATCH_1})\n")
    endforeach()
    if(NOT calls)
        message(FATAL_ERROR "wb_loaded_calls(${target}): ${header} lists no function")
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/generated)
    file(CONFIGURE OUTPUT ${folder}/${table}Calls.h @ONLY CONTENT
"#pragma once

// Made by the build from the list in ${header}: included last by the files that call the
// library, it sends their calls through the table of the library loaded on first use
// (${table}::load must have succeeded before any of them).

#include \"${table}.h\"

${calls}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    target_include_directories(${target} PUBLIC ${folder})
endfunction()

# wb_add_test(NAME SOURCES... LINKS ... [LABELS ...] [ENVIRONMENT ...] [RESOURCE_LOCK ...]
#             [DEPENDS target...] [TIMEOUT s] [OWN_MAIN] [CORE] [PRIVATE_DESKTOP]):
# one GoogleTest program, its cases registered with CTest one by one. Without OWN_MAIN the
# program gets a main that makes a QApplication, or with CORE a QCoreApplication.
# With PRIVATE_DESKTOP each case runs on a desktop of its own (scripts/test-desktop: its own X
# display, session bus, sound server and home), so that cases which own a bus name or put
# windows on the display run side by side. Cases that hold a RESOURCE_LOCK run one at a time:
# "desktop-session" is for a test that owns a name on the shared session bus or puts windows on
# the shared X display without a desktop of its own.
# With WB_TEST_AREAS set, only the tests of those folders of tests/ are built and run; the
# others stay targets (for what their folder says of them) that nothing builds. Target wb-tests
# builds every test program that runs (and what they need), and nothing else.
add_custom_target(wb-tests)
function(wb_add_test name)
    cmake_parse_arguments(ARG "OWN_MAIN;CORE;PRIVATE_DESKTOP" "TIMEOUT;COST"
        "SOURCES;LINKS;LABELS;ENVIRONMENT;RESOURCE_LOCK;DEPENDS" ${ARGN})
    set(runs TRUE)
    if(WB_TEST_AREAS)
        file(RELATIVE_PATH area ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT area IN_LIST WB_TEST_AREAS)
            set(runs FALSE)
        endif()
    endif()
    if(runs)
        add_executable(${name} ${ARG_SOURCES})
        add_dependencies(wb-tests ${name})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} WBTestSupport GTest::gtest GTest::gmock)
    if(ARG_CORE)
        target_link_libraries(${name} PRIVATE WBTestCoreMain)
    elseif(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE WBTestMain)
    endif()
    wb_precompile(${name} tests)
    # Test code builds with less optimization and with line tables for its debug information: it
    # compiles in half the time, and a failure's stack still names files and lines. The code
    # under test keeps the build's own flags.
    target_compile_options(${name} PRIVATE
        $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    if(NOT runs)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(properties TIMEOUT ${ARG_TIMEOUT})
    if(ARG_LABELS)
        list(LENGTH ARG_LABELS label_count)
        if(label_count GREATER 1)
            message(FATAL_ERROR "wb_add_test(${name}): give one label")
        endif()
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    # CTest starts the costly tests first, so that no long one is left running alone at the end;
    # a later run orders by the times it kept of this one.
    if(NOT ARG_COST)
        if(ARG_LABELS STREQUAL "e2e")
            set(ARG_COST 10)
        elseif(ARG_LABELS STREQUAL "audio")
            set(ARG_COST 5)
        endif()
    endif()
    if(ARG_COST)
        list(APPEND properties COST ${ARG_COST})
    endif()
    if(ARG_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    if(ARG_PRIVATE_DESKTOP)
        # CTest starts each case (and the listing of the cases) through the emulator.
        set_target_properties(${name} PROPERTIES
            CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/test-desktop)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

include(GoogleTest)
