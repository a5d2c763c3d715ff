# Helpers shared by the folders.

# marv3_test(NAME [THREADS] SOURCES... LIBS libs...): a GoogleTest program registered with CTest.
# Each of its tests (and the listing of them) is stopped after MARV3_TEST_TIMEOUT seconds (a hang),
# and sees MARV3_TEST_TIME_SCALE as kTestTimeScale (tests/support/time_scale.h) for its own hang
# guards.
# Test programs live in build/tests, not in the executable's folder. THREADS labels the program's
# tests "threads": they start threads (directly or in a program they run), and the TSan run
# (./test --sanitize=thread) runs them.
function(marv3_test name)
  if(NOT MARV3_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "THREADS" "" "SOURCES;LIBS" ${ARGN})
  # A test that dies of a signal prints its stack; its functions are exported to name the frames.
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/crash_report.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests ENABLE_EXPORTS ON)
  marv3_test_time_scale(${name})
  set(props TIMEOUT ${MARV3_TEST_TIMEOUT})
  if(T_THREADS)
    list(APPEND props LABELS threads)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${MARV3_TEST_TIMEOUT}
    PROPERTIES ENVIRONMENT "MARV3_BIN_DIR=${MARV3_BIN_DIR}" ${props})
endfunction()

# Gives `target` the build's MARV3_TEST_TIME_SCALE (the header's default, 1, needs no definition).
function(marv3_test_time_scale target)
  if(NOT MARV3_TEST_TIME_SCALE EQUAL 1)
    target_compile_definitions(${target} PRIVATE MARV3_TEST_TIME_SCALE=${MARV3_TEST_TIME_SCALE})
  endif()
endfunction()
