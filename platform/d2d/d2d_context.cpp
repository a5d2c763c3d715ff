/*
 * Batches 2-D drawing into per-instance quads and renders them with one instanced shader pair on
 * the device's immediate context. Create builds the shaders, input layout, constant buffer and
 * fixed states once. Between BeginDraw and EndDraw, FillRectangle, DrawBitmap and DrawText each
 * append an Instance, and Queue opens a new Batch whenever the texture view changes. Text runs are
 * rasterised once and cached by face, size, weight, wrap width and text, with their coverage
 * images packed into shared single-channel page textures whose places are freed when a run is
 * evicted. EndDraw uploads the instances and the target size, draws each batch, then puts back the
 * pipeline state it changed.
 */
#include "platform/d2d/d2d_context.h"

#include <algorithm>
#include <cstring>

namespace d2d {
namespace {

using gpu::HRESULT;

// Each instance is one quad: gl_VertexID 0..3 gives the corners (0,0), (1,0), (0,1), (1,1) in
// strip order, and pixels map to clip space with y flipped, so px.x 0 becomes -1, px.x equal to
// the target width becomes +1, and px.y 0 becomes +1.
const char kVertexSource[] = R"(#version 450
layout(std140, binding = 0) uniform cbTarget { vec4 g_TargetSize; };
in vec4 a_POSITION;
in vec4 a_TEXCOORD;
in vec4 a_COLOR;
in float a_TEXCOORD1;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;
layout(location = 2) flat out float v_mode;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vec2 px = mix(a_POSITION.xy, a_POSITION.zw, corner);
  gl_Position = vec4(px.x / g_TargetSize.x * 2.0 - 1.0, 1.0 - px.y / g_TargetSize.y * 2.0, 0.0, 1.0);
  v_uv = mix(a_TEXCOORD.xy, a_TEXCOORD.zw, corner);
  v_colour = a_COLOR;
  v_mode = a_TEXCOORD1;
}
)";

// Mode below 0.5 samples an RGBA picture, below 1.5 spreads the red coverage channel to all four
// channels, and otherwise uses white; the result is scaled by the premultiplied instance colour.
// The half-step thresholds tolerate rounding of the float mode.
const char kPixelSource[] = R"(#version 450
layout(binding = 0) uniform sampler2D g_Picture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 2) flat in float v_mode;
layout(location = 0) out vec4 o_colour;
void main() {
  vec4 t;
  if (v_mode < 0.5) {
    t = textureLod(g_Picture, v_uv, 0.0);
  } else if (v_mode < 1.5) {
    t = vec4(textureLod(g_Picture, v_uv, 0.0).r);
  } else {
    t = vec4(1.0);
  }
  o_colour = t * v_colour;
}
)";

// These values must match the pixel shader's thresholds and the mode field of Instance.
constexpr float kModePicture = 0, kModeCoverage = 1, kModeSolid = 2;

// The blend state takes the source with factor One, so colours must be premultiplied first: (1,
// 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
void Premultiplied(const ColorF& c, float out[4]) {
  out[0] = c.r * c.a;
  out[1] = c.g * c.a;
  out[2] = c.b * c.a;
  out[3] = c.a;
}

// Wrap width is part of the key because it changes the layout, so the same text at two box widths
// makes two cache entries; the '\x1f' separators keep adjacent fields from running together.
std::string RunKey(const std::string& utf8, const TextFormat& f, float wrapWidth) {
  return f.face + '\x1f' + std::to_string(f.size) + '\x1f' + std::to_string(f.weight) + '\x1f' +
         std::to_string(wrapWidth) + '\x1f' + utf8;
}

}  // namespace

DeviceContext::DeviceContext(gpu::Device* device) : device_(device) {
  gpu::DeviceContext* ctx = nullptr;
  device->GetImmediateContext(&ctx);
  context_ = ctx;
  if (ctx != nullptr) ctx->Release();  // the Ref holds it
  // Evicting a run held in a page frees its rectangle so a later Allocate can reuse it; a run with
  // its own texture (page -1) has no place to free.
  runs_.onEvict = [this](TextRun& run) {
    if (run.page >= 0) pages_[static_cast<size_t>(run.page)].packer.Free(run.place);
  };
}

DeviceContext::~DeviceContext() = default;

// out is emptied first so any failure leaves it empty; a context whose Init fails is destroyed
// here with whatever it had made.
HRESULT DeviceContext::Create(gpu::Device* device, std::unique_ptr<DeviceContext>& out) {
  out.reset();
  if (device == nullptr) return gpu::E_INVALIDARG;
  std::unique_ptr<DeviceContext> dc(new DeviceContext(device));
  HRESULT hr = dc->Init();
  if (gpu::Failed(hr)) return hr;
  out = std::move(dc);
  return gpu::S_OK;
}

// Each object is released right after assignment because the Ref keeps its own reference. Fails at
// once when the device gave no immediate context.
HRESULT DeviceContext::Init() {
  if (!context_) return gpu::E_FAIL;
  gpu::VertexShader* vs = nullptr;
  HRESULT hr = device_->CreateVertexShader(kVertexSource, sizeof kVertexSource - 1, &vs);
  if (gpu::Failed(hr)) return hr;
  vs_ = vs;
  vs->Release();
  gpu::PixelShader* ps = nullptr;
  hr = device_->CreatePixelShader(kPixelSource, sizeof kPixelSource - 1, &ps);
  if (gpu::Failed(hr)) return hr;
  ps_ = ps;
  ps->Release();

  // Four per-instance elements stepping once per instance, laid at the Instance field offsets; the
  // second TEXCOORD, index 1, feeds a_TEXCOORD1, the mode.
  const gpu::InputElementDesc elements[] = {
      {"POSITION", 0, gpu::Format::R32G32B32A32_FLOAT, 0, offsetof(Instance, rect), gpu::InputClassification::PerInstance, 1},
      {"TEXCOORD", 0, gpu::Format::R32G32B32A32_FLOAT, 0, offsetof(Instance, uv), gpu::InputClassification::PerInstance, 1},
      {"COLOR", 0, gpu::Format::R32G32B32A32_FLOAT, 0, offsetof(Instance, colour), gpu::InputClassification::PerInstance, 1},
      {"TEXCOORD", 1, gpu::Format::R32_FLOAT, 0, offsetof(Instance, mode), gpu::InputClassification::PerInstance, 1},
  };
  gpu::InputLayout* layout = nullptr;
  // The layout is matched against the vertex program's inputs.
  hr = device_->CreateInputLayout(elements, 4, kVertexSource, sizeof kVertexSource - 1, &layout);
  if (gpu::Failed(hr)) return hr;
  layout_ = layout;
  layout->Release();

  gpu::BufferDesc cb;
  // Sixteen bytes hold the one vec4 g_TargetSize; Flush writes width, height, 0, 0.
  cb.byteWidth = 16;
  cb.usage = gpu::Usage::Dynamic;
  cb.bindFlags = gpu::BIND_CONSTANT_BUFFER;
  cb.cpuAccessFlags = gpu::CPU_ACCESS_WRITE;
  gpu::Buffer* buffer = nullptr;
  hr = device_->CreateBuffer(&cb, nullptr, &buffer);
  if (gpu::Failed(hr)) return hr;
  constants_ = buffer;
  buffer->Release();

  gpu::BlendDesc blend;
  // Premultiplied source-over: result = source + destination × (1 − source alpha), for colour and
  // alpha alike.
  blend.renderTarget[0].blendEnable = true;
  blend.renderTarget[0].srcBlend = gpu::Blend::One;
  blend.renderTarget[0].destBlend = gpu::Blend::InvSrcAlpha;
  blend.renderTarget[0].srcBlendAlpha = gpu::Blend::One;
  blend.renderTarget[0].destBlendAlpha = gpu::Blend::InvSrcAlpha;
  gpu::BlendState* bs = nullptr;
  hr = device_->CreateBlendState(&blend, &bs);
  if (gpu::Failed(hr)) return hr;
  blend_ = bs;
  bs->Release();

  gpu::DepthStencilDesc depth;
  // With depth off, quads land in queue order, later ones over earlier ones.
  depth.depthEnable = false;
  depth.depthWriteAll = false;
  gpu::DepthStencilState* ds = nullptr;
  hr = device_->CreateDepthStencilState(&depth, &ds);
  if (gpu::Failed(hr)) return hr;
  depth_ = ds;
  ds->Release();

  gpu::RasterizerDesc raster;
  // No culling, so a quad is drawn whichever way its triangles wind.
  raster.cullMode = gpu::CullMode::None;
  gpu::RasterizerState* rs = nullptr;
  hr = device_->CreateRasterizerState(&raster, &rs);
  if (gpu::Failed(hr)) return hr;
  raster_ = rs;
  rs->Release();

  gpu::SamplerDesc sampler;
  sampler.filter = gpu::Filter::MIN_MAG_MIP_LINEAR;
  gpu::SamplerState* ss = nullptr;
  hr = device_->CreateSamplerState(&sampler, &ss);
  if (gpu::Failed(hr)) return hr;
  sampler_ = ss;
  ss->Release();
  return gpu::S_OK;
}

HRESULT DeviceContext::CreateBitmapFromTexture(gpu::Texture2D* texture, const BitmapProperties& props,
                                               std::shared_ptr<Bitmap>& out) {
  out.reset();
  // Only premultiplied bitmaps are accepted because the blend state assumes them. A target bitmap
  // gets only a render-target view, so DrawBitmap on it queues nothing.
  if (texture == nullptr || texture->format() != props.format || !props.premultiplied) return gpu::E_INVALIDARG;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width_ = texture->width();
  bitmap->height_ = texture->height();
  if (props.target) {
    gpu::RenderTargetView* rtv = nullptr;
    HRESULT hr = device_->CreateRenderTargetView(texture, nullptr, &rtv);
    if (gpu::Failed(hr)) return hr;
    bitmap->target_ = rtv;
    rtv->Release();
  } else {
    gpu::ShaderResourceView* srv = nullptr;
    HRESULT hr = device_->CreateShaderResourceView(texture, nullptr, &srv);
    if (gpu::Failed(hr)) return hr;
    bitmap->view_ = srv;
    srv->Release();
  }
  out = std::move(bitmap);
  return gpu::S_OK;
}

HRESULT DeviceContext::CreateBitmapFromView(gpu::ShaderResourceView* view, const BitmapProperties& props,
                                            std::shared_ptr<Bitmap>& out) {
  out.reset();
  auto bitmap = std::make_shared<Bitmap>();
  // The shared form fills a fresh bitmap through the by-reference form and hands it out only on
  // success.
  const HRESULT hr = CreateBitmapFromView(view, props, *bitmap);
  if (gpu::Succeeded(hr)) out = std::move(bitmap);
  return hr;
}

HRESULT DeviceContext::CreateBitmapFromView(gpu::ShaderResourceView* view, const BitmapProperties& props,
                                            Bitmap& out) {
  // Reset first so a refused view leaves an empty bitmap; targets are refused because a
  // shader-resource view gives no render-target view.
  out = Bitmap{};
  if (view == nullptr || view->resource() == nullptr ||
      view->resource()->dimension() != gpu::ResourceDimension::Texture2D ||
      view->range().format != props.format || !props.premultiplied || props.target)
    return gpu::E_INVALIDARG;
  out.view_ = view;
  out.width_ = view->resource()->width();
  out.height_ = view->resource()->height();
  return gpu::S_OK;
}

// Anything queued by a drawing that was never ended is dropped. The new frame number marks runs
// queued from now on, which protects them from eviction.
void DeviceContext::BeginDraw() {
  drawing_ = true;
  ++frame_;
  instances_.clear();
  batches_.clear();
}

// The queues are cleared even when Flush fails, so the next drawing starts empty.
HRESULT DeviceContext::EndDraw() {
  if (!drawing_) return gpu::E_FAIL;
  drawing_ = false;
  HRESULT hr = Flush();
  instances_.clear();
  batches_.clear();
  return hr;
}

// Consecutive instances with the same view share one draw call. Example: a fill first gives batch
// {null, 0, 1}; picture A gives {A, 1, 1}; A again makes its count 2; a run in page P gives {P, 3,
// 1}. The batch's Ref keeps the view alive until Flush.
void DeviceContext::Queue(const Instance& instance, gpu::ShaderResourceView* view) {
  if (!drawing_) return;
  if (batches_.empty() || batches_.back().view.get() != view) {
    Batch b;
    b.view = view;
    b.first = static_cast<uint32_t>(instances_.size());
    batches_.push_back(std::move(b));
  }
  instances_.push_back(instance);
  ++batches_.back().count;
}

void DeviceContext::FillRectangle(const RectF& rect, const ColorF& colour) {
  // The uv range is unused in solid mode.
  Instance in{{rect.left, rect.top, rect.right, rect.bottom}, {0, 0, 1, 1}, {}, kModeSolid};
  Premultiplied(colour, in.colour);
  // Solid fills sample nothing, so they join the batch before them.
  Queue(in, batches_.empty() ? nullptr : batches_.back().view.get());
}

// A bitmap without a shader-resource view is skipped. The clamped opacity becomes the whole
// colour, scaling every channel of the already premultiplied picture; 1.5 clamps to 1.
void DeviceContext::DrawBitmap(const Bitmap& bitmap, const RectF& dest, float opacity) {
  if (bitmap.view() == nullptr) return;
  const float o = std::clamp(opacity, 0.0f, 1.0f);
  Queue(Instance{{dest.left, dest.top, dest.right, dest.bottom}, {0, 0, 1, 1}, {o, o, o, o}, kModePicture},
        bitmap.view());
}

bool DeviceContext::AddPage() {
  gpu::Texture2DDesc desc;
  desc.width = desc.height = kRunPageSize;
  desc.format = gpu::Format::R8_UNORM;
  desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
  gpu::Texture2D* texture = nullptr;
  // A page starts without contents; StoreRunImage fills parts of it with UpdateSubresource.
  if (gpu::Failed(device_->CreateTexture2D(&desc, nullptr, &texture))) return false;
  gpu::ShaderResourceView* view = nullptr;
  const HRESULT hr = device_->CreateShaderResourceView(texture, nullptr, &view);
  RunPage page;
  page.texture = texture;
  texture->Release();
  // If the view cannot be made the page is discarded, and its texture with it.
  if (gpu::Failed(hr)) return false;
  page.view = view;
  view->Release();
  pages_.push_back(std::move(page));
  return true;
}

bool DeviceContext::StoreRunImage(const TextRunImage& image, TextRun& run) {
  const int w = image.width, h = image.height;
  // Coverage rows are tightly packed at one byte per pixel, so the row pitch is w and the slice
  // pitch w × h.
  gpu::SubresourceData init{image.coverage.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(w * h)};
  // A run wider or taller than a page gets an immutable texture made from the image; its place
  // spans the whole texture and page stays -1, so DrawText maps it with uv 0..1.
  if (w > kRunPageSize || h > kRunPageSize) {
    gpu::Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(w);
    desc.height = static_cast<uint32_t>(h);
    desc.format = gpu::Format::R8_UNORM;
    desc.usage = gpu::Usage::Immutable;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    gpu::Texture2D* texture = nullptr;
    if (gpu::Failed(device_->CreateTexture2D(&desc, &init, &texture))) return false;
    gpu::ShaderResourceView* view = nullptr;
    const HRESULT hr = device_->CreateShaderResourceView(texture, nullptr, &view);
    texture->Release();
    if (gpu::Failed(hr)) return false;
    run.view = view;
    view->Release();
    run.place = {0, 0, w, h};
    return true;
  }
  // Any page with room; else the oldest runs not queued in this drawing make room; else a new page.
  const uint64_t frame = frame_;
  // First fit: pages are tried in the order they were added.
  auto place = [&] {
    for (size_t p = 0; p < pages_.size(); ++p) {
      if (!pages_[p].packer.Allocate(w, h, run.place)) continue;
      run.page = static_cast<int>(p);
      return true;
    }
    return false;
  };
  // Each failed fit evicts the oldest run that sits in a page and was not queued in this drawing,
  // then retries; runs with their own textures are never chosen since evicting them frees no page
  // space. When no run is eligible a page is added, and false is returned only when that fails.
  while (!place()) {
    if (!runs_.EvictOldest([frame](const TextRun& r) { return r.page >= 0 && r.lastFrame != frame; }) && !AddPage())
      return false;
  }
  RunPage& page = pages_[static_cast<size_t>(run.page)];
  // The box covers only the run's place, so the rest of the page is untouched.
  const gpu::Box box{static_cast<uint32_t>(run.place.x), static_cast<uint32_t>(run.place.y), 0,
                     static_cast<uint32_t>(run.place.x + w), static_cast<uint32_t>(run.place.y + h), 1};
  context_->UpdateSubresource(page.texture.get(), 0, &box, image.coverage.data(), init.rowPitch, init.slicePitch);
  // The run shares the page's view; batches for runs in one page therefore merge.
  run.view = page.view;
  return true;
}

const DeviceContext::TextRun* DeviceContext::FindOrMakeRun(const std::string& utf8, const TextFormat& format,
                                                           float wrapWidth) {
  const std::string key = RunKey(utf8, format, wrapWidth);
  // A hit marks the run as queued in this drawing, so it is not evicted before Flush draws it.
  if (TextRun* run = runs_.Find(key)) {
    run->lastFrame = frame_;
    return run;
  }
  const TextRunImage image =
      RasterizeTextRun(utf8, TextRunFontForFace(format.face, format.size, format.weight), wrapWidth);
  // Counted even when the image is empty.
  ++runsRasterised_;
  TextRun run;
  run.lastFrame = frame_;
  // An image with no ink stores nothing, leaving view null and width 0; the run is still cached,
  // so DrawText skips it and TextRight returns 0 without rasterising again.
  if (image.width > 0 && image.height > 0) {
    // Nothing is cached on failure, so the next request rasterises again.
    if (!StoreRunImage(image, run)) return nullptr;
    run.left = image.left;
    run.top = image.top;
    run.width = image.width;
    run.height = image.height;
  }
  // Runs queued in this drawing keep their places until it is drawn; the cache grows past its
  // capacity while every run is one of them.
  const uint64_t frame = frame_;
  // Only runs not queued in this drawing may be evicted to make room. The returned pointer refers
  // into the cache and is used at once by the callers.
  return &runs_.Insert(key, std::move(run), [frame](const TextRun& r) { return r.lastFrame != frame; });
}

void DeviceContext::DrawText(const std::string& utf8, const TextFormat& format, const RectF& box,
                             const ColorF& colour) {
  if (!drawing_) return;
  // Only the box width is used, as the wrap width; its height neither clips nor positions the
  // text.
  const TextRun* run = FindOrMakeRun(utf8, format, box.right - box.left);
  if (run == nullptr || !run->view) return;
  // The run's left and top offset its ink from the box origin, so the quad covers the ink alone.
  const float left = box.left + static_cast<float>(run->left);
  const float top = box.top + static_cast<float>(run->top);
  // Page runs use uv normalised by the page size: place x 256, width 100 gives u 0.125 to about
  // 0.174. A run with its own texture spans 0..1.
  const float size = run->page >= 0 ? static_cast<float>(kRunPageSize) : 1.0f;
  const float u = static_cast<float>(run->place.x) / size, v = static_cast<float>(run->place.y) / size;
  const float du = run->page >= 0 ? static_cast<float>(run->width) / size : 1.0f;
  const float dv = run->page >= 0 ? static_cast<float>(run->height) / size : 1.0f;
  Instance in{{left, top, left + static_cast<float>(run->width), top + static_cast<float>(run->height)},
              {u, v, u + du, v + dv},
              {},
              kModeCoverage};
  Premultiplied(colour, in.colour);
  Queue(in, run->view.get());
}

float DeviceContext::TextRight(const std::string& utf8, const TextFormat& format, float wrapWidth) {
  const TextRun* run = FindOrMakeRun(utf8, format, wrapWidth);
  // left plus width is the ink's right edge measured from the box's left edge.
  return run == nullptr || run->width == 0 ? 0.0f : static_cast<float>(run->left + run->width);
}

HRESULT DeviceContext::Flush() {
  // A target made from a view has no render-target view, so nothing can be drawn.
  if (!target_ || target_->target() == nullptr) return gpu::E_FAIL;
  if (instances_.empty()) return gpu::S_OK;

  const uint32_t count = static_cast<uint32_t>(instances_.size());
  // The buffer grows by doubling from at least 1024 instances and never shrinks: 3000 instances
  // from capacity 0 give 1024, 2048, then 4096.
  if (count > instanceCapacity_) {
    uint32_t capacity = std::max<uint32_t>(1024, instanceCapacity_);
    while (capacity < count) capacity *= 2;
    gpu::BufferDesc desc;
    desc.byteWidth = capacity * static_cast<uint32_t>(sizeof(Instance));
    desc.usage = gpu::Usage::Dynamic;
    desc.bindFlags = gpu::BIND_VERTEX_BUFFER;
    desc.cpuAccessFlags = gpu::CPU_ACCESS_WRITE;
    gpu::Buffer* buffer = nullptr;
    HRESULT hr = device_->CreateBuffer(&desc, nullptr, &buffer);
    if (gpu::Failed(hr)) return hr;
    instanceBuffer_ = buffer;
    buffer->Release();
    instanceCapacity_ = capacity;
  }
  gpu::DeviceContext& ctx = *context_.get();
  gpu::MappedSubresource mapped;
  // WriteDiscard replaces the buffer's previous contents wholesale; a failed map returns before
  // any state is changed.
  if (gpu::Failed(ctx.Map(instanceBuffer_.get(), 0, gpu::MapType::WriteDiscard, 0, &mapped))) return gpu::E_FAIL;
  std::memcpy(mapped.data, instances_.data(), instances_.size() * sizeof(Instance));
  ctx.Unmap(instanceBuffer_.get(), 0);
  // If this map fails the draw goes on with the size already in the buffer.
  if (gpu::Succeeded(ctx.Map(constants_.get(), 0, gpu::MapType::WriteDiscard, 0, &mapped))) {
    const float size[4] = {static_cast<float>(target_->width()), static_cast<float>(target_->height()), 0, 0};
    std::memcpy(mapped.data, size, sizeof size);
    ctx.Unmap(constants_.get(), 0);
  }

  // Everything changed here is put back afterwards.
  const gpu::PipelineState saved = ctx.state();

  // The caller's hull, domain and geometry programs are cleared so nothing runs between the vertex
  // and pixel programs.
  for (gpu::Stage s : {gpu::Stage::Hull, gpu::Stage::Domain, gpu::Stage::Geometry}) ctx.SetShader(s, nullptr);
  ctx.VSSetShader(vs_.get());
  ctx.PSSetShader(ps_.get());
  gpu::Buffer* cb = constants_.get();
  ctx.SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &cb);
  gpu::SamplerState* sampler = sampler_.get();
  ctx.SetSamplers(gpu::Stage::Pixel, 0, 1, &sampler);
  ctx.IASetInputLayout(layout_.get());
  gpu::Buffer* vb = instanceBuffer_.get();
  const uint32_t stride = sizeof(Instance), offset = 0;
  ctx.IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  // Four strip vertices per instance make the two triangles of the quad, in the corner order the
  // vertex program derives.
  ctx.IASetPrimitiveTopology(gpu::Topology::TriangleStrip);
  gpu::RenderTargetView* rtv = target_->target();
  // No depth-stencil view is bound; the saved one is put back afterwards.
  ctx.OMSetRenderTargets(1, &rtv, nullptr);
  const float factor[4] = {1, 1, 1, 1};
  ctx.OMSetBlendState(blend_.get(), factor, 0xFFFFFFFFu);
  ctx.OMSetDepthStencilState(depth_.get(), 0);
  ctx.RSSetState(raster_.get());
  const gpu::Viewport vp{0, 0, static_cast<float>(target_->width()), static_cast<float>(target_->height()), 0, 1};
  ctx.RSSetViewports(1, &vp);
  // Each batch binds its view at slot 0, null for solid fills alone, and draws its instances from
  // first through first + count − 1.
  for (const Batch& b : batches_) {
    gpu::ShaderResourceView* view = b.view.get();
    ctx.SetShaderResources(gpu::Stage::Pixel, 0, 1, &view);
    ctx.DrawInstanced(4, b.count, 0, b.first);
  }

  // Only the slots changed above are put back: slot 0 of constant buffers, samplers, resources and
  // vertex buffers, plus every render-target slot, the states and the viewports.
  for (gpu::Stage s : {gpu::Stage::Vertex, gpu::Stage::Hull, gpu::Stage::Domain, gpu::Stage::Geometry,
                       gpu::Stage::Pixel})
    ctx.SetShader(s, saved.stage(s).shader.get());
  cb = saved.stage(gpu::Stage::Vertex).constantBuffers[0].get();
  ctx.SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &cb);
  sampler = saved.stage(gpu::Stage::Pixel).samplers[0].get();
  ctx.SetSamplers(gpu::Stage::Pixel, 0, 1, &sampler);
  gpu::ShaderResourceView* view = saved.stage(gpu::Stage::Pixel).resources[0].get();
  ctx.SetShaderResources(gpu::Stage::Pixel, 0, 1, &view);
  ctx.IASetInputLayout(saved.inputLayout.get());
  vb = saved.vertexBuffers[0].buffer.get();
  ctx.IASetVertexBuffers(0, 1, &vb, &saved.vertexBuffers[0].stride, &saved.vertexBuffers[0].offset);
  ctx.IASetPrimitiveTopology(saved.topology);
  gpu::RenderTargetView* targets[gpu::kRenderTargetSlots];
  for (uint32_t i = 0; i < gpu::kRenderTargetSlots; ++i) targets[i] = saved.renderTargets[i].get();
  ctx.OMSetRenderTargets(gpu::kRenderTargetSlots, targets, saved.depthStencil.get());
  ctx.OMSetBlendState(saved.blendState.get(), saved.blendFactor, saved.sampleMask);
  ctx.OMSetDepthStencilState(saved.depthStencilState.get(), saved.stencilRef);
  ctx.RSSetState(saved.rasterizerState.get());
  ctx.RSSetViewports(saved.viewportCount, saved.viewports);
  return gpu::S_OK;
}

}  // namespace d2d
