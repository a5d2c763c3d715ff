#pragma once
// The recording backend: creates objects without a GPU and logs the work it is given, with a
// snapshot of what was bound, so binding rules and pass order are tested on the CPU.
#include <string>
#include <vector>

#include "platform/gpu/backend.h"

namespace gpu {

struct RecordedCall {
  enum Kind : uint8_t { Draw, Dispatch, ClearTarget, ClearDepth, Upload, UpdateTexture, Copy, Present } kind;
  DrawArgs draw;                    // Draw
  uint32_t groups[3] = {0, 0, 0};   // Dispatch
  const Object* target = nullptr;   // the view, buffer or texture concerned (not owned)
  float values[4] = {0, 0, 0, 0};   // clear colour, or depth and stencil
  Shader* shaders[kStageCount] = {};  // bound programs at the call (not owned)
  Topology topology = Topology::Undefined;
  std::vector<const Object*> bound;  // Draw, Dispatch: every object bound at the call (not owned)
};

class RecordingBackend final : public Backend {
 public:
  std::vector<RecordedCall> calls;
  // Off, nothing is logged: a backend that makes objects and takes work without a trace (the
  // bench's null driver).
  bool logCalls = true;
  // Tests: creations of this kind fail from now on (with E_FAIL)...
  bool failShaders = false;
  bool failBuffers = false;
  bool failTextures = false;
  // ...or once this many have succeeded (-1: never).
  int shadersBeforeFailure = -1;
  int buffersBeforeFailure = -1;

  HRESULT CreateBuffer(Buffer& b, std::string& error) override;
  HRESULT CreateTexture(Resource& t, const SubresourceData* init, std::string& error) override;
  HRESULT CreateView(View& v, std::string& error) override;
  HRESULT CreateState(Object& s, std::string& error) override;
  HRESULT CreateShader(Shader& s, std::string& error) override;
  HRESULT ReflectVertexInputs(const std::string& source, std::vector<VertexInput>& inputs,
                              std::string& error) override;
  void Destroy(Object& o) override;
  // No GPU clock: queries cannot be made.
  HRESULT CreateQuery(Query&, std::string& error) override {
    error = "the recording backend has no GPU clock";
    return E_NOTIMPL;
  }
  void EndQuery(Query&) override {}
  HRESULT QueryTimestamp(Query&, uint64_t&) override { return E_FAIL; }
  void Draw(const PipelineState& s, const DrawArgs& a) override;
  void Dispatch(const PipelineState& s, uint32_t x, uint32_t y, uint32_t z) override;
  void ClearRenderTarget(RenderTargetView& v, const float color[4]) override;
  void ClearDepthStencil(DepthStencilView& v, uint32_t flags, float depth, uint8_t stencil) override;
  void UploadBuffer(Buffer& b, uint32_t offset, uint32_t size) override;
  void UpdateTexture(Resource& t, uint32_t mip, uint32_t slice, const Box& box, const void* data,
                     uint32_t rowPitch, uint32_t depthPitch) override;
  void CopyResource(Resource& dst, Resource& src) override;
  bool ReadTexture(Texture2D& t, uint32_t mip, std::vector<uint8_t>& pixels) override;
  HRESULT Present(Texture2D& backBuffer, uint32_t syncInterval) override;
  void Flush() override {}

  // Calls of one kind, in order.
  std::vector<const RecordedCall*> Of(RecordedCall::Kind k) const;

 private:
  RecordedCall Snapshot(RecordedCall::Kind k, const PipelineState* s) const;
  void Log(RecordedCall&& c);
};

// The recording backend behind a device made by CreateRecordingDeviceAndSwapChain (null for a
// device of another backend).
RecordingBackend* RecordingBackendOf(Device* device);

}  // namespace gpu
