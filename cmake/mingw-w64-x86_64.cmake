# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix threads
# variant: the reader sleeps between retries through std::this_thread).
#
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DJOBBOARD_BUILD_GUI=OFF
#
# Programs are linked statically (libstdc++, libgcc, winpthread), so a single
# .exe runs on a bare Windows or under wine without any DLL beside it. When
# wine is installed it is the emulator CTest and test discovery run them with;
# without wine, configure with -DJOBBOARD_BUILD_TESTS=OFF (test discovery runs
# each test program at build time).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JOBBOARD_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JOBBOARD_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JOBBOARD_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${JOBBOARD_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${JOBBOARD_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(JOBBOARD_WINE NAMES wine wine64)
if(JOBBOARD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JOBBOARD_WINE})
endif()
