# Fuzz targets of the lzh area: the header walk of every level (with the
# members it finds decoded), -lh1-, LArc's -lz5- and -lzs-, and the window
# loop with the position alphabets and windows of -lh4- to -lh7-, -lhx- and
# LHARK.
# The test command runs each for 20 seconds; the longer command is in each
# target's source.
foreach(target fuzz_lzh_walk fuzz_lh1 fuzz_lzh_huffman fuzz_lz5 fuzz_lzs)
  sfx_fuzz_target(${target} SOURCES ${target}.cpp LIBS poradex_hooks sfx_native_walk
    CORPORA fuzz_corpus/${target} test_data/lzh_seeds)
endforeach()
if(SFX_MEMORY_SANITIZER)
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(lzh_seeds ${CMAKE_BINARY_DIR}/test_data/lzh_seeds)
add_test(NAME lzh_make_fuzz_seeds
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/data/make_lzh_archives.py
                 ${lzh_seeds} --small)
set_tests_properties(lzh_make_fuzz_seeds PROPERTIES FIXTURES_SETUP lzh_seeds TIMEOUT 120)
# Our own writer's archives join the seeds: -lhx-, an OS-9 archiver's short
# level-2 totals, an Amiga archiver's empty folder, MacBinary members and
# LArc's stored -lz4-, which no archiver at hand writes.
set(lzh_fixture_seeds ${CMAKE_BINARY_DIR}/test_data/lzh_fixture_seeds)
add_test(NAME lzh_fixture_fuzz_seeds
         COMMAND bash -c "rm -rf \"$2\" && \"$1\" \"$2\" && mkdir -p \"$3\" && cp \"$2\"/lzhfix/*.lzh \"$3\"/"
                 seeds $<TARGET_FILE:lzh_fixture_tool> ${lzh_fixture_seeds} ${lzh_seeds})
set_tests_properties(lzh_fixture_fuzz_seeds PROPERTIES FIXTURES_SETUP lzh_seeds DEPENDS lzh_make_fuzz_seeds TIMEOUT 120)

foreach(target fuzz_lzh_walk fuzz_lh1 fuzz_lzh_huffman fuzz_lz5 fuzz_lzs)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/${target})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${target}_run
           COMMAND ${target} -max_total_time=20 -max_len=8192 -rss_limit_mb=1024 ${corpus} ${lzh_seeds})
  set_tests_properties(${target}_run PROPERTIES FIXTURES_REQUIRED lzh_seeds TIMEOUT 120)
endforeach()
