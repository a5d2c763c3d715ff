#pragma once
// The effect table: 52 slots, each a fixed combination of programs, input layout, constant
// buffer, samplers and topology, built from the programs the game carries.
#include <cstddef>

#include "platform/gpu/gpu.h"
#include "render/effect_table.h"

struct EffectSlot {
  gpu::VertexShader* vertexShader = nullptr;
  gpu::PixelShader* pixelShader = nullptr;
  gpu::GeometryShader* geometryShader = nullptr;
  gpu::HullShader* hullShader = nullptr;
  gpu::DomainShader* domainShader = nullptr;
  gpu::ComputeShader* computeShader = nullptr;
  gpu::InputLayout* inputLayout = nullptr;
  gpu::Buffer* constantBuffer = nullptr;
  gpu::SamplerState* sampler0 = nullptr;
  gpu::SamplerState* sampler1 = nullptr;
  gpu::Topology topology = gpu::Topology::Undefined;
  gpu::ComputeShader* extraCompute1 = nullptr;
  gpu::ComputeShader* extraCompute2 = nullptr;
};

class ShaderManager {
 public:
  // Keeps the device and the context (not owned).
  void Init(gpu::Device* device, gpu::DeviceContext* context);
  // Builds the slot of `id` as its row says; false (and nothing changed) for ids without a row.
  // A failed creation returns false at once; what was made stays in the slot.
  bool LoadEffect(int id, const char* key);
  // Releases every object of every slot.
  void ClearSlots();
  void ReleaseSlotObjects() { ClearSlots(); }
  void ReleaseShared() { ReleaseSlotObjects(); }
  // Unbinds shader resources 0 to 15 of all six stages, then binds the slot's programs, layout,
  // constant buffer (b0 of every drawing stage), samplers (s0 and s1 of the pixel and domain
  // stages) and topology. Null for ids outside 0 to 51.
  EffectSlot* BeginEffect(int id);

  EffectSlot& slot(int id) { return slots[id]; }
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  EffectSlot slots[kEffectSlotCount];
};

extern ShaderManager g_shaderManager;

// Clears every slot and builds the 49 effects in load order, with samplers from the record's
// anisotropy setting. Stops at the first failure
// ("Failed to load shader: <name>"); true after the last one ("Shader Loaded.ok").
bool ShaderLoad();

// Programs from the game's embedded resources. False when the device or the output is missing,
// the resource is not found or is of another stage, or the creation fails. The vertex variant
// also returns the program text, which lives as long as the program, for input layouts.
bool CreateVertexShaderFromResource(int id, gpu::Device* device, gpu::VertexShader** out, const void** bytecode,
                                    size_t* size);
bool CreatePixelShaderFromResource(int id, gpu::Device* device, gpu::PixelShader** out);
bool CreateHullShaderFromResource(int id, gpu::Device* device, gpu::HullShader** out);
bool CreateDomainShaderFromResource(int id, gpu::Device* device, gpu::DomainShader** out);
bool CreateGeometryShaderFromResource(int id, gpu::Device* device, gpu::GeometryShader** out);
bool CreateComputeShaderFromResource(int id, gpu::Device* device, gpu::ComputeShader** out);
