# Tests of the Sky and Dark Zone world units (their sources are part of marv3_render).
marv3_test(world_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_logic_tests.cpp LIBS marv3_render)
marv3_test(world_gl_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_gl_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)
marv3_test(world_recording_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_recording_tests.cpp
  LIBS marv3_render marv3_window marv3_test_support)
# The renderer's set-up loads the world textures from the built archive.
if(MARV3_TESTS)
  foreach(t render_tests render_gl_tests world_gl_tests world_recording_tests)
    add_dependencies(${t} gamedata)
  endforeach()
endif()
