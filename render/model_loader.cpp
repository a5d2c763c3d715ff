/*
 * Loads GLB models into the renderer's shared mesh store. LoadModel reads the file and parses it
 * with ParseGlb. ConvertGltfToMeshes then turns every primitive into a MeshRecord, with device
 * buffers made under g_renderLock and pictures taken from a per-call PictureCache. Each LoadModel
 * call made with a renderer appends one [first, end) range to modelList, an empty one on failure,
 * so a model's handle is its position in that list. GetModelBoundsCenter reads that range back to
 * build an axis-aligned box.
 */
#include "render/model_loader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "platform/sys/debug_output.h"
#include "platform/texio/image_name.h"
#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/gltf_meshes.h"
#include "render/pictures.h"
#include "render/settings_record.h"

namespace {

// A 64-bit FNV-1a hash over the name's bytes, used as the cache map's hasher.
struct Fnv1a64 {
  size_t operator()(const std::string& s) const {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};

// The pictures of one LoadModel call, by name; each view holds one reference of the cache.
class PictureCache {
 public:
  PictureCache() = default;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  ~PictureCache() { Clear(); }

  // Gives up the cache's references (a device call when the last one goes: under the lock).
  void Clear() {
    for (auto& [name, view] : views_) gpu::SafeRelease(view);
    views_.clear();
  }

  // The view of `name`, loaded once per call (a failed load is remembered as no view).
  gpu::ShaderResourceView* Get(const std::string& name) {
    // With hdr equal to 1 the key is the HDR-mapped name, so names that map alike share one entry;
    // the load itself is given the unmapped name.
    const std::string key = RendererRecord().hdr == 1 ? MapImageNameForHdr(name) : name;
    auto it = views_.find(key);
    if (it != views_.end()) return it->second;
    gpu::ShaderResourceView* view = nullptr;
    // Only a bare file name goes to the archive. A damaged picture entry has said so itself, by its
    // own name, once.
    if (!IsBareFileName(name) || !Loadbmp(name, &view)) {
      if (!IsBareFileName(name) || DamagedEntryFile(MapImageNameForHdr(name)).empty())
        DebugOutput("Failed to load texture: " + name + "\n");
      view = nullptr;
    }
    // Stored even when null, so a failing name is tried and reported only once per call.
    views_.emplace(key, view);
    return view;
  }

 private:
  std::unordered_map<std::string, gpu::ShaderResourceView*, Fnv1a64> views_;
};

// Without a renderer nothing is appended.
void AppendRange(int32_t first, int32_t end) {
  if (g_pDXSystem != nullptr) g_pDXSystem->modelList.push_back({first, end});
}

int32_t MeshCount() { return static_cast<int32_t>(MeshStore().size()); }

}  // namespace

void AppendEmptyModel() { AppendRange(MeshCount(), MeshCount()); }

namespace {

// The vertices in a buffer with kVertexBufferTail bytes of zeros after them; the vertices are
// copied once, into the buffer.
gpu::Buffer* MakeVertexBuffer(gpu::Device* device, const std::vector<MeshVertex>& vertices) {
  const uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(MeshVertex));
  // Made without initial data and kVertexBufferTail bytes longer than the vertices; the update
  // below fills only the vertex bytes.
  gpu::Buffer* buffer = devobj::MakeBuffer(device, nullptr, bytes + kVertexBufferTail, gpu::BIND_VERTEX_BUFFER);
  gpu::DeviceContext* ctx = nullptr;
  if (buffer != nullptr) device->GetImmediateContext(&ctx);
  if (ctx != nullptr) {
    const gpu::Box part{0, 0, 0, bytes, 1, 1};
    // The box covers bytes [0, bytes) of the buffer, so the tail is left as the buffer was made.
    ctx->UpdateSubresource(buffer, 0, &part, vertices.data(), 0, 0);
    ctx->Release();
  }
  return buffer;
}

}  // namespace

ModelRange ConvertGltfToMeshes(const tinygltf::Model& data, const GlbAttributeOrder* order, std::string* refused) {
  // first is the store's size before the call; the result is [first, size after the call).
  const int32_t first = MeshCount();
  std::vector<GltfMesh> meshes;
  std::string why;
  if (!ConvertGltfPrimitives(data, meshes, &why, order)) {
    if (refused != nullptr) *refused = why;
    else DebugOutput("ConvertGltfToMeshes: " + why + "\n");
    // On refusal nothing is added to the store and the range is empty.
    return {first, first};
  }
  gpu::Device* device = g_pDXSystem != nullptr ? g_pDXSystem->m_pDevice : nullptr;
  PictureCache pictures;
  for (GltfMesh& m : meshes) {
    MeshRecord record;
    record.vertexCount = static_cast<uint32_t>(m.vertices.size());
    record.indexCount = static_cast<uint32_t>(m.indices.size());
    {
      std::lock_guard<gpu::RenderLock> lock(g_renderLock);
      if (!m.vertices.empty()) {
        record.vertexBuffer = device != nullptr ? MakeVertexBuffer(device, m.vertices) : nullptr;
        if (record.vertexBuffer == nullptr) {
          DebugOutput("Failed to create vertex buffer.\n");
          // A mesh whose buffer fails is skipped and never pushed, so the range holds only the
          // meshes that were made.
          continue;
        }
      }
      if (!m.indices.empty()) {
        record.indexBuffer = devobj::MakeBuffer(device, m.indices.data(), static_cast<uint32_t>(m.indices.size() * 4),
                                                gpu::BIND_INDEX_BUFFER);
        if (record.indexBuffer == nullptr) {
          DebugOutput("Failed to create index buffer.\n");
          gpu::SafeRelease(record.vertexBuffer);
          continue;
        }
      }
      if (!m.picture.empty()) {
        record.textureView = pictures.Get(m.picture);
        // AddRef gives the record its own reference, separate from the cache's, which Clear
        // releases.
        if (record.textureView != nullptr) record.textureView->AddRef();
      }
    }
    // The CPU copies are moved into the record after the lock is released; GetModelBoundsCenter
    // reads them later.
    record.vertices = std::move(m.vertices);
    record.indices = std::move(m.indices);
    MeshStore().push_back(std::move(record));
  }
  // The cache's references are released under the lock, since the last release can be a device
  // call.
  std::lock_guard<gpu::RenderLock> lock(g_renderLock);
  pictures.Clear();
  return {first, MeshCount()};
}

bool LoadModel(const std::string& fileName, std::string* damage) {
  if (g_pDXSystem == nullptr) return false;
  if (fileName.empty()) {
    AppendEmptyModel();
    return true;
  }
  std::vector<uint8_t> bytes;
  tinygltf::Model data;
  GlbAttributeOrder order;
  std::string why;
  const bool read = ReadWholeFile(fileName, bytes);
  if (!read || !ParseGlb(bytes.data(), bytes.size(), data, &why, &order)) {
    // damage receives the reason only when the file was read but would not parse; other failures
    // are logged.
    if (read && damage != nullptr) *damage = "it holds no model: " + why;  // the caller names the entry
    else DebugOutput("LoadModel: cannot read " + fileName + (why.empty() ? "" : ": " + why) + "\n");
    AppendEmptyModel();
    return false;
  }
  std::string refused;
  // refused is passed, and so can become non-empty, only when damage is given, so the dereference
  // below always has a target.
  const ModelRange made = ConvertGltfToMeshes(data, &order, damage != nullptr ? &refused : nullptr);
  if (!refused.empty()) *damage = "its meshes do not fit its buffers: " + refused;
  AppendRange(made.firstMesh, made.endMesh);
  // True only when at least one mesh was made.
  return made.endMesh > made.firstMesh;
}

void GetModelBoundsCenter(OccluderBox* out, int32_t handle, xm::float4 position) {
  const dxsystem_dx11* r = g_pDXSystem;
  // An out-of-range handle, a null out or no renderer leaves out untouched.
  if (out == nullptr || r == nullptr || handle < 0 || handle >= static_cast<int32_t>(r->modelList.size())) return;
  const float big = std::numeric_limits<float>::max();
  xm::float3 lo{big, big, big}, hi{-big, -big, -big};
  const ModelRange range = r->modelList[handle];
  const std::vector<MeshRecord>& store = MeshStore();
  // The loop is also limited by the store's size.
  for (int32_t i = range.firstMesh; i < range.endMesh && i < static_cast<int32_t>(store.size()); ++i)
    for (const MeshVertex& v : store[i].vertices) {
      lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y), std::fmin(lo.z, v.position.z)};
      hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y), std::fmax(hi.z, v.position.z)};
    }
  // The model-space box centre is moved by position. For x from -2 to 4 with position.x = 10, the
  // centre x is 11 and the half extent is 3; the box's axes are always the identity.
  out->centre = {(lo.x + hi.x) / 2 + position.x, (lo.y + hi.y) / 2 + position.y, (lo.z + hi.z) / 2 + position.z, 0};
  out->axis[0] = {1, 0, 0, 0};
  out->axis[1] = {0, 1, 0, 0};
  out->axis[2] = {0, 0, 1, 0};
  out->halfExtents = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f, 0};
}
