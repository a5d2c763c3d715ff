#pragma once
// Pieces every star-field scene shares: the stars of a frame, the frame's end and the two star
// transitions.
#include <cstdint>

class SceneHost;

// Moves every used star by `ticks` and draws it at `alpha` (0 to 255) with the star picture.
void StepAndDrawStars(SceneHost& host, int32_t ticks, int32_t alpha);

// A scene's stamps restarted at its start: `stamp` and lastFrameStamp := now.
void RestartSceneStamps(SceneHost& host, uint32_t& stamp);

// The end of a scene frame: ticks from the work since `stamp` (also kept as frameElapsed),
// pacing, present, both stamps restarted, one more window message. Returns the ticks.
int32_t FinishSceneFrame(SceneHost& host, uint32_t& stamp);

// 130-tick transitions showing only the stars while their opacity rises (falls).
void StarFadeIn(SceneHost& host);
void StarFadeOut(SceneHost& host);
