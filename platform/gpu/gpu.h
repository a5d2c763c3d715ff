#pragma once
// The graphics layer: a device that creates buffers, textures, views, states, samplers, shaders
// and input layouts; an immediate context that binds and draws; a swap chain that presents.
// Objects are reference counted (AddRef/Release, SafeRelease); every child keeps its device
// alive. Two backends: OpenGL 4.5 (gl_host.h) and a recorder that draws nothing and logs
// every draw, dispatch, clear and upload, for tests on the CPU (recording.h).
//
// Conventions carried over so the renderer's maths work unchanged: clip depth 0..1, the first
// row of every texture is the top of the picture (texture coordinate v = 0), the back buffer is
// an off-screen texture that Present copies to the window.
//
// Shader programs are GLSL 4.50 sources (the "bytecode" of the Create*Shader calls). Their
// resources are declared with the registers of the binding model:
//   uniform blocks      layout(std140, binding = N)  -> constant-buffer register bN of the stage
//   textures            layout(binding = N)          -> shader-resource register tN
//                       sampled with the sampler register s0, or s1 for shadow samplers;
//                       "#pragma sampler(NAME, N)" picks register sN for texture NAME
//   storage buffers     layout(std430, binding = N)  -> tN (read-only structured buffer) when
//                       N < 32, unordered-access register u(N - 32) otherwise
//   images              layout(binding = N)          -> unordered-access register uN
//   vertex inputs       "in ... a_SEMANTIC" or "a_SEMANTICn" (semantic index n > 0) matched with
//                       the input layout's elements by name
// Triangles that turn clockwise on the screen face the viewer (the default rasterizer state culls
// the others). A domain program declared "ccw" emits triangles that turn as their patch does.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/format.h"
#include "platform/gpu/result.h"

namespace gpu {

class Device;
class DeviceContext;
class Backend;

// ---------------------------------------------------------------------------------------------
// Reference counting

enum class ObjectKind : uint8_t {
  Device, Context, SwapChain,
  Buffer, Texture1D, Texture2D, Texture3D,
  ShaderResourceView, RenderTargetView, DepthStencilView, UnorderedAccessView,
  BlendState, DepthStencilState, RasterizerState, SamplerState,
  Shader, InputLayout, Query,
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t AddRef() { return refs_.fetch_add(1) + 1; }
  // Deletes the object when the last reference goes; returns the references left.
  uint32_t Release();
  uint32_t RefCount() const { return refs_.load(); }
  ObjectKind kind() const { return kind_; }
  Device* device() const { return device_; }
  // The object's place in the order of creation (of every object of the process): a fixed order
  // that is the same from run to run when the objects are made in the same order, unlike their
  // addresses.
  uint64_t serial() const { return serial_; }

  // Backend data: the GL object name and a second name or number where one is needed.
  uint32_t nativeName = 0;
  uint32_t nativeAux = 0;

 protected:
  Object(ObjectKind kind, Device* device);  // takes a reference on the device (if any)
  virtual ~Object();

 private:
  std::atomic<uint32_t> refs_{1};
  ObjectKind kind_;
  Device* device_;
  uint64_t serial_;
};

// Releases `p` when present and clears it.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

// A counted reference, for state that holds objects.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: adds a reference
    if (p_ != nullptr) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() { reset(); }
  Ref& operator=(const Ref& o) {
    if (o.p_ != nullptr) o.p_->AddRef();
    reset();
    p_ = o.p_;
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  void reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Descriptions

enum BindFlag : uint32_t {
  BIND_VERTEX_BUFFER = 0x1,
  BIND_INDEX_BUFFER = 0x2,
  BIND_CONSTANT_BUFFER = 0x4,
  BIND_SHADER_RESOURCE = 0x8,
  BIND_RENDER_TARGET = 0x20,
  BIND_DEPTH_STENCIL = 0x40,
  BIND_UNORDERED_ACCESS = 0x80,
};
enum class Usage : uint8_t { Default, Immutable, Dynamic, Staging };
enum CpuAccessFlag : uint32_t { CPU_ACCESS_WRITE = 0x10000, CPU_ACCESS_READ = 0x20000 };
enum MiscFlag : uint32_t {
  MISC_TEXTURECUBE = 0x4,
  MISC_BUFFER_ALLOW_RAW_VIEWS = 0x20,
  MISC_BUFFER_STRUCTURED = 0x40,
};

struct BufferDesc {
  uint32_t byteWidth = 0;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0;
  uint32_t cpuAccessFlags = 0;
  uint32_t miscFlags = 0;
  uint32_t structureByteStride = 0;
};

struct SubresourceData {
  const void* data = nullptr;
  uint32_t rowPitch = 0;    // bytes from one row (or row of blocks) to the next
  uint32_t slicePitch = 0;  // bytes from one depth slice to the next
};

struct Texture1DDesc {
  uint32_t width = 0, mipLevels = 1, arraySize = 1;
  Format format = Format::UNKNOWN;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0, cpuAccessFlags = 0, miscFlags = 0;
};
struct Texture2DDesc {
  uint32_t width = 0, height = 0, mipLevels = 1, arraySize = 1;
  Format format = Format::UNKNOWN;
  uint32_t sampleCount = 1, sampleQuality = 0;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0, cpuAccessFlags = 0, miscFlags = 0;
};
struct Texture3DDesc {
  uint32_t width = 0, height = 0, depth = 0, mipLevels = 1;
  Format format = Format::UNKNOWN;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0, cpuAccessFlags = 0, miscFlags = 0;
};

enum class ViewDimension : uint8_t {
  Unknown, Buffer, Texture1D, Texture1DArray, Texture2D, Texture2DArray, Texture3D, TextureCube,
  TextureCubeArray,
};

// Views. A null description when creating a view means "the whole resource in its own format".
struct ShaderResourceViewDesc {
  Format format = Format::UNKNOWN;
  ViewDimension dimension = ViewDimension::Unknown;
  uint32_t mostDetailedMip = 0, mipLevels = 0xFFFFFFFFu;  // all from the first
  uint32_t firstArraySlice = 0, arraySize = 0xFFFFFFFFu;  // slices, or cubes for cube arrays
  uint32_t firstElement = 0, numElements = 0;             // buffers
};
struct RenderTargetViewDesc {
  Format format = Format::UNKNOWN;
  ViewDimension dimension = ViewDimension::Unknown;
  uint32_t mipSlice = 0, firstArraySlice = 0, arraySize = 1;
};
struct DepthStencilViewDesc {
  Format format = Format::UNKNOWN;
  ViewDimension dimension = ViewDimension::Unknown;
  uint32_t mipSlice = 0, firstArraySlice = 0, arraySize = 1;
};
struct UnorderedAccessViewDesc {
  Format format = Format::UNKNOWN;
  ViewDimension dimension = ViewDimension::Unknown;
  uint32_t mipSlice = 0, firstArraySlice = 0, arraySize = 1;
  uint32_t firstElement = 0, numElements = 0;  // buffers
};

enum class Blend : uint8_t {
  Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
  InvDestColor, SrcAlphaSat, BlendFactor = 14, InvBlendFactor,
};
enum class BlendOp : uint8_t { Add = 1, Subtract, RevSubtract, Min, Max };
enum ColorWrite : uint8_t { COLOR_WRITE_ALL = 0xF };

struct RenderTargetBlendDesc {
  bool blendEnable = false;
  Blend srcBlend = Blend::One, destBlend = Blend::Zero;
  BlendOp blendOp = BlendOp::Add;
  Blend srcBlendAlpha = Blend::One, destBlendAlpha = Blend::Zero;
  BlendOp blendOpAlpha = BlendOp::Add;
  uint8_t renderTargetWriteMask = COLOR_WRITE_ALL;
};
struct BlendDesc {
  bool alphaToCoverageEnable = false;
  bool independentBlendEnable = false;
  RenderTargetBlendDesc renderTarget[8];
};

enum class ComparisonFunc : uint8_t {
  Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always,
};
enum class StencilOp : uint8_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
struct DepthStencilOpDesc {
  StencilOp stencilFailOp = StencilOp::Keep, stencilDepthFailOp = StencilOp::Keep,
            stencilPassOp = StencilOp::Keep;
  ComparisonFunc stencilFunc = ComparisonFunc::Always;
};
struct DepthStencilDesc {
  bool depthEnable = true;
  bool depthWriteAll = true;  // false: the depth mask is zero
  ComparisonFunc depthFunc = ComparisonFunc::Less;
  bool stencilEnable = false;
  uint8_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
  DepthStencilOpDesc frontFace, backFace;
};

enum class FillMode : uint8_t { Wireframe = 2, Solid = 3 };
enum class CullMode : uint8_t { None = 1, Front, Back };
struct RasterizerDesc {
  FillMode fillMode = FillMode::Solid;
  CullMode cullMode = CullMode::Back;
  bool frontCounterClockwise = false;
  int32_t depthBias = 0;
  float depthBiasClamp = 0;
  float slopeScaledDepthBias = 0;
  bool depthClipEnable = true;
  bool scissorEnable = false;
  bool multisampleEnable = false;
  bool antialiasedLineEnable = false;
};

// Filters with the usual encoding: bit 0 linear mip, bit 2 linear magnification, bit 4 linear
// minification, 0x40 anisotropic, 0x80 comparison.
enum class Filter : uint32_t {
  MIN_MAG_MIP_POINT = 0x00,
  MIN_MAG_POINT_MIP_LINEAR = 0x01,
  MIN_LINEAR_MAG_MIP_POINT = 0x10,
  MIN_MAG_LINEAR_MIP_POINT = 0x14,
  MIN_MAG_MIP_LINEAR = 0x15,
  ANISOTROPIC = 0x55,
  COMPARISON_MIN_MAG_MIP_POINT = 0x80,
  COMPARISON_MIN_MAG_LINEAR_MIP_POINT = 0x94,
  COMPARISON_MIN_MAG_MIP_LINEAR = 0x95,
  COMPARISON_ANISOTROPIC = 0xD5,
};
enum class AddressMode : uint8_t { Wrap = 1, Mirror, Clamp, Border, MirrorOnce };
inline constexpr float kFloatMax = 3.402823466e+38f;
struct SamplerDesc {
  Filter filter = Filter::MIN_MAG_MIP_LINEAR;
  AddressMode addressU = AddressMode::Clamp, addressV = AddressMode::Clamp,
              addressW = AddressMode::Clamp;
  float mipLODBias = 0;
  uint32_t maxAnisotropy = 1;
  ComparisonFunc comparisonFunc = ComparisonFunc::Never;
  float borderColor[4] = {1, 1, 1, 1};
  float minLOD = -kFloatMax, maxLOD = kFloatMax;
};

enum class InputClassification : uint8_t { PerVertex, PerInstance };
inline constexpr uint32_t kAppendAlignedElement = 0xFFFFFFFFu;
struct InputElementDesc {
  const char* semanticName = nullptr;
  uint32_t semanticIndex = 0;
  Format format = Format::UNKNOWN;
  uint32_t inputSlot = 0;
  uint32_t alignedByteOffset = 0;
  InputClassification inputSlotClass = InputClassification::PerVertex;
  uint32_t instanceDataStepRate = 0;
};

enum class Topology : uint32_t {
  Undefined = 0, PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5,
  PatchList3 = 35,  // three control points
};

struct Viewport {
  float topLeftX = 0, topLeftY = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};

enum class MapType : uint8_t { Read = 1, Write, ReadWrite, WriteDiscard, WriteNoOverwrite };
struct MappedSubresource {
  void* data = nullptr;
  uint32_t rowPitch = 0, depthPitch = 0;
};
struct Box {
  uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};

enum ClearFlag : uint32_t { CLEAR_DEPTH = 0x1, CLEAR_STENCIL = 0x2 };

// A timestamp query gives the GPU's clock (uint64) when the GPU reaches its End; a disjoint query
// around timestamps gives their frequency and whether they may be compared.
enum class QueryType : uint8_t { Timestamp, TimestampDisjoint };
struct QueryDesc {
  QueryType type = QueryType::Timestamp;
};
struct QueryDataTimestampDisjoint {
  uint64_t frequency = 0;
  bool disjoint = true;
};

enum class Stage : uint8_t { Vertex = 0, Hull, Domain, Geometry, Pixel, Compute };
inline constexpr int kStageCount = 6;
inline constexpr uint32_t kConstantBufferSlots = 14;
inline constexpr uint32_t kShaderResourceSlots = 128;
inline constexpr uint32_t kSamplerSlots = 16;
inline constexpr uint32_t kUnorderedAccessSlots = 8;
inline constexpr uint32_t kVertexBufferSlots = 16;
inline constexpr uint32_t kRenderTargetSlots = 8;
inline constexpr uint32_t kViewportSlots = 16;

// ---------------------------------------------------------------------------------------------
// Objects

enum class ResourceDimension : uint8_t { Buffer, Texture1D, Texture2D, Texture3D };

class Resource : public Object {
 public:
  ResourceDimension dimension() const { return dimension_; }
  // The whole size in texels (buffers: bytes, 1, 1), mip levels and array slices.
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t depth() const { return depth_; }
  uint32_t mipLevels() const { return mips_; }
  uint32_t arraySize() const { return array_; }
  Format format() const { return format_; }
  uint32_t bindFlags() const { return bind_; }
  uint32_t miscFlags() const { return misc_; }
  Usage usage() const { return usage_; }

 protected:
  Resource(ObjectKind kind, Device* device, ResourceDimension dim) : Object(kind, device), dimension_(dim) {}
  ResourceDimension dimension_;
  uint32_t width_ = 1, height_ = 1, depth_ = 1, mips_ = 1, array_ = 1;
  Format format_ = Format::UNKNOWN;
  uint32_t bind_ = 0, misc_ = 0;
  Usage usage_ = Usage::Default;
  friend class Device;
};

class Buffer final : public Resource {
 public:
  const BufferDesc& desc() const { return desc_; }
  // The buffer's contents as the CPU last wrote them (initial data, maps, updates).
  const std::vector<uint8_t>& contents() const { return contents_; }

 private:
  Buffer(Device* device, const BufferDesc& d);
  BufferDesc desc_;
  std::vector<uint8_t> contents_;
  bool mapped_ = false;
  friend class Device;
  friend class DeviceContext;
};

class Texture1D final : public Resource {
 public:
  const Texture1DDesc& desc() const { return desc_; }

 private:
  Texture1D(Device* device, const Texture1DDesc& d);
  Texture1DDesc desc_;
  friend class Device;
};
class Texture2D final : public Resource {
 public:
  const Texture2DDesc& desc() const { return desc_; }

 private:
  Texture2D(Device* device, const Texture2DDesc& d);
  Texture2DDesc desc_;
  friend class Device;
};
class Texture3D final : public Resource {
 public:
  const Texture3DDesc& desc() const { return desc_; }

 private:
  Texture3D(Device* device, const Texture3DDesc& d);
  Texture3DDesc desc_;
  friend class Device;
};

// The common part of the four view kinds: what the view covers, resolved from its description.
struct ViewRange {
  Format format = Format::UNKNOWN;  // the view's own format
  ViewDimension dimension = ViewDimension::Unknown;
  uint32_t firstMip = 0, mipCount = 1;
  uint32_t firstSlice = 0, sliceCount = 1;      // slices (cubes: faces)
  uint32_t firstElement = 0, elementCount = 0;  // buffers
  uint32_t elementStride = 0;                   // buffers
};

class View : public Object {
 public:
  Resource* resource() const { return resource_.get(); }
  const ViewRange& range() const { return range_; }

 protected:
  View(ObjectKind kind, Device* device, Resource* r, const ViewRange& range)
      : Object(kind, device), resource_(r), range_(range) {}
  Ref<Resource> resource_;
  ViewRange range_;
};
class ShaderResourceView final : public View {
  using View::View;
  friend class Device;
};
class RenderTargetView final : public View {
  using View::View;
  friend class Device;
};
class DepthStencilView final : public View {
  using View::View;
  friend class Device;
};
class UnorderedAccessView final : public View {
  using View::View;
  friend class Device;
};

class BlendState final : public Object {
 public:
  const BlendDesc& desc() const { return desc_; }

 private:
  BlendState(Device* d, const BlendDesc& desc) : Object(ObjectKind::BlendState, d), desc_(desc) {}
  BlendDesc desc_;
  friend class Device;
};
class DepthStencilState final : public Object {
 public:
  const DepthStencilDesc& desc() const { return desc_; }

 private:
  DepthStencilState(Device* d, const DepthStencilDesc& desc)
      : Object(ObjectKind::DepthStencilState, d), desc_(desc) {}
  DepthStencilDesc desc_;
  friend class Device;
};
class RasterizerState final : public Object {
 public:
  const RasterizerDesc& desc() const { return desc_; }

 private:
  RasterizerState(Device* d, const RasterizerDesc& desc)
      : Object(ObjectKind::RasterizerState, d), desc_(desc) {}
  RasterizerDesc desc_;
  friend class Device;
};
class SamplerState final : public Object {
 public:
  const SamplerDesc& desc() const { return desc_; }

 private:
  SamplerState(Device* d, const SamplerDesc& desc) : Object(ObjectKind::SamplerState, d), desc_(desc) {}
  SamplerDesc desc_;
  friend class Device;
};

// A shader of one stage. `source` is the GLSL text it was made from.
class Shader : public Object {
 public:
  Stage stage() const { return stage_; }
  const std::string& source() const { return source_; }

 protected:
  Shader(Device* d, Stage s, std::string source)
      : Object(ObjectKind::Shader, d), stage_(s), source_(std::move(source)) {}

 private:
  Stage stage_;
  std::string source_;
};
template <Stage S>
class StageShader final : public Shader {
  StageShader(Device* d, std::string source) : Shader(d, S, std::move(source)) {}
  friend class Device;
};
using VertexShader = StageShader<Stage::Vertex>;
using HullShader = StageShader<Stage::Hull>;
using DomainShader = StageShader<Stage::Domain>;
using GeometryShader = StageShader<Stage::Geometry>;
using PixelShader = StageShader<Stage::Pixel>;
using ComputeShader = StageShader<Stage::Compute>;

// One resolved element of an input layout.
struct InputElement {
  std::string semantic;  // name and index as the vertex program spells its input, e.g. "TEXCOORD1"
  Format format = Format::UNKNOWN;
  uint32_t slot = 0, offset = 0;
  bool perInstance = false;
  uint32_t stepRate = 0;
  int location = -1;  // the vertex program's attribute location, -1 when it does not read it
};
class InputLayout final : public Object {
 public:
  const std::vector<InputElement>& elements() const { return elements_; }

 private:
  explicit InputLayout(Device* d) : Object(ObjectKind::InputLayout, d) {}
  std::vector<InputElement> elements_;
  friend class Device;
};

class Query final : public Object {
 public:
  const QueryDesc& desc() const { return desc_; }

 private:
  Query(Device* d, const QueryDesc& desc) : Object(ObjectKind::Query, d), desc_(desc) {}
  QueryDesc desc_;
  bool begun_ = false, ended_ = false;
  friend class Device;
  friend class DeviceContext;
};

// ---------------------------------------------------------------------------------------------
// Swap chain

struct SwapChainDesc {
  uint32_t width = 0, height = 0;
  Format format = Format::R8G8B8A8_UNORM;  // R8G8B8A8_UNORM or R16G16B16A16_FLOAT
  uint32_t bufferCount = 2;
  uint32_t refreshNumerator = 60, refreshDenominator = 1;
  bool windowed = true;
};

class SwapChain final : public Object {
 public:
  const SwapChainDesc& desc() const { return desc_; }
  // Buffer 0 is the back buffer: a render-target and shader-resource texture. Adds a reference.
  HRESULT GetBuffer(uint32_t index, Texture2D** out);
  // Copies the back buffer to the window; syncInterval 1 waits for the display when it can.
  HRESULT Present(uint32_t syncInterval, uint32_t flags);
  uint64_t presentCount() const { return presents_; }

 private:
  SwapChain(Device* d, const SwapChainDesc& desc) : Object(ObjectKind::SwapChain, d), desc_(desc) {}
  ~SwapChain() override;
  SwapChainDesc desc_;
  Texture2D* backBuffer_ = nullptr;
  uint64_t presents_ = 0;
  friend class Device;
  friend HRESULT CreateDeviceWithBackend(std::unique_ptr<Backend>, const SwapChainDesc*, Device**,
                                         DeviceContext**, SwapChain**);
};

// ---------------------------------------------------------------------------------------------
// Device

class Device final : public Object {
 public:
  HRESULT CreateBuffer(const BufferDesc* desc, const SubresourceData* init, Buffer** out);
  // `init` holds one entry per subresource (mip-major within each slice) or is null (zeros).
  HRESULT CreateTexture1D(const Texture1DDesc* desc, const SubresourceData* init, Texture1D** out);
  HRESULT CreateTexture2D(const Texture2DDesc* desc, const SubresourceData* init, Texture2D** out);
  HRESULT CreateTexture3D(const Texture3DDesc* desc, const SubresourceData* init, Texture3D** out);

  HRESULT CreateShaderResourceView(Resource* r, const ShaderResourceViewDesc* desc, ShaderResourceView** out);
  HRESULT CreateRenderTargetView(Resource* r, const RenderTargetViewDesc* desc, RenderTargetView** out);
  HRESULT CreateDepthStencilView(Resource* r, const DepthStencilViewDesc* desc, DepthStencilView** out);
  HRESULT CreateUnorderedAccessView(Resource* r, const UnorderedAccessViewDesc* desc, UnorderedAccessView** out);

  HRESULT CreateBlendState(const BlendDesc* desc, BlendState** out);
  HRESULT CreateDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** out);
  HRESULT CreateRasterizerState(const RasterizerDesc* desc, RasterizerState** out);
  HRESULT CreateSamplerState(const SamplerDesc* desc, SamplerState** out);

  // `code` is GLSL source text of `size` bytes.
  HRESULT CreateVertexShader(const void* code, size_t size, VertexShader** out);
  HRESULT CreateHullShader(const void* code, size_t size, HullShader** out);
  HRESULT CreateDomainShader(const void* code, size_t size, DomainShader** out);
  HRESULT CreateGeometryShader(const void* code, size_t size, GeometryShader** out);
  HRESULT CreatePixelShader(const void* code, size_t size, PixelShader** out);
  HRESULT CreateComputeShader(const void* code, size_t size, ComputeShader** out);
  // Every input the vertex program reads must be among the elements; elements it does not
  // read are kept and ignored.
  HRESULT CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsCode,
                            size_t vsSize, InputLayout** out);
  // E_NOTIMPL where the backend has no GPU clock (the recording backend).
  HRESULT CreateQuery(const QueryDesc* desc, Query** out);

  void GetImmediateContext(DeviceContext** out);  // adds a reference

  // Objects of this device still alive, and made so far (the device and its context excluded).
  int liveObjects() const { return live_.load(); }
  uint64_t createdObjects() const { return created_.load(); }
  Backend& backend() { return *backend_; }
  // The name of what draws (the GL renderer string; empty for the recording backend).
  std::string RendererName() const;
  // Why the last creation failed (validation or the backend), for logs and tests.
  const std::string& lastError() const { return lastError_; }

 private:
  explicit Device(std::unique_ptr<Backend> backend);
  ~Device() override;
  template <class T>
  HRESULT FinishTexture(T* t, const SubresourceData* init, T** out, const char* what);
  template <class T>
  HRESULT CreateShaderOf(const void* code, size_t size, T** out);
  HRESULT Fail(HRESULT hr, std::string why);
  void NoteCreated() {
    live_.fetch_add(1);
    created_.fetch_add(1);
  }
  void NoteDestroyed(Object& o);

  std::unique_ptr<Backend> backend_;
  DeviceContext* context_ = nullptr;
  std::atomic<int> live_{0};
  std::atomic<uint64_t> created_{0};
  std::string lastError_;
  friend class Object;
  friend class DeviceContext;
  friend HRESULT CreateDeviceWithBackend(std::unique_ptr<Backend>, const SwapChainDesc*, Device**,
                                         DeviceContext**, SwapChain**);
};

// ---------------------------------------------------------------------------------------------
// Immediate context

struct VertexBufferBinding {
  Ref<Buffer> buffer;
  uint32_t stride = 0, offset = 0;
};

struct StageBindings {
  Ref<Shader> shader;
  Ref<Buffer> constantBuffers[kConstantBufferSlots];
  Ref<ShaderResourceView> resources[kShaderResourceSlots];
  Ref<SamplerState> samplers[kSamplerSlots];
};

// Everything the context has bound. Null states mean the defaults of the descriptions above.
struct PipelineState {
  StageBindings stages[kStageCount];
  Ref<InputLayout> inputLayout;
  VertexBufferBinding vertexBuffers[kVertexBufferSlots];
  Ref<Buffer> indexBuffer;
  Format indexFormat = Format::UNKNOWN;
  uint32_t indexOffset = 0;
  Topology topology = Topology::Undefined;
  Ref<RenderTargetView> renderTargets[kRenderTargetSlots];
  Ref<DepthStencilView> depthStencil;
  Ref<BlendState> blendState;
  float blendFactor[4] = {1, 1, 1, 1};
  uint32_t sampleMask = 0xFFFFFFFFu;
  Ref<DepthStencilState> depthStencilState;
  uint32_t stencilRef = 0;
  Ref<RasterizerState> rasterizerState;
  Viewport viewports[kViewportSlots];
  uint32_t viewportCount = 0;
  Ref<UnorderedAccessView> unorderedAccess[kUnorderedAccessSlots];

  StageBindings& stage(Stage s) { return stages[static_cast<int>(s)]; }
  const StageBindings& stage(Stage s) const { return stages[static_cast<int>(s)]; }
};

class DeviceContext final : public Object {
 public:
  // Shaders of one stage; null unbinds the stage.
  void VSSetShader(VertexShader* s) { SetShader(Stage::Vertex, s); }
  void HSSetShader(HullShader* s) { SetShader(Stage::Hull, s); }
  void DSSetShader(DomainShader* s) { SetShader(Stage::Domain, s); }
  void GSSetShader(GeometryShader* s) { SetShader(Stage::Geometry, s); }
  void PSSetShader(PixelShader* s) { SetShader(Stage::Pixel, s); }
  void CSSetShader(ComputeShader* s) { SetShader(Stage::Compute, s); }
  void SetShader(Stage stage, Shader* s);  // s must be of that stage (else it is unbound)

  // Null entries (or a null array) unbind. Slots outside the stage's range are ignored.
  void SetConstantBuffers(Stage stage, uint32_t start, uint32_t count, Buffer* const* buffers);
  void SetShaderResources(Stage stage, uint32_t start, uint32_t count, ShaderResourceView* const* views);
  void SetSamplers(Stage stage, uint32_t start, uint32_t count, SamplerState* const* samplers);
  void CSSetUnorderedAccessViews(uint32_t start, uint32_t count, UnorderedAccessView* const* views,
                                 const uint32_t* initialCounts = nullptr);

  void IASetInputLayout(InputLayout* layout);
  void IASetVertexBuffers(uint32_t start, uint32_t count, Buffer* const* buffers,
                          const uint32_t* strides, const uint32_t* offsets);
  void IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset);  // R16_UINT or R32_UINT
  void IASetPrimitiveTopology(Topology t);

  void OMSetRenderTargets(uint32_t count, RenderTargetView* const* targets, DepthStencilView* depth);
  // Adds a reference to each object returned.
  void OMGetRenderTargets(uint32_t count, RenderTargetView** targets, DepthStencilView** depth);
  void OMSetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask);
  void OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
  void OMGetDepthStencilState(DepthStencilState** state, uint32_t* stencilRef);  // adds a reference
  void RSSetState(RasterizerState* state);
  void RSSetViewports(uint32_t count, const Viewport* viewports);
  void RSGetViewports(uint32_t* count, Viewport* viewports);

  // A draw or dispatch without a vertex (compute) program, or with an undefined topology, is
  // skipped. Every dispatch is followed by a full memory barrier.
  void Draw(uint32_t vertexCount, uint32_t startVertex);
  void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
  void DrawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertex,
                     uint32_t startInstance);
  void Dispatch(uint32_t x, uint32_t y, uint32_t z);

  void ClearRenderTargetView(RenderTargetView* view, const float color[4]);
  void ClearDepthStencilView(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil);

  // Buffers: WriteDiscard (dynamic, CPU write) replaces the contents; the pointer stays valid
  // until Unmap, which uploads. Textures cannot be mapped here (use ReadTexture2D).
  HRESULT Map(Resource* r, uint32_t subresource, MapType type, uint32_t flags, MappedSubresource* out);
  void Unmap(Resource* r, uint32_t subresource);
  // Subresource = mip + slice x mip levels. `box` (optional) limits the region; buffers use
  // left/right in bytes.
  void UpdateSubresource(Resource* r, uint32_t subresource, const Box* box, const void* data,
                         uint32_t rowPitch, uint32_t depthPitch);
  // Same size and format family; copies every subresource.
  void CopyResource(Resource* dst, Resource* src);

  // Unbinds everything and resets every state to its default.
  void ClearState();
  void Flush();

  // Queries: a disjoint query is begun and ended around its timestamps; a timestamp is only
  // ended. GetData fills `data` (uint64 ticks, or QueryDataTimestampDisjoint) and returns S_OK,
  // or S_FALSE while the result is not there yet.
  void Begin(Query* query);
  void End(Query* query);
  HRESULT GetData(Query* query, void* data, uint32_t size, uint32_t flags);

  // Reads one mip of slice 0 of a texture back, rows top first, tightly packed. Not for
  // block-compressed formats.
  bool ReadTexture2D(Texture2D* texture, uint32_t mip, std::vector<uint8_t>& pixels);

  const PipelineState& state() const { return state_; }
  // Number of state-changing calls made so far (binding cost checks in tests).
  uint64_t callCount() const { return calls_; }

 private:
  explicit DeviceContext(Device* d) : Object(ObjectKind::Context, d) {}
  ~DeviceContext() override;
  void SubmitDraw(int kind, uint32_t count, uint32_t instances, uint32_t start, int32_t baseVertex,
                  uint32_t startInstance);

  PipelineState state_;
  uint64_t calls_ = 0;
  friend class Device;
  friend HRESULT CreateDeviceWithBackend(std::unique_ptr<Backend>, const SwapChainDesc*, Device**,
                                         DeviceContext**, SwapChain**);
};

// ---------------------------------------------------------------------------------------------
// Creation

class GlHost;

// A device at feature level 11_0 on the OpenGL 4.5 context of `host`, its immediate context and
// a swap chain whose back buffer is `desc`'s size and format. Fails when the context lacks GL 4.5
// or a required feature. The host's context is made current on the calling thread.
HRESULT CreateDeviceAndSwapChain(GlHost* host, const SwapChainDesc* desc, Device** device,
                                 DeviceContext** context, SwapChain** swapChain);

// The same on the recording backend (no window, nothing drawn).
HRESULT CreateRecordingDeviceAndSwapChain(const SwapChainDesc* desc, Device** device,
                                          DeviceContext** context, SwapChain** swapChain);

// Tests: make CreateDeviceAndSwapChain create recording devices (or fail) from now on.
enum class DeviceOverride : uint8_t { None, Recording, FailCreation };
void SetDeviceOverrideForTests(DeviceOverride o);

}  // namespace gpu
