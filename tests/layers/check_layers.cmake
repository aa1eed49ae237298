# Which folder of src/ may include which: every "X.h" a .h or .cpp includes is
# looked up among the headers of src/, and the folder it lives in must be the
# includer's own or one of those its row allows. The folders that must build
# without Qt include no <Q...> header at all. Every fault is named by file and
# line; any fault fails the run.
#   cmake -DSOURCE_DIR=<folder holding the layer folders> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# The table is what the folders include today; a row is tightened by taking
# a name out of it once nothing includes that folder any more.
#   folder            folders it may include from
set(reach_text           "")
set(reach_paradox        "text")
set(reach_paradox_writer "paradox;text")
set(reach_engine         "paradox;text")
set(reach_data           "engine;paradox;text")
set(reach_board          "data;engine;text")
set(reach_qt             "board;data;engine;text")
set(reach_app            "board;data;engine;qt")
set(reach_win32          "board;data;engine;paradox;text")
set(reach_web            "board;data;engine;text;win32") # win32: the journal Windows keeps (main.cpp)

set(qt_free_folders text paradox paradox_writer engine data board win32 web)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "check_layers: SOURCE_DIR (the folder holding text/, paradox/, ...) is not a folder: '${SOURCE_DIR}'")
endif()

# A file is named from the folder that holds the layers ("src/engine/Table.cpp:12").
get_filename_component(top "${SOURCE_DIR}" NAME)
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(faults "")

# Where each header lives. One name in two folders would make the look-up a
# guess, so it is a fault of its own.
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  if(NOT DEFINED reach_${folder})
    list(APPEND faults "${top}/${folder}/: a folder with no row in the table of check_layers.cmake")
  endif()
  file(GLOB headers RELATIVE "${SOURCE_DIR}/${folder}" "${SOURCE_DIR}/${folder}/*.h")
  foreach(header IN LISTS headers)
    if(DEFINED home_${header})
      list(APPEND faults "${top}/${folder}/${header}: also in ${top}/${home_${header}}/, so an include of it could mean either")
    endif()
    set(home_${header} "${folder}")
  endforeach()
endforeach()

foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  set(qt_free FALSE)
  if(folder IN_LIST qt_free_folders)
    set(qt_free TRUE)
  endif()
  file(GLOB sources RELATIVE "${SOURCE_DIR}/${folder}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(READ "${SOURCE_DIR}/${folder}/${source}" text)
    # One list element a line. Semicolons and square brackets mean something
    # to a CMake list, and no include line needs them.
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(line_no 0)
    foreach(line IN LISTS text)
      math(EXPR line_no "${line_no} + 1")
      set(where "${top}/${folder}/${source}:${line_no}")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        get_filename_component(name "${header}" NAME)
        if(NOT DEFINED home_${name})
          if(header MATCHES "\\.h$")
            list(APPEND faults "${where}: includes \"${header}\", which is in no folder of ${top}/")
          endif()
          continue()
        endif()
        set(home "${home_${name}}")
        if(NOT home STREQUAL folder AND NOT home IN_LIST reach_${folder})
          set(allowed "${reach_${folder}}")
          if(allowed STREQUAL "")
            set(allowed "none")
          endif()
          string(REPLACE ";" ", " allowed "${allowed}")
          list(APPEND faults "${where}: includes \"${header}\" from ${home}/, which ${folder}/ may not reach (it may reach: ${allowed})")
        endif()
      elseif(qt_free AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[^>]*)>")
        list(APPEND faults "${where}: includes <${CMAKE_MATCH_1}>, and ${folder}/ builds without Qt")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " listing "${faults}")
  message(FATAL_ERROR "check_layers: ${count} includes break the layers:\n  ${listing}")
endif()
message(STATUS "check_layers: every include of ${SOURCE_DIR} stays within its layer")
