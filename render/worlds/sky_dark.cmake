# The Sky and Dark Zone world units. Their per-tick logic is a pure library, tested without a device.
add_library(marv3_world_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/world_logic.cpp)
target_include_directories(marv3_world_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(marv3_world_logic PUBLIC marv3_xmath)
target_sources(marv3_render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/world_textures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sky.cpp)
target_link_libraries(marv3_render PUBLIC marv3_world_logic marv3_archive)
marv3_test(world_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_logic_tests.cpp LIBS marv3_world_logic)
marv3_test(world_gl_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_gl_tests.cpp
  ${CMAKE_SOURCE_DIR}/render/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)
marv3_test(world_recording_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_recording_tests.cpp
  LIBS marv3_render marv3_window marv3_test_support)
# The renderer's set-up loads the world textures from the built archive.
if(MARV3_TESTS)
  target_link_libraries(render_gl_tests PRIVATE marv3_test_support)
  foreach(t render_tests render_gl_tests stage_scene_tests world_gl_tests world_recording_tests)
    add_dependencies(${t} gamedata)
  endforeach()
endif()
