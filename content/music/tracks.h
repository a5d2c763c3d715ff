#pragma once
// The game's eleven music tracks, written as sequencer data.
#include "content/synth/song.h"

namespace music {

inline constexpr int kTrackCount = 11;

// Track `number` (0..10): 0 logo and title, 1..6 worlds 0..5, 7 first-part ending,
// 8 final ending, 9 and 10 worlds 6 and 7.
synth::SongDef Track(int number);

}  // namespace music
