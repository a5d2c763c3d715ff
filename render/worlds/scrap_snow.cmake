# Tests of the Scrap and Ice and Snow world units.
marv3_test(world_scrap_snow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/scrap_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/snow_tests.cpp
  LIBS marv3_render marv3_test_support)
marv3_test(world_scrap_snow_gl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/worlds_gl_tests.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)
foreach(t world_scrap_snow_tests world_scrap_snow_gl_tests)
  if(TARGET ${t})
    add_dependencies(${t} gamedata)
  endif()
endforeach()
