# cmake -DSOURCE_DIR=<tree> -P CheckLayering.cmake: fails when a file of a product folder includes
# a folder above its own layer, or a Qt header outside the Qt layers. Every target is given the
# whole tree as its include root, so the compiler alone would not notice.
cmake_minimum_required(VERSION 3.25)

# <folder>: <the project folders whose headers its files may include>.
set(layers
    "platform: platform"
    "period: platform period"
    "modemlog: platform period modemlog"
    "settings: platform period settings"
    "framework: platform framework"
    "dialogs: platform period modemlog settings framework dialogs"
    "app: platform period modemlog settings framework dialogs app")
set(qt_layers framework dialogs app)

set(faults "")
foreach(layer IN LISTS layers)
    string(REGEX MATCH "^([a-z]+): (.*)$" _ "${layer}")
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
            set(header ${CMAKE_MATCH_1})
            file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
            if(line MATCHES "\"")
                string(REGEX MATCH "^[^/]+" top "${header}")
                if(NOT header MATCHES "/" OR NOT top IN_LIST allowed)
                    string(APPEND faults "${name}: \"${header}\" is not in a folder that ${folder}/ may include\n")
                endif()
            elseif(header MATCHES "^(Q|q[a-z]*/)" AND NOT folder IN_LIST qt_layers)
                string(APPEND faults "${name}: <${header}> is Qt, which ${folder}/ does not use\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the layering:\n${faults}")
endif()
