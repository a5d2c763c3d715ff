# The world units' textures: procedural DDS files, each painted once.
add_library(marv3_world_textures STATIC ${CMAKE_CURRENT_LIST_DIR}/dds_writer.cpp ${CMAKE_CURRENT_LIST_DIR}/texture_painters.cpp)
target_include_directories(marv3_world_textures PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(marv3_world_textures PUBLIC marv3_archive PRIVATE marv3_texio)

add_executable(make_world_textures ${CMAKE_CURRENT_LIST_DIR}/make_world_textures.cpp)
target_link_libraries(make_world_textures PRIVATE marv3_world_textures)
set_target_properties(make_world_textures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/content/tools)

set(world_texture_names
  noise.dds rust_ao.dds emissiveTexture.dds spark.dds ScrapNormal.dds ScrapSpecular.dds
  SnowParticle.dds snowfootprint.dds cubemap.dds
  dark_cubemap.dds dark_noise.dds dark_ambient.dds distortion.dds wind_noise.dds ring_mask.dds)
set(world_texture_outputs)
foreach(name ${world_texture_names})
  set(out ${MARV3_ARCHIVE_STAGING}/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND make_world_textures ${name} ${out}
    DEPENDS make_world_textures
    COMMENT "Painting ${name}"
    VERBATIM)
  list(APPEND world_texture_outputs ${out})
endforeach()
marv3_archive_files(content_world_textures ${world_texture_outputs})

marv3_test(world_texture_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/world_texture_tests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/dds_writer_tests.cpp
  LIBS marv3_world_textures marv3_texio)
