# Text, sprites, pictures and DDS textures of the renderer (included by render/CMakeLists.txt).
if(TARGET marv3_gpu)
  add_library(marv3_render_2d ${CMAKE_CURRENT_LIST_DIR}/text_draw.cpp ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp)
  target_include_directories(marv3_render_2d PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(marv3_render_2d PUBLIC marv3_d2d_draw marv3_texio marv3_gpu marv3_archive marv3_formats)

  marv3_test(render_2d_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/pictures_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/text_draw_tests.cpp
    LIBS marv3_render_2d marv3_test_support marv3_texio_test_support marv3_alloc_count)
endif()

# Drawn by OpenGL (Mesa) on a surfaceless EGL context, read back.
if(TARGET marv3_gpu AND MARV3_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  marv3_test(render_2d_gl_tests THREADS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/text_gl_tests.cpp
    LIBS marv3_render_2d marv3_test_support marv3_texio_test_support PkgConfig::EGL)
endif()
