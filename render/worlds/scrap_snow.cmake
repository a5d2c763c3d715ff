# Tests of the Scrap and Ice and Snow world units.
marv3_test(world_scrap_snow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/scrap_tests.cpp
  LIBS marv3_render marv3_test_support)
if(TARGET world_scrap_snow_tests)
  add_dependencies(world_scrap_snow_tests gamedata)
endif()
