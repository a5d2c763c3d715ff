#pragma once
// The 2-D drawing context over the graphics layer: filled rectangles, pictures and text runs
// queued between BeginDraw and EndDraw and drawn, in order, by EndDraw onto the target with
// premultiplied source-over blending. The pipeline state of the graphics context is the same
// after EndDraw as before it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d2d/lru_cache.h"
#include "platform/d2d/shelf_packer.h"
#include "platform/d2d/text_raster.h"
#include "platform/d2d/text_rules.h"
#include "platform/gpu/gpu.h"

namespace d2d {

// A picture or a target over a texture of the graphics layer.
class Bitmap {
 public:
  gpu::ShaderResourceView* view() const { return view_.get(); }
  gpu::RenderTargetView* target() const { return target_.get(); }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  gpu::Ref<gpu::ShaderResourceView> view_;
  gpu::Ref<gpu::RenderTargetView> target_;
  uint32_t width_ = 0, height_ = 0;
  friend class DeviceContext;
};

struct BitmapProperties {
  gpu::Format format = gpu::Format::R8G8B8A8_UNORM;
  bool premultiplied = true;
  float dpiX = 96, dpiY = 96;
  bool target = false;  // the bitmap can be drawn to
};

// The font and box rules of one text format.
struct TextFormat {
  std::string face;
  float size = kTextSize;
  int weight = kTextWeight;
};

class DeviceContext {
 public:
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // The context on `device`; fails when its programs or states cannot be made.
  static gpu::HRESULT Create(gpu::Device* device, std::unique_ptr<DeviceContext>& out);

  // A bitmap over a 2-D texture of `props.format` (pictures need shader-resource binding,
  // targets render-target binding).
  gpu::HRESULT CreateBitmapFromTexture(gpu::Texture2D* texture, const BitmapProperties& props,
                                       std::shared_ptr<Bitmap>& out);
  // A picture bitmap over a shader-resource view of a 2-D texture; the second form fills a bitmap
  // of the caller (nothing allocated: for a picture drawn at once, as every sprite is).
  gpu::HRESULT CreateBitmapFromView(gpu::ShaderResourceView* view, const BitmapProperties& props,
                                    std::shared_ptr<Bitmap>& out);
  gpu::HRESULT CreateBitmapFromView(gpu::ShaderResourceView* view, const BitmapProperties& props, Bitmap& out);

  void SetTarget(std::shared_ptr<Bitmap> target) { target_ = std::move(target); }
  const std::shared_ptr<Bitmap>& GetTarget() const { return target_; }

  void BeginDraw();
  // Draws everything queued since BeginDraw; E_FAIL without a target or outside a drawing.
  gpu::HRESULT EndDraw();
  bool drawing() const { return drawing_; }

  // `colour` is straight (not premultiplied); nothing is queued outside BeginDraw/EndDraw.
  void FillRectangle(const RectF& rect, const ColorF& colour);
  // The bitmap stretched to `dest` (linear interpolation) at `opacity`.
  void DrawBitmap(const Bitmap& bitmap, const RectF& dest, float opacity);
  // One text run laid out in `box` (wrapped at its width, not clipped) in `colour`.
  void DrawText(const std::string& utf8, const TextFormat& format, const RectF& box, const ColorF& colour);

  // Right edge of the run's ink from the layout box's left edge (0 for a run without ink); the run
  // is rasterised and cached as DrawText does it.
  float TextRight(const std::string& utf8, const TextFormat& format, float wrapWidth);

  // Text runs rasterised so far (each distinct run once while it stays in the cache).
  uint64_t runsRasterised() const { return runsRasterised_; }
  size_t queued() const { return instances_.size(); }
  // Textures that hold the cached runs' images.
  size_t runPages() const { return pages_.size(); }

  // The runs' images share a few textures of this size (a run larger than one has its own).
  static constexpr int kRunPageSize = 2048;

 private:
  struct Instance {
    float rect[4];    // left, top, right, bottom in target pixels
    float uv[4];      // u0, v0, u1, v1
    float colour[4];  // premultiplied
    float mode;       // 0 picture, 1 coverage, 2 solid
  };
  struct Batch {
    gpu::Ref<gpu::ShaderResourceView> view;
    uint32_t first = 0, count = 0;
  };
  // A run's image: a place in a page (or a texture of its own, page -1).
  struct TextRun {
    gpu::Ref<gpu::ShaderResourceView> view;
    int page = -1;
    ShelfPacker::Rect place;
    int left = 0, top = 0, width = 0, height = 0;
    uint64_t lastFrame = 0;  // the drawing in which it was last queued
  };
  struct RunPage {
    gpu::Ref<gpu::Texture2D> texture;
    gpu::Ref<gpu::ShaderResourceView> view;
    ShelfPacker packer{kRunPageSize, kRunPageSize};
  };

  explicit DeviceContext(gpu::Device* device);
  gpu::HRESULT Init();
  void Queue(const Instance& instance, gpu::ShaderResourceView* view);
  const TextRun* FindOrMakeRun(const std::string& utf8, const TextFormat& format, float wrapWidth);
  // Stores a rasterised run's image in a page, making room by evicting runs not queued in this
  // drawing, or in a new page; false when no texture can be made.
  bool StoreRunImage(const TextRunImage& image, TextRun& run);
  bool AddPage();
  gpu::HRESULT Flush();

  gpu::Ref<gpu::Device> device_;
  gpu::Ref<gpu::DeviceContext> context_;
  gpu::Ref<gpu::VertexShader> vs_;
  gpu::Ref<gpu::PixelShader> ps_;
  gpu::Ref<gpu::InputLayout> layout_;
  gpu::Ref<gpu::Buffer> constants_;
  gpu::Ref<gpu::Buffer> instanceBuffer_;
  uint32_t instanceCapacity_ = 0;
  gpu::Ref<gpu::BlendState> blend_;
  gpu::Ref<gpu::DepthStencilState> depth_;
  gpu::Ref<gpu::RasterizerState> raster_;
  gpu::Ref<gpu::SamplerState> sampler_;

  std::shared_ptr<Bitmap> target_;
  bool drawing_ = false;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  LruCache<std::string, TextRun> runs_{512};
  std::vector<RunPage> pages_;
  uint64_t frame_ = 0;  // drawings begun
  uint64_t runsRasterised_ = 0;
};

}  // namespace d2d
