// The OpenGL 4.5 backend (direct state access, separable programs in program pipelines).
//
// Binding points: constant buffer bN of stage s -> uniform buffer binding s * 14 + N; texture tN
// -> texture unit s * 32 + N; structured buffer tN -> storage binding s * 12 + N; unordered
// access uN -> image unit N or storage binding 72 + N. Programs are rewired to these points
// when they are made, so their sources keep the register numbers.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gpu/backend.h"
#include "platform/gpu/gl_formats.h"
#include "platform/gpu/gl_host.h"

namespace gpu {

namespace {

// Per-stage binding window sizes used for rewiring. For example, constant buffer b2 of stage 4
// becomes uniform binding 4 * 14 + 2 = 58, and texture t3 of stage 5 becomes unit 5 * 32 + 3 =
// 163.
constexpr int kCbPerStage = 14;
constexpr int kTexPerStage = 32;
constexpr int kSsboPerStage = 12;
// Unordered-access storage buffers share one range starting at 72. For the six stages listed in
// kStageTypes, the per-stage storage bindings (6 * 12) end at 71, so this range never overlaps
// them.
constexpr int kUavSsboBase = 72;
// Size of the texture and sampler unit caches: one 32-unit window per stage.
constexpr int kUnits = kStageCount * kTexPerStage;

// Read once per CreateDeviceAndSwapChain call. It is atomic so that a test can switch it from
// another thread.
std::atomic<DeviceOverride> g_override{DeviceOverride::None};

// Both arrays are indexed by the Stage value. CreateShader, Draw and Destroy rely on that order,
// and on compute being handled apart from the graphics pipeline.
const GLenum kStageTypes[kStageCount] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                         GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
const GLbitfield kStageBits[kStageCount] = {GL_VERTEX_SHADER_BIT, GL_TESS_CONTROL_SHADER_BIT,
                                            GL_TESS_EVALUATION_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                            GL_FRAGMENT_SHADER_BIT, GL_COMPUTE_SHADER_BIT};

// Only the sampler uniform types listed here are rewired to texture units by CreateShader. A
// sampler type that is not in this list is left at whatever unit its binding declares.
bool IsSamplerType(GLenum t) {
  switch (t) {
    case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_1D_ARRAY: case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_1D_ARRAY_SHADOW: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
    case GL_SAMPLER_CUBE_MAP_ARRAY: case GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW:
    case GL_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_UNSIGNED_INT_SAMPLER_3D:
    case GL_INT_SAMPLER_2D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
      return true;
    default:
      return false;
  }
}
// Marks samplers that must be paired with a comparison sampler object. ApplyProgramResources uses
// this to choose between the bound sampler and a default one.
bool IsShadowSampler(GLenum t) {
  return t == GL_SAMPLER_1D_SHADOW || t == GL_SAMPLER_2D_SHADOW || t == GL_SAMPLER_1D_ARRAY_SHADOW ||
         t == GL_SAMPLER_2D_ARRAY_SHADOW || t == GL_SAMPLER_CUBE_SHADOW || t == GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW;
}
// Image uniforms found by this test are recorded as ImageUse entries, and their units are used as
// the u register without rewiring.
bool IsImageType(GLenum t) {
  switch (t) {
    case GL_IMAGE_1D: case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_2D_ARRAY: case GL_IMAGE_1D_ARRAY:
    case GL_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_INT_IMAGE_2D_ARRAY: case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
      return true;
    default:
      return false;
  }
}

// Picks the GL target from the resource's dimension and array size. A cube texture with more than
// 6 slices becomes a cube-map array, and any other texture with more than one slice becomes an
// array target. Buffers return 0, and CreateTexture must not be given one. The result is stored in
// nativeAux and reused by Upload, Framebuffer and CopyResource.
GLenum TextureTarget(const Resource& r) {
  switch (r.dimension()) {
    case ResourceDimension::Texture1D: return r.arraySize() > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    case ResourceDimension::Texture3D: return GL_TEXTURE_3D;
    case ResourceDimension::Texture2D:
      if ((r.miscFlags() & MISC_TEXTURECUBE) != 0) return r.arraySize() > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
      return r.arraySize() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    default: return 0;
  }
}

// Unknown view dimensions give 0, and glTextureView then refuses that target in CreateView.
GLenum ViewTarget(ViewDimension d) {
  switch (d) {
    case ViewDimension::Texture1D: return GL_TEXTURE_1D;
    case ViewDimension::Texture1DArray: return GL_TEXTURE_1D_ARRAY;
    case ViewDimension::Texture2D: return GL_TEXTURE_2D;
    case ViewDimension::Texture2DArray: return GL_TEXTURE_2D_ARRAY;
    case ViewDimension::Texture3D: return GL_TEXTURE_3D;
    case ViewDimension::TextureCube: return GL_TEXTURE_CUBE_MAP;
    case ViewDimension::TextureCubeArray: return GL_TEXTURE_CUBE_MAP_ARRAY;
    default: return 0;
  }
}

// Each enum converter below returns a neutral GL value (GL_ONE, GL_FUNC_ADD, GL_ALWAYS, GL_KEEP,
// GL_REPEAT) for values its switch does not list.
GLenum BlendFactor(Blend b) {
  switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case Blend::BlendFactor: return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  return GL_ONE;
}
GLenum BlendEquation(BlendOp o) {
  switch (o) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}
GLenum CompareFunc(ComparisonFunc f) {
  switch (f) {
    case ComparisonFunc::Never: return GL_NEVER;
    case ComparisonFunc::Less: return GL_LESS;
    case ComparisonFunc::Equal: return GL_EQUAL;
    case ComparisonFunc::LessEqual: return GL_LEQUAL;
    case ComparisonFunc::Greater: return GL_GREATER;
    case ComparisonFunc::NotEqual: return GL_NOTEQUAL;
    case ComparisonFunc::GreaterEqual: return GL_GEQUAL;
    case ComparisonFunc::Always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}
GLenum StencilOperation(StencilOp o) {
  switch (o) {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    // The saturating stencil ops map to GL_INCR/GL_DECR, which clamp, and the wrapping ones map to
    // the _WRAP variants.
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
  }
  return GL_KEEP;
}
GLenum AddressModeGl(AddressMode a) {
  switch (a) {
    case AddressMode::Wrap: return GL_REPEAT;
    case AddressMode::Mirror: return GL_MIRRORED_REPEAT;
    case AddressMode::Clamp: return GL_CLAMP_TO_EDGE;
    case AddressMode::Border: return GL_CLAMP_TO_BORDER;
    case AddressMode::MirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
  }
  return GL_REPEAT;
}
// Only the topologies listed here are drawable. Any other topology yields mode 0.
GLenum PrimitiveMode(Topology t) {
  switch (t) {
    case Topology::PointList: return GL_POINTS;
    case Topology::LineList: return GL_LINES;
    case Topology::LineStrip: return GL_LINE_STRIP;
    case Topology::TriangleList: return GL_TRIANGLES;
    case Topology::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Topology::PatchList3: return GL_PATCHES;
    default: return 0;
  }
}

const BlendDesc kDefaultBlend{};
const DepthStencilDesc kDefaultDepth{};
const RasterizerDesc kDefaultRaster{};

// One sampler uniform of a program, resolved when the program is made. Each draw uses it to look
// up the view in texture register reg and the sampler in register sampler, then binds both to
// unit.
struct SamplerUse {
  int unit;      // texture unit
  int reg;       // texture register t
  int sampler;   // sampler register s
  bool shadow;   // a comparison (shadow) sampler in the program
};
// A storage block rewired to binding. reg is the u register when uav is true and the t register
// otherwise, and ApplyProgramResources fetches the view from the matching pipeline array.
struct StorageUse {
  int binding;
  int reg;
  bool uav;
};
struct ImageUse {
  int unit;  // = u register
};
// Reflection kept per GL program name in programs_. It is filled once by CreateShader and erased
// in Destroy.
struct ProgramInfo {
  int stage = 0;
  std::vector<SamplerUse> samplers;
  std::vector<StorageUse> storage;
  std::vector<ImageUse> images;
};

// GL reports name lengths including the terminator. The buffer is made at least one byte long so
// that a zero length still yields an empty string, and it is then trimmed at the first NUL.
std::string ResourceName(GLuint prog, GLenum iface, GLint index, GLint length) {
  std::string name(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetProgramResourceName(prog, iface, index, length, nullptr, name.data());
  name.resize(std::strlen(name.c_str()));
  return name;
}

// The "a_" inputs of a vertex program with their locations.
std::vector<VertexInput> ProgramVertexInputs(GLuint prog) {
  // Inputs are kept only when they have a location and start with the prefix, which is stripped:
  // "a_foo" is returned as "foo" with its location. Built-ins and unprefixed inputs are ignored.
  std::vector<VertexInput> inputs;
  GLint n = 0;
  glGetProgramInterfaceiv(prog, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &n);
  for (GLint i = 0; i < n; ++i) {
    const GLenum props[2] = {GL_LOCATION, GL_NAME_LENGTH};
    GLint v[2] = {-1, 0};
    glGetProgramResourceiv(prog, GL_PROGRAM_INPUT, i, 2, props, 2, nullptr, v);
    std::string name = ResourceName(prog, GL_PROGRAM_INPUT, i, v[1]);
    if (name.rfind("a_", 0) == 0 && v[0] >= 0) inputs.push_back({name.substr(2), v[0]});
  }
  return inputs;
}

// The attachments of a framebuffer: eight colour views and the depth view.
using FboKey = std::array<const Object*, kRenderTargetSlots + 1>;

// Every entry point first makes the host's context current through Current() and does nothing, or
// fails, when that is not possible. Draw and Dispatch read the whole PipelineState on every call,
// while the unit, sampler, uniform-buffer and stage-program caches skip GL calls whose binding is
// already in place.
class GlBackend final : public Backend {
 public:
  // Init must succeed before any other member is called, because it creates the pipelines, default
  // samplers and framebuffers that the rest use.
  explicit GlBackend(GlHost* host) : host_(host) {}
  ~GlBackend() override;
  bool Init(std::string& error);

  HRESULT CreateBuffer(Buffer& b, std::string& error) override;
  HRESULT CreateTexture(Resource& t, const SubresourceData* init, std::string& error) override;
  HRESULT CreateView(View& v, std::string& error) override;
  HRESULT CreateState(Object& s, std::string& error) override;
  HRESULT CreateShader(Shader& s, std::string& error) override;
  HRESULT ReflectVertexInputs(const std::string& source, std::vector<VertexInput>& inputs, std::string& error) override;
  void Destroy(Object& o) override;
  HRESULT CreateQuery(Query& q, std::string& error) override;
  void EndQuery(Query& q) override;
  HRESULT QueryTimestamp(Query& q, uint64_t& ticks) override;
  void Draw(const PipelineState& s, const DrawArgs& a) override;
  void Dispatch(const PipelineState& s, uint32_t x, uint32_t y, uint32_t z) override;
  void ClearRenderTarget(RenderTargetView& v, const float color[4]) override;
  void ClearDepthStencil(DepthStencilView& v, uint32_t flags, float depth, uint8_t stencil) override;
  void UploadBuffer(Buffer& b, uint32_t offset, uint32_t size) override;
  void UpdateTexture(Resource& t, uint32_t mip, uint32_t slice, const Box& box, const void* data, uint32_t rowPitch,
                     uint32_t depthPitch) override;
  void CopyResource(Resource& dst, Resource& src) override;
  bool ReadTexture(Texture2D& t, uint32_t mip, std::vector<uint8_t>& pixels) override;
  HRESULT Present(Texture2D& backBuffer, uint32_t syncInterval) override;
  void Flush() override;
  std::string RendererName() const override { return rendererName_; }

 private:
  bool Current();
  void Upload(Resource& t, uint32_t mip, uint32_t slice, const Box& box, const void* data, uint32_t rowPitch,
              uint32_t depthPitch);
  GLuint Framebuffer(const FboKey& key);
  bool BindTargets(const PipelineState& s);
  void ApplyProgramResources(const PipelineState& s, int stage, GLuint program);
  void ApplyBlend(const PipelineState& s);
  void ApplyDepth(const PipelineState& s);
  void ApplyRaster(const PipelineState& s);
  void ApplyViewports(const PipelineState& s);
  void ForgetBindings();
  void BindTextureUnit(int unit, GLuint name);
  void BindSamplerUnit(int unit, GLuint name);

  // Not owned. Current() checks that the host is still registered before using it.
  GlHost* host_;
  bool warnedNoContext_ = false;
  // GL objects made in Init. A single graphics pipeline and a single compute pipeline are shared
  // by every draw and dispatch, with stage programs swapped in and out of them.
  GLuint graphicsPipeline_ = 0, computePipeline_ = 0, emptyVao_ = 0, defaultSampler_ = 0, defaultShadowSampler_ = 0;
  GLuint presentFbo_ = 0;
  // The program last attached to each stage of its pipeline, so that glUseProgramStages runs only
  // when a stage changes.
  GLuint stagePrograms_[kStageCount] = {};
  std::unordered_map<GLuint, ProgramInfo> programs_;
  // Reflected vertex inputs keyed by the full shader source text, shared between CreateShader and
  // ReflectVertexInputs.
  std::unordered_map<std::string, std::vector<VertexInput>> vertexInputs_;
  // Framebuffers keyed by attachment view pointers. Destroy drops every entry that contains a
  // destroyed view, so that a new view allocated at the same address cannot pick up a stale
  // framebuffer.
  std::map<FboKey, GLuint> fbos_;
  // Mirrors of GL binding state. The value ~0u means "unknown" and forces the next bind to reach
  // GL.
  GLuint units_[kUnits] = {};
  GLuint unitSamplers_[kUnits] = {};
  GLuint uniformBuffers_[kStageCount * kCbPerStage] = {};
  // -1 matches neither 0 nor 1, so the first Present always sets the swap interval.
  int swapInterval_ = -1;
  bool hasPolygonOffsetClamp_ = false;
  std::string rendererName_;
};

// GL names can only be deleted with the context current. If it is not, the destructor skips all
// deletion.
GlBackend::~GlBackend() {
  if (!Current()) return;
  for (auto& f : fbos_) glDeleteFramebuffers(1, &f.second);
  GLuint pipes[2] = {graphicsPipeline_, computePipeline_};
  glDeleteProgramPipelines(2, pipes);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteSamplers(1, &defaultSampler_);
  glDeleteSamplers(1, &defaultShadowSampler_);
  glDeleteFramebuffers(1, &presentFbo_);
}

// Fails when the host has been unregistered or its context is gone, or when the context cannot be
// made current on this thread. In that last case the warning is printed only once per backend.
bool GlBackend::Current() {
  if (!GlHostAlive(host_) || !host_->ContextAlive()) return false;
  if (host_->IsCurrent() || host_->MakeCurrent()) return true;
  if (!warnedNoContext_) {
    std::fputs("gpu: the GL context is current on another thread; take the render lock first\n", stderr);
    warnedNoContext_ = true;
  }
  return false;
}

// Requires a current desktop GL 4.5 context with anisotropic filtering. The polygon offset clamp
// is optional, and ApplyRaster falls back to glPolygonOffset without it.
bool GlBackend::Init(std::string& error) {
  if (!Current()) {
    error = "no GL context";
    return false;
  }
  // The epoxy version is major * 10 + minor, so 45 means 4.5.
  if (epoxy_gl_version() < 45 || epoxy_is_desktop_gl() == 0) {
    error = "OpenGL 4.5 is required";
    return false;
  }
  if (!epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") &&
      !epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    error = "anisotropic filtering is required";
    return false;
  }
  hasPolygonOffsetClamp_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp");
  if (const GLubyte* name = glGetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(name);
  // Puts the window origin at the upper left and maps clip-space depth from 0 to 1. The vertical
  // flip in Present compensates for the resulting row order.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // An all-ones index (0xFFFF for 16-bit indices, 0xFFFFFFFF for 32-bit) restarts strips without
  // any separate restart-index state.
  glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
  // With byte alignment, rows of any width are tightly packed. Upload and ReadTexture compute
  // sizes on that assumption.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glCreateProgramPipelines(1, &graphicsPipeline_);
  glCreateProgramPipelines(1, &computePipeline_);
  glCreateVertexArrays(1, &emptyVao_);
  glCreateFramebuffers(1, &presentFbo_);
  // Bound instead of the pipeline's sampler for non-comparison samplers when that slot is empty or
  // holds a comparison sampler.
  glCreateSamplers(1, &defaultSampler_);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  // The comparison fallback: no mipmapping, LEQUAL compare. It is used for shadow samplers whose
  // slot is empty or holds a non-comparison sampler.
  glCreateSamplers(1, &defaultShadowSampler_);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glSamplerParameteri(defaultShadowSampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // GL state made before this point was bound directly, so the caches start as unknown and the
  // first draw binds everything.
  ForgetBindings();
  return true;
}

// ~0u differs from every name these bind calls see, 0 included, so each cached slot is rebound on
// its next use.
void GlBackend::ForgetBindings() {
  std::fill(std::begin(units_), std::end(units_), ~0u);
  std::fill(std::begin(unitSamplers_), std::end(unitSamplers_), ~0u);
  std::fill(std::begin(uniformBuffers_), std::end(uniformBuffers_), ~0u);
}

// ---------------------------------------------------------------------------------------------
// Objects

HRESULT GlBackend::CreateBuffer(Buffer& b, std::string& error) {
  // The buffer is created at its full byteWidth from the CPU copy in contents(). UploadBuffer
  // later re-sends ranges of that same copy.
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  GLuint name = 0;
  glCreateBuffers(1, &name);
  // Dynamic buffers get the GL_DYNAMIC_DRAW hint, which UploadBuffer also uses when it replaces
  // the whole store.
  glNamedBufferData(name, b.desc().byteWidth, b.contents().data(),
                    b.usage() == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  // Only out-of-memory is checked for. The name is deleted before failing, so nativeName is never
  // set on failure.
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteBuffers(1, &name);
    error = "out of memory";
    return E_OUTOFMEMORY;
  }
  b.nativeName = name;
  return S_OK;
}

HRESULT GlBackend::CreateTexture(Resource& t, const SubresourceData* init, std::string& error) {
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  // The same storage choice is repeated in Upload, CreateView and ReadTexture. All four must
  // agree, or views and uploads would address the storage with the wrong format.
  const GlFormat* f = StorageGlFormat(t.format(), (t.bindFlags() & BIND_DEPTH_STENCIL) != 0);
  GLenum target = TextureTarget(t);
  GLuint name = 0;
  // Clears any pending error so that the check after the storage call sees only errors raised by
  // it.
  glGetError();
  glCreateTextures(target, 1, &name);
  // Immutable storage: the mip count and size cannot change later. Cube maps are given width and
  // height only, and GL allocates the six faces.
  GLsizei mips = static_cast<GLsizei>(t.mipLevels());
  switch (target) {
    case GL_TEXTURE_1D: glTextureStorage1D(name, mips, f->internalFormat, t.width()); break;
    case GL_TEXTURE_1D_ARRAY: glTextureStorage2D(name, mips, f->internalFormat, t.width(), t.arraySize()); break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP: glTextureStorage2D(name, mips, f->internalFormat, t.width(), t.height()); break;
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      glTextureStorage3D(name, mips, f->internalFormat, t.width(), t.height(), t.arraySize());
      break;
    case GL_TEXTURE_3D: glTextureStorage3D(name, mips, f->internalFormat, t.width(), t.height(), t.depth()); break;
  }
  // GL out-of-memory becomes E_OUTOFMEMORY, and any other refusal, such as a bad size or format
  // for the target, becomes E_INVALIDARG.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    error = "texture storage refused (GL error " + std::to_string(e) + ")";
    return e == GL_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_INVALIDARG;
  }
  // The alpha-only format is stored as GL_R8, so sampling is swizzled to put the red channel in
  // alpha with zero colour. The opaque formats read alpha as 1 whatever is stored.
  if ((f->flags & GLF_ALPHA_ONLY) != 0) {
    const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else if ((f->flags & GLF_OPAQUE) != 0) {
    glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  t.nativeName = name;
  // Holds the GL target, not a flag. Upload, Framebuffer and CopyResource read it to choose their
  // calls.
  t.nativeAux = target;
  // For 3D textures this loop visits one slice and gives each mip its own depth. For arrays and
  // cubes it visits every slice, each with depth 1 at every mip.
  uint32_t slices = t.arraySize();
  for (uint32_t slice = 0; slice < slices; ++slice) {
    for (uint32_t mip = 0; mip < t.mipLevels(); ++mip) {
      uint32_t w = std::max(1u, t.width() >> mip), h = std::max(1u, t.height() >> mip),
               d = std::max(1u, t.depth() >> mip);
      Box box{0, 0, 0, w, h, d};
      if (init != nullptr) {
        // Initial data is ordered slice-major: for example, with 3 mips the entry for slice 1, mip
        // 2 is init[1 * 3 + 2] = init[5]. A null data pointer in an entry falls back to the zero
        // fill below.
        const SubresourceData& sd = init[slice * t.mipLevels() + mip];
        if (sd.data != nullptr) {
          Upload(t, mip, slice, box, sd.data, sd.rowPitch, sd.slicePitch);
          continue;
        }
      }
      // Compressed levels are filled with explicit zero blocks because glClearTexImage is not used
      // for them here.
      if ((f->flags & GLF_COMPRESSED) != 0) {
        // Zero blocks: transparent black in every block format.
        uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
        // For example, a 10x6 BC1 level has 3x2 blocks, a pitch of 3 * 8 = 24 bytes and 48 bytes
        // in total.
        uint32_t pitch = bw * (BitsPerPixel(t.format()) * 2);
        std::vector<uint8_t> zeros(static_cast<size_t>(pitch) * bh * d);
        Upload(t, mip, slice, box, zeros.data(), pitch, pitch * bh);
      } else if (slice == 0) {
        glClearTexImage(name, static_cast<GLint>(mip), f->uploadFormat, f->uploadType, nullptr);
      }
    }
  }
  return S_OK;
}

// Writes one box of one mip and slice. A zero rowPitch or depthPitch means tightly packed.
// Compressed data is repacked into tight block rows, because the compressed upload calls accept no
// row length.
void GlBackend::Upload(Resource& t, uint32_t mip, uint32_t slice, const Box& box, const void* data, uint32_t rowPitch,
                       uint32_t depthPitch) {
  const GlFormat* f = StorageGlFormat(t.format(), (t.bindFlags() & BIND_DEPTH_STENCIL) != 0);
  GLenum target = t.nativeAux;
  GLuint name = t.nativeName;
  GLint level = static_cast<GLint>(mip);
  // The box extents are in texels. For compressed formats they are rounded up to whole blocks
  // below, so a 6x6 box spans 2x2 blocks.
  uint32_t w = box.right - box.left, h = box.bottom - box.top, d = box.back - box.front;
  if ((f->flags & GLF_COMPRESSED) != 0) {
    uint32_t blockBytes = BitsPerPixel(t.format()) * 2;  // 4 bpp -> 8 bytes, 8 bpp -> 16 bytes
    uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    uint32_t tight = bw * blockBytes;
    // A zero depthPitch defaults to a whole layer of block rows. Each block row covers four texel
    // rows.
    if (rowPitch == 0) rowPitch = tight;
    if (depthPitch == 0) depthPitch = rowPitch * bh;
    // Copies bh block rows per layer from the caller's pitches into a gap-free buffer, which is
    // the layout the size argument of the compressed calls describes.
    std::vector<uint8_t> packed(static_cast<size_t>(tight) * bh * d);
    for (uint32_t z = 0; z < d; ++z)
      for (uint32_t y = 0; y < bh; ++y)
        std::memcpy(&packed[(static_cast<size_t>(z) * bh + y) * tight],
                    static_cast<const uint8_t*>(data) + static_cast<size_t>(z) * depthPitch + static_cast<size_t>(y) * rowPitch,
                    tight);
    GLsizei size = static_cast<GLsizei>(packed.size());
    // Array, cube and cube-array targets address the slice or face as the z offset with a depth of
    // 1. A 1D target matches none of these branches and receives no compressed data.
    if (target == GL_TEXTURE_2D)
      glCompressedTextureSubImage2D(name, level, box.left, box.top, w, h, f->internalFormat, size, packed.data());
    else if (target == GL_TEXTURE_3D)
      glCompressedTextureSubImage3D(name, level, box.left, box.top, box.front, w, h, d, f->internalFormat, size, packed.data());
    else if (target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY)
      glCompressedTextureSubImage3D(name, level, box.left, box.top, slice, w, h, 1, f->internalFormat, size, packed.data());
    return;
  }
  // Formats whose size truncates to 0 bytes are not uploaded at all.
  uint32_t bpp = BitsPerPixel(t.format()) / 8;
  if (bpp == 0) return;
  if (rowPitch == 0) rowPitch = w * bpp;
  if (depthPitch == 0) depthPitch = rowPitch * h;
  // GL takes the row length in pixels and the image height in rows. For example, a rowPitch of 512
  // for a 4-byte format gives 128 pixels, and a depthPitch of 512 * 64 gives 64 rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / bpp));
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(depthPitch / rowPitch));
  switch (target) {
    case GL_TEXTURE_1D: glTextureSubImage1D(name, level, box.left, w, f->uploadFormat, f->uploadType, data); break;
    case GL_TEXTURE_1D_ARRAY:
      glTextureSubImage2D(name, level, box.left, slice, w, 1, f->uploadFormat, f->uploadType, data);
      break;
    case GL_TEXTURE_2D:
      glTextureSubImage2D(name, level, box.left, box.top, w, h, f->uploadFormat, f->uploadType, data);
      break;
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_CUBE_MAP:
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      glTextureSubImage3D(name, level, box.left, box.top, slice, w, h, 1, f->uploadFormat, f->uploadType, data);
      break;
    case GL_TEXTURE_3D:
      glTextureSubImage3D(name, level, box.left, box.top, box.front, w, h, d, f->uploadFormat, f->uploadType, data);
      break;
  }
  // Restores the tight-packing defaults that other uploads and reads assume.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

// Only shader resource views of textures may need a GL object of their own. Every other view, and
// any view that covers the whole texture in its own format and target, shares the texture's name,
// and nativeAux 0 tells Destroy not to delete it.
HRESULT GlBackend::CreateView(View& v, std::string& error) {
  Resource& r = *v.resource();
  v.nativeName = r.nativeName;
  v.nativeAux = 0;
  if (v.kind() != ObjectKind::ShaderResourceView || r.dimension() == ResourceDimension::Buffer) return S_OK;
  const ViewRange& range = v.range();
  GLenum target = ViewTarget(range.dimension);
  const GlFormat* storage = StorageGlFormat(r.format(), (r.bindFlags() & BIND_DEPTH_STENCIL) != 0);
  bool depth = (storage->flags & GLF_DEPTH) != 0;
  // When the storage is a depth format, the view keeps that storage format whatever range.format
  // says, so depth textures are sampled as depth.
  const GlFormat* viewFormat = depth ? storage : FindGlFormat(range.format);
  // A view is whole when it covers every mip and every slice. For a 3D texture the slice count is
  // compared against the depth.
  bool whole = range.firstMip == 0 && range.mipCount == r.mipLevels() && range.firstSlice == 0 &&
               range.sliceCount == (r.dimension() == ResourceDimension::Texture3D ? r.depth() : r.arraySize());
  if (whole && target == r.nativeAux && viewFormat->internalFormat == storage->internalFormat &&
      viewFormat->flags == storage->flags)
    return S_OK;
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  GLuint name = 0;
  glGetError();
  // glTextureView needs a name that has never been bound, so the name comes from glGenTextures
  // rather than glCreateTextures, which would give it a target.
  glGenTextures(1, &name);
  bool volume = r.dimension() == ResourceDimension::Texture3D;
  // 3D views always take layer 0 and a count of 1, because a volume texture has no layers. For the
  // same reason, the slice range is only used for array and cube textures.
  glTextureView(name, target, r.nativeName, viewFormat->internalFormat, range.firstMip, range.mipCount,
                volume ? 0 : range.firstSlice, volume ? 1 : range.sliceCount);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    error = "texture view refused (GL error " + std::to_string(e) + ")";
    return E_INVALIDARG;
  }
  // The swizzle has to be repeated on the view, because texture views do not take the parent
  // texture's swizzle.
  if ((viewFormat->flags & GLF_ALPHA_ONLY) != 0) {
    const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else if ((viewFormat->flags & GLF_OPAQUE) != 0) {
    glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  // From here the view owns its GL name, and Destroy deletes it only when nativeAux is 1.
  v.nativeName = name;
  v.nativeAux = 1;  // owned
  return S_OK;
}

HRESULT GlBackend::CreateState(Object& o, std::string& error) {
  // Other state objects need no GL object. Draw reads their descriptions directly on every call.
  if (o.kind() != ObjectKind::SamplerState && o.kind() != ObjectKind::InputLayout) return S_OK;
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  // Each input layout gets its own vertex array holding the attribute formats and slot bindings.
  // Draw attaches the actual buffers at draw time.
  if (o.kind() == ObjectKind::InputLayout) {
    InputLayout& l = static_cast<InputLayout&>(o);
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    for (const InputElement& e : l.elements()) {
      // A negative location marks an element that has no matching program input. It is skipped
      // here and in Draw.
      if (e.location < 0) continue;
      GLenum type;
      GLint n;
      bool integer, normalized;
      // The return value is not checked, so an element whose format GlVertexFormat does not list
      // is set up with type and n left uninitialised.
      GlVertexFormat(e.format, type, n, integer, normalized);
      GLuint loc = static_cast<GLuint>(e.location);
      glEnableVertexArrayAttrib(vao, loc);
      if (integer)
        glVertexArrayAttribIFormat(vao, loc, n, type, e.offset);
      else
        glVertexArrayAttribFormat(vao, loc, n, type, normalized ? GL_TRUE : GL_FALSE, e.offset);
      glVertexArrayAttribBinding(vao, loc, e.slot);
      // The divisor is set per buffer slot, not per attribute. Per-instance elements with a
      // stepRate of 0 advance every instance, the same as 1.
      glVertexArrayBindingDivisor(vao, e.slot, e.perInstance ? std::max(1u, e.stepRate) : 0);
    }
    o.nativeName = vao;
    return S_OK;
  }
  const SamplerDesc& d = static_cast<SamplerState&>(o).desc();
  GLuint s = 0;
  glCreateSamplers(1, &s);
  // The filter is read as bit flags. 0x40 selects anisotropic filtering, which also forces min,
  // mag and mip linear. 0x10, 0x04 and 0x01 make min, mag and mip linear one at a time. 0x80 turns
  // on comparison. For example, 0x15 gives GL_LINEAR_MIPMAP_LINEAR with a linear mag filter.
  uint32_t f = static_cast<uint32_t>(d.filter);
  bool aniso = (f & 0x40) != 0;
  bool minLinear = aniso || (f & 0x10) != 0, magLinear = aniso || (f & 0x04) != 0, mipLinear = aniso || (f & 0x01) != 0;
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                      minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  // A maxAnisotropy of 0 is raised to 1. Non-anisotropic filters always get 1.
  glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, aniso ? static_cast<float>(std::max(1u, d.maxAnisotropy)) : 1.0f);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressModeGl(d.addressU));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressModeGl(d.addressV));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, AddressModeGl(d.addressW));
  glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.mipLODBias);
  // LOD limits are clamped into the range -1000 to 1000, so very large values reach GL as finite
  // numbers.
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, std::max(d.minLOD, -1000.0f));
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, std::min(d.maxLOD, 1000.0f));
  glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.borderColor);
  if ((f & 0x80) != 0) {
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, CompareFunc(d.comparisonFunc));
  }
  o.nativeName = s;
  // 1 marks a comparison sampler. ApplyProgramResources compares this with each program sampler's
  // shadow flag.
  o.nativeAux = (f & 0x80) != 0 ? 1 : 0;
  return S_OK;
}

// Compiles the source as a separable single-stage program, then rewires its register bindings into
// this stage's windows and records the uses that draws need. Any register beyond the range the
// bindings support deletes the program and returns E_INVALIDARG.
HRESULT GlBackend::CreateShader(Shader& s, std::string& error) {
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  int stage = static_cast<int>(s.stage());
  const char* src = s.source().c_str();
  // glCreateShaderProgramv compiles and links in one step. Its compile log is appended to the
  // program info log.
  GLuint prog = glCreateShaderProgramv(kStageTypes[stage], 1, &src);
  GLint linked = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &linked);
  if (prog == 0 || linked == GL_FALSE) {
    GLint len = 0;
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(prog, len, nullptr, log.data());
    error = "compile failed: " + log;
    glDeleteProgram(prog);
    return E_FAIL;
  }
  ProgramInfo info;
  info.stage = stage;
  auto fail = [&](const std::string& why) {
    error = why;
    glDeleteProgram(prog);
    return E_INVALIDARG;
  };
  GLint n = 0;
  // Each uniform block keeps its declared binding as its b register, and the block is then moved
  // into this stage's window: for example, b13 of stage 2 goes to 2 * 14 + 13 = 41.
  glGetProgramInterfaceiv(prog, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &n);
  for (GLint i = 0; i < n; ++i) {
    const GLenum prop = GL_BUFFER_BINDING;
    GLint binding = 0;
    glGetProgramResourceiv(prog, GL_UNIFORM_BLOCK, i, 1, &prop, 1, nullptr, &binding);
    if (binding >= kCbPerStage) return fail("constant buffer register above b13");
    glUniformBlockBinding(prog, i, stage * kCbPerStage + binding);
  }
  // n is reused for each interface query, and each query overwrites it before its loop.
  glGetProgramInterfaceiv(prog, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &n);
  for (GLint i = 0; i < n; ++i) {
    const GLenum prop = GL_BUFFER_BINDING;
    GLint binding = 0;
    glGetProgramResourceiv(prog, GL_SHADER_STORAGE_BLOCK, i, 1, &prop, 1, nullptr, &binding);
    StorageUse use;
    // Declared bindings from 32 upward denote u registers and lower ones t registers. For example,
    // binding 33 is u1 at 72 + 1 = 73, and binding 5 of stage 1 is t5 at 1 * 12 + 5 = 17.
    use.uav = binding >= 32;
    use.reg = use.uav ? binding - 32 : binding;
    if ((use.uav && use.reg >= static_cast<int>(kUnorderedAccessSlots)) || (!use.uav && use.reg >= kSsboPerStage))
      return fail("storage buffer register out of range");
    use.binding = use.uav ? kUavSsboBase + use.reg : stage * kSsboPerStage + use.reg;
    glShaderStorageBlockBinding(prog, i, use.binding);
    info.storage.push_back(use);
  }
  std::vector<std::pair<std::string, int>> pragmas = ParseSamplerPragmas(s.source());
  glGetProgramInterfaceiv(prog, GL_UNIFORM, GL_ACTIVE_RESOURCES, &n);
  for (GLint i = 0; i < n; ++i) {
    const GLenum props[3] = {GL_TYPE, GL_LOCATION, GL_NAME_LENGTH};
    GLint v[3] = {0, -1, 0};
    glGetProgramResourceiv(prog, GL_UNIFORM, i, 3, props, 3, nullptr, v);
    GLenum type = static_cast<GLenum>(v[0]);
    // Uniforms without a location, such as those inside blocks, are neither samplers nor images to
    // rewire.
    if (v[1] < 0) continue;
    if (IsSamplerType(type)) {
      std::string name = ResourceName(prog, GL_UNIFORM, i, v[2]);
      GLint reg = 0;
      // The uniform's current value is its declared binding, which is taken as the t register
      // before it is replaced by the stage unit.
      glGetUniformiv(prog, v[1], &reg);
      if (reg >= kTexPerStage) return fail("texture register above t31: " + name);
      SamplerUse use;
      use.reg = reg;
      use.unit = stage * kTexPerStage + reg;
      use.shadow = IsShadowSampler(type);
      use.sampler = use.shadow ? 1 : 0;
      for (const auto& p : pragmas)
        if (p.first == name) use.sampler = p.second;
      if (use.sampler >= static_cast<int>(kSamplerSlots)) return fail("sampler register above s15: " + name);
      // From now on the program samples from unit stage * 32 + reg, which is where
      // ApplyProgramResources binds this register's view.
      glProgramUniform1i(prog, v[1], use.unit);
      info.samplers.push_back(use);
    } else if (IsImageType(type)) {
      // Image uniforms keep their declared unit, which is the u register itself, shared by all
      // stages and bounded by the UAV slot count.
      GLint unit = 0;
      glGetUniformiv(prog, v[1], &unit);
      if (unit >= static_cast<int>(kUnorderedAccessSlots)) return fail("image register above u7");
      info.images.push_back({unit});
    }
  }
  // Filling the cache here means that ReflectVertexInputs on the same source returns these inputs
  // without compiling a second program.
  if (s.stage() == Stage::Vertex) {
    vertexInputs_[s.source()] = ProgramVertexInputs(prog);
  }
  programs_[prog] = std::move(info);
  s.nativeName = prog;
  return S_OK;
}

// Reflection results are cached per source. A cache miss compiles a temporary vertex program just
// to read its inputs, then deletes it. A compile failure leaves the cache untouched.
HRESULT GlBackend::ReflectVertexInputs(const std::string& source, std::vector<VertexInput>& inputs, std::string& error) {
  auto it = vertexInputs_.find(source);
  if (it != vertexInputs_.end()) {
    inputs = it->second;
    return S_OK;
  }
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  const char* src = source.c_str();
  GLuint prog = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &src);
  GLint linked = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &linked);
  if (linked == GL_FALSE) {
    glDeleteProgram(prog);
    error = "the vertex program does not compile";
    return E_INVALIDARG;
  }
  inputs = ProgramVertexInputs(prog);
  glDeleteProgram(prog);
  vertexInputs_[source] = inputs;
  return S_OK;
}

// The binding caches are reset whenever a bound kind of object is deleted. GL may hand the freed
// name to a new object, and a stale cache entry would then skip its bind.
void GlBackend::Destroy(Object& o) {
  if (!Current()) return;
  GLuint name = o.nativeName;
  switch (o.kind()) {
    case ObjectKind::Buffer:
      glDeleteBuffers(1, &name);
      std::fill(std::begin(uniformBuffers_), std::end(uniformBuffers_), ~0u);
      break;
    case ObjectKind::Texture1D:
    case ObjectKind::Texture2D:
    case ObjectKind::Texture3D:
      glDeleteTextures(1, &name);
      std::fill(std::begin(units_), std::end(units_), ~0u);
      break;
    case ObjectKind::ShaderResourceView:
      // Views that share their texture's name are left alone, because the texture owns that name.
      if (o.nativeAux == 1) {
        glDeleteTextures(1, &name);
        std::fill(std::begin(units_), std::end(units_), ~0u);
      }
      break;
    case ObjectKind::RenderTargetView:
    case ObjectKind::DepthStencilView:
      // Every framebuffer that has this view in any slot is deleted, both colour and depth-stencil
      // slots alike.
      for (auto it = fbos_.begin(); it != fbos_.end();) {
        if (std::find(it->first.begin(), it->first.end(), &o) != it->first.end()) {
          glDeleteFramebuffers(1, &it->second);
          it = fbos_.erase(it);
        } else {
          ++it;
        }
      }
      break;
    case ObjectKind::SamplerState:
      glDeleteSamplers(1, &name);
      std::fill(std::begin(unitSamplers_), std::end(unitSamplers_), ~0u);
      break;
    case ObjectKind::Shader:
      // The program is detached from any pipeline stage still using it, and the stage cache is
      // cleared, so the next draw attaches whatever the pipeline names.
      for (int i = 0; i < kStageCount; ++i)
        if (stagePrograms_[i] == name) {
          glUseProgramStages(i == static_cast<int>(Stage::Compute) ? computePipeline_ : graphicsPipeline_,
                             kStageBits[i], 0);
          stagePrograms_[i] = 0;
        }
      glDeleteProgram(name);
      programs_.erase(name);
      break;
    case ObjectKind::InputLayout: glDeleteVertexArrays(1, &name); break;
    case ObjectKind::Query:
      if (name != 0) glDeleteQueries(1, &name);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Queries: timestamps in nanoseconds; a disjoint query needs no GL object.

HRESULT GlBackend::CreateQuery(Query& q, std::string& error) {
  // Only timestamp queries get a GL object. Other query types keep a nativeName of 0, which
  // EndQuery and QueryTimestamp treat as nothing to do.
  if (q.desc().type != QueryType::Timestamp) return S_OK;
  if (!Current()) {
    error = "no GL context";
    return DXGI_ERROR_DEVICE_REMOVED;
  }
  GLuint name = 0;
  glCreateQueries(GL_TIMESTAMP, 1, &name);
  if (name == 0) {
    error = "no timestamp query";
    return E_FAIL;
  }
  q.nativeName = name;
  return S_OK;
}

// Records the GPU time once all earlier commands have completed, without waiting.
void GlBackend::EndQuery(Query& q) {
  if (Current() && q.nativeName != 0) glQueryCounter(q.nativeName, GL_TIMESTAMP);
}

// Returns S_FALSE until the GPU has written the result. ticks is written only on S_OK and is in
// nanoseconds.
HRESULT GlBackend::QueryTimestamp(Query& q, uint64_t& ticks) {
  if (!Current() || q.nativeName == 0) return E_FAIL;
  GLuint64 available = 0;
  glGetQueryObjectui64v(q.nativeName, GL_QUERY_RESULT_AVAILABLE, &available);
  if (available == 0) {
    glFlush();  // as a GetData without "do not flush": the work before the query is sent
    return S_FALSE;
  }
  GLuint64 value = 0;
  glGetQueryObjectui64v(q.nativeName, GL_QUERY_RESULT, &value);
  ticks = value;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Binding

void GlBackend::BindTextureUnit(int unit, GLuint name) {
  // These two helpers send the bind to GL only when the cached name differs.
  if (units_[unit] != name) {
    glBindTextureUnit(unit, name);
    units_[unit] = name;
  }
}
void GlBackend::BindSamplerUnit(int unit, GLuint name) {
  if (unitSamplers_[unit] != name) {
    glBindSampler(unit, name);
    unitSamplers_[unit] = name;
  }
}

// Binds everything one stage's program needs: all 14 constant buffer slots whether or not they are
// used, then the textures, samplers, storage buffers and images that CreateShader recorded for
// this program. Programs unknown to programs_ get only their constant buffers.
void GlBackend::ApplyProgramResources(const PipelineState& s, int stage, GLuint program) {
  const StageBindings& b = s.stages[stage];
  for (uint32_t i = 0; i < kCbPerStage; ++i) {
    int binding = stage * kCbPerStage + static_cast<int>(i);
    GLuint name = b.constantBuffers[i] ? b.constantBuffers[i]->nativeName : 0;
    if (uniformBuffers_[binding] != name) {
      glBindBufferBase(GL_UNIFORM_BUFFER, binding, name);
      uniformBuffers_[binding] = name;
    }
  }
  auto it = programs_.find(program);
  if (it == programs_.end()) return;
  for (const SamplerUse& u : it->second.samplers) {
    const ShaderResourceView* v = b.resources[u.reg].get();
    // A buffer view in a texture register, or an empty register, leaves the unit with no texture.
    bool texture = v != nullptr && v->resource()->dimension() != ResourceDimension::Buffer;
    BindTextureUnit(u.unit, texture ? v->nativeName : 0);
    // A comparison program always samples through a comparison sampler and the others never do,
    // whatever is bound (GL leaves the mismatch undefined).
    const SamplerState* smp = b.samplers[u.sampler].get();
    bool fits = smp != nullptr && (smp->nativeAux == 1) == u.shadow;
    BindSamplerUnit(u.unit, fits ? smp->nativeName : (u.shadow ? defaultShadowSampler_ : defaultSampler_));
  }
  // Storage bindings are not cached and are set on every call. Empty registers, and texture views
  // in them, are unbound.
  for (const StorageUse& u : it->second.storage) {
    const View* v = u.uav ? static_cast<const View*>(s.unorderedAccess[u.reg].get())
                          : static_cast<const View*>(b.resources[u.reg].get());
    if (v != nullptr && v->resource()->dimension() == ResourceDimension::Buffer) {
      const ViewRange& r = v->range();
      // The view's element range becomes a byte range: for example, firstElement 4, elementCount
      // 10 and a stride of 16 bind bytes 64 to 223.
      glBindBufferRange(GL_SHADER_STORAGE_BUFFER, u.binding, v->nativeName,
                        static_cast<GLintptr>(r.firstElement) * r.elementStride,
                        static_cast<GLsizeiptr>(r.elementCount) * r.elementStride);
    } else {
      glBindBufferBase(GL_SHADER_STORAGE_BUFFER, u.binding, 0);
    }
  }
  for (const ImageUse& u : it->second.images) {
    const UnorderedAccessView* v = s.unorderedAccess[u.unit].get();
    if (v != nullptr && v->resource()->dimension() != ResourceDimension::Buffer) {
      const ViewRange& r = v->range();
      const GlFormat* f = FindGlFormat(r.format);
      // A 3D texture or a range of several slices is bound layered, starting at firstSlice. A
      // single slice is bound as a plain layer.
      bool layered = v->resource()->dimension() == ResourceDimension::Texture3D || r.sliceCount > 1;
      glBindImageTexture(u.unit, v->nativeName, static_cast<GLint>(r.firstMip), layered ? GL_TRUE : GL_FALSE,
                         static_cast<GLint>(r.firstSlice), GL_READ_WRITE, f->internalFormat);
    } else {
      // An empty image unit is unbound. The format argument is required by the call but has no
      // effect with texture 0.
      glBindImageTexture(u.unit, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32F);
    }
  }
}

// Framebuffers are made on first use and kept until one of their views is destroyed. Attachments
// use the view's resource name with the view's mip and slice, not any texture view name CreateView
// made.
GLuint GlBackend::Framebuffer(const FboKey& key) {
  auto it = fbos_.find(key);
  if (it != fbos_.end()) return it->second;
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  GLenum drawBuffers[kRenderTargetSlots];
  auto attach = [&](GLenum point, const View* v) {
    const Resource& r = *v->resource();
    const ViewRange& range = v->range();
    GLenum target = r.nativeAux;
    // A single slice of an array, cube or 3D texture is attached as one layer. A wider range
    // attaches the whole mip level as a layered attachment.
    bool layeredTarget = target != GL_TEXTURE_2D && target != GL_TEXTURE_1D;
    if (layeredTarget && range.sliceCount == 1)
      glNamedFramebufferTextureLayer(fbo, point, r.nativeName, static_cast<GLint>(range.firstMip),
                                     static_cast<GLint>(range.firstSlice));
    else
      glNamedFramebufferTexture(fbo, point, r.nativeName, static_cast<GLint>(range.firstMip));
  };
  // Empty colour slots keep GL_NONE, so each fragment output keeps its own slot index and writes
  // nothing where no target is bound.
  for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
    drawBuffers[i] = GL_NONE;
    if (key[i] != nullptr) {
      attach(GL_COLOR_ATTACHMENT0 + i, static_cast<const View*>(key[i]));
      drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
  }
  // The attachment point depends on whether the depth storage has a stencil part, so a depth-only
  // format is never attached to the stencil point.
  if (const View* d = static_cast<const View*>(key[kRenderTargetSlots]); d != nullptr) {
    const GlFormat* f = StorageGlFormat(d->resource()->format(), true);
    attach((f->flags & GLF_STENCIL) != 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, d);
  }
  glNamedFramebufferDrawBuffers(fbo, kRenderTargetSlots, drawBuffers);
  fbos_[key] = fbo;
  return fbo;
}

// Returns false, which makes Draw skip the call, when no target at all is bound or when the
// framebuffer is incomplete (for example, attachments of different sizes).
bool GlBackend::BindTargets(const PipelineState& s) {
  FboKey key{};
  bool any = false;
  for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
    key[i] = s.renderTargets[i].get();
    any = any || key[i] != nullptr;
  }
  key[kRenderTargetSlots] = s.depthStencil.get();
  if (!any && key[kRenderTargetSlots] == nullptr) return false;
  GLuint fbo = Framebuffer(key);
  if (glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  return true;
}

void GlBackend::ApplyBlend(const PipelineState& s) {
  const BlendDesc& d = s.blendState ? s.blendState->desc() : kDefaultBlend;
  for (GLuint i = 0; i < kRenderTargetSlots; ++i) {
    // Without independent blending, every slot uses the first target's description.
    const RenderTargetBlendDesc& rt = d.renderTarget[d.independentBlendEnable ? i : 0];
    if (rt.blendEnable) {
      glEnablei(GL_BLEND, i);
      glBlendFuncSeparatei(i, BlendFactor(rt.srcBlend), BlendFactor(rt.destBlend), BlendFactor(rt.srcBlendAlpha),
                           BlendFactor(rt.destBlendAlpha));
      glBlendEquationSeparatei(i, BlendEquation(rt.blendOp), BlendEquation(rt.blendOpAlpha));
    } else {
      glDisablei(GL_BLEND, i);
    }
    // Write mask bits 1, 2, 4 and 8 enable the red, green, blue and alpha channels. For example, a
    // mask of 7 writes colour but keeps the stored alpha.
    uint8_t m = rt.renderTargetWriteMask;
    glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
  }
  // Used only by blend factors that select the constant colour.
  glBlendColor(s.blendFactor[0], s.blendFactor[1], s.blendFactor[2], s.blendFactor[3]);
}

void GlBackend::ApplyDepth(const PipelineState& s) {
  const DepthStencilDesc& d = s.depthStencilState ? s.depthStencilState->desc() : kDefaultDepth;
  if (d.depthEnable) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(d.depthFunc));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Depth is written only when the depth test is also on, so a disabled test writes no depth.
  glDepthMask(d.depthEnable && d.depthWriteAll ? GL_TRUE : GL_FALSE);
  if (d.stencilEnable) {
    glEnable(GL_STENCIL_TEST);
    // Both faces use the same reference and read mask and differ only in their function and
    // operations.
    const DepthStencilOpDesc* faces[2] = {&d.frontFace, &d.backFace};
    const GLenum names[2] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; ++i) {
      glStencilFuncSeparate(names[i], CompareFunc(faces[i]->stencilFunc), static_cast<GLint>(s.stencilRef),
                            d.stencilReadMask);
      glStencilOpSeparate(names[i], StencilOperation(faces[i]->stencilFailOp),
                          StencilOperation(faces[i]->stencilDepthFailOp), StencilOperation(faces[i]->stencilPassOp));
    }
    // The write mask stays set after the draw. ClearDepthStencil sets it to 0xFF before clearing.
    glStencilMask(d.stencilWriteMask);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
}

// Sets every rasterizer switch on each draw. The scissor test is always off, because the pipeline
// state carries no scissor rectangles.
void GlBackend::ApplyRaster(const PipelineState& s) {
  const RasterizerDesc& d = s.rasterizerState ? s.rasterizerState->desc() : kDefaultRaster;
  glPolygonMode(GL_FRONT_AND_BACK, d.fillMode == FillMode::Wireframe ? GL_LINE : GL_FILL);
  if (d.cullMode == CullMode::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(d.cullMode == CullMode::Front ? GL_FRONT : GL_BACK);
  }
  // Facing is judged as with GL's usual lower-left origin, so the screen's clockwise (the
  // default front) is GL's clockwise.
  glFrontFace(d.frontCounterClockwise ? GL_CCW : GL_CW);
  // glPolygonOffset takes the slope factor first and the constant units second, the reverse of the
  // description's field order. The clamp is applied only when Init found support for it.
  if (d.depthBias != 0 || d.slopeScaledDepthBias != 0) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    if (hasPolygonOffsetClamp_)
      glPolygonOffsetClamp(d.slopeScaledDepthBias, static_cast<float>(d.depthBias), d.depthBiasClamp);
    else
      glPolygonOffset(d.slopeScaledDepthBias, static_cast<float>(d.depthBias));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
  }
  // When depth clipping is off, depth clamping takes its place, so geometry outside the depth
  // range is clamped rather than clipped.
  if (d.depthClipEnable)
    glDisable(GL_DEPTH_CLAMP);
  else
    glEnable(GL_DEPTH_CLAMP);
  glDisable(GL_SCISSOR_TEST);
}

void GlBackend::ApplyViewports(const PipelineState& s) {
  // Always sets at least viewport 0. With a count of 0, it receives a value-initialised Viewport.
  for (uint32_t i = 0; i < std::max(1u, s.viewportCount); ++i) {
    Viewport v = i < s.viewportCount ? s.viewports[i] : Viewport{};
    glViewportIndexedf(i, v.topLeftX, v.topLeftY, v.width, v.height);
    glDepthRangeIndexed(i, v.minDepth, v.maxDepth);
  }
}

// ---------------------------------------------------------------------------------------------
// Work

void GlBackend::Draw(const PipelineState& s, const DrawArgs& a) {
  if (!Current()) return;
  const Shader* hs = s.stage(Stage::Hull).shader.get();
  const Shader* ds = s.stage(Stage::Domain).shader.get();
  bool patches = s.topology == Topology::PatchList3;
  // Hull and domain shaders must come as a pair and together with the patch topology. Any other
  // combination draws nothing.
  if ((hs != nullptr) != (ds != nullptr) || (ds != nullptr) != patches) return;  // D3D refuses these too
  // Draws with no usable render target or depth target are dropped entirely.
  if (!BindTargets(s)) return;
  glBindProgramPipeline(graphicsPipeline_);
  // Every graphics stage is synchronised, excluding the last, compute. Stages with no shader are
  // detached, and only stages with a program get their resources bound.
  for (int i = 0; i < kStageCount - 1; ++i) {
    GLuint prog = s.stages[i].shader ? s.stages[i].shader->nativeName : 0;
    if (stagePrograms_[i] != prog) {
      glUseProgramStages(graphicsPipeline_, kStageBits[i], prog);
      stagePrograms_[i] = prog;
    }
    if (prog != 0) ApplyProgramResources(s, i, prog);
  }
  // Draws without an input layout use an empty vertex array and take their vertices from built-in
  // inputs only.
  GLuint vao = s.inputLayout ? s.inputLayout->nativeName : emptyVao_;
  glBindVertexArray(vao);
  if (s.inputLayout) {
    // An input whose stream has no buffer reads zeros, as in Direct3D.
    for (const InputElement& e : s.inputLayout->elements()) {
      if (e.location < 0) continue;
      // The buffer binding is re-sent on every draw, because the vertex arrays are shared between
      // pipelines that bind different buffers.
      const VertexBufferBinding& vb = s.vertexBuffers[e.slot];
      GLuint loc = static_cast<GLuint>(e.location);
      if (vb.buffer) {
        // Attributes are re-enabled here because an earlier draw with this layout may have
        // disabled them.
        glEnableVertexArrayAttrib(vao, loc);
        glVertexArrayVertexBuffer(vao, e.slot, vb.buffer->nativeName, vb.offset, static_cast<GLsizei>(vb.stride));
      } else {
        glDisableVertexArrayAttrib(vao, loc);
        // A disabled attribute reads the current generic value. Only these two integer formats get
        // an integer zero, and every other format gets a float zero.
        if (e.format == Format::R32_UINT || e.format == Format::R32G32B32A32_UINT)
          glVertexAttribI4ui(loc, 0, 0, 0, 0);
        else
          glVertexAttrib4f(loc, 0, 0, 0, 0);
      }
    }
  }
  bool indexed = a.kind == DrawArgs::Indexed;
  // Indexed draws require the pipeline to have an index buffer, which is attached to the vertex
  // array each time.
  if (indexed) glVertexArrayElementBuffer(vao, s.indexBuffer->nativeName);
  ApplyBlend(s);
  ApplyDepth(s);
  ApplyRaster(s);
  ApplyViewports(s);
  GLenum mode = PrimitiveMode(s.topology);
  // The patch size is fixed at 3, the only patch topology that PrimitiveMode accepts.
  if (patches) glPatchParameteri(GL_PATCH_VERTICES, 3);
  if (indexed) {
    // Every index format other than R16_UINT is drawn with 32-bit indices.
    bool wide = s.indexFormat != Format::R16_UINT;
    // The byte offset into the index buffer: with indexOffset 0, start 6 and 16-bit indices it is
    // 6 * 2 = 12.
    uintptr_t offset = s.indexOffset + static_cast<uintptr_t>(a.start) * (wide ? 4 : 2);
    glDrawElementsInstancedBaseVertexBaseInstance(mode, static_cast<GLsizei>(a.count),
                                                  wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                                  reinterpret_cast<const void*>(offset), static_cast<GLsizei>(a.instances),
                                                  a.baseVertex, a.startInstance);
  } else {
    glDrawArraysInstancedBaseInstance(mode, static_cast<GLint>(a.start), static_cast<GLsizei>(a.count),
                                      static_cast<GLsizei>(a.instances), a.startInstance);
  }
  // Unbinding keeps later direct-state calls on the vertex arrays from being affected by a bound
  // one.
  glBindVertexArray(0);
}

// Requires a compute shader in the pipeline's compute stage. It uses its own pipeline object so
// that the graphics stages stay attached.
void GlBackend::Dispatch(const PipelineState& s, uint32_t x, uint32_t y, uint32_t z) {
  if (!Current()) return;
  int cs = static_cast<int>(Stage::Compute);
  GLuint prog = s.stages[cs].shader->nativeName;
  glBindProgramPipeline(computePipeline_);
  if (stagePrograms_[cs] != prog) {
    glUseProgramStages(computePipeline_, GL_COMPUTE_SHADER_BIT, prog);
    stagePrograms_[cs] = prog;
  }
  ApplyProgramResources(s, cs, prog);
  glDispatchCompute(x, y, z);
  // A full barrier after every dispatch makes its writes visible to any later draw, copy or read,
  // whatever kind of resource they touched.
  glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

// Clears through a framebuffer with only this view in slot 0, which is cached like those used for
// draws.
void GlBackend::ClearRenderTarget(RenderTargetView& v, const float color[4]) {
  if (!Current()) return;
  FboKey key{};
  key[0] = &v;
  GLuint fbo = Framebuffer(key);
  glDisable(GL_SCISSOR_TEST);
  // Clears obey the colour mask, which ApplyBlend may have narrowed. The full mask stays set until
  // the next draw's ApplyBlend.
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const GlFormat* f = FindGlFormat(v.range().format);
  // Integer targets take the float colour converted to unsigned values, so 1.0 clears to 1. All
  // other targets take the floats as they are.
  if (f != nullptr && (f->flags & GLF_INTEGER) != 0) {
    GLuint u[4] = {static_cast<GLuint>(color[0]), static_cast<GLuint>(color[1]), static_cast<GLuint>(color[2]),
                   static_cast<GLuint>(color[3])};
    glClearNamedFramebufferuiv(fbo, GL_COLOR, 0, u);
  } else {
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, color);
  }
}

void GlBackend::ClearDepthStencil(DepthStencilView& v, uint32_t flags, float depth, uint8_t stencil) {
  if (!Current()) return;
  FboKey key{};
  key[kRenderTargetSlots] = &v;
  GLuint fbo = Framebuffer(key);
  glDisable(GL_SCISSOR_TEST);
  // Depth and stencil clears obey the write masks, so both are opened fully here. ApplyDepth sets
  // them again on the next draw.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const GlFormat* f = StorageGlFormat(v.resource()->format(), true);
  bool hasStencil = (f->flags & GLF_STENCIL) != 0;
  GLint s = stencil;
  // Both parts are cleared together only when both flags are given and the format has stencil. A
  // depth flag alone clears depth only, and otherwise stencil is cleared when the format has a
  // stencil part.
  if ((flags & CLEAR_DEPTH) != 0 && (flags & CLEAR_STENCIL) != 0 && hasStencil)
    glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, s);
  else if ((flags & CLEAR_DEPTH) != 0)
    glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
  else if (hasStencil)
    glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
}

void GlBackend::UploadBuffer(Buffer& b, uint32_t offset, uint32_t size) {
  if (!Current()) return;
  // A dynamic buffer rewritten in full gets fresh storage, so the GPU can keep reading the old
  // data. Partial writes copy just that byte range from the CPU copy.
  if (offset == 0 && size == b.desc().byteWidth && b.usage() == Usage::Dynamic)
    glNamedBufferData(b.nativeName, size, b.contents().data(), GL_DYNAMIC_DRAW);  // orphans the old storage
  else
    glNamedBufferSubData(b.nativeName, offset, size, b.contents().data() + offset);
}

void GlBackend::UpdateTexture(Resource& t, uint32_t mip, uint32_t slice, const Box& box, const void* data,
                              uint32_t rowPitch, uint32_t depthPitch) {
  if (!Current()) return;
  Upload(t, mip, slice, box, data, rowPitch, depthPitch);
}

// Copies whole resources. For buffers the source's byte width is copied, and for textures every
// source mip is copied, with all array or cube layers (or, for 3D, the mip's depth) at once. The
// destination must match the source's size, format class and mip count.
void GlBackend::CopyResource(Resource& dst, Resource& src) {
  if (!Current()) return;
  if (dst.dimension() == ResourceDimension::Buffer) {
    glCopyNamedBufferSubData(src.nativeName, dst.nativeName, 0, 0, static_cast<const Buffer&>(src).desc().byteWidth);
    return;
  }
  for (uint32_t mip = 0; mip < src.mipLevels(); ++mip) {
    uint32_t w = std::max(1u, src.width() >> mip), h = std::max(1u, src.height() >> mip);
    // For a 16-slot-deep 3D texture, mip 2 copies a depth of 4. For a 6-face cube, every mip
    // copies 6 layers.
    uint32_t d = src.dimension() == ResourceDimension::Texture3D ? std::max(1u, src.depth() >> mip) : src.arraySize();
    glCopyImageSubData(src.nativeName, src.nativeAux, static_cast<GLint>(mip), 0, 0, 0, dst.nativeName, dst.nativeAux,
                       static_cast<GLint>(mip), 0, 0, 0, w, h, d);
  }
}

// Reads mip level mip of slice 0 into pixels, sized tightly from BitsPerPixel, which relies on the
// pack alignment of 1 set in Init. For example, mip 1 of a 256x256 texture in a 4-byte format
// needs 128 * 128 * 4 = 65536 bytes.
bool GlBackend::ReadTexture(Texture2D& t, uint32_t mip, std::vector<uint8_t>& pixels) {
  if (!Current()) return false;
  const GlFormat* f = StorageGlFormat(t.format(), (t.bindFlags() & BIND_DEPTH_STENCIL) != 0);
  uint32_t w = std::max(1u, t.width() >> mip), h = std::max(1u, t.height() >> mip);
  size_t size = static_cast<size_t>(w) * h * BitsPerPixel(t.format()) / 8;
  pixels.resize(size);
  glGetTextureSubImage(t.nativeName, static_cast<GLint>(mip), 0, 0, 0, w, h, 1, f->uploadFormat, f->uploadType,
                       static_cast<GLsizei>(size), pixels.data());
  // Returns false on any pending GL error, including one left over from earlier calls.
  return glGetError() == GL_NO_ERROR;
}

// Any nonzero sync interval is treated as 1. The back buffer is scaled to the drawable size with
// linear filtering, then the buffers are swapped.
HRESULT GlBackend::Present(Texture2D& backBuffer, uint32_t syncInterval) {
  if (!Current()) return DXGI_ERROR_DEVICE_REMOVED;
  int interval = syncInterval > 0 ? 1 : 0;
  if (interval != swapInterval_) {
    host_->SetSwapInterval(interval);
    swapInterval_ = interval;
  }
  int dw = 0, dh = 0;
  host_->DrawableSize(dw, dh);
  // The back buffer is re-attached on every call, so a resized or replaced back buffer needs no
  // other change.
  glNamedFramebufferTexture(presentFbo_, GL_COLOR_ATTACHMENT0, backBuffer.nativeName, 0);
  glDisable(GL_SCISSOR_TEST);
  // The back buffer's first row is the top of the picture; the window's first row is its bottom.
  glBlitNamedFramebuffer(presentFbo_, 0, 0, 0, static_cast<GLint>(backBuffer.width()),
                         static_cast<GLint>(backBuffer.height()), 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  host_->SwapBuffers();
  return S_OK;
}

void GlBackend::Flush() {
  if (Current()) glFlush();
}

// Hosts that have been unregistered. Hosts are alive unless listed, so a host never registered
// still counts as alive.
std::mutex g_hostsMutex;
std::vector<const GlHost*> g_goneHosts;
}  // namespace

void RegisterGlHost(GlHost* host) {
  std::lock_guard<std::mutex> lock(g_hostsMutex);
  // Re-registering a host that was unregistered revives it, which also covers a new host created
  // at the same address as an old one.
  g_goneHosts.erase(std::remove(g_goneHosts.begin(), g_goneHosts.end(), host), g_goneHosts.end());
}

void UnregisterGlHost(GlHost* host) {
  std::lock_guard<std::mutex> lock(g_hostsMutex);
  // Repeated unregistration adds no duplicate entry.
  if (std::find(g_goneHosts.begin(), g_goneHosts.end(), host) == g_goneHosts.end()) g_goneHosts.push_back(host);
}

// A null host is never alive. The lock makes this safe to call while another thread is registering
// or unregistering.
bool GlHostAlive(const GlHost* host) {
  if (host == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_hostsMutex);
  return std::find(g_goneHosts.begin(), g_goneHosts.end(), host) == g_goneHosts.end();
}

void SetDeviceOverrideForTests(DeviceOverride o) { g_override.store(o); }

// The override lets tests get a recording device or a forced failure without any GL context. On
// any failure, every output pointer that was given is set to null.
HRESULT CreateDeviceAndSwapChain(GlHost* host, const SwapChainDesc* desc, Device** device, DeviceContext** context,
                                 SwapChain** swapChain) {
  switch (g_override.load()) {
    case DeviceOverride::Recording: return CreateRecordingDeviceAndSwapChain(desc, device, context, swapChain);
    case DeviceOverride::FailCreation:
      if (device != nullptr) *device = nullptr;
      if (context != nullptr) *context = nullptr;
      if (swapChain != nullptr) *swapChain = nullptr;
      return E_FAIL;
    case DeviceOverride::None: break;
  }
  // The host is checked only on the real path, so both overrides work with a null host.
  if (host == nullptr) return E_INVALIDARG;
  auto backend = std::make_unique<GlBackend>(host);
  std::string error;
  // Init failures are reported on stderr, and the caller sees only E_FAIL.
  if (!backend->Init(error)) {
    std::fprintf(stderr, "gpu: %s\n", error.c_str());
    if (device != nullptr) *device = nullptr;
    if (context != nullptr) *context = nullptr;
    if (swapChain != nullptr) *swapChain = nullptr;
    return E_FAIL;
  }
  // The backend's ownership passes to the device created here.
  return CreateDeviceWithBackend(std::move(backend), desc, device, context, swapChain);
}

}  // namespace gpu
