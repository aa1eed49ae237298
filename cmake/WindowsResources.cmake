# The resources the Windows programs carry (a build with
# cmake/mingw-w64-x86_64.cmake, which compiles .rc files with windres):
#   - the application manifest (src/win32/resources/Program.manifest.in):
#     version 6 of the common controls, aware of the system's DPI, the
#     Windows versions it was made for, run as the user who starts it;
#   - the version information Explorer shows, from PROJECT_VERSION;
#   - for the board, its icon, drawn at build time by
#     tools/gen/make_board_icon.py.
# scripts/windows-installer-check.sh reads them back out of the programs.

set(JOBBOARD_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/src/win32/resources)
# The ids the resource scripts and the board's code share.
set(JOBBOARD_RESOURCE_IDS ${CMAKE_SOURCE_DIR}/src/win32/ResourceIds.h)
set(JOBBOARD_PRODUCT_NAME JobBoard)
# The board's icon, also the setup program's (cmake/WindowsPackaging.cmake).
set(JOBBOARD_BOARD_ICON ${CMAKE_BINARY_DIR}/resources/JobBoard.ico)

# The version as Windows writes it: four numbers, the missing ones 0.
set(JOBBOARD_VERSION_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND JOBBOARD_VERSION_NUMBERS 0)
  else()
    list(APPEND JOBBOARD_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN JOBBOARD_VERSION_NUMBERS "," JOBBOARD_VERSION_COMMAS)
list(JOIN JOBBOARD_VERSION_NUMBERS "." JOBBOARD_VERSION_DOTS)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Adds the rule that draws the board's icon into JOBBOARD_BOARD_ICON; called
# where the target that compiles it in is made.
function(jobboard_board_icon_rule)
  set(script ${CMAKE_SOURCE_DIR}/tools/gen/make_board_icon.py)
  add_custom_command(OUTPUT ${JOBBOARD_BOARD_ICON}
    COMMAND Python3::Interpreter ${script} ${JOBBOARD_BOARD_ICON}
    DEPENDS ${script}
    COMMENT "Drawing the board's icon"
    VERBATIM)
endfunction()

# jobboard_windows_resources(TARGET DESCRIPTION text [ICON file.ico])
# Compiles the manifest, the version information described as DESCRIPTION
# and, with ICON, that icon as the program's icon into TARGET.
function(jobboard_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;ICON" "")
  if(NOT arg_DESCRIPTION)
    message(FATAL_ERROR "jobboard_windows_resources(${target}): no DESCRIPTION")
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(JOBBOARD_RC_INTERNAL_NAME ${name})
  set(JOBBOARD_RC_FILE_NAME ${name}${CMAKE_EXECUTABLE_SUFFIX})
  set(JOBBOARD_RC_DESCRIPTION ${arg_DESCRIPTION})

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(JOBBOARD_RC_MANIFEST ${dir}/${name}.manifest)
  configure_file(${JOBBOARD_RESOURCES_DIR}/Program.manifest.in ${JOBBOARD_RC_MANIFEST} @ONLY)
  set(depends ${JOBBOARD_RC_MANIFEST} ${JOBBOARD_RESOURCE_IDS})
  set(JOBBOARD_RC_ICON "")
  if(arg_ICON)
    set(JOBBOARD_RC_ICON "JOBBOARD_ICON_ID ICON \"${arg_ICON}\"")
    list(APPEND depends ${arg_ICON})
  endif()
  configure_file(${JOBBOARD_RESOURCES_DIR}/Program.rc.in ${dir}/${name}.rc @ONLY)
  # windres names no file it reads in a dependency list: the script is
  # compiled again when what it takes in changes.
  set_source_files_properties(${dir}/${name}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${dir}/${name}.rc)
endfunction()

# jobboard_event_messages(TARGET)
# The message table of the program's events in the system's event log
# (src/win32/resources/EventMessages.mc), compiled with the toolchain's
# windmc into TARGET.
function(jobboard_event_messages target)
  string(REPLACE "windres" "windmc" windmc_name "${CMAKE_RC_COMPILER}")
  find_program(JOBBOARD_WINDMC NAMES ${windmc_name} windmc REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-messages)
  set(mc ${JOBBOARD_RESOURCES_DIR}/EventMessages.mc)
  add_custom_command(OUTPUT ${dir}/EventMessages.rc ${dir}/MSG00409.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${JOBBOARD_WINDMC} -r ${dir} -h ${dir} ${mc}
    DEPENDS ${mc}
    COMMENT "Compiling the event log's messages"
    VERBATIM)
  set_source_files_properties(${dir}/EventMessages.rc PROPERTIES OBJECT_DEPENDS ${dir}/MSG00409.bin)
  target_sources(${target} PRIVATE ${dir}/EventMessages.rc)
  # windres finds the table the script names in the script's own folder.
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
