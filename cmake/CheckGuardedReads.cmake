# cmake -DNM=<nm> -DOBJECTS=<a|b|...> -P CheckGuardedReads.cmake: fails when an object file of
# what runs inside a guarded read of a mapped log (modemlog/window_reads.h) calls anything but the
# C library's byte functions, the processor's feature test, the sanitizers' checks, or each other. A fault
# jumps out of that code wherever it stands, so it must hold nothing that the jump would leave
# behind: no allocation, no lock, no destructor still to run.
cmake_minimum_required(VERSION 3.25)
set(allowed memchr memrchr memcmp memcpy memmove memset __cpu_model __cpu_indicator_init
    __stack_chk_fail _GLOBAL_OFFSET_TABLE_)
string(REPLACE "|" ";" objects "${OBJECTS}")
# Calls between these objects are calls within what is checked.
foreach(object IN LISTS objects)
    execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${object}
        OUTPUT_VARIABLE defined)
    string(REPLACE "\n" ";" defined "${defined}")
    list(APPEND allowed ${defined})
endforeach()
set(bad "")
foreach(object IN LISTS objects)
    execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${object}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${object}")
    endif()
    string(REPLACE "\n" ";" symbols "${symbols}")
    foreach(symbol IN LISTS symbols)
        if(symbol STREQUAL "" OR symbol IN_LIST allowed OR symbol MATCHES "^__(asan|ubsan|sanitizer|lsan)_")
            continue()
        endif()
        get_filename_component(name ${object} NAME)
        list(APPEND bad "${name}: ${symbol}")
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " listed)
    message(FATAL_ERROR "a guarded read calls what a fault must not jump out of:\n  ${listed}")
endif()
