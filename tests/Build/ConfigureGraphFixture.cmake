# Configures the graph fixture with one fault in a fresh folder: without a fault the configure
# must pass, with one it must fail and say EXPECT.
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DFAULT=... -DEXPECT=... -P this file
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
            "-DFAULT=${FAULT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The sound graph was refused:\n${output}")
    endif()
    return()
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "The graph with ${FAULT} passed:\n${output}")
endif()
string(FIND "${output}" "${EXPECT}" found)
if(found LESS 0)
    message(FATAL_ERROR "The graph with ${FAULT} failed without saying \"${EXPECT}\":\n${output}")
endif()
