# Precompiled headers. The Qt, GoogleTest and standard headers that most files include are parsed
# once per build, each set by a target of its own, and every library and test reuses the set that
# fits what it links:
#  - WBPrecompiledCore: the standard library and Qt Core;
#  - WBPrecompiledWidgets: that and Qt Gui and Widgets, for what links Qt Widgets;
#  - WBPrecompiledTests: that and GoogleTest, GoogleMock and Qt D-Bus, for the tests.
# A set is valid only where it was made with the same flags and with the same value of each macro
# it looks at. The flags are the build's own everywhere; no set holds a header that looks at a
# macro whose value differs between targets (Qt Test's headers look at the test's folder, so they
# are left out), and a set's own target defines no macro that a target using it may lack.
# <QApplication> is left out too: it changes what qApp means for a file that did not include it.
# -Winvalid-pch makes a set that cannot be used an error, not a silently slow build.
#
# wb_add_library and wb_add_test register their targets; wb_precompile_headers(), called once
# every target exists, gives each its set.

set(WB_PRECOMPILED_CORE
    <algorithm> <chrono> <cmath> <functional> <map> <memory> <optional> <string> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
    <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>)
set(WB_PRECOMPILED_WIDGETS
    ${WB_PRECOMPILED_CORE}
    <QAction> <QHBoxLayout> <QImage> <QLabel> <QMenu> <QMouseEvent> <QPainter>
    <QPixmap> <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>)
set(WB_PRECOMPILED_TESTS
    ${WB_PRECOMPILED_WIDGETS}
    <gmock/gmock.h> <gtest/gtest.h>
    <QDBusConnection> <QDBusMessage> <QElapsedTimer> <QLineEdit> <QProcess> <QRegularExpression>
    <QTemporaryDir>)

# wb_precompile(TARGET [KIND]): gives the target the set of that kind (core, widgets, tests, or
# none for a target whose flags fit no set) when wb_precompile_headers() runs; without a kind, the
# set follows what the target links. A later call for a target replaces the kind.
function(wb_precompile target)
    set_property(GLOBAL APPEND PROPERTY WB_PRECOMPILED_TARGETS ${target})
    set_target_properties(${target} PROPERTIES WB_PRECOMPILED_KIND "${ARGN}")
endfunction()

# out = widgets or core if the target reaches Qt Widgets or Qt Core through its links, else "".
function(_wb_precompiled_kind target out)
    get_property(known GLOBAL PROPERTY _WB_PRECOMPILED_KIND_${target} SET)
    if(known)
        get_property(kind GLOBAL PROPERTY _WB_PRECOMPILED_KIND_${target})
        set(${out} "${kind}" PARENT_SCOPE)
        return()
    endif()
    # A cycle ends here; the library graph check reports it.
    set_property(GLOBAL PROPERTY _WB_PRECOMPILED_KIND_${target} "")
    set(kind "")
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
        if(link STREQUAL "Qt6::Widgets")
            set(kind widgets)
        elseif(link STREQUAL "Qt6::Core" OR link STREQUAL "Qt6::Gui" OR link STREQUAL "Qt6::DBus")
            if(NOT kind)
                set(kind core)
            endif()
        elseif(TARGET "${link}")
            get_target_property(imported ${link} IMPORTED)
            if(NOT imported)
                _wb_precompiled_kind(${link} reached)
                if(reached STREQUAL "widgets" OR (reached STREQUAL "core" AND NOT kind))
                    set(kind ${reached})
                endif()
            endif()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY _WB_PRECOMPILED_KIND_${target} "${kind}")
    set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# A set's target defines only the macros that every target using it defines too: it links Qt
# Core (and GoogleTest for the tests) and takes the other modules' headers by their folders alone,
# without the macros that linking them would add.
function(_wb_add_precompiled_set name headers links modules)
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/WarbletPrecompiled.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE Qt6::Core ${links})
    foreach(module IN LISTS modules)
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

function(wb_precompile_headers)
    _wb_add_precompiled_set(WBPrecompiledCore "${WB_PRECOMPILED_CORE}" "" "")
    _wb_add_precompiled_set(WBPrecompiledWidgets "${WB_PRECOMPILED_WIDGETS}" "" Qt6::Widgets)
    _wb_add_precompiled_set(WBPrecompiledTests "${WB_PRECOMPILED_TESTS}" "GTest::gmock;GTest::gtest"
        "Qt6::Widgets;Qt6::DBus")
    # Built for the tests that use it, not by the default target.
    set_target_properties(WBPrecompiledTests PROPERTIES EXCLUDE_FROM_ALL ON)
    set(set_core WBPrecompiledCore)
    set(set_widgets WBPrecompiledWidgets)
    set(set_tests WBPrecompiledTests)
    get_property(targets GLOBAL PROPERTY WB_PRECOMPILED_TARGETS)
    list(REMOVE_DUPLICATES targets)
    foreach(target IN LISTS targets)
        get_target_property(kind ${target} WB_PRECOMPILED_KIND)
        if(NOT kind)
            _wb_precompiled_kind(${target} kind)
        endif()
        if(NOT kind OR kind STREQUAL "none")
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${set_${kind}})
        target_compile_options(${target} PRIVATE -Winvalid-pch)
        if(kind STREQUAL "tests")
            # A test's own moc file is next to empty: loading the set would cost more than it saves.
            get_target_property(source ${target} SOURCE_DIR)
            get_target_property(binary ${target} BINARY_DIR)
            set_source_files_properties(${binary}/${target}_autogen/mocs_compilation.cpp
                DIRECTORY ${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
