# The world units' tests (their sources are part of marv3_render; the water worlds' tests are in
# water.cmake, beside their library). Included by render/CMakeLists.txt.

# Scrap and Ice and Snow.
marv3_test(world_scrap_snow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/scrap_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/snow_tests.cpp
  LIBS marv3_render marv3_test_support)
marv3_test(world_scrap_snow_gl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/worlds_gl_tests.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)

# Sky and Dark Zone, and every unit's draws of the lists on the recording backend.
marv3_test(world_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_logic_tests.cpp LIBS marv3_render)
marv3_test(world_gl_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_gl_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/headless_renderer.cpp
  LIBS marv3_render marv3_window marv3_test_support)
marv3_test(world_recording_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_recording_tests.cpp
  LIBS marv3_render marv3_window marv3_test_support)
# The Sky stages' rings, from the stage sources and their solutions.
marv3_test(sky_stage_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sky_stage_tests.cpp
  LIBS marv3_render marv3_puzzle marv3_formats)
if(TARGET sky_stage_tests)
  target_compile_definitions(sky_stage_tests PRIVATE MARV3_STAGE_SOURCES="${CMAKE_SOURCE_DIR}/content/stages")
endif()
marv3_test(sky_play_gl_tests THREADS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sky_play_gl_tests.cpp
  LIBS marv3_stage_play_offscreen marv3_test_support)

# Crystal Palace and Underwater.
marv3_test(world_crystal_underwater_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/underwater_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/crystal_tests.cpp
  LIBS marv3_render marv3_test_support)
marv3_test(world_crystal_underwater_gl_tests THREADS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crystal_underwater_gl_tests.cpp
  LIBS marv3_stage_play_offscreen marv3_test_support)

# The renderer's set-up loads the world textures from the built archive.
if(MARV3_TESTS)
  foreach(t world_scrap_snow_tests world_scrap_snow_gl_tests world_gl_tests world_recording_tests sky_play_gl_tests
            world_crystal_underwater_tests world_crystal_underwater_gl_tests)
    add_dependencies(${t} gamedata)
  endforeach()
endif()
