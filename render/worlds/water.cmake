# The water worlds (Brick Street, Abandoned Houses) and the water resources they share.
# Included by render/CMakeLists.txt after marv3_render is defined.

# Their CPU side: grid, ground mask, floor edges, drops, ripples and dust (no device).
add_library(marv3_world_water_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/water_logic.cpp)
target_include_directories(marv3_world_water_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(marv3_world_water_logic PUBLIC marv3_xmath marv3_formats marv3_sys)

target_sources(marv3_render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/water_shared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ruins.cpp)
target_link_libraries(marv3_render PUBLIC marv3_world_water_logic marv3_archive)

marv3_test(world_water_logic_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/water_logic_tests.cpp
  LIBS marv3_world_water_logic)
marv3_test(world_water_render_tests THREADS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/water_render_tests.cpp
  LIBS marv3_render marv3_test_support)
marv3_test(world_water_gl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/water_gl_tests.cpp ${CMAKE_SOURCE_DIR}/render/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)
marv3_test(world_water_frames_gl_tests THREADS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/water_frames_gl_tests.cpp
  LIBS marv3_stage_play_offscreen marv3_test_support)
if(TARGET world_water_frames_gl_tests)
  add_dependencies(world_water_frames_gl_tests gamedata)
endif()
