#pragma once
// Note voices: each instrument renders one note into a stereo scratch buffer.
#include <cstdint>
#include <vector>

namespace synth {

enum class Inst {
  EPiano, Piano, Pad, Strings, Bass, SubBass, Pluck, Bell, MusicBox, Celesta, Glass,
  Flute, Lead, Organ, Choir, Brass, Drone,
  Kick, Snare, HatClosed, HatOpen, Shaker, Clap, Wood, Metal, Tom,
};

struct Note {
  Inst inst;
  double midi;        // pitch; drums use it for their tuning
  float velocity;     // 0..1
  double seconds;     // gate length
  uint32_t seed;      // for noise and small variations
};

// Renders `note` at `rate` into `left`/`right` (resized to the note's whole length, tail included).
void RenderNote(const Note& note, double rate, std::vector<float>& left, std::vector<float>& right);

}  // namespace synth
