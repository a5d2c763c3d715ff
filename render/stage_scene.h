#pragma once
// A stage's scene on the renderer (g_pDXSystem) as stage play builds and draws it: the models of
// the model table loaded so that handle j is table entry j, the renderer's side of a stage load
// (camera, occluders, anchors, character instances) and the object submissions of the shadow,
// reflection and main passes, walked from the stage's cell layers.
#include <cstdint>
#include <functional>

struct GameState;

// Entry j of the model table through the archive into the model list. The walk frames (1 to 10,
// 20, 30) take their handle as an empty model unless `motion` is 1. False when the model could
// not be loaded (it still takes its handle).
bool LoadModelTableEntry(int j, int motion);
// All 171 entries in order; `afterEach(j, loaded)`, when given, runs after entry j with its result.
void LoadModelTable(int motion, const std::function<void(int, bool)>& afterEach = {});

// ResetOccluders, then one occluder registration per wall and block of the stage (and filled
// goal spot), in the order the passes number their occluders.
void RegisterStageOccluders(const GameState& g);

// The renderer's part of a stage load after the stage image was read and the attempt reset
// (the player's position already in the renderer): the starting camera, the world, the occluder
// registration, the character instances of the player and of every cell, the eased zoom at its
// target, and the camera's first update.
void BuildStageScene(const GameState& g, int motion);

enum class StagePass { Shadow, Reflection, Main };

// One pass's submissions: every cell's ground, floor, wall, baggage and blocks, then the filled
// goal spots, and the player (first in the shadow pass, last otherwise), with the pass's
// categories and modes. The reflection pass submits only objects above `cutHeight`. The caller
// empties the lists and resets occluderSerial before.
void SubmitStagePass(const GameState& g, StagePass pass, int motion, float cutHeight = 0);

// The 3-D part of a stage-play frame as drawn without the world units: camera, shadow pass,
// main pass over the world's backdrop, see-through pass. Stage play adds the world units' calls
// between these passes. Ends with the back buffer holding the frame (no 2-D phase).
void DrawStageFrame3D(const GameState& g, int motion);
