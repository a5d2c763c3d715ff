#pragma once
// The game's sounds rendered into memory through the same buffers, ring and mixer the game uses,
// without an audio output or the streaming thread: for measuring and listening to them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr uint32_t kRenderRate = 96000;  // the mix rate the game asks for

struct Rendering {
  std::vector<float> stereo;  // interleaved, at kRenderRate
  int64_t loopStart = 0;      // the track's loop in its own frames
  int64_t loopLength = 0;
  // The loop the track's file declares: another than the one played when it does not fit the
  // stream (the whole stream is then the loop).
  int64_t declaredLoopStart = 0;
  int64_t declaredLoopLength = 0;
  int32_t sourceRate = 0;
  bool opened = false;          // a track: it could be opened and decoded
  bool highResolution = false;  // a track: its high-resolution variant played
};

// Receives the next `frames` interleaved stereo frames of a track (`track` tells what was opened);
// false stops the rendering.
using RenderSink = std::function<bool(const Rendering& track, const float* stereo, size_t frames)>;

// `seconds` of a music track from the folder "bgm" beside the executable, at level 0, handed to
// `sink` a device period at a time, so that memory does not grow with `seconds` (the result's
// `stereo` stays empty). The sink is not called for a track that cannot be opened.
Rendering RenderBgm(const std::string& name, double seconds, const RenderSink& sink);
// One sound effect from the archive, from its start to its end, at level 0.
Rendering RenderEffect(int slot);
// Releases what the renderings made.
void EndRendering();
