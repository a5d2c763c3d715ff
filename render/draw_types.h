#pragma once
// Records of models and of the draw lists: meshes, model ranges, placed models, occluder boxes
// and draw items. Plain data; the passes that fill and read them live with the draw lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"

// The 32-byte vertex of every mesh.
struct MeshVertex {
  xm::float3 position;
  xm::float3 normal;
  xm::float2 texcoord;
};
static_assert(sizeof(MeshVertex) == 32);

// One primitive of a loaded model (in the global mesh store).
struct MeshRecord {
  gpu::Buffer* vertexBuffer = nullptr;
  gpu::Buffer* indexBuffer = nullptr;  // 32-bit indices, or none
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  gpu::ShaderResourceView* textureView = nullptr;  // shared through the loader's picture cache
  xm::float4 colour{1, 1, 1, 1};
  std::string textureName;
};

// What a draw item keeps of its mesh: the objects and counts the passes bind, without the CPU
// copies (so that queuing an item allocates nothing).
struct DrawMesh {
  gpu::Buffer* vertexBuffer = nullptr;
  gpu::Buffer* indexBuffer = nullptr;
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  gpu::ShaderResourceView* textureView = nullptr;
  xm::float4 colour{1, 1, 1, 1};
};

// Entry of the model list: the half-open range of the model's meshes in the mesh store.
struct ModelRange {
  int32_t firstMesh = 0;
  int32_t endMesh = 0;
};

// A placed character model for the world effects.
struct ModelInstance {
  ModelInstance() = default;
  // world = Scale(scale) x Rotation(rotation: pitch x, yaw y, roll z in radians) x Translation.
  ModelInstance(gpu::Buffer* vertexBuffer, gpu::Buffer* indexBuffer, uint32_t indexCount, xm::float3 position,
                xm::float3 rotation, xm::float3 scale);

  xm::float4x4 world;
  gpu::Buffer* vertexBuffer = nullptr;  // not owned
  gpu::Buffer* indexBuffer = nullptr;   // not owned
  uint32_t indexCount = 0;
  xm::float3 position;
};

// The box of a registered occluder: centre, three axis rows, half extents.
struct OccluderBox {
  xm::float4 centre;
  xm::float4 axis[3];
  xm::float4 halfExtents;
};

enum SubmitMode : int32_t {
  SUBMIT_CHARACTER_INSTANCE = -100,
  SUBMIT_REGISTER_OCCLUDER = -99,
  SUBMIT_DRAW = 0,
  SUBMIT_DRAW_OCCLUDER = 1,
};

enum DrawCategory : int32_t {
  DRAW_CATEGORY_NORMAL = 0,
  DRAW_CATEGORY_CHARACTER = 1,
  DRAW_CATEGORY_SHADOW = 2,
  DRAW_CATEGORY_TRANSLUCENT = 3,
  DRAW_CATEGORY_REFLECTION = 10,
};

enum DrawPassType : int32_t {
  DRAW_PASS_OPAQUE = 0,
  DRAW_PASS_SEE_THROUGH = 1,
  DRAW_PASS_SHADOW_MAP = 2,
};

// One queued mesh with every matrix its draws need.
struct DrawItem {
  xm::float4x4 view;
  xm::float4x4 projection;
  xm::float4x4 world;
  xm::float4x4 lightView;
  xm::float4x4 lightProjection;
  xm::float4x4 shadowBias;
  xm::float4 lightVector;
  xm::float4x4 worldViewProjection;
  xm::float4x4 worldLightViewProjection;
  xm::float4x4 shadowTexture;
  uint8_t isCharacter = 0;
  int32_t category = 0;
  int32_t mode = 0;
  int32_t modelHandle = 0;
  float position[3] = {0, 0, 0};
  int32_t occluderSerial = 0;
  DrawMesh mesh;
  float alpha = 1.0f;
  float angles[3] = {0, 0, 0};
  float distance = 0;
  uint8_t drawFlag = 1;
  int32_t meshIndex = 0;
};

inline constexpr int kDrawListCapacity = 21600;
inline constexpr int kOccluderCapacity = 1000;
// The opacity of what is drawn see-through because it hides the player.
inline constexpr float kSeeThroughAlpha = 0.2f;

// The global mesh store: every mesh of every loaded model.
std::vector<MeshRecord>& MeshStore();
// Releases the buffers and picture views of every record (they stay in the store, emptied).
void ReleaseMeshObjects();
// Destroys every record (its buffers must already be released) and empties the store.
void ClearMeshList();
