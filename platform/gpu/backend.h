#pragma once
// What a backend supplies under the device and context: native objects, draws and copies.
// The device validates every description before a backend sees it.
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/gpu.h"

namespace gpu {

struct DrawArgs {
  enum Kind : uint8_t { Plain, Indexed, Instanced } kind = Plain;
  uint32_t count = 0;  // vertices or indices per instance
  uint32_t instances = 1;
  uint32_t start = 0;  // first vertex or index
  int32_t baseVertex = 0;
  uint32_t startInstance = 0;
};

// A vertex input of a program: the name after "a_" and its attribute location.
struct VertexInput {
  std::string semantic;
  int location = -1;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Native objects. On failure the backend explains in `error`.
  virtual HRESULT CreateBuffer(Buffer& b, std::string& error) = 0;
  virtual HRESULT CreateTexture(Resource& t, const SubresourceData* init, std::string& error) = 0;
  virtual HRESULT CreateView(View& v, std::string& error) = 0;
  virtual HRESULT CreateState(Object& s, std::string& error) = 0;
  virtual HRESULT CreateShader(Shader& s, std::string& error) = 0;
  virtual HRESULT ReflectVertexInputs(const std::string& source, std::vector<VertexInput>& inputs,
                                      std::string& error) = 0;
  virtual void Destroy(Object& o) = 0;
  // Timestamp queries: E_NOTIMPL where there is no GPU clock.
  virtual HRESULT CreateQuery(Query& q, std::string& error) = 0;
  virtual void EndQuery(Query& q) = 0;
  // S_OK with the ticks, S_FALSE while the GPU has not reached the query.
  virtual HRESULT QueryTimestamp(Query& q, uint64_t& ticks) = 0;
  // Ticks per second of the timestamps.
  virtual uint64_t TimestampFrequency() const { return 1000000000u; }

  // Work.
  virtual void Draw(const PipelineState& s, const DrawArgs& a) = 0;
  virtual void Dispatch(const PipelineState& s, uint32_t x, uint32_t y, uint32_t z) = 0;
  virtual void ClearRenderTarget(RenderTargetView& v, const float color[4]) = 0;
  virtual void ClearDepthStencil(DepthStencilView& v, uint32_t flags, float depth, uint8_t stencil) = 0;
  virtual void UploadBuffer(Buffer& b, uint32_t offset, uint32_t size) = 0;
  virtual void UpdateTexture(Resource& t, uint32_t mip, uint32_t slice, const Box& box,
                             const void* data, uint32_t rowPitch, uint32_t depthPitch) = 0;
  virtual void CopyResource(Resource& dst, Resource& src) = 0;
  virtual bool ReadTexture(Texture2D& t, uint32_t mip, std::vector<uint8_t>& pixels) = 0;
  virtual HRESULT Present(Texture2D& backBuffer, uint32_t syncInterval) = 0;
  virtual void Flush() = 0;

  // The name of what draws (the GL renderer string); empty where nothing is drawn.
  virtual std::string RendererName() const { return ""; }
};

// Creates a device over a backend; the common part of both creation functions.
HRESULT CreateDeviceWithBackend(std::unique_ptr<Backend> backend, const SwapChainDesc* desc,
                                Device** device, DeviceContext** context, SwapChain** swapChain);

// The vertex inputs a GLSL vertex program declares ("in TYPE a_NAME;"), without a compiler.
std::vector<VertexInput> ParseVertexInputs(const std::string& source);

// Texture names whose sampler register a program chooses with "#pragma sampler(NAME, N)".
std::vector<std::pair<std::string, int>> ParseSamplerPragmas(const std::string& source);

// Names of the slots of one stage's bindings, for logs ("PS", "VS", ...).
const char* StageName(Stage s);

}  // namespace gpu
