#pragma once
// The game's sounds rendered into memory through the same buffers, ring and mixer the game uses,
// without an audio output or the streaming thread: for measuring and listening to them.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kRenderRate = 96000;  // the mix rate the game asks for

struct Rendering {
  std::vector<float> stereo;  // interleaved, at kRenderRate
  int64_t loopStart = 0;      // the track's loop in its own frames
  int64_t loopLength = 0;
  int32_t sourceRate = 0;
  bool opened = false;          // a track: it could be opened and decoded
  bool highResolution = false;  // a track: its high-resolution variant played
};

// `seconds` of a music track from the folder "bgm" beside the executable, at level 0.
Rendering RenderBgm(const std::string& name, double seconds);
// One sound effect from the archive, from its start to its end, at level 0.
Rendering RenderEffect(int slot);
// Releases what the renderings made.
void EndRendering();
