# Builds that make faults loud: bounds-checked standard containers and the
# address and undefined-behaviour sanitizers. The release build gets none of
# them; the tests' own code always has the first (tests/CMakeLists.txt), the
# fuzz targets have both.
#
#   JOBBOARD_CHECKED_STD  every target built with _GLIBCXX_ASSERTIONS, so an
#                         index outside a vector, span or string aborts
#                         instead of reading whatever lies there
#   JOBBOARD_SANITIZE     every target built and linked with ASan + UBSan;
#                         the first report ends the program
#   JOBBOARD_TSAN         every target built and linked with ThreadSanitizer
#   JOBBOARD_THREAD_CHECKS  objects owned by one thread (a table, the band
#                         colour texts) abort when another uses them, as in a
#                         debug build (engine/OwningThread.h)
#
# scripts/test.sh builds the Qt-free part with the first two and the thread
# checks in build-asan/ and runs its tests, and the thread tests and the
# board with ThreadSanitizer and the thread checks in build-tsan/; fuzz/
# turns the first on for its own tree.
option(JOBBOARD_CHECKED_STD "Build everything with _GLIBCXX_ASSERTIONS" OFF)
option(JOBBOARD_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(JOBBOARD_TSAN "Build everything with ThreadSanitizer" OFF)
option(JOBBOARD_THREAD_CHECKS "Abort when a thread uses what another thread owns" OFF)

set(JOBBOARD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(JOBBOARD_CHECKED_STD)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
if(JOBBOARD_SANITIZE)
  add_compile_options(${JOBBOARD_SANITIZER_FLAGS})
  add_link_options(${JOBBOARD_SANITIZER_FLAGS})
endif()
if(JOBBOARD_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(JOBBOARD_THREAD_CHECKS)
  add_compile_definitions(JOBBOARD_THREAD_CHECKS)
endif()
