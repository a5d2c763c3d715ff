#pragma once
// The game's text and sprite drawing: the text system made by the renderer's initialisation,
// the font by language, outlined text lines, the highlight colour and sprites of the texture slots.
#include <cstdint>
#include <string>

#include "formats/save_data.h"
#include "platform/d2d/d2d_context.h"
#include "render/picture_slots.h"  // kTextureSlotCount

// The text system's objects; null when it is not (or no longer) running.
extern d2d::DeviceContext* g_pD2DContext;
extern d2d::TextFormat* g_pTextFormat;

// What the text system draws from: the record (language, HDR setting), the back buffer's
// format and the renderer's texture slots.
struct TextSystemSource {
  const SaveData* record = nullptr;
  gpu::Format backBufferFormat = gpu::Format::R8G8B8A8_UNORM;
  gpu::ShaderResourceView* const* textureSlots = nullptr;  // kTextureSlotCount views
};

// Makes the drawing context and the target over buffer 0 of the swap chain; false, after its
// message, when one of them cannot be made or the buffer is not in the back buffer's format.
bool InitializeTextSystem_DX11(gpu::Device* device, gpu::SwapChain* swapChain, const TextSystemSource& source);
// The text format of the record's language (weight 400, size 24); false when it cannot be made.
bool CreateTextFormat();
// The colour and outline brushes, white and black.
void CreateTextBrushes();
void ReleaseTextSystem_DX11();

// The frame's 2-D phase: a new target over buffer 0, then drawing; EndTextFrame draws the queue.
void BeginTextFrame(gpu::SwapChain* swapChain);
void EndTextFrame();

const char* GetFontNameForLanguage();

void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
              int32_t alpha);
// How far the text reaches right of x when TextDraw draws it at x; 0 without the text system.
int32_t TextWidth(const std::string& text);
void TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k);
void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot, float depth,
                uint32_t colour);
void DrawSpriteWithDirect2D_DX11(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha,
                                 uint32_t colour, float depth, int32_t slot);
// Keeps the face of TextDraw until the next start; only reports whether a face was given.
gpu::HRESULT ChangeTextFont(const std::string& face);

// The current brushes (tests).
const TextBrushes& CurrentTextBrushes();
