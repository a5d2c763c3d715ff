/*
 * Stands in for a GPU backend: creation calls allocate nothing and succeed unless a test switch
 * refuses them, and each piece of work becomes a RecordedCall appended to calls. Every work method
 * builds its record through Snapshot, which copies the per-stage shaders and the topology. For
 * Draw and Dispatch while logging is on, Snapshot also gathers every bound object with Bound. The
 * method then fills its own fields and passes the record to Log. Refuse drives the buffer and
 * shader failure switches, and Of and RecordingBackendOf let tests read the log back from a
 * device.
 */
#include "platform/gpu/recording.h"

#include <cstring>
#include <utility>

#include "platform/gpu/gl_formats.h"

namespace gpu {

namespace {
// Counts a creation down to its planned failure.
bool Refuse(bool always, int& before) {
  // A set flag refuses at once, whatever the counter holds.
  if (always) return true;
  // A negative counter (the default -1) switches the countdown off.
  if (before < 0) return false;
  // With before = 2 the first two calls succeed and bring it to 0; the third call and every later
  // one are refused, since 0 is never decremented.
  if (before == 0) return true;
  --before;
  return false;
}

// Every object `s` holds, gathered on the stack and copied into `out` at once.
void Bound(const PipelineState& s, std::vector<const Object*>& out) {
  // kMost matches the add calls below term by term: per stage a shader plus every constant-buffer,
  // resource and sampler slot, then the input layout, the vertex buffers, the index buffer, the
  // render targets, the four single objects (depth-stencil view and three states) and the
  // unordered-access slots.
  constexpr size_t kMost = kStageCount * (1 + kConstantBufferSlots + kShaderResourceSlots + kSamplerSlots) + 1 +
                           kVertexBufferSlots + 1 + kRenderTargetSlots + 4 + kUnorderedAccessSlots;
  const Object* found[kMost];
  size_t n = 0;
  auto add = [&](const Object* o) {
    // Each object is written at n, but n only moves past non-null ones, so a null is overwritten
    // by the next add and the gathered list keeps binding order with no gaps.
    found[n] = o;
    n += o != nullptr;
  };
  for (const StageBindings& stage : s.stages) {
    add(stage.shader.get());
    for (const auto& b : stage.constantBuffers) add(b.get());
    for (const auto& v : stage.resources) add(v.get());
    for (const auto& m : stage.samplers) add(m.get());
  }
  add(s.inputLayout.get());
  for (const VertexBufferBinding& v : s.vertexBuffers) add(v.buffer.get());
  add(s.indexBuffer.get());
  for (const auto& t : s.renderTargets) add(t.get());
  add(s.depthStencil.get());
  add(s.blendState.get());
  add(s.depthStencilState.get());
  add(s.rasterizerState.get());
  for (const auto& u : s.unorderedAccess) add(u.get());
  out.assign(found, found + n);
}
}  // namespace

HRESULT RecordingBackend::CreateBuffer(Buffer&, std::string& error) {
  if (Refuse(failBuffers, buffersBeforeFailure)) {
    error = "buffer creation refused (test)";
    return E_FAIL;
  }
  return S_OK;
}

HRESULT RecordingBackend::CreateTexture(Resource&, const SubresourceData*, std::string& error) {
  // Textures only have the on-off switch; there is no countdown for them.
  if (failTextures) {
    error = "texture creation refused (test)";
    return E_FAIL;
  }
  return S_OK;
}

// Views and state objects are never refused.
HRESULT RecordingBackend::CreateView(View&, std::string&) { return S_OK; }
HRESULT RecordingBackend::CreateState(Object&, std::string&) { return S_OK; }

HRESULT RecordingBackend::CreateShader(Shader& s, std::string& error) {
  // The test switch is checked before the source, so a refused creation reports the test error
  // even for a source that would fail the check below.
  if (Refuse(failShaders, shadersBeforeFailure)) {
    error = "shader creation refused (test)";
    return E_FAIL;
  }
  // A plain substring test, not a compile: both words may appear anywhere in the text, comments
  // included.
  if (s.source().find("#version") == std::string::npos || s.source().find("main") == std::string::npos) {
    error = "not a GLSL program";
    return E_FAIL;
  }
  return S_OK;
}

HRESULT RecordingBackend::ReflectVertexInputs(const std::string& source, std::vector<VertexInput>& inputs,
                                              std::string&) {
  // Reflection is the regex reading of the source; this always succeeds and leaves error
  // untouched, even when no inputs are found.
  inputs = ParseVertexInputs(source);
  return S_OK;
}

// Creation allocated nothing, so there is nothing to free.
void RecordingBackend::Destroy(Object&) {}

void RecordingBackend::Log(RecordedCall&& c) {
  // With logging off the record is dropped; Snapshot has also skipped gathering bound objects in
  // that case.
  if (logCalls) calls.push_back(std::move(c));
}

RecordedCall RecordingBackend::Snapshot(RecordedCall::Kind k, const PipelineState* s) const {
  // Value-initialised so fields a call does not fill stay zero or null.
  RecordedCall c{};
  c.kind = k;
  if (s != nullptr) {
    for (int i = 0; i < kStageCount; ++i) c.shaders[i] = s->stages[i].shader.get();
    c.topology = s->topology;
    // Only draws and dispatches carry the bound list; shaders and topology are copied for any call
    // given a state.
    if (logCalls && (k == RecordedCall::Draw || k == RecordedCall::Dispatch)) Bound(*s, c.bound);
  }
  return c;
}

void RecordingBackend::Draw(const PipelineState& s, const DrawArgs& a) {
  RecordedCall c = Snapshot(RecordedCall::Draw, &s);
  c.draw = a;
  Log(std::move(c));
}

void RecordingBackend::Dispatch(const PipelineState& s, uint32_t x, uint32_t y, uint32_t z) {
  RecordedCall c = Snapshot(RecordedCall::Dispatch, &s);
  c.groups[0] = x;
  c.groups[1] = y;
  c.groups[2] = z;
  Log(std::move(c));
}

void RecordingBackend::ClearRenderTarget(RenderTargetView& v, const float color[4]) {
  RecordedCall c = Snapshot(RecordedCall::ClearTarget, nullptr);
  c.target = &v;
  // Copies all four floats (sizeof c.values is 16 bytes), so color must point at four.
  std::memcpy(c.values, color, sizeof c.values);
  Log(std::move(c));
}

void RecordingBackend::ClearDepthStencil(DepthStencilView& v, uint32_t flags, float depth, uint8_t stencil) {
  RecordedCall c = Snapshot(RecordedCall::ClearDepth, nullptr);
  c.target = &v;
  c.values[0] = depth;
  // The stencil byte is stored as its numeric value, 255 as 255.0f, which a float holds exactly;
  // flags follow in the third value.
  c.values[1] = stencil;
  c.values[2] = static_cast<float>(flags);
  Log(std::move(c));
}

void RecordingBackend::UploadBuffer(Buffer& b, uint32_t offset, uint32_t size) {
  RecordedCall c = Snapshot(RecordedCall::Upload, nullptr);
  c.target = &b;
  // Stored as floats, which hold integers exactly only up to 16777216.
  c.values[0] = static_cast<float>(offset);
  c.values[1] = static_cast<float>(size);
  Log(std::move(c));
}

void RecordingBackend::UpdateTexture(Resource& t, uint32_t mip, uint32_t slice, const Box&, const void*, uint32_t,
                                     uint32_t) {
  RecordedCall c = Snapshot(RecordedCall::UpdateTexture, nullptr);
  c.target = &t;
  c.values[0] = static_cast<float>(mip);
  c.values[1] = static_cast<float>(slice);
  Log(std::move(c));
}

void RecordingBackend::CopyResource(Resource& dst, Resource&) {
  RecordedCall c = Snapshot(RecordedCall::Copy, nullptr);
  // Only the destination is recorded; the source is not looked at.
  c.target = &dst;
  Log(std::move(c));
}

bool RecordingBackend::ReadTexture(Texture2D& t, uint32_t mip, std::vector<uint8_t>& pixels) {
  // Mip sizes halve and clamp at 1: a 32 x 16 texture at mip 1 is 16 x 8, and at mip 5 is 1 x 1,
  // since 16 >> 5 is 0.
  uint32_t w = std::max(1u, t.width() >> mip), h = std::max(1u, t.height() >> mip);
  // Zero-filled: 16 x 8 at 32 bits per pixel gives 512 bytes, and 4 x 4 in a 4-bit block format
  // gives 8. No content is read, and the call always reports success.
  pixels.assign(static_cast<size_t>(w) * h * BitsPerPixel(t.format()) / 8, 0);
  return true;
}

HRESULT RecordingBackend::Present(Texture2D& backBuffer, uint32_t) {
  RecordedCall c = Snapshot(RecordedCall::Present, nullptr);
  c.target = &backBuffer;
  Log(std::move(c));
  return S_OK;
}

std::vector<const RecordedCall*> RecordingBackend::Of(RecordedCall::Kind k) const {
  std::vector<const RecordedCall*> out;
  // The pointers point into calls and stop being valid once calls grows or is cleared.
  for (const RecordedCall& c : calls)
    if (c.kind == k) out.push_back(&c);
  return out;
}

RecordingBackend* RecordingBackendOf(Device* device) {
  // Null for a null device or for one whose backend is not a RecordingBackend.
  return device != nullptr ? dynamic_cast<RecordingBackend*>(&device->backend()) : nullptr;
}

HRESULT CreateRecordingDeviceAndSwapChain(const SwapChainDesc* desc, Device** device, DeviceContext** context,
                                          SwapChain** swapChain) {
  // The new backend is handed to the device creation function as a unique_ptr.
  return CreateDeviceWithBackend(std::make_unique<RecordingBackend>(), desc, device, context, swapChain);
}

}  // namespace gpu
