# Helpers shared by the folders.

# marv3_test(NAME [THREADS] [TIMEOUT SECONDS] SOURCES... LIBS libs...): a GoogleTest program registered
# with CTest; TIMEOUT stops each of its tests that hangs.
# Test programs live in build/tests, not in the executable's folder. THREADS labels the program's
# tests "threads": they start threads (directly or in a program they run), and the TSan run
# (./test --sanitize=thread) runs them.
function(marv3_test name)
  if(NOT MARV3_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "THREADS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props)
  if(T_THREADS)
    set(props LABELS threads)
  endif()
  if(T_TIMEOUT)
    list(APPEND props TIMEOUT ${T_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "MARV3_BIN_DIR=${MARV3_BIN_DIR}" ${props})
endfunction()
