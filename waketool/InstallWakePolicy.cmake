# Run by `cmake --install` once wakeplanner is in place: writes the polkit action of its install
# run, naming the tool by the path the program hands pkexec (known only now: `--prefix` may
# change it). polkit reads actions from its own folder whatever the prefix, so the action goes
# there; only root may write it, and only a tool that root installed is one Warblet runs.
# Set before: WB_POLICY_TEMPLATE, WB_BUNDLE_IDENTIFIER, WB_WAKEPLANNER_RELATIVE_PATH (under the
# prefix, or absolute), WB_POLKIT_ACTIONS_DIR.

if(IS_ABSOLUTE "${WB_WAKEPLANNER_RELATIVE_PATH}")
    set(tool "${WB_WAKEPLANNER_RELATIVE_PATH}")
else()
    set(tool "${CMAKE_INSTALL_PREFIX}/${WB_WAKEPLANNER_RELATIVE_PATH}")
endif()
cmake_path(NORMAL_PATH tool)
get_filename_component(name "${WB_POLICY_TEMPLATE}" NAME_WLE)

if("$ENV{DESTDIR}" STREQUAL "")
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0")
        message(STATUS "Not installing the polkit action ${WB_POLKIT_ACTIONS_DIR}/${name}: "
            "this install is not root's, so Warblet will not wake the computer from sleep "
            "(it runs only a wake helper tool that nobody but root can change)")
        return()
    endif()
    # The program hands pkexec the tool with every link resolved, and pkexec matches the path
    # as given.
    file(REAL_PATH "${tool}" tool)
endif()

# XML text: the path as character data.
string(REPLACE "&" "&amp;" WB_WAKEPLANNER_INSTALLED_PATH "${tool}")
string(REPLACE "<" "&lt;" WB_WAKEPLANNER_INSTALLED_PATH "${WB_WAKEPLANNER_INSTALLED_PATH}")
string(REPLACE ">" "&gt;" WB_WAKEPLANNER_INSTALLED_PATH "${WB_WAKEPLANNER_INSTALLED_PATH}")
set(installed "$ENV{DESTDIR}${WB_POLKIT_ACTIONS_DIR}/${name}")
message(STATUS "Installing: ${installed}")
configure_file("${WB_POLICY_TEMPLATE}" "${installed}" @ONLY)
file(CHMOD "${installed}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The list of installed files names them as installed, without DESTDIR.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${WB_POLKIT_ACTIONS_DIR}/${name}")
