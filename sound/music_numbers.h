#pragma once
// The music numbers: which track ("BGM%04d.Marv3", BgmFileName) the title, each world's stages
// and each ending play. Header only, so that the scenes and stage play name the tracks without
// linking the sound system.
#include "formats/stage_file.h"  // World, kWorldCount

enum MusicNumber : int {
  MUSIC_TITLE = 0,  // the logo, the title menu and its screens
  MUSIC_BRICK_STREET = 1,
  MUSIC_ICE_AND_SNOW = 2,
  MUSIC_SCRAP = 3,
  MUSIC_ABANDONED_HOUSES = 4,
  MUSIC_SKY = 5,
  MUSIC_DARK_ZONE = 6,
  MUSIC_FIRST_PART_ENDING = 7,
  MUSIC_FINAL_ENDING = 8,
  MUSIC_CRYSTAL_PALACE = 9,
  MUSIC_UNDERWATER = 10,
};
inline constexpr int kMusicCount = MUSIC_UNDERWATER + 1;

// The music of a world's stages; a world the stage file cannot hold has none (-1).
constexpr int WorldMusic(int world) {
  constexpr MusicNumber kByWorld[kWorldCount] = {
      MUSIC_BRICK_STREET, MUSIC_ICE_AND_SNOW, MUSIC_SCRAP,          MUSIC_ABANDONED_HOUSES,
      MUSIC_SKY,          MUSIC_DARK_ZONE,    MUSIC_CRYSTAL_PALACE, MUSIC_UNDERWATER,
  };
  return world >= 0 && world < kWorldCount ? kByWorld[world] : -1;
}
