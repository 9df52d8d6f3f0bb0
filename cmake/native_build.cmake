# Flags of the native build, for tests, fuzzers and the benchmark.
option(SFX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SFX_FUZZ "Build the libFuzzer targets (clang)" OFF)
# The fuzz targets alone under MemorySanitizer (clang), to run once over the
# corpora of a SFX_FUZZ build (SFX_FUZZ_CORPORA, that build's folder). The
# tests and fixtures stay out: their C++ library is not instrumented.
option(SFX_MEMORY_SANITIZER "Build only the fuzz targets, with MemorySanitizer" OFF)
set(SFX_FUZZ_CORPORA "" CACHE PATH "A SFX_FUZZ build folder whose corpora the MemorySanitizer runs take")
# Optimised with debug information unless a build type is given: libFuzzer
# runs a hundred times more inputs than at -O0, and the tests over large
# corpora finish sooner; the sanitizers work the same.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
add_compile_options(-Wall -Wextra -fno-exceptions)
if(SFX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SFX_MEMORY_SANITIZER)
  set(SFX_FUZZ ON)
  add_compile_options(-fsanitize=memory -fsanitize-memory-track-origins=2 -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=memory)
endif()
if(SFX_FUZZ)
  # Coverage feedback from the product libraries too, not only from the
  # fuzz targets' own sources.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
