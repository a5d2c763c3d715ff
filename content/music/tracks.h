#pragma once
// The game's eleven music tracks, written as sequencer data.
#include "content/synth/song.h"
#include "sound/music_numbers.h"  // MusicNumber, kMusicCount

namespace music {

// The song of music number `number` (0 to kMusicCount - 1); throws std::out_of_range for others.
synth::SongDef Track(int number);

}  // namespace music
