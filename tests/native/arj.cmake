# Tests of the arj area: the header walk over archives the real archiver
# makes at test time and over hand-built fixtures.
add_test(NAME arj_make_data
         COMMAND ${PROJECT_SOURCE_DIR}/tests/data/make_arj_data.sh ${CMAKE_BINARY_DIR}/test_data/arj)
set_tests_properties(arj_make_data PROPERTIES FIXTURES_SETUP arj_data TIMEOUT 120)

# Not through sfx_native_test: its tests need the archives above.
add_executable(arj_walk_tests arj_walk_test.cpp)
target_link_libraries(arj_walk_tests PRIVATE merovin_hooks sfx_native_walk arj_fixture GTest::gtest
                      GTest::gtest_main)
target_include_directories(arj_walk_tests PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(arj_walk_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data"
                                FIXTURES_REQUIRED arj_data)
