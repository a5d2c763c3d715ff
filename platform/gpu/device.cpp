// The backend-independent part of the device: object lifetime, validation of descriptions and
// resolution of views and input layouts.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu/backend.h"
#include "platform/gpu/gl_formats.h"

namespace gpu {

// ---------------------------------------------------------------------------------------------
// Object

namespace {
// One counter shared by every device in the process; it is atomic, so objects made on different
// threads still get distinct serials, starting at 1.
std::atomic<uint64_t> g_objectsMade{0};
}

// Each object with a device holds a reference on it, so the device outlives its children. The
// immediate context is kept out of the live-object count, which lets that count reach zero while a
// context still exists.
Object::Object(ObjectKind kind, Device* device) : kind_(kind), device_(device), serial_(++g_objectsMade) {
  if (device_ != nullptr) {
    device_->AddRef();
    if (kind != ObjectKind::Context) device_->NoteCreated();
  }
}

Object::~Object() = default;

uint32_t Object::Release() {
  // fetch_sub returns the value before subtracting, so left is the count this call leaves behind.
  uint32_t left = refs_.fetch_sub(1) - 1;
  if (left == 0) {
    // The device pointer is copied before delete this, since the member is gone afterwards. The
    // device is released last, so its backend still exists during NoteDestroyed and the object's
    // destructor.
    Device* d = device_;
    if (d != nullptr) d->NoteDestroyed(*this);
    delete this;
    if (d != nullptr) d->Release();
  }
  return left;
}

void Device::NoteDestroyed(Object& o) {
  // The backend frees its side of the object before the live count drops; contexts are skipped
  // here to match the constructor, which never counted them.
  backend_->Destroy(o);
  if (o.kind() != ObjectKind::Context) live_.fetch_sub(1);
}

// ---------------------------------------------------------------------------------------------
// Resources

Buffer::Buffer(Device* device, const BufferDesc& d)
    : Resource(ObjectKind::Buffer, device, ResourceDimension::Buffer), desc_(d), contents_(d.byteWidth) {
  // A buffer's width is its size in bytes; contents_ is the CPU-side copy that Map,
  // UpdateSubresource and CopyResource work on.
  width_ = d.byteWidth;
  bind_ = d.bindFlags;
  misc_ = d.miscFlags;
  usage_ = d.usage;
}

namespace {
// Copies a texture description's common fields into the resource.
template <class D>
void TakeTextureDesc(const D& d, uint32_t& bind, uint32_t& misc, Usage& usage, Format& format, uint32_t& mips) {
  // Only the fields every texture description shares; each constructor then sets the sizes its
  // dimension has.
  bind = d.bindFlags;
  misc = d.miscFlags;
  usage = d.usage;
  format = d.format;
  mips = d.mipLevels;
}
}  // namespace

// A 1D texture sets no height or depth, and a 3D one no array size, so those keep the Resource
// defaults.
Texture1D::Texture1D(Device* device, const Texture1DDesc& d)
    : Resource(ObjectKind::Texture1D, device, ResourceDimension::Texture1D), desc_(d) {
  TakeTextureDesc(d, bind_, misc_, usage_, format_, mips_);
  width_ = d.width;
  array_ = d.arraySize;
}

Texture2D::Texture2D(Device* device, const Texture2DDesc& d)
    : Resource(ObjectKind::Texture2D, device, ResourceDimension::Texture2D), desc_(d) {
  TakeTextureDesc(d, bind_, misc_, usage_, format_, mips_);
  width_ = d.width;
  height_ = d.height;
  array_ = d.arraySize;
}

Texture3D::Texture3D(Device* device, const Texture3DDesc& d)
    : Resource(ObjectKind::Texture3D, device, ResourceDimension::Texture3D), desc_(d) {
  TakeTextureDesc(d, bind_, misc_, usage_, format_, mips_);
  width_ = d.width;
  height_ = d.height;
  depth_ = d.depth;
}

// ---------------------------------------------------------------------------------------------
// Device

Device::Device(std::unique_ptr<Backend> backend) : Object(ObjectKind::Device, nullptr), backend_(std::move(backend)) {}

Device::~Device() = default;

// Fail stores the message in lastError_ and passes hr through, so each failure path can be a
// single return Fail(...).
HRESULT Device::Fail(HRESULT hr, std::string why) {
  lastError_ = std::move(why);
  return hr;
}

// The context is handed out with an added reference; the result is null once the context has been
// destroyed.
void Device::GetImmediateContext(DeviceContext** out) {
  if (out == nullptr) return;
  *out = context_;
  if (context_ != nullptr) context_->AddRef();
}

namespace {

// Counts levels by halving the largest dimension down to 1. For a largest size of 100 the levels
// are 100, 50, 25, 12, 6, 3 and 1, giving 7.
uint32_t FullMipCount(uint32_t w, uint32_t h, uint32_t d) {
  uint32_t m = std::max({w, h, d}), n = 1;
  while (m > 1) {
    m >>= 1;
    ++n;
  }
  return n;
}

bool IsDepthFormat(Format f) {
  const GlFormat* g = FindGlFormat(f);
  return g != nullptr && (g->flags & GLF_DEPTH) != 0;
}

// A texture description's format and flags as a backend can hold them; empty when fine.
std::string CheckTextureFormat(Format f, uint32_t bind, uint32_t mips, uint32_t w, uint32_t h) {
  // The storage format depends on whether the texture is bound for depth-stencil, so the same
  // Format can be accepted or rejected depending on its bind flags.
  const GlFormat* storage = StorageGlFormat(f, (bind & BIND_DEPTH_STENCIL) != 0);
  if (storage == nullptr) return "format " + std::to_string(static_cast<uint32_t>(f)) + " is not supported";
  bool depth = (storage->flags & GLF_DEPTH) != 0;
  if ((bind & BIND_DEPTH_STENCIL) != 0 && !depth) return "depth-stencil binding needs a depth format";
  if ((bind & BIND_RENDER_TARGET) != 0 && (storage->flags & GLF_RENDERABLE) == 0)
    return "format cannot be a render target";
  if (depth && (bind & (BIND_RENDER_TARGET | BIND_UNORDERED_ACCESS)) != 0)
    return "a depth format cannot be a render target or unordered-access resource";
  // Only single-mip block-compressed textures are checked. For example, 6x8 is rejected, while
  // 2x2, and 2x8 as well, pass because neither side is both above 4 and a non-multiple of 4.
  if (IsBlockCompressed(f) && mips == 1 && ((w % 4) != 0 || (h % 4) != 0) && (w > 4 || h > 4)) {
    // Block formats need whole blocks for the top level (sizes 1, 2 and 4 are whole blocks).
    if ((w & 3) != 0 || (h & 3) != 0) return "block-compressed size is not a multiple of 4";
  }
  return {};
}

std::string CheckUsage(Usage usage, uint32_t cpu, const void* init, uint32_t bind) {
  // Immutable resources must receive their data at creation, because UpdateSubresource and
  // CopyResource refuse to write to them.
  if (usage == Usage::Immutable && init == nullptr) return "an immutable resource needs its data";
  if (usage == Usage::Dynamic && (cpu & CPU_ACCESS_WRITE) == 0) return "a dynamic resource needs CPU write access";
  if (usage == Usage::Dynamic && (bind & (BIND_RENDER_TARGET | BIND_DEPTH_STENCIL | BIND_UNORDERED_ACCESS)) != 0)
    return "a dynamic resource cannot be a target";
  // CPU write access is allowed only for Dynamic or Staging usage; together with the rule above,
  // every Dynamic resource has it.
  if (usage != Usage::Dynamic && usage != Usage::Staging && (cpu & CPU_ACCESS_WRITE) != 0)
    return "CPU write access needs dynamic usage";
  return {};
}

}  // namespace

HRESULT Device::CreateBuffer(const BufferDesc* desc, const SubresourceData* init, Buffer** out) {
  // out is nulled before any check, so every failure returns a null pointer.
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) return Fail(E_INVALIDARG, "CreateBuffer: no description or output");
  const BufferDesc& d = *desc;
  if (d.byteWidth == 0) return Fail(E_INVALIDARG, "CreateBuffer: size 0");
  if ((d.bindFlags & BIND_CONSTANT_BUFFER) != 0) {
    // A constant buffer carries only that bind flag, and its size must be a multiple of 16 up to
    // 65536; for example 80 passes and 72 fails.
    if (d.bindFlags != BIND_CONSTANT_BUFFER) return Fail(E_INVALIDARG, "CreateBuffer: constant buffers take no other binding");
    if (d.byteWidth % 16 != 0 || d.byteWidth > 65536)
      return Fail(E_INVALIDARG, "CreateBuffer: constant buffer size must be a multiple of 16 up to 65536");
  }
  // A structured stride must be non-zero, a multiple of 4, and divide the byte width; 48 bytes
  // with stride 12 pass, stride 10 fails. ResolveBufferRange relies on this when it divides.
  if ((d.miscFlags & MISC_BUFFER_STRUCTURED) != 0 &&
      (d.structureByteStride == 0 || d.byteWidth % d.structureByteStride != 0 || d.structureByteStride % 4 != 0))
    return Fail(E_INVALIDARG, "CreateBuffer: bad structure stride");
  // Only init->data counts toward the immutable check, so an init struct with null data counts as
  // no data.
  std::string why = CheckUsage(d.usage, d.cpuAccessFlags, init != nullptr ? init->data : nullptr, d.bindFlags);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateBuffer: " + why);
  Buffer* b = new Buffer(this, d);
  // Initial bytes go into the CPU copy before the backend creates its buffer, so the backend can
  // upload them from there. byteWidth bytes are read from init->data.
  if (init != nullptr && init->data != nullptr) std::memcpy(b->contents_.data(), init->data, d.byteWidth);
  std::string error;
  HRESULT hr = backend_->CreateBuffer(*b, error);
  // On backend failure the new buffer is released, which tells the backend through NoteDestroyed
  // and leaves *out null.
  if (Failed(hr)) {
    b->Release();
    return Fail(hr, "CreateBuffer: " + error);
  }
  *out = b;
  return S_OK;
}

template <class T>
HRESULT Device::FinishTexture(T* t, const SubresourceData* init, T** out, const char* what) {
  std::string error;
  HRESULT hr = backend_->CreateTexture(*t, init, error);
  if (Failed(hr)) {
    t->Release();
    return Fail(hr, what + error);
  }
  *out = t;
  return S_OK;
}

HRESULT Device::CreateTexture1D(const Texture1DDesc* desc, const SubresourceData* init, Texture1D** out) {
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) return Fail(E_INVALIDARG, "CreateTexture1D: no description or output");
  // The description is copied so that a mip count of 0 can be replaced by the full chain without
  // touching the caller's struct.
  Texture1DDesc d = *desc;
  if (d.width == 0 || d.width > 16384 || d.arraySize == 0 || d.arraySize > 2048)
    return Fail(E_INVALIDARG, "CreateTexture1D: size out of range");
  uint32_t full = FullMipCount(d.width, 1, 1);
  // A mip count of 0 means the full chain; width 256 gives 9 levels, while 10 is rejected as too
  // many.
  if (d.mipLevels == 0) d.mipLevels = full;
  if (d.mipLevels > full) return Fail(E_INVALIDARG, "CreateTexture1D: too many mips");
  std::string why = CheckTextureFormat(d.format, d.bindFlags, d.mipLevels, d.width, 1);
  // Format is checked before usage, and only the first problem found is reported.
  if (why.empty()) why = CheckUsage(d.usage, d.cpuAccessFlags, init, d.bindFlags);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateTexture1D: " + why);
  return FinishTexture(new Texture1D(this, d), init, out, "CreateTexture1D: ");
}

HRESULT Device::CreateTexture2D(const Texture2DDesc* desc, const SubresourceData* init, Texture2D** out) {
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) return Fail(E_INVALIDARG, "CreateTexture2D: no description or output");
  Texture2DDesc d = *desc;
  if (d.width == 0 || d.height == 0 || d.width > 16384 || d.height > 16384 || d.arraySize == 0 ||
      d.arraySize > 2048)
    return Fail(E_INVALIDARG, "CreateTexture2D: size out of range");
  // Only single-sample 2D textures can be created.
  if (d.sampleCount != 1) return Fail(E_INVALIDARG, "CreateTexture2D: multisampled textures are not supported");
  // Cube textures need square faces and whole cubes of six slices; 12 slices make two cubes, while
  // 8 are rejected.
  if ((d.miscFlags & MISC_TEXTURECUBE) != 0 && (d.arraySize % 6 != 0 || d.width != d.height))
    return Fail(E_INVALIDARG, "CreateTexture2D: a cube needs square faces and six slices per cube");
  uint32_t full = FullMipCount(d.width, d.height, 1);
  if (d.mipLevels == 0) d.mipLevels = full;
  if (d.mipLevels > full) return Fail(E_INVALIDARG, "CreateTexture2D: too many mips");
  std::string why = CheckTextureFormat(d.format, d.bindFlags, d.mipLevels, d.width, d.height);
  if (why.empty()) why = CheckUsage(d.usage, d.cpuAccessFlags, init, d.bindFlags);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateTexture2D: " + why);
  return FinishTexture(new Texture2D(this, d), init, out, "CreateTexture2D: ");
}

HRESULT Device::CreateTexture3D(const Texture3DDesc* desc, const SubresourceData* init, Texture3D** out) {
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) return Fail(E_INVALIDARG, "CreateTexture3D: no description or output");
  Texture3DDesc d = *desc;
  if (d.width == 0 || d.height == 0 || d.depth == 0 || d.width > 2048 || d.height > 2048 || d.depth > 2048)
    return Fail(E_INVALIDARG, "CreateTexture3D: size out of range");
  uint32_t full = FullMipCount(d.width, d.height, d.depth);
  if (d.mipLevels == 0) d.mipLevels = full;
  if (d.mipLevels > full) return Fail(E_INVALIDARG, "CreateTexture3D: too many mips");
  if ((d.bindFlags & BIND_DEPTH_STENCIL) != 0) return Fail(E_INVALIDARG, "CreateTexture3D: no depth volumes");
  // The format check receives only width and height; the depth of a volume plays no part in it.
  std::string why = CheckTextureFormat(d.format, d.bindFlags, d.mipLevels, d.width, d.height);
  if (why.empty()) why = CheckUsage(d.usage, d.cpuAccessFlags, init, d.bindFlags);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateTexture3D: " + why);
  return FinishTexture(new Texture3D(this, d), init, out, "CreateTexture3D: ");
}

// ---------------------------------------------------------------------------------------------
// Views

namespace {

// Whether a view of format `view` may look at a resource of format `res` as `purpose`.
bool ViewFormatFits(Format res, Format view, ObjectKind purpose) {
  // Viewing with the resource's own format is allowed only when that format is typed.
  if (view == res) {
    // A typeless format can only be viewed through a typed one.
    const GlFormat* g = FindGlFormat(res);
    return g != nullptr && (g->flags & GLF_TYPELESS) == 0;
  }
  // Each typeless depth family has one fixed pairing: depth-stencil views must use the depth
  // format, and every other view must use the matching readable format.
  if (res == Format::R24G8_TYPELESS || res == Format::D24_UNORM_S8_UINT)
    return purpose == ObjectKind::DepthStencilView ? view == Format::D24_UNORM_S8_UINT
                                                    : view == Format::R24_UNORM_X8_TYPELESS;
  if (res == Format::R32_TYPELESS)
    return purpose == ObjectKind::DepthStencilView ? view == Format::D32_FLOAT
                                                    : (view == Format::R32_FLOAT || view == Format::R32_UINT ||
                                                       view == Format::R32_SINT);
  if (res == Format::R32G8X24_TYPELESS)
    return purpose == ObjectKind::DepthStencilView ? view == Format::D32_FLOAT_S8X24_UINT
                                                    : view == Format::R32_FLOAT_X8X24_TYPELESS;
  // Otherwise the resource must be typeless and the view typed, with the same bits per pixel and
  // the same block compression; two different typed formats never fit.
  const GlFormat* r = FindGlFormat(res);
  const GlFormat* v = FindGlFormat(view);
  if (r == nullptr || v == nullptr || (r->flags & GLF_TYPELESS) == 0) return false;
  return BitsPerPixel(res) == BitsPerPixel(view) && IsBlockCompressed(res) == IsBlockCompressed(view) &&
         (v->flags & GLF_TYPELESS) == 0;
}

// Array dimensions are chosen only when there is more than one slice, and a cube becomes a cube
// array above six slices.
ViewDimension DefaultDimension(const Resource& r) {
  switch (r.dimension()) {
    case ResourceDimension::Buffer: return ViewDimension::Buffer;
    case ResourceDimension::Texture1D: return r.arraySize() > 1 ? ViewDimension::Texture1DArray : ViewDimension::Texture1D;
    case ResourceDimension::Texture3D: return ViewDimension::Texture3D;
    case ResourceDimension::Texture2D:
      if ((r.miscFlags() & MISC_TEXTURECUBE) != 0)
        return r.arraySize() > 6 ? ViewDimension::TextureCubeArray : ViewDimension::TextureCube;
      return r.arraySize() > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
  }
  return ViewDimension::Unknown;
}

// Cube dimensions also need the cube flag, so a plain 2D array of six slices cannot be viewed as a
// cube.
bool DimensionFits(const Resource& r, ViewDimension d) {
  switch (d) {
    case ViewDimension::Buffer: return r.dimension() == ResourceDimension::Buffer;
    case ViewDimension::Texture1D:
    case ViewDimension::Texture1DArray: return r.dimension() == ResourceDimension::Texture1D;
    case ViewDimension::Texture2D:
    case ViewDimension::Texture2DArray: return r.dimension() == ResourceDimension::Texture2D;
    case ViewDimension::Texture3D: return r.dimension() == ResourceDimension::Texture3D;
    case ViewDimension::TextureCube:
    case ViewDimension::TextureCubeArray:
      return r.dimension() == ResourceDimension::Texture2D && (r.miscFlags() & MISC_TEXTURECUBE) != 0;
    default: return false;
  }
}

// Buffer views: structured buffers only; elements default to the whole buffer.
std::string ResolveBufferRange(const Resource& r, uint32_t first, uint32_t count, ViewRange& range) {
  // Buffers reach here only after passing DimensionFits. The structured check then guarantees a
  // non-zero stride for the division below.
  const Buffer& b = static_cast<const Buffer&>(r);
  if ((b.desc().miscFlags & MISC_BUFFER_STRUCTURED) == 0) return "only structured buffers can be viewed";
  uint32_t stride = b.desc().structureByteStride;
  uint32_t total = b.desc().byteWidth / stride;
  // A count of 0 means all elements from first on. With 64 bytes and stride 16 there are 4
  // elements, so first 1 and count 0 give 3; a first of 4 or more is rejected.
  if (count == 0) count = total - std::min(first, total);
  if (first >= total || count > total - first) return "element range outside the buffer";
  range.dimension = ViewDimension::Buffer;
  range.firstElement = first;
  range.elementCount = count;
  range.elementStride = stride;
  return {};
}

std::string ResolveSlices(const Resource& r, ViewDimension dim, uint32_t first, uint32_t count, ViewRange& range) {
  // For volumes the slices are depth slices; for every other texture they are array slices.
  uint32_t total = r.dimension() == ResourceDimension::Texture3D ? r.depth() : r.arraySize();
  // A cube always covers slices 0 to 5 whatever the caller asked. A cube array counts in whole
  // cubes, so first 1 and count 2 become slices 6 to 17.
  if (dim == ViewDimension::TextureCube) {
    first = 0;
    count = 6;
  } else if (dim == ViewDimension::TextureCubeArray) {
    first *= 6;
    count = count == 0xFFFFFFFFu ? total - std::min(first, total) : count * 6;
  } else if (dim == ViewDimension::Texture1D || dim == ViewDimension::Texture2D) {
    count = 1;
  } else if (count == 0xFFFFFFFFu) {
    count = total - std::min(first, total);
  }
  if (first >= total || count == 0 || count > total - first) return "slice range outside the resource";
  range.firstSlice = first;
  range.sliceCount = count;
  return {};
}

}  // namespace

// Opening checks shared by the four view creators: null the output, require a resource and output,
// and refuse resources made by another device.
#define GPU_CHECK_VIEW_START(NAME)                                                               \
  if (out != nullptr) *out = nullptr;                                                            \
  if (r == nullptr || out == nullptr) return Fail(E_INVALIDARG, NAME ": no resource or output"); \
  if (r->device() != this) return Fail(E_INVALIDARG, NAME ": resource of another device");

template <class V>
static HRESULT FinishView(Device* d, Backend& backend, V* v, V** out, std::string& err) {
  HRESULT hr = backend.CreateView(*v, err);
  if (Failed(hr)) {
    v->Release();
    return hr;
  }
  *out = v;
  (void)d;
  return S_OK;
}

HRESULT Device::CreateShaderResourceView(Resource* r, const ShaderResourceViewDesc* desc, ShaderResourceView** out) {
  GPU_CHECK_VIEW_START("CreateShaderResourceView")
  if ((r->bindFlags() & BIND_SHADER_RESOURCE) == 0)
    return Fail(E_INVALIDARG, "CreateShaderResourceView: resource not bound as shader resource");
  // A null description means defaults, in which Unknown dimension and UNKNOWN format are replaced
  // by the resource's own.
  ShaderResourceViewDesc d = desc != nullptr ? *desc : ShaderResourceViewDesc{};
  ViewRange range;
  range.dimension = d.dimension == ViewDimension::Unknown ? DefaultDimension(*r) : d.dimension;
  if (!DimensionFits(*r, range.dimension)) return Fail(E_INVALIDARG, "CreateShaderResourceView: dimension does not fit");
  std::string why;
  if (range.dimension == ViewDimension::Buffer) {
    why = ResolveBufferRange(*r, d.firstElement, d.numElements, range);
  } else {
    range.format = d.format == Format::UNKNOWN ? r->format() : d.format;
    if (!ViewFormatFits(r->format(), range.format, ObjectKind::ShaderResourceView)) why = "view format does not fit";
    // 0xFFFFFFFF means every mip from mostDetailedMip down; with 10 mips and a most-detailed mip
    // of 3 the view gets 7.
    uint32_t mips = d.mipLevels == 0xFFFFFFFFu ? r->mipLevels() - std::min(d.mostDetailedMip, r->mipLevels()) : d.mipLevels;
    if (why.empty() && (d.mostDetailedMip >= r->mipLevels() || mips == 0 || mips > r->mipLevels() - d.mostDetailedMip))
      why = "mip range outside the resource";
    range.firstMip = d.mostDetailedMip;
    range.mipCount = mips;
    if (why.empty()) why = ResolveSlices(*r, range.dimension, d.firstArraySlice, d.arraySize, range);
  }
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateShaderResourceView: " + why);
  std::string err;
  HRESULT hr = FinishView(this, *backend_, new ShaderResourceView(ObjectKind::ShaderResourceView, this, r, range), out, err);
  return Failed(hr) ? Fail(hr, "CreateShaderResourceView: " + err) : hr;
}

HRESULT Device::CreateRenderTargetView(Resource* r, const RenderTargetViewDesc* desc, RenderTargetView** out) {
  GPU_CHECK_VIEW_START("CreateRenderTargetView")
  if ((r->bindFlags() & BIND_RENDER_TARGET) == 0)
    return Fail(E_INVALIDARG, "CreateRenderTargetView: resource not bound as render target");
  RenderTargetViewDesc d = desc != nullptr ? *desc : RenderTargetViewDesc{};
  ViewRange range;
  range.dimension = d.dimension == ViewDimension::Unknown ? DefaultDimension(*r) : d.dimension;
  // Render-target views see a cube as a 2D array of its faces.
  if (range.dimension == ViewDimension::TextureCube || range.dimension == ViewDimension::TextureCubeArray)
    range.dimension = ViewDimension::Texture2DArray;
  std::string why;
  if (!DimensionFits(*r, range.dimension) || range.dimension == ViewDimension::Buffer) why = "dimension does not fit";
  range.format = d.format == Format::UNKNOWN ? r->format() : d.format;
  if (why.empty() && !ViewFormatFits(r->format(), range.format, ObjectKind::RenderTargetView)) why = "view format does not fit";
  range.firstMip = d.mipSlice;
  range.mipCount = 1;
  if (why.empty() && d.mipSlice >= r->mipLevels()) why = "mip outside the resource";
  // Without a description every slice is viewed. With a description its arraySize is used as
  // given, so 0 is rejected for array views.
  if (why.empty()) why = ResolveSlices(*r, range.dimension, d.firstArraySlice, desc != nullptr ? d.arraySize : 0xFFFFFFFFu, range);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateRenderTargetView: " + why);
  std::string err;
  HRESULT hr = FinishView(this, *backend_, new RenderTargetView(ObjectKind::RenderTargetView, this, r, range), out, err);
  return Failed(hr) ? Fail(hr, "CreateRenderTargetView: " + err) : hr;
}

HRESULT Device::CreateDepthStencilView(Resource* r, const DepthStencilViewDesc* desc, DepthStencilView** out) {
  GPU_CHECK_VIEW_START("CreateDepthStencilView")
  if ((r->bindFlags() & BIND_DEPTH_STENCIL) == 0)
    return Fail(E_INVALIDARG, "CreateDepthStencilView: resource not bound as depth stencil");
  DepthStencilViewDesc d = desc != nullptr ? *desc : DepthStencilViewDesc{};
  ViewRange range;
  range.dimension = d.dimension == ViewDimension::Unknown ? DefaultDimension(*r) : d.dimension;
  if (range.dimension == ViewDimension::TextureCube || range.dimension == ViewDimension::TextureCubeArray)
    range.dimension = ViewDimension::Texture2DArray;
  std::string why;
  // Depth-stencil views can show neither buffers nor volumes.
  if (!DimensionFits(*r, range.dimension) || range.dimension == ViewDimension::Buffer ||
      range.dimension == ViewDimension::Texture3D)
    why = "dimension does not fit";
  range.format = d.format == Format::UNKNOWN ? r->format() : d.format;
  // The view format must itself be a depth format as well as fit the resource, so a typeless
  // resource cannot be viewed as depth through a colour format.
  if (why.empty() && (!IsDepthFormat(range.format) || !ViewFormatFits(r->format(), range.format, ObjectKind::DepthStencilView)))
    why = "view format does not fit";
  range.firstMip = d.mipSlice;
  range.mipCount = 1;
  if (why.empty() && d.mipSlice >= r->mipLevels()) why = "mip outside the resource";
  if (why.empty()) why = ResolveSlices(*r, range.dimension, d.firstArraySlice, desc != nullptr ? d.arraySize : 0xFFFFFFFFu, range);
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateDepthStencilView: " + why);
  std::string err;
  HRESULT hr = FinishView(this, *backend_, new DepthStencilView(ObjectKind::DepthStencilView, this, r, range), out, err);
  return Failed(hr) ? Fail(hr, "CreateDepthStencilView: " + err) : hr;
}

HRESULT Device::CreateUnorderedAccessView(Resource* r, const UnorderedAccessViewDesc* desc, UnorderedAccessView** out) {
  GPU_CHECK_VIEW_START("CreateUnorderedAccessView")
  if ((r->bindFlags() & BIND_UNORDERED_ACCESS) == 0)
    return Fail(E_INVALIDARG, "CreateUnorderedAccessView: resource not bound for unordered access");
  UnorderedAccessViewDesc d = desc != nullptr ? *desc : UnorderedAccessViewDesc{};
  ViewRange range;
  range.dimension = d.dimension == ViewDimension::Unknown ? DefaultDimension(*r) : d.dimension;
  std::string why;
  // Unordered-access views reject cube dimensions, though a cube texture can still be viewed
  // through an explicit 2D array dimension.
  if (!DimensionFits(*r, range.dimension) || range.dimension == ViewDimension::TextureCube ||
      range.dimension == ViewDimension::TextureCubeArray)
    why = "dimension does not fit";
  // Buffer views follow the same structured-element rules as shader-resource views.
  if (why.empty() && range.dimension == ViewDimension::Buffer) {
    why = ResolveBufferRange(*r, d.firstElement, d.numElements, range);
  } else if (why.empty()) {
    range.format = d.format == Format::UNKNOWN ? r->format() : d.format;
    if (!ViewFormatFits(r->format(), range.format, ObjectKind::UnorderedAccessView)) why = "view format does not fit";
    range.firstMip = d.mipSlice;
    range.mipCount = 1;
    if (why.empty() && d.mipSlice >= r->mipLevels()) why = "mip outside the resource";
    if (why.empty()) why = ResolveSlices(*r, range.dimension, d.firstArraySlice, desc != nullptr ? d.arraySize : 0xFFFFFFFFu, range);
  }
  if (!why.empty()) return Fail(E_INVALIDARG, "CreateUnorderedAccessView: " + why);
  std::string err;
  HRESULT hr = FinishView(this, *backend_, new UnorderedAccessView(ObjectKind::UnorderedAccessView, this, r, range), out, err);
  return Failed(hr) ? Fail(hr, "CreateUnorderedAccessView: " + err) : hr;
}

#undef GPU_CHECK_VIEW_START

// ---------------------------------------------------------------------------------------------
// States

template <class S, class D>
static HRESULT MakeState(Device* dev, Backend& backend, const D* desc, S** out, S* (*make)(Device*, const D&),
                         std::string& err) {
  // Shared path for the fixed-function states: make constructs the object, the backend validates
  // and builds it, and on failure it is released so *out stays null.
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) {
    err = "no description or output";
    return E_INVALIDARG;
  }
  S* s = make(dev, *desc);
  HRESULT hr = backend.CreateState(*s, err);
  if (Failed(hr)) {
    s->Release();
    return hr;
  }
  *out = s;
  return S_OK;
}

HRESULT Device::CreateBlendState(const BlendDesc* desc, BlendState** out) {
  std::string err;
  HRESULT hr = MakeState<BlendState, BlendDesc>(this, *backend_, desc, out,
      [](Device* d, const BlendDesc& x) { return new BlendState(d, x); }, err);
  return Failed(hr) ? Fail(hr, "CreateBlendState: " + err) : hr;
}

HRESULT Device::CreateDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** out) {
  std::string err;
  HRESULT hr = MakeState<DepthStencilState, DepthStencilDesc>(this, *backend_, desc, out,
      [](Device* d, const DepthStencilDesc& x) { return new DepthStencilState(d, x); }, err);
  return Failed(hr) ? Fail(hr, "CreateDepthStencilState: " + err) : hr;
}

HRESULT Device::CreateRasterizerState(const RasterizerDesc* desc, RasterizerState** out) {
  std::string err;
  HRESULT hr = MakeState<RasterizerState, RasterizerDesc>(this, *backend_, desc, out,
      [](Device* d, const RasterizerDesc& x) { return new RasterizerState(d, x); }, err);
  return Failed(hr) ? Fail(hr, "CreateRasterizerState: " + err) : hr;
}

HRESULT Device::CreateSamplerState(const SamplerDesc* desc, SamplerState** out) {
  // Samplers are the only state checked here, for anisotropy above 16 or minLOD above maxLOD; all
  // other state fields are left to the backend.
  if (desc != nullptr && (desc->maxAnisotropy > 16 || desc->minLOD > desc->maxLOD)) {
    if (out != nullptr) *out = nullptr;
    return Fail(E_INVALIDARG, "CreateSamplerState: anisotropy above 16 or LOD range reversed");
  }
  std::string err;
  HRESULT hr = MakeState<SamplerState, SamplerDesc>(this, *backend_, desc, out,
      [](Device* d, const SamplerDesc& x) { return new SamplerState(d, x); }, err);
  return Failed(hr) ? Fail(hr, "CreateSamplerState: " + err) : hr;
}

// ---------------------------------------------------------------------------------------------
// Shaders and input layouts

template <class T>
HRESULT Device::CreateShaderOf(const void* code, size_t size, T** out) {
  // The shader's stage comes from the type T; the code is copied as size raw bytes, so it need not
  // end in a terminator.
  if (out != nullptr) *out = nullptr;
  if (code == nullptr || size == 0 || out == nullptr) return Fail(E_INVALIDARG, "CreateShader: no code or output");
  T* s = new T(this, std::string(static_cast<const char*>(code), size));
  std::string err;
  HRESULT hr = backend_->CreateShader(*s, err);
  if (Failed(hr)) {
    const std::string what = std::string("CreateShader (") + StageName(s->stage()) + "): " + err;
    s->Release();  // deletes it: the message is made first
    return Fail(hr, what);
  }
  *out = s;
  return S_OK;
}

HRESULT Device::CreateVertexShader(const void* c, size_t n, VertexShader** o) { return CreateShaderOf(c, n, o); }
HRESULT Device::CreateHullShader(const void* c, size_t n, HullShader** o) { return CreateShaderOf(c, n, o); }
HRESULT Device::CreateDomainShader(const void* c, size_t n, DomainShader** o) { return CreateShaderOf(c, n, o); }
HRESULT Device::CreateGeometryShader(const void* c, size_t n, GeometryShader** o) { return CreateShaderOf(c, n, o); }
HRESULT Device::CreatePixelShader(const void* c, size_t n, PixelShader** o) { return CreateShaderOf(c, n, o); }
HRESULT Device::CreateComputeShader(const void* c, size_t n, ComputeShader** o) { return CreateShaderOf(c, n, o); }

HRESULT Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsCode,
                                  size_t vsSize, InputLayout** out) {
  if (out != nullptr) *out = nullptr;
  // A zero element count with null elements passes here, but it fails below if the vertex program
  // reads any input.
  if ((count > 0 && elements == nullptr) || vsCode == nullptr || vsSize == 0 || out == nullptr)
    return Fail(E_INVALIDARG, "CreateInputLayout: no elements, code or output");
  std::vector<VertexInput> inputs;
  std::string err;
  // The vertex program's inputs come from the backend, which reads them from the code given here;
  // no shader object is created for it.
  HRESULT hr = backend_->ReflectVertexInputs(std::string(static_cast<const char*>(vsCode), vsSize), inputs, err);
  if (Failed(hr)) return Fail(hr, "CreateInputLayout: " + err);
  std::vector<InputElement> resolved;
  // next holds, per slot, the end of the last element, used for kAppendAlignedElement. For
  // example, a 12-byte element at offset 0 makes the next appended element in that slot start at
  // 12.
  uint32_t next[kVertexBufferSlots] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const InputElementDesc& e = elements[i];
    if (e.semanticName == nullptr || e.inputSlot >= kVertexBufferSlots || VertexElementSize(e.format) == 0)
      return Fail(E_INVALIDARG, "CreateInputLayout: element " + std::to_string(i) + " is not usable");
    InputElement r;
    r.semantic = e.semanticName;
    // Semantics are matched as the name with its index appended, but index 0 adds nothing, so
    // COLOR with index 2 becomes COLOR2 and index 0 stays COLOR.
    if (e.semanticIndex > 0) r.semantic += std::to_string(e.semanticIndex);
    r.format = e.format;
    r.slot = e.inputSlot;
    r.offset = e.alignedByteOffset == kAppendAlignedElement ? next[e.inputSlot] : e.alignedByteOffset;
    next[e.inputSlot] = r.offset + VertexElementSize(e.format);
    r.perInstance = e.inputSlotClass == InputClassification::PerInstance;
    r.stepRate = e.instanceDataStepRate;
    // The same name and index twice in one layout is rejected, even across different slots.
    for (const InputElement& other : resolved)
      if (other.semantic == r.semantic) return Fail(E_INVALIDARG, "CreateInputLayout: semantic " + r.semantic + " twice");
    // Elements the program does not read are kept, with their location left at its default.
    for (const VertexInput& in : inputs)
      if (in.semantic == r.semantic) r.location = in.location;
    resolved.push_back(r);
  }
  // Every input the vertex program reads must be supplied by some element, or creation fails.
  for (const VertexInput& in : inputs) {
    bool found = std::any_of(resolved.begin(), resolved.end(),
                             [&](const InputElement& r) { return r.semantic == in.semantic; });
    if (!found) return Fail(E_INVALIDARG, "CreateInputLayout: the vertex program reads " + in.semantic + ", which the layout lacks");
  }
  InputLayout* layout = new InputLayout(this);
  layout->elements_ = std::move(resolved);
  // Input layouts are built through the backend's state path, like blend and rasterizer states.
  hr = backend_->CreateState(*layout, err);
  if (Failed(hr)) {
    layout->Release();
    return Fail(hr, "CreateInputLayout: " + err);
  }
  *out = layout;
  return S_OK;
}

HRESULT Device::CreateQuery(const QueryDesc* desc, Query** out) {
  if (out != nullptr) *out = nullptr;
  if (desc == nullptr || out == nullptr) return Fail(E_INVALIDARG, "CreateQuery: no description or output");
  // The query description is not checked here; the backend decides whether it is valid.
  Query* q = new Query(this, *desc);
  std::string err;
  HRESULT hr = backend_->CreateQuery(*q, err);
  if (Failed(hr)) {
    q->Release();
    return Fail(hr, "CreateQuery: " + err);
  }
  *out = q;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Swap chain

SwapChain::~SwapChain() { SafeRelease(backBuffer_); }

// Only buffer 0 exists; it is handed out with an added reference that the caller must Release.
HRESULT SwapChain::GetBuffer(uint32_t index, Texture2D** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (index != 0 || backBuffer_ == nullptr) return E_INVALIDARG;
  backBuffer_->AddRef();
  *out = backBuffer_;
  return S_OK;
}

HRESULT SwapChain::Present(uint32_t syncInterval, uint32_t /*flags*/) {
  if (backBuffer_ == nullptr) return E_FAIL;
  // presents_ counts every call that reaches the backend, including ones that then fail.
  ++presents_;
  return device()->backend().Present(*backBuffer_, syncInterval);
}

// ---------------------------------------------------------------------------------------------
// Creation

HRESULT CreateDeviceWithBackend(std::unique_ptr<Backend> backend, const SwapChainDesc* desc, Device** device,
                                DeviceContext** context, SwapChain** swapChain) {
  // Every output is nulled first. Device and context are required, while the swap chain is
  // optional.
  if (device != nullptr) *device = nullptr;
  if (context != nullptr) *context = nullptr;
  if (swapChain != nullptr) *swapChain = nullptr;
  if (device == nullptr || context == nullptr) return E_INVALIDARG;
  Device* d = new Device(std::move(backend));
  // The context holds a reference on the device; d->context_ lets GetImmediateContext find it
  // until its destructor clears it.
  DeviceContext* c = new DeviceContext(d);
  d->context_ = c;
  if (swapChain != nullptr) {
    // A swap chain needs a non-zero size and one of two formats, R8G8B8A8_UNORM or
    // R16G16B16A16_FLOAT.
    if (desc == nullptr || desc->width == 0 || desc->height == 0 ||
        (desc->format != Format::R8G8B8A8_UNORM && desc->format != Format::R16G16B16A16_FLOAT)) {
      // The context is released before the device whose reference it holds.
      c->Release();
      d->Release();
      return E_INVALIDARG;
    }
    // The back buffer is made through CreateTexture2D, so it goes through the same validation as
    // any texture, bound as both render target and shader resource.
    Texture2DDesc bd;
    bd.width = desc->width;
    bd.height = desc->height;
    bd.format = desc->format;
    bd.bindFlags = BIND_RENDER_TARGET | BIND_SHADER_RESOURCE;
    SwapChain* sc = new SwapChain(d, *desc);
    // CreateTexture2D writes straight into the swap chain's member; its destructor releases that
    // texture.
    HRESULT hr = d->CreateTexture2D(&bd, nullptr, &sc->backBuffer_);
    if (Failed(hr)) {
      // The swap chain goes first, then the context, then the device's own reference, the reverse
      // of creation.
      sc->Release();
      c->Release();
      d->Release();
      return hr;
    }
    *swapChain = sc;
  }
  *device = d;
  *context = c;
  return S_OK;
}

const char* StageName(Stage s) {
  // Names are indexed by the Stage value, so this order must match the Stage enumeration.
  static const char* const kNames[] = {"VS", "HS", "DS", "GS", "PS", "CS"};
  return kNames[static_cast<int>(s)];
}

std::string Device::RendererName() const { return backend_->RendererName(); }

}  // namespace gpu
