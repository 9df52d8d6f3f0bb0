# Flags of the native build, for tests, fuzzers and the benchmark.
option(SFX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SFX_FUZZ "Build the libFuzzer targets (clang)" OFF)
add_compile_options(-Wall -Wextra -fno-exceptions)
if(SFX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SFX_FUZZ)
  # Coverage feedback from the product libraries too, not only from the
  # fuzz targets' own sources.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
