# Run by `cmake --install`: installs the desktop entry and makes its Exec name the installed
# program by its full path, which is known only now (`--prefix` may change it); then refreshes
# the desktop's cache of scheme handlers. Set before: WB_DESKTOP_ENTRY, the source entry.

set(applications "${CMAKE_INSTALL_PREFIX}/share/applications")
file(INSTALL "${WB_DESKTOP_ENTRY}" DESTINATION "${applications}")
get_filename_component(name "${WB_DESKTOP_ENTRY}" NAME)
set(installed "$ENV{DESTDIR}${applications}/${name}")

# Exec quoting of the freedesktop Desktop Entry Specification: the program in double quotes, with ", `, $
# and \ escaped; then the escapes of a string value: \ doubled, a literal % doubled.
set(program "${CMAKE_INSTALL_PREFIX}/bin/warblet")
foreach(character "\\" "\"" "`" "$")
    string(REPLACE "${character}" "\\${character}" program "${program}")
endforeach()
set(program "\"${program}\"")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")
string(REPLACE "\n" "\\n" program "${program}")

file(READ "${installed}" entry)
string(REPLACE "\nExec=warblet " "\nExec=${program} " edited "${entry}")
if(edited STREQUAL entry)
    message(FATAL_ERROR "${WB_DESKTOP_ENTRY}: no line \"Exec=warblet ...\"")
endif()
file(WRITE "${installed}" "${edited}")

# A staged install (DESTDIR) leaves the caches to the package's own scripts.
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(WB_UPDATE_DESKTOP_DATABASE update-desktop-database)
    if(WB_UPDATE_DESKTOP_DATABASE)
        execute_process(COMMAND "${WB_UPDATE_DESKTOP_DATABASE}" -q "${applications}")
    endif()
endif()
