#pragma once
// Brackets of a frame and of its passes on the renderer (g_pDXSystem): the 3-D part starts with
// ClearScene (stage play: BeginShadowPass, then BeginMainPass), the 2-D part with BeginScene2,
// and EndScene presents and dispatches one window message. Also the two screen-sized quads.
#include <cstdint>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"

class dxsystem_dx11;

// Back buffer and main depth bound, full viewport, cleared to black and depth 1.
void ClearScene();
// Unbinds the shader resources, binds the back buffer, sets the 2-D states (no culling,
// alpha blending, no depth test) and the viewport, starts the text frame and binds the shadow
// map to pixel register t1.
void BeginScene2();
// Ends the text frame, presents with vertical sync and dispatches one window message.
void EndScene();
// Shows the last presented frame again, without drawing (while a dialog of the game is open).
void PresentAgain();
// Takes one waiting message of the game window, if any, and dispatches it; 0 when none.
int32_t PumpOneMessage();

// The shadow map bound as the only target (cleared, 2048 x 2048 viewport, default rasterizer and
// depth states, pixel register t0 unbound). occluderSerial := 0 in every case.
void BeginShadowPass();
// The main pass: back buffer (or, for the Crystal Palace drawn by its unit, its scene target)
// bound with the main depth and cleared, the shadow map at pixel t1 with its comparison sampler at
// s1, the fallback effect, no culling; the Dark Zone flash steps; default blend, full viewport,
// occluderSerial := 0 (these three also without a device).
void BeginMainPass();
// Every stage's program unbound; the compute stage's views, buffers and samplers too.
void UnbindAllShaderResources();

// The matrix of a quad of back-buffer size in pixels (x right, y up, centred) that covers the
// back buffer exactly, at the depth of a point `depth` before the camera record's fixed view.
xm::float4x4 ScreenQuadMatrix(const dxsystem_dx11& r, float depth);
// The screen quad's vertex buffer (x, y, z, u, v; back-buffer size in pixels, centred, following
// the size) and index buffer (two triangles, R32_UINT) in r.screenQuad, made on first use.
void PrepareScreenQuadGeometry(dxsystem_dx11& r);
// The picture of texture slot `slot` on a screen-sized quad far behind the scene (the world's
// backdrop), into whatever target and depth state are bound.
void DrawBackdrop(int32_t slot);
// `view` on the same quad into `target` (the back buffer when null), without depth.
void DrawFullscreenComposite(gpu::ShaderResourceView* view, gpu::RenderTargetView* target);
