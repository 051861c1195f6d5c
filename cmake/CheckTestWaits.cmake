# cmake -DSOURCE_DIR=<tree> -P CheckTestWaits.cmake: fails when a test waits with Qt's QTRY
# macros or calls QTest::qWaitFor itself, or waits a fixed time with QTest::qWait. Inside
# GoogleTest the first report to QTest and return, so a wait that times out passes the test, and a
# fixed wait before a check passes on a slow machine whatever the code does; tests wait with
# Eventually() from the dialog driver, which fails instead.
cmake_minimum_required(VERSION 3.25)

set(helper tests/support/dialogs/dialog_driver.cpp)
file(GLOB_RECURSE files ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp)
set(faults "")
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    file(STRINGS ${file} lines REGEX "QTRY_|qWaitFor[ \t]*\\(|qWait[ \t]*\\(")
    foreach(line IN LISTS lines)
        if(name STREQUAL helper AND NOT line MATCHES "QTRY_")
            continue()
        endif()
        string(STRIP "${line}" line)
        string(APPEND faults "  ${name}: ${line}\n")
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "waits that cannot fail a test (use Eventually()):\n${faults}")
endif()
