// The immediate context: binding state, validation of draws and uploads; the backend does the work.
#include <algorithm>
#include <cstring>

#include "platform/gpu/backend.h"

namespace gpu {

// Clears the device's pointer to its immediate context only while it still names this object, so
// GetImmediateContext then hands out null rather than a destroyed context.
DeviceContext::~DeviceContext() {
  if (device() != nullptr && device()->context_ == this) device()->context_ = nullptr;
}

void DeviceContext::SetShader(Stage stage, Shader* s) {
  // calls_ counts every binding, draw, clear, upload and query call, including calls that are
  // later rejected; the getters, GetData, ReadTexture2D and Flush leave it unchanged.
  ++calls_;
  // A shader made for a different stage is not rejected: the slot is emptied instead, as if null
  // were passed.
  if (s != nullptr && s->stage() != stage) s = nullptr;
  state_.stage(stage).shader = s;
}

void DeviceContext::SetConstantBuffers(Stage stage, uint32_t start, uint32_t count, Buffer* const* buffers) {
  ++calls_;
  StageBindings& b = state_.stage(stage);
  // Slots at or past kConstantBufferSlots are skipped without error; for example, start =
  // kConstantBufferSlots - 2 with count 4 writes only the last two slots.
  for (uint32_t i = 0; i < count && start + i < kConstantBufferSlots; ++i) {
    // A null array unbinds the whole requested range instead of being an error.
    Buffer* buf = buffers != nullptr ? buffers[i] : nullptr;
    // A buffer created without BIND_CONSTANT_BUFFER is bound as null, so the slot ends up empty.
    if (buf != nullptr && (buf->bindFlags() & BIND_CONSTANT_BUFFER) == 0) buf = nullptr;
    b.constantBuffers[start + i] = buf;
  }
}

void DeviceContext::SetShaderResources(Stage stage, uint32_t start, uint32_t count, ShaderResourceView* const* views) {
  ++calls_;
  StageBindings& b = state_.stage(stage);
  // Same clipping as for constant buffers; a null array clears the range, but views are stored
  // without checking their bind flags.
  for (uint32_t i = 0; i < count && start + i < kShaderResourceSlots; ++i)
    b.resources[start + i] = views != nullptr ? views[i] : nullptr;
}

void DeviceContext::SetSamplers(Stage stage, uint32_t start, uint32_t count, SamplerState* const* samplers) {
  ++calls_;
  StageBindings& b = state_.stage(stage);
  for (uint32_t i = 0; i < count && start + i < kSamplerSlots; ++i)
    b.samplers[start + i] = samplers != nullptr ? samplers[i] : nullptr;
}

void DeviceContext::CSSetUnorderedAccessViews(uint32_t start, uint32_t count, UnorderedAccessView* const* views,
                                              const uint32_t* /*initialCounts*/) {
  // Initial counts are ignored; only the view pointers are stored, clipped to
  // kUnorderedAccessSlots.
  ++calls_;
  for (uint32_t i = 0; i < count && start + i < kUnorderedAccessSlots; ++i)
    state_.unorderedAccess[start + i] = views != nullptr ? views[i] : nullptr;
}

void DeviceContext::IASetInputLayout(InputLayout* layout) {
  ++calls_;
  state_.inputLayout = layout;
}

void DeviceContext::IASetVertexBuffers(uint32_t start, uint32_t count, Buffer* const* buffers,
                                       const uint32_t* strides, const uint32_t* offsets) {
  ++calls_;
  // Null stride or offset arrays give 0 for every slot in the range, while a null buffer array
  // unbinds them.
  for (uint32_t i = 0; i < count && start + i < kVertexBufferSlots; ++i) {
    VertexBufferBinding& v = state_.vertexBuffers[start + i];
    v.buffer = buffers != nullptr ? buffers[i] : nullptr;
    v.stride = strides != nullptr ? strides[i] : 0;
    v.offset = offsets != nullptr ? offsets[i] : 0;
  }
}

void DeviceContext::IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset) {
  ++calls_;
  state_.indexBuffer = buffer;
  state_.indexFormat = format;
  state_.indexOffset = offset;
}

void DeviceContext::IASetPrimitiveTopology(Topology t) {
  ++calls_;
  state_.topology = t;
}

void DeviceContext::OMSetRenderTargets(uint32_t count, RenderTargetView* const* targets, DepthStencilView* depth) {
  ++calls_;
  // Every render-target slot is rewritten, not only the first count, so binding two targets also
  // unbinds any third or later target left from an earlier call.
  for (uint32_t i = 0; i < kRenderTargetSlots; ++i)
    state_.renderTargets[i] = (targets != nullptr && i < count) ? targets[i] : nullptr;
  state_.depthStencil = depth;
}

// Each non-null result carries an added reference that the caller must Release; requested slots
// beyond kRenderTargetSlots come back null.
void DeviceContext::OMGetRenderTargets(uint32_t count, RenderTargetView** targets, DepthStencilView** depth) {
  for (uint32_t i = 0; targets != nullptr && i < count; ++i) {
    targets[i] = i < kRenderTargetSlots ? state_.renderTargets[i].get() : nullptr;
    if (targets[i] != nullptr) targets[i]->AddRef();
  }
  if (depth != nullptr) {
    *depth = state_.depthStencil.get();
    if (*depth != nullptr) (*depth)->AddRef();
  }
}

void DeviceContext::OMSetBlendState(BlendState* s, const float factor[4], uint32_t sampleMask) {
  ++calls_;
  state_.blendState = s;
  // A null factor array stores 1.0 in all four channels.
  for (int i = 0; i < 4; ++i) state_.blendFactor[i] = factor != nullptr ? factor[i] : 1.0f;
  state_.sampleMask = sampleMask;
}

void DeviceContext::OMSetDepthStencilState(DepthStencilState* s, uint32_t stencilRef) {
  ++calls_;
  state_.depthStencilState = s;
  state_.stencilRef = stencilRef;
}

void DeviceContext::OMGetDepthStencilState(DepthStencilState** s, uint32_t* stencilRef) {
  if (s != nullptr) {
    *s = state_.depthStencilState.get();
    if (*s != nullptr) (*s)->AddRef();
  }
  if (stencilRef != nullptr) *stencilRef = state_.stencilRef;
}

void DeviceContext::RSSetState(RasterizerState* s) {
  ++calls_;
  state_.rasterizerState = s;
}

void DeviceContext::RSSetViewports(uint32_t count, const Viewport* viewports) {
  ++calls_;
  // Counts above kViewportSlots are clamped and the extra viewports are ignored; viewports is read
  // for every stored entry, so it must hold at least that many.
  state_.viewportCount = std::min(count, kViewportSlots);
  for (uint32_t i = 0; i < state_.viewportCount; ++i) state_.viewports[i] = viewports[i];
}

void DeviceContext::RSGetViewports(uint32_t* count, Viewport* viewports) {
  // count is both input and output: on entry it is the capacity of viewports, on return the number
  // bound. With viewports null the call only reports that number.
  if (count == nullptr) return;
  if (viewports != nullptr)
    for (uint32_t i = 0; i < std::min(*count, state_.viewportCount); ++i) viewports[i] = state_.viewports[i];
  *count = state_.viewportCount;
}

void DeviceContext::SubmitDraw(int kind, uint32_t count, uint32_t instances, uint32_t start, int32_t baseVertex,
                               uint32_t startInstance) {
  ++calls_;
  // The draw is dropped without error when there is no vertex shader, the topology is undefined,
  // or the vertex or instance count is zero; the call is still counted.
  if (!state_.stage(Stage::Vertex).shader || state_.topology == Topology::Undefined || count == 0 || instances == 0)
    return;
  DrawArgs a;
  // kind arrives as an int and is cast back; the three wrappers below pass the DrawArgs
  // enumerators.
  a.kind = static_cast<DrawArgs::Kind>(kind);
  a.count = count;
  a.instances = instances;
  a.start = start;
  a.baseVertex = baseVertex;
  a.startInstance = startInstance;
  // Indexed draws also need a bound index buffer; the check runs after the arguments are filled,
  // but nothing reaches the backend before it.
  if (a.kind == DrawArgs::Indexed && !state_.indexBuffer) return;
  device()->backend().Draw(state_, a);
}

// Draw and DrawIndexed always ask for one instance; only DrawIndexed passes a base vertex, and
// only DrawInstanced a start instance.
void DeviceContext::Draw(uint32_t n, uint32_t start) { SubmitDraw(DrawArgs::Plain, n, 1, start, 0, 0); }
void DeviceContext::DrawIndexed(uint32_t n, uint32_t start, int32_t base) { SubmitDraw(DrawArgs::Indexed, n, 1, start, base, 0); }
void DeviceContext::DrawInstanced(uint32_t n, uint32_t inst, uint32_t start, uint32_t startInst) {
  SubmitDraw(DrawArgs::Instanced, n, inst, start, 0, startInst);
}

void DeviceContext::Dispatch(uint32_t x, uint32_t y, uint32_t z) {
  ++calls_;
  // A dispatch needs a compute shader and at least one group along each axis; otherwise it does
  // nothing.
  if (!state_.stage(Stage::Compute).shader || x == 0 || y == 0 || z == 0) return;
  device()->backend().Dispatch(state_, x, y, z);
}

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const float color[4]) {
  ++calls_;
  // A null view or a null colour makes the clear a no-op rather than an error.
  if (view != nullptr && color != nullptr) device()->backend().ClearRenderTarget(*view, color);
}

void DeviceContext::ClearDepthStencilView(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) {
  ++calls_;
  // Nothing is cleared unless the flags include depth or stencil; depth is clamped first, so 1.5
  // clears to 1.0 and -0.2 to 0.0.
  if (view != nullptr && (flags & (CLEAR_DEPTH | CLEAR_STENCIL)) != 0)
    device()->backend().ClearDepthStencil(*view, flags, std::clamp(depth, 0.0f, 1.0f), stencil);
}

HRESULT DeviceContext::Map(Resource* r, uint32_t subresource, MapType type, uint32_t /*flags*/, MappedSubresource* out) {
  ++calls_;
  // The output is zeroed before any check, so every failing return leaves no stale pointer behind.
  if (out != nullptr) *out = MappedSubresource{};
  // Only buffers can be mapped, and only as subresource 0; textures return E_INVALIDARG.
  if (r == nullptr || out == nullptr || r->dimension() != ResourceDimension::Buffer || subresource != 0)
    return E_INVALIDARG;
  Buffer* b = static_cast<Buffer*>(r);
  // Every map type other than Read writes, and ReadWrite both reads and writes, so it needs both
  // CPU access flags.
  bool write = type != MapType::Read;
  bool read = type == MapType::Read || type == MapType::ReadWrite;
  // A second Map before Unmap fails with E_FAIL; mapped_ is the only guard against overlapping
  // maps.
  if (b->mapped_) return E_FAIL;
  if (write && (b->desc().cpuAccessFlags & CPU_ACCESS_WRITE) == 0) return E_INVALIDARG;
  if (read && (b->desc().cpuAccessFlags & CPU_ACCESS_READ) == 0) return E_INVALIDARG;
  // Discard and no-overwrite maps are allowed only on Dynamic buffers.
  if ((type == MapType::WriteDiscard || type == MapType::WriteNoOverwrite) && b->usage() != Usage::Dynamic)
    return E_INVALIDARG;
  b->mapped_ = true;
  // The caller gets the buffer's CPU-side copy contents_. Its writes reach the backend only at
  // Unmap. A buffer is one row, so both pitches equal its byte width.
  out->data = b->contents_.data();
  out->rowPitch = b->desc().byteWidth;
  out->depthPitch = b->desc().byteWidth;
  return S_OK;
}

void DeviceContext::Unmap(Resource* r, uint32_t subresource) {
  ++calls_;
  if (r == nullptr || r->dimension() != ResourceDimension::Buffer || subresource != 0) return;
  Buffer* b = static_cast<Buffer*>(r);
  // Unmapping a buffer that is not mapped does nothing. Otherwise the whole buffer is uploaded
  // whatever the map type was, including Read.
  if (!b->mapped_) return;
  b->mapped_ = false;
  device()->backend().UploadBuffer(*b, 0, b->desc().byteWidth);
}

void DeviceContext::UpdateSubresource(Resource* r, uint32_t subresource, const Box* box, const void* data,
                                      uint32_t rowPitch, uint32_t depthPitch) {
  ++calls_;
  // Immutable and Dynamic resources are skipped without error; Dynamic contents change through Map
  // and Unmap instead.
  if (r == nullptr || data == nullptr || r->usage() == Usage::Immutable || r->usage() == Usage::Dynamic) return;
  if (r->dimension() == ResourceDimension::Buffer) {
    Buffer* b = static_cast<Buffer*>(r);
    // For buffers the box's left and right are byte offsets. For example, left 16 and right 48
    // copy 32 bytes into contents_ at offset 16 and upload exactly that range.
    uint32_t begin = box != nullptr ? box->left : 0;
    uint32_t end = box != nullptr ? box->right : b->desc().byteWidth;
    // Constant buffers are updated whole.
    if ((b->bindFlags() & BIND_CONSTANT_BUFFER) != 0 && box != nullptr) return;
    // Empty ranges and ranges running past the byte width are ignored rather than clipped.
    if (begin >= end || end > b->desc().byteWidth) return;
    std::memcpy(b->contents_.data() + begin, data, end - begin);
    device()->backend().UploadBuffer(*b, begin, end - begin);
    return;
  }
  // Subresources are numbered mip-first within each slice. With 4 mips, subresource 9 is mip 9 % 4
  // = 1 of slice 9 / 4 = 2.
  uint32_t mip = subresource % r->mipLevels();
  uint32_t slice = subresource / r->mipLevels();
  if (slice >= r->arraySize()) return;
  // Each mip halves the size but never below 1. A width of 100 at mip 3 is 12, and a height of 4
  // at mip 3 is 4 >> 3 = 0, raised to 1.
  uint32_t w = std::max(1u, r->width() >> mip), h = std::max(1u, r->height() >> mip), d = std::max(1u, r->depth() >> mip);
  Box whole{0, 0, 0, w, h, d};
  Box b = box != nullptr ? *box : whole;
  // The box must be non-empty on all three axes and lie inside that mip; otherwise the update is
  // dropped without error.
  if (b.left >= b.right || b.top >= b.bottom || b.front >= b.back || b.right > w || b.bottom > h || b.back > d) return;
  device()->backend().UpdateTexture(*r, mip, slice, b, data, rowPitch, depthPitch);
}

void DeviceContext::CopyResource(Resource* dst, Resource* src) {
  ++calls_;
  // A copy needs the same dimension, size, mip count, array size and bits per pixel. Copying a
  // resource onto itself or into an Immutable one is ignored.
  if (dst == nullptr || src == nullptr || dst == src || dst->dimension() != src->dimension() ||
      dst->width() != src->width() || dst->height() != src->height() || dst->depth() != src->depth() ||
      dst->mipLevels() != src->mipLevels() || dst->arraySize() != src->arraySize() ||
      BitsPerPixel(dst->format()) != BitsPerPixel(src->format()) || dst->usage() == Usage::Immutable)
    return;
  // Buffers also copy their CPU-side contents, so a later Map of dst sees the copied bytes and not
  // its old ones.
  if (dst->dimension() == ResourceDimension::Buffer)
    static_cast<Buffer*>(dst)->contents_ = static_cast<Buffer*>(src)->contents_;
  device()->backend().CopyResource(*dst, *src);
}

void DeviceContext::ClearState() {
  ++calls_;
  // Every binding and fixed-function value returns to what a default-constructed PipelineState
  // holds.
  state_ = PipelineState{};
}

void DeviceContext::Flush() { device()->backend().Flush(); }

void DeviceContext::Begin(Query* q) {
  ++calls_;
  // Begin also clears ended_, so GetData fails on a restarted disjoint query until its matching
  // End.
  if (q == nullptr || q->desc().type != QueryType::TimestampDisjoint) return;  // timestamps are only ended
  q->begun_ = true;
  q->ended_ = false;
}

void DeviceContext::End(Query* q) {
  ++calls_;
  if (q == nullptr) return;
  // Ending a disjoint query that was never begun is ignored and leaves ended_ unchanged; every
  // other query type is ended in the backend with no Begin needed.
  if (q->desc().type == QueryType::TimestampDisjoint) {
    if (!q->begun_) return;
    q->begun_ = false;
  } else {
    device()->backend().EndQuery(*q);
  }
  q->ended_ = true;
}

HRESULT DeviceContext::GetData(Query* q, void* data, uint32_t size, uint32_t /*flags*/) {
  // GetData fails with E_FAIL until End has marked the query, so data is never read from a query
  // that was not ended.
  if (q == nullptr || !q->ended_) return E_FAIL;
  if (q->desc().type == QueryType::TimestampDisjoint) {
    // The size must equal the result struct exactly, not merely be large enough.
    if (data == nullptr || size != sizeof(QueryDataTimestampDisjoint)) return E_INVALIDARG;
    QueryDataTimestampDisjoint d;
    d.frequency = device()->backend().TimestampFrequency();
    // Disjoint is always reported false; only the frequency comes from the backend.
    d.disjoint = false;
    std::memcpy(data, &d, sizeof d);
    return S_OK;
  }
  if (data == nullptr || size != sizeof(uint64_t)) return E_INVALIDARG;
  uint64_t ticks = 0;
  // The backend's result is returned unchanged, and data is written only on S_OK, so any other
  // code leaves the caller's buffer as it was.
  const HRESULT hr = device()->backend().QueryTimestamp(*q, ticks);
  if (hr == S_OK) std::memcpy(data, &ticks, sizeof ticks);
  return hr;
}

bool DeviceContext::ReadTexture2D(Texture2D* texture, uint32_t mip, std::vector<uint8_t>& pixels) {
  pixels.clear();
  // pixels is emptied first, so every false return hands back an empty vector; block-compressed
  // textures are never read back.
  if (texture == nullptr || mip >= texture->mipLevels() || IsBlockCompressed(texture->format())) return false;
  return device()->backend().ReadTexture(*texture, mip, pixels);
}

}  // namespace gpu
