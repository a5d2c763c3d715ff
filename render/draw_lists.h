#pragma once
// The draw lists of the renderer (g_pDXSystem): SubmitModel queues one item per mesh of a model
// with every matrix computed and the model culled, or records it as a character instance, an
// occluder of the camera's view or an anchor of the world effects; RenderDrawList sorts and draws
// the queued items for the shadow map, the opaque pass or the see-through pass.
//
// A frame: set mainCount and seeThroughCount to 0 before each pass's submissions; BeginShadowPass
// or BeginMainPass set occluderSerial to 0. Within a pass the occluders are submitted with
// SUBMIT_DRAW_OCCLUDER in the order they were registered, so the n-th meets the n-th box's flag.
#include <cstdint>

#include "formats/model_table.h"  // IsCharacterModel
#include "platform/gpu/gpu.h"
#include "render/draw_types.h"

class dxsystem_dx11;

// The camera looks at this height above the player's position; stage play mirrors the scene about
// it, less the world's cut height.
inline constexpr float kViewTargetHeight = 12.01f;

// Queues or registers model `handle` at (x, y, z), turned by whole-degree angles (about Y, then
// X, then Z). A handle outside the model list does nothing.
void SubmitModel(int32_t handle, int32_t category, float x, float y, float z, int32_t mode, int32_t angleZ,
                 int32_t angleX, int32_t angleY);
// occluderBoxCount and occluderSerial to 0, both anchor lists emptied.
void ResetOccluders();
// Empties characterInstances and characterPositions.
void ClearCharacterInstances();
// Draws the lists for a DrawPassType; any other value does nothing.
void RenderDrawList(int32_t pass);

// Binds the mesh's vertex buffer (stride 32) and, when it has one, its 32-bit index buffer, each
// when `always` or when it differs from the last bound (which it then becomes).
void BindItemBuffers(gpu::DeviceContext* ctx, const DrawMesh& m, gpu::Buffer*& lastVertex, gpu::Buffer*& lastIndex,
                     bool always);
// Draws the mesh: by its indices when it has them, else its vertices.
void DrawMeshOf(gpu::DeviceContext* ctx, const DrawMesh& m);

// Stable sort in draw order: by isCharacter, then the mesh's texture view, vertex buffer and
// index buffer (characters last, equal objects together, submission order kept among equals).
// The items are sorted as indices and each moved at most once.
void SortDrawOrder(DrawItem* items, int32_t count);
// The see-through pass's list: copies `from` to `to` (drawFlag 1) in draw order; among equal draw
// keys the largest index count first, then the farthest first, then in list order.
void CopySeeThroughInDrawOrder(const DrawItem* from, int32_t count, DrawItem* to);

