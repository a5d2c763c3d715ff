# The Underwater and Crystal Palace textures: procedural DDS files (texture arrays where needed).
add_library(marv3_crystal_underwater_textures STATIC ${CMAKE_CURRENT_LIST_DIR}/crystal_underwater_textures.cpp)
target_link_libraries(marv3_crystal_underwater_textures PUBLIC marv3_modelgen marv3_world_textures)

add_executable(make_crystal_underwater_textures ${CMAKE_CURRENT_LIST_DIR}/make_crystal_underwater_textures.cpp)
set_target_properties(make_crystal_underwater_textures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/content/tools)
target_link_libraries(make_crystal_underwater_textures PRIVATE marv3_crystal_underwater_textures marv3_archive)

set(crystal_underwater_texture_names underwater_detail_normal.dds underwater_bubble.dds underwater_kelp.dds
  caustics.dds crystal_normal.dds crystal_specular.dds crystal_noise.dds crystal_particle.dds)
set(crystal_underwater_texture_outputs)
foreach(name ${crystal_underwater_texture_names})
  set(out ${MARV3_ARCHIVE_STAGING}/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND make_crystal_underwater_textures ${name} ${out}
    DEPENDS make_crystal_underwater_textures
    COMMENT "Painting ${name}"
    VERBATIM)
  list(APPEND crystal_underwater_texture_outputs ${out})
endforeach()
marv3_archive_files(content_crystal_underwater_textures ${crystal_underwater_texture_outputs})

marv3_test(crystal_underwater_texture_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crystal_underwater_texture_tests.cpp
  LIBS marv3_crystal_underwater_textures marv3_texio)
