# Each program's decoders and hooks built again natively as the stubs build
# their loops (SFX_STUB_LOOPS: the 32-bit bit word and the paths it takes;
# docs/decoders.md), for the tests and fuzz targets that run both ways.
# The sources are the product libraries' own.
function(sfx_stub_loops_library name)
  set(sources)
  foreach(library ${ARGN})
    get_target_property(library_sources ${library} SOURCES)
    get_target_property(library_dir ${library} SOURCE_DIR)
    foreach(source ${library_sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${library_dir}/${source})
      endif()
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_compile_definitions(${name} PRIVATE SFX_STUB_LOOPS)
  target_link_libraries(${name} PUBLIC sfx_core)
endfunction()

if(NOT SFX_WINDOWS)
  sfx_stub_loops_library(merovin_hooks_stub_loops sfx_huffman sfx_arj merovin_hooks)
  sfx_stub_loops_library(poradex_hooks_stub_loops sfx_huffman sfx_lzh poradex_hooks)
endif()

# sfx_stub_loops_test(NAME SOURCES... LIBS... [FIXTURE fixture]): a GoogleTest
# program over the stubs' loops, its tests named stub_loops/...; LIBS are
# the stub-loops libraries and what else it links.
function(sfx_stub_loops_test name)
  cmake_parse_arguments(TEST "" "FIXTURE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${TEST_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE SFX_STUB_LOOPS)
  set(properties ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data")
  if(TEST_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${TEST_FIXTURE})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "stub_loops/" PROPERTIES ${properties})
endfunction()
