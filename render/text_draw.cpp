/*
 * Runs the game's 2-D layer. One drawing context and one text format live in file-level owners and
 * are published through g_pD2DContext and g_pTextFormat, which every draw call checks before doing
 * anything. InitializeTextSystem_DX11 stores the source (record, back-buffer format, texture
 * slots) and makes the context and a target over swap-chain buffer 0; CreateTextFormat and
 * CreateTextBrushes follow it. Each frame, BeginTextFrame opens drawing and reuses the target
 * while buffer 0 is unchanged, the draw calls add text and sprites, and EndTextFrame ends the
 * draw. ReleaseTextSystem_DX11 ends any open draw and clears it all.
 */
#include "render/text_draw.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/sys/debug_output.h"

// Null whenever the text system is not running; set only at the end of a successful start.
d2d::DeviceContext* g_pD2DContext = nullptr;
d2d::TextFormat* g_pTextFormat = nullptr;

namespace {

// These own the objects that the exported pointers point into, so resetting them frees what the
// pointers name.
std::unique_ptr<d2d::DeviceContext> g_context;
std::unique_ptr<d2d::TextFormat> g_format;
TextBrushes g_brushes;
// Stored before the argument checks, so it holds the latest source even after a failed start.
TextSystemSource g_source;

void Debug(const char* message) { std::fputs(message, stderr); }

// A target bitmap over buffer 0 of the swap chain.
bool MakeTarget(gpu::SwapChain* swapChain, std::shared_ptr<d2d::Bitmap>& out) {
  gpu::Texture2D* buffer = nullptr;
  if (swapChain == nullptr || gpu::Failed(swapChain->GetBuffer(0, &buffer)) || buffer == nullptr) return false;
  d2d::BitmapProperties props;
  props.format = g_source.backBufferFormat;
  props.target = true;
  // Needs g_context already set, which is why the start moves the new context in before calling
  // this.
  const bool ok = gpu::Succeeded(g_context->CreateBitmapFromTexture(buffer, props, out));
  // Drops the reference GetBuffer gave once the bitmap is made, whether or not creation succeeded.
  buffer->Release();
  return ok;
}

}  // namespace

bool InitializeTextSystem_DX11(gpu::Device* device, gpu::SwapChain* swapChain, const TextSystemSource& source) {
  // Any earlier system is torn down first, so a restart never keeps stale pointers, even when it
  // fails.
  ReleaseTextSystem_DX11();
  g_source = source;
  if (device == nullptr || swapChain == nullptr) return false;
  EnsureTextRasterizer();
  std::unique_ptr<d2d::DeviceContext> context;
  if (gpu::Failed(d2d::DeviceContext::Create(device, context))) return false;
  gpu::Texture2D* buffer = nullptr;
  if (gpu::Failed(swapChain->GetBuffer(0, &buffer)) || buffer == nullptr) {
    Debug("InitializeTextSystem_DX11: g_pSharedTextureForD2D is null\n");
    return false;
  }
  // The buffer's own format must equal source.backBufferFormat, the format MakeTarget and sprite
  // bitmaps are made in.
  const gpu::Format format = buffer->format();
  buffer->Release();
  if (format != source.backBufferFormat) {
    Debug("バックバッファのフォーマットが DXGI_FORMAT_R8G8B8A8_UNORM ではありません\n");
    return false;
  }
  g_context = std::move(context);
  std::shared_ptr<d2d::Bitmap> target;
  if (!MakeTarget(swapChain, target)) {
    std::fprintf(stderr, "CreateBitmapFromDxgiSurface failed: 0x%08X\n", static_cast<unsigned>(gpu::E_FAIL));
    // On failure the context is dropped again, so the public pointer stays null.
    g_context.reset();
    return false;
  }
  g_context->SetTarget(std::move(target));
  // Published last, so a failed start leaves every draw call a no-op.
  g_pD2DContext = g_context.get();
  return true;
}

bool CreateTextFormat() {
  g_format.reset();
  g_pTextFormat = nullptr;
  // With no running context g_pTextFormat stays null, and TextDraw and TextWidth then do nothing.
  if (g_pD2DContext == nullptr) return false;
  g_format = std::make_unique<d2d::TextFormat>();
  g_format->face = GetFontNameForLanguage();
  g_format->size = kTextSize;
  g_format->weight = kTextWeight;
  g_pTextFormat = g_format.get();
  return true;
}

void CreateTextBrushes() { g_brushes = TextBrushes{}; }

void ReleaseTextSystem_DX11() {
  // An open draw is ended before the context it belongs to is destroyed.
  if (g_context && g_context->drawing()) g_context->EndDraw();
  g_pD2DContext = nullptr;
  g_pTextFormat = nullptr;
  g_format.reset();
  g_context.reset();
  g_brushes = TextBrushes{};
}

void BeginTextFrame(gpu::SwapChain* swapChain) {
  if (g_pD2DContext == nullptr) {
    DebugOutputOnce("BeginScene", "BeginScene: Direct2D context is null\n");  // met every frame: said once
    return;
  }
  // A frame left open without EndTextFrame is ended before the next one begins.
  if (g_context->drawing()) g_context->EndDraw();
  // The target is made again only when buffer 0 is another texture than last frame's.
  gpu::Texture2D* buffer = nullptr;
  if (swapChain != nullptr && gpu::Succeeded(swapChain->GetBuffer(0, &buffer)) && buffer != nullptr) {
    const auto& current = g_context->GetTarget();
    // Compares the target's texture with buffer 0 by pointer only.
    const bool same = current && current->target() != nullptr && current->target()->resource() == buffer;
    // Released before the comparison result is used; only the pointer value is kept, not a
    // reference.
    buffer->Release();
    if (same) {
      g_context->BeginDraw();
      return;
    }
  }
  // The old target goes first, so if MakeTarget fails there is no target and EndTextFrame skips
  // EndDraw.
  g_context->SetTarget(nullptr);
  std::shared_ptr<d2d::Bitmap> target;
  if (!MakeTarget(swapChain, target)) {
    DebugOutputOnce("BeginScene2", "BeginDraw failed in BeginScene2\n");
    return;
  }
  g_context->SetTarget(std::move(target));
  g_context->BeginDraw();
}

void EndTextFrame() {
  // Checks both target and drawing state, so a frame whose begin failed is not ended.
  if (g_pD2DContext != nullptr && g_context->GetTarget() && g_context->drawing()) g_context->EndDraw();
}

const char* GetFontNameForLanguage() {
  // Without a record, language 1 is passed.
  return FontFaceForLanguage(g_source.record != nullptr ? g_source.record->language : 1);
}

void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
              int32_t alpha) {
  if (g_pD2DContext == nullptr || g_pTextFormat == nullptr) {
    DebugOutputOnce("TextDraw", "TextDraw: Failed to create TextLayout\n");  // met every frame: said once
    return;
  }
  // HDR only when the record's hdr is exactly 1; the tests then expect white text to reach 1.8 in
  // the float buffer.
  const bool hdr = g_source.record != nullptr && g_source.record->hdr == 1;
  g_brushes.Update(TextColour(red, green, blue, alpha, hdr));
  const RectF box = TextLayoutBox(x, y);
  // The outline copies come first, one per offset, so the colour draw on top covers their centres
  // and leaves outline only around the glyphs.
  for (const auto& o : kOutlineOffsets) {
    const RectF moved{box.left + o[0], box.top + o[1], box.right + o[0], box.bottom + o[1]};
    g_pD2DContext->DrawText(text, *g_pTextFormat, moved, g_brushes.outline);
  }
  g_pD2DContext->DrawText(text, *g_pTextFormat, box, g_brushes.colour);
}

int32_t TextWidth(const std::string& text) {
  if (g_pD2DContext == nullptr || g_pTextFormat == nullptr) return 0;
  const RectF box = TextLayoutBox(0, 0);
  // Rounds up: a text ending at 10.2 reports 11.
  return static_cast<int32_t>(std::ceil(g_pD2DContext->TextRight(text, *g_pTextFormat, box.right - box.left)));
}

void TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k) {
  if (g_pD2DContext == nullptr || g_pTextFormat == nullptr) return;
  // Green and alpha are fixed at 255 and blue at 0; only red follows k.
  TextDraw(text, x, y, HighlightRed(k), 255, 0, 255);
}

// Only reorders the arguments; depth is passed on but not used there.
void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot, float depth,
                uint32_t colour) {
  // Without a drawing context nothing is drawn (the game then runs without 2-D output).
  if (g_pD2DContext != nullptr) DrawSpriteWithDirect2D_DX11(left, top, right, bottom, alpha, colour, depth, slot);
}

void DrawSpriteWithDirect2D_DX11(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t alpha,
                                 uint32_t colour, float /*depth*/, int32_t slot) {
  if (g_pD2DContext == nullptr) {
    DebugOutputOnce("DrawSprite", "DrawSpriteWithDirect2D_DX11: Invalid Direct2D context\n");
    return;
  }
  const RectF rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                   static_cast<float>(bottom)};
  const ColorF c = SpriteColour(colour, alpha);
  // PICTURE_FILL draws a plain rectangle in the sprite colour, with no texture.
  if (slot == PICTURE_FILL) {
    g_pD2DContext->FillRectangle(rect, c);
    return;
  }
  gpu::ShaderResourceView* view =
      slot >= 0 && slot < kTextureSlotCount && g_source.textureSlots != nullptr ? g_source.textureSlots[slot] : nullptr;
  if (view == nullptr) {
    // An empty slot is drawn every frame: each slot is named once.
    DebugOutputOnce("DrawSprite slot " + std::to_string(slot), "DrawSpriteWithDirect2D_DX11: Invalid texture index\n");
    return;
  }
  d2d::BitmapProperties props;
  props.format = g_source.backBufferFormat;
  d2d::Bitmap bitmap;  // made over the picture for this draw and let go after it
  // If the bitmap cannot be made, the sprite is skipped with no message, unlike an empty slot.
  if (gpu::Failed(g_pD2DContext->CreateBitmapFromView(view, props, bitmap))) return;
  // Only the alpha of the computed colour reaches DrawBitmap; its RGB does not tint the picture.
  g_pD2DContext->DrawBitmap(bitmap, rect, c.a);
}

gpu::HRESULT ChangeTextFont(const std::string& face) {
  // With no text system any face is accepted; otherwise an empty face gives E_INVALIDARG.
  if (g_pD2DContext == nullptr) return gpu::S_OK;
  return face.empty() ? gpu::E_INVALIDARG : gpu::S_OK;
}

const TextBrushes& CurrentTextBrushes() { return g_brushes; }
