# Warnings for our own targets. The project's scripts and CI turn them into
# errors (JOBBOARD_WERROR=ON, see scripts/build.sh) so the tree stays clean;
# a user's or a packager's build with another compiler or other flags must
# not fail on a warning, so that is off by default.
option(JOBBOARD_WERROR "Treat compiler warnings as errors" OFF)

function(jobboard_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(JOBBOARD_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
      -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(JOBBOARD_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
