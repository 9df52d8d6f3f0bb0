# Fuzz targets of the lzh area: the header walk of every level (with the
# members it finds decoded), -lh1-, LArc's -lz5- and -lzs-, and the window
# loop with the position alphabets and windows of -lh4- to -lh7-, -lhx- and
# LHARK.
# The test command runs each for 20 seconds; tests/fuzz/campaign.sh runs
# them longer.
# The walk's seeds are whole archives; the method targets' seeds are the
# members of those archives packed with their method (fuzz_member_seeds).
sfx_fuzz_target(fuzz_lzh_walk SOURCES fuzz_lzh_walk.cpp LIBS poradex_hooks sfx_native_walk
  CORPORA fuzz_corpus/fuzz_lzh_walk test_data/lzh_seeds STUB_LOOPS poradex_hooks_stub_loops FIXTURE lzh_seeds)
foreach(method lh1 lzh_huffman lz5 lzs)
  sfx_fuzz_target(fuzz_${method} SOURCES fuzz_${method}.cpp LIBS poradex_hooks sfx_native_walk
    CORPORA fuzz_corpus/fuzz_${method} test_data/lzh_member_seeds/${method}
    STUB_LOOPS poradex_hooks_stub_loops FIXTURE lzh_member_seeds)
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
# level-2 totals, an Amiga archiver's empty folder, MacBinary members,
# LArc's stored -lz4- and LHARK's -lh7-, which no archiver at hand writes.
set(lzh_fixture_seeds ${CMAKE_BINARY_DIR}/test_data/lzh_fixture_seeds)
add_test(NAME lzh_fixture_fuzz_seeds
         COMMAND bash -c "rm -rf \"$2\" && \"$1\" \"$2\" && mkdir -p \"$3\" && cp \"$2\"/lzhfix/*.lzh \"$3\"/"
                 seeds $<TARGET_FILE:lzh_fixture_tool> ${lzh_fixture_seeds} ${lzh_seeds})
set_tests_properties(lzh_fixture_fuzz_seeds PROPERTIES FIXTURES_SETUP lzh_seeds DEPENDS lzh_make_fuzz_seeds TIMEOUT 120)

set(member_seeds ${CMAKE_BINARY_DIR}/test_data/lzh_member_seeds)
add_executable(fuzz_member_seeds fuzz_member_seeds.cpp)
target_link_libraries(fuzz_member_seeds PRIVATE poradex_hooks sfx_native_walk)
target_include_directories(fuzz_member_seeds PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME lzh_member_fuzz_seeds
         COMMAND sh -c "rm -rf \"$2\" && exec \"$1\" \"$2\" \"$3\"/*.lzh"
                 seeds $<TARGET_FILE:fuzz_member_seeds> ${member_seeds} ${lzh_seeds})
set_tests_properties(lzh_member_fuzz_seeds PROPERTIES FIXTURES_SETUP lzh_member_seeds FIXTURES_REQUIRED lzh_seeds
                     TIMEOUT 60)

set(corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/fuzz_lzh_walk)
file(MAKE_DIRECTORY ${corpus})
add_test(NAME fuzz_lzh_walk_run
         COMMAND fuzz_lzh_walk -max_total_time=20 -max_len=8192 -rss_limit_mb=1024 ${corpus} ${lzh_seeds})
set_tests_properties(fuzz_lzh_walk_run PROPERTIES FIXTURES_REQUIRED lzh_seeds TIMEOUT 120)
foreach(method lh1 lzh_huffman lz5 lzs)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/fuzz_${method})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME fuzz_${method}_run
           COMMAND fuzz_${method} -max_total_time=20 -max_len=8192 -rss_limit_mb=1024 ${corpus}
                   ${member_seeds}/${method})
  set_tests_properties(fuzz_${method}_run PROPERTIES FIXTURES_REQUIRED lzh_member_seeds TIMEOUT 120)
endforeach()
