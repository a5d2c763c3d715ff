# Tests of the Crystal Palace and Underwater world units.
marv3_test(world_crystal_underwater_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/underwater_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/crystal_tests.cpp
  LIBS marv3_render marv3_test_support)
marv3_test(world_crystal_underwater_gl_tests THREADS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crystal_underwater_gl_tests.cpp
  LIBS marv3_stage_play_offscreen marv3_test_support)
if(TARGET world_crystal_underwater_tests)
  add_dependencies(world_crystal_underwater_tests gamedata)
  add_dependencies(world_crystal_underwater_gl_tests gamedata)
endif()
