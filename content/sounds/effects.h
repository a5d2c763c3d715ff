#pragma once
// The game's fourteen sound effects, synthesised: slot 1 to 14, 2 channels, 44.1 kHz.
#include <string>
#include <vector>

namespace sfx {

inline constexpr int kEffectCount = 14;
inline constexpr int kEffectRate = 44100;

// Archive entry name of the effect in `slot` (1..14), e.g. "wavsuberu.wav".
const char* EffectFileName(int slot);

struct Effect {
  std::vector<float> left, right;
};

// Renders the effect of `slot` (1..14), peak-normalised to its own level.
Effect MakeEffect(int slot);

}  // namespace sfx
