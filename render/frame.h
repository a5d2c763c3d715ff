#pragma once
// Brackets of a frame on the renderer (g_pDXSystem): the 3-D part starts with ClearScene, the
// 2-D part with BeginScene2, and EndScene presents and dispatches one window message.
#include <cstdint>

// Back buffer and main depth bound, full viewport, cleared to black and depth 1.
void ClearScene();
// Unbinds the shader resources, binds the back buffer, sets the 2-D states (no culling,
// alpha blending, no depth test) and the viewport, starts the text frame and binds the shadow
// map to pixel register t1.
void BeginScene2();
// Ends the text frame, presents with vertical sync and dispatches one window message.
void EndScene();
// Takes one waiting message of the game window, if any, and dispatches it; 0 when none.
int32_t PumpOneMessage();
