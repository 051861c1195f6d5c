find_package(GTest REQUIRED)
include(GoogleTest)

# dialtally_add_test(<name> SOURCES <files...> LIBS <libraries...> [MAIN <library>])
# MAIN names a library with the test program's main instead of GoogleTest's own.
function(dialtally_add_test name)
    cmake_parse_arguments(T "" "MAIN" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    if(NOT T_MAIN)
        set(T_MAIN GTest::gtest_main)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} dt_test_support GTest::gtest ${T_MAIN})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()
