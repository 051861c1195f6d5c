find_package(GTest REQUIRED)
include(GoogleTest)

# dialtally_add_test(<name> SOURCES <files...> LIBS <libraries...>)
function(dialtally_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} dt_test_support GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()
