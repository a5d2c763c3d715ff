/*
 * Builds and binds the effect slots. Programs are looked up by number in the embedded resource
 * table and created on the device through one member-function template. LoadEffect assembles a
 * slot from its EffectRow, BeginEffect binds a slot on the context, and ShaderLoad clears every
 * slot before loading the effects of kShaderLoadOrder in sequence. Init must supply the device and
 * context first: LoadEffect returns false without the device, and BeginEffect returns null without
 * the context.
 */
#include "render/shader_manager.h"

#include <cstring>
#include <string>

#include "platform/sys/debug_output.h"
#include "render/dxsystem_dx11.h"
#include "render/shader_resources.h"

ShaderManager g_shaderManager;

// Linear search in which the first entry with that id wins, so an id of -1 matches the first named
// text.
const ShaderResource* FindShaderResource(int id) {
  for (size_t i = 0; i < kShaderResourceCount; ++i)
    if (kShaderResources[i].id == id) return &kShaderResources[i];
  return nullptr;
}

// Only entries with a negative id are named texts, so a numbered resource never matches a name.
const ShaderResource* FindShaderText(const char* name, gpu::Stage stage) {
  for (size_t i = 0; i < kShaderResourceCount; ++i)
    if (kShaderResources[i].id < 0 && kShaderResources[i].stage == stage &&
        std::strcmp(kShaderResources[i].name, name) == 0)
      return &kShaderResources[i];
  return nullptr;
}

namespace {

// Shared body of every creator. make is the device member for the stage, called through the
// pointer. The stage check stops a resource from being created as the wrong kind of program. A
// creation failure logs the device's last error together with the resource number.
template <class T>
bool FromResource(int id, gpu::Device* device, T** out, gpu::Stage stage,
                  gpu::HRESULT (gpu::Device::*make)(const void*, size_t, T**)) {
  if (device == nullptr || out == nullptr) return false;
  const ShaderResource* r = FindShaderResource(id);
  if (r == nullptr || r->stage != stage || r->size == 0) return false;
  if (gpu::Failed((device->*make)(r->text, r->size, out))) {
    DebugOutput("shader " + std::to_string(id) + ": " + device->lastError() + "\n");
    return false;
  }
  return true;
}

}  // namespace

bool CreateVertexShaderFromResource(int id, gpu::Device* device, gpu::VertexShader** out, const void** bytecode,
                                    size_t* size) {
  if (!FromResource(id, device, out, gpu::Stage::Vertex, &gpu::Device::CreateVertexShader)) return false;
  // FromResource has already found this id, so r is not null here. The returned text and size
  // point into the static table.
  const ShaderResource* r = FindShaderResource(id);
  if (bytecode != nullptr) *bytecode = r->text;
  if (size != nullptr) *size = r->size;
  return true;
}
bool CreatePixelShaderFromResource(int id, gpu::Device* d, gpu::PixelShader** o) {
  return FromResource(id, d, o, gpu::Stage::Pixel, &gpu::Device::CreatePixelShader);
}
bool CreateHullShaderFromResource(int id, gpu::Device* d, gpu::HullShader** o) {
  return FromResource(id, d, o, gpu::Stage::Hull, &gpu::Device::CreateHullShader);
}
bool CreateDomainShaderFromResource(int id, gpu::Device* d, gpu::DomainShader** o) {
  return FromResource(id, d, o, gpu::Stage::Domain, &gpu::Device::CreateDomainShader);
}
bool CreateGeometryShaderFromResource(int id, gpu::Device* d, gpu::GeometryShader** o) {
  return FromResource(id, d, o, gpu::Stage::Geometry, &gpu::Device::CreateGeometryShader);
}
bool CreateComputeShaderFromResource(int id, gpu::Device* d, gpu::ComputeShader** o) {
  return FromResource(id, d, o, gpu::Stage::Compute, &gpu::Device::CreateComputeShader);
}

void ShaderManager::Init(gpu::Device* d, gpu::DeviceContext* c) {
  device = d;
  context = c;
}

void ShaderManager::ClearSlots() {
  for (EffectSlot& s : slots) {
    gpu::SafeRelease(s.vertexShader);
    gpu::SafeRelease(s.pixelShader);
    gpu::SafeRelease(s.geometryShader);
    gpu::SafeRelease(s.hullShader);
    gpu::SafeRelease(s.domainShader);
    gpu::SafeRelease(s.computeShader);
    gpu::SafeRelease(s.extraCompute1);
    gpu::SafeRelease(s.extraCompute2);
    gpu::SafeRelease(s.inputLayout);
    gpu::SafeRelease(s.constantBuffer);
    gpu::SafeRelease(s.sampler0);
    gpu::SafeRelease(s.sampler1);
    s.topology = gpu::Topology::Undefined;
  }
}

// The steps run in a fixed order, and a zero field skips its object. The input layout needs the
// vertex program's text, so it is made only when the row has a vertex program. Without one, code
// stays null and the layout is skipped even when the row names a layout.
bool ShaderManager::LoadEffect(int id, const char* /*key*/) {
  const EffectRow* row = FindEffectRow(id);
  if (row == nullptr || device == nullptr) return false;
  EffectSlot& s = slots[id];
  const void* code = nullptr;
  size_t codeSize = 0;
  if (row->vs != 0 && !CreateVertexShaderFromResource(row->vs, device, &s.vertexShader, &code, &codeSize)) return false;
  if (row->hs != 0 && !CreateHullShaderFromResource(row->hs, device, &s.hullShader)) return false;
  if (row->ds != 0 && !CreateDomainShaderFromResource(row->ds, device, &s.domainShader)) return false;
  if (row->gs != 0 && !CreateGeometryShaderFromResource(row->gs, device, &s.geometryShader)) return false;
  if (row->ps != 0 && !CreatePixelShaderFromResource(row->ps, device, &s.pixelShader)) return false;
  if (row->extraCompute1 != 0 && !CreateComputeShaderFromResource(row->extraCompute1, device, &s.extraCompute1))
    return false;
  if (row->extraCompute2 != 0 && !CreateComputeShaderFromResource(row->extraCompute2, device, &s.extraCompute2))
    return false;
  if (row->layout != LayoutCode::None && code != nullptr) {
    std::vector<gpu::InputElementDesc> elements = InputLayoutElements(row->layout);
    if (gpu::Failed(device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), code, codeSize,
                                              &s.inputLayout))) {
      DebugOutput(std::string(row->name) + ": " + device->lastError() + "\n");
      return false;
    }
  }
  // Rows marked defaultUsage get a default-usage buffer with no CPU access. All other rows get a
  // dynamic buffer the CPU can write.
  if (row->bufferBytes != 0) {
    gpu::BufferDesc d;
    d.byteWidth = row->bufferBytes;
    d.bindFlags = gpu::BIND_CONSTANT_BUFFER;
    d.usage = row->defaultUsage ? gpu::Usage::Default : gpu::Usage::Dynamic;
    d.cpuAccessFlags = row->defaultUsage ? 0u : static_cast<uint32_t>(gpu::CPU_ACCESS_WRITE);
    if (gpu::Failed(device->CreateBuffer(&d, nullptr, &s.constantBuffer))) {
      if (id == EFFECT_RUINS_TESSELLATION) DebugOutput("Failed to create Ruins Object Constant Buffer.\n");
      return false;
    }
  }
  gpu::SamplerDesc s0, s1;
  bool has0 = false, has1 = false;
  // The sampler descriptions come from the row's sampler code and the anisotropy index read at
  // this moment. A slot keeps the samplers it was built with until it is loaded again.
  EffectSamplers(row->samplers, EffectAnisotropyIndex(), s0, has0, s1, has1);
  if (has0 && gpu::Failed(device->CreateSamplerState(&s0, &s.sampler0))) return false;
  if (has1 && gpu::Failed(device->CreateSamplerState(&s1, &s.sampler1))) return false;
  s.topology = row->topology;
  return true;
}

EffectSlot* ShaderManager::BeginEffect(int id) {
  // Clears t0 to t15 on every stage first, so no view from an earlier effect stays bound as an
  // input of this one.
  if (id < 0 || id >= kEffectSlotCount || context == nullptr) return nullptr;
  EffectSlot& s = slots[id];
  gpu::ShaderResourceView* none[16] = {};
  for (int stage = 0; stage < gpu::kStageCount; ++stage)
    context->SetShaderResources(static_cast<gpu::Stage>(stage), 0, 16, none);
  context->VSSetShader(s.vertexShader);
  context->HSSetShader(s.hullShader);
  context->DSSetShader(s.domainShader);
  context->GSSetShader(s.geometryShader);
  // The shadow-map effect writes depth only, so its pixel program is never bound, even when the
  // slot holds one.
  context->PSSetShader(id == EFFECT_SHADOW_MAP_CREATE ? nullptr : s.pixelShader);  // depth only
  context->CSSetShader(s.computeShader);
  context->IASetInputLayout(s.inputLayout);
  // The single constant buffer goes to b0 of the five drawing stages. The compute stage is not
  // given it.
  if (s.constantBuffer != nullptr) {
    for (gpu::Stage stage : {gpu::Stage::Vertex, gpu::Stage::Pixel, gpu::Stage::Geometry, gpu::Stage::Hull,
                             gpu::Stage::Domain})
      context->SetConstantBuffers(stage, 0, 1, &s.constantBuffer);
  }
  if (s.sampler0 != nullptr) {
    context->SetSamplers(gpu::Stage::Pixel, 0, 1, &s.sampler0);
    context->SetSamplers(gpu::Stage::Domain, 0, 1, &s.sampler0);
  }
  if (s.sampler1 != nullptr) {
    context->SetSamplers(gpu::Stage::Pixel, 1, 1, &s.sampler1);
    context->SetSamplers(gpu::Stage::Domain, 1, 1, &s.sampler1);
  }
  context->IASetPrimitiveTopology(s.topology);
  return &s;
}

// Slots are cleared before loading, so objects of an earlier load are released rather than
// overwritten. A failure leaves in place the effects loaded before it.
bool ShaderLoad() {
  ShaderManager& m = g_shaderManager;
  m.ClearSlots();
  for (int id : kShaderLoadOrder) {
    const EffectRow* row = FindEffectRow(id);
    if (!m.LoadEffect(id, row->key)) {
      DebugOutput(std::string("Failed to load shader: ") + row->name + "\n");
      return false;
    }
  }
  DebugOutput("Shader Loaded.ok\n");
  return true;
}
