#pragma once
// The game's eleven music tracks, written as sequencer data.
#include "content/synth/song.h"

namespace music {

inline constexpr int kTrackCount = 11;

// Track `number` (0..10): 0 logo and title, 1..6 the worlds from Brick Street to the Dark Zone,
// 7 first-part ending, 8 final ending, 9 and 10 the Crystal Palace and Underwater.
synth::SongDef Track(int number);

}  // namespace music
