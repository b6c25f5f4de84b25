# Shared build rules: compiler flags, one static library per subsystem folder, test registration.

set(QUELMAR_WARNINGS -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(QUELMAR_WERROR)
    list(APPEND QUELMAR_WARNINGS -Werror)
endif()

function(quelmar_target_defaults target)
    target_compile_options(${target} PRIVATE ${QUELMAR_WARNINGS})
    target_compile_definitions(${target} PRIVATE
        QT_RESTRICTED_CAST_FROM_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_KEYWORDS)
endfunction()

# quelmar_share_precompiled_headers(TARGET KIND <headers...>)
# The libraries of one kind share one precompiled header: the first library of the kind compiles
# it, the others reuse it. One precompiled QtWidgets weighs some 370 MB with GCC; one per library
# filled a build tree with gigabytes of copies. The libraries differ only in the Qt modules they
# define (QT_GUI_LIB, QT_PRINTSUPPORT_LIB...), which the precompiled Qt headers never test.
function(quelmar_share_precompiled_headers target kind)
    get_property(owner GLOBAL PROPERTY QUELMAR_PCH_OWNER_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY QUELMAR_PCH_OWNER_${kind} ${target})
    endif()
endfunction()

# quelmar_add_subsystem(NAME [WIDGETS] DEPS <libs...>)
# Builds every .cpp of the calling folder into the static library quelmar_NAME, linking only the
# libraries below it. WIDGETS marks a library of windows (its headers are precompiled with
# QtWidgets); the others stay headless.
# A folder without sources yet gives an interface library, so dependents link it already.
function(quelmar_add_subsystem name)
    cmake_parse_arguments(ARG "WIDGETS" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(target quelmar_${name})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(cpp)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        quelmar_target_defaults(${target})
        if(ARG_WIDGETS)
            quelmar_share_precompiled_headers(${target} WIDGETS <QtCore> <QtWidgets>)
        else()
            quelmar_share_precompiled_headers(${target} HEADLESS <QtCore>)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# How long one test executable may run. The sanitizers' build runs several times slower and
# raises it.
set(QUELMAR_TEST_TIMEOUT 300 CACHE STRING "Seconds one test executable may run")

set(QUELMAR_TEST_ENV
    QT_QPA_PLATFORM=offscreen
    LC_ALL=C.UTF-8
    LANG=es_ES.UTF-8
    QUELMAR_REGISTRY=${CMAKE_BINARY_DIR}/tests/registry-unused.ini
    QUELMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    QT_LOGGING_RULES=qt.qpa.*=false)

# quelmar_add_test(NAME SOURCES <files...> LIBS <libs...>)
# One GoogleTest (or Qt Test, when a source is tst_*.cpp) executable registered with CTest.
function(quelmar_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    quelmar_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quelmar_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUELMAR_TEST_ENV}" TIMEOUT ${QUELMAR_TEST_TIMEOUT})
endfunction()

# quelmar_add_subsystem_tests(NAME LIBS <libs...>)
# In a tests/<subsystem> folder: every *_test.cpp goes into one GoogleTest executable test_NAME;
# every tst_*.cpp (a Qt Test class, for windows) becomes an executable of its own.
function(quelmar_add_subsystem_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    if(gtests)
        quelmar_add_test(test_${name} SOURCES ${gtests} LIBS ${ARG_LIBS} quelmar_gtest_main)
    endif()
    foreach(source ${qtests})
        get_filename_component(base ${source} NAME_WE)
        quelmar_add_test(${name}_${base} SOURCES ${source} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
