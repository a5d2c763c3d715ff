// The effects reloaded as the options' anisotropy change does, then one stage of each world
// played with effects on, on the recording backend: no world writes or binds an object of the
// effect slots that the reload released.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/tests/stage_play_fixture.h"
#include "platform/gpu/recording.h"
#include "render/shader_manager.h"

namespace {

using gpu::RecordedCall;

// One stage of each world.
const int kWorldStages[] = {1, 15, 27, 41, 55, 69, 80, 95};

class EffectReload : public StagePlayFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartRenderer(64, 36, true));
    rec = gpu::RecordingBackendOf(g_pDXSystem->m_pDevice);
    ASSERT_NE(rec, nullptr);
  }
  gpu::RecordingBackend* rec = nullptr;
};

// Every object of every effect slot, each with a reference that keeps it in memory, and what it is.
struct HeldObjects {
  std::vector<gpu::Ref<gpu::Object>> refs;
  std::map<const gpu::Object*, std::string> names;
};
HeldObjects HoldSlotObjects() {
  HeldObjects held;
  const char* const fields[] = {"vertex program", "pixel program", "geometry program", "hull program",
                                "domain program", "compute program", "input layout", "constant buffer",
                                "sampler 0", "sampler 1", "extra compute 1", "extra compute 2"};
  for (int id = 0; id < kEffectSlotCount; ++id) {
    const EffectSlot& s = g_shaderManager.slots[id];
    const gpu::Object* const objects[] = {s.vertexShader, s.pixelShader, s.geometryShader, s.hullShader,
                                          s.domainShader, s.computeShader, s.inputLayout, s.constantBuffer,
                                          s.sampler0, s.sampler1, s.extraCompute1, s.extraCompute2};
    for (size_t k = 0; k < std::size(objects); ++k) {
      if (objects[k] == nullptr) continue;
      held.refs.emplace_back(const_cast<gpu::Object*>(objects[k]));
      held.names[objects[k]] = "effect " + std::to_string(id) + " " + fields[k];
    }
  }
  return held;
}

}  // namespace

TEST_F(EffectReload, NoWorldWritesOrBindsTheReleasedSlotObjects) {
  RendererRecord().effects = 1;
  // Every world has drawn once before the options change.
  for (int stage : kWorldStages) ASSERT_GE(Play(stage, 3), 0) << stage;

  HeldObjects before = HoldSlotObjects();
  RendererRecord().anisotropyIndex = 3;
  ASSERT_TRUE(ShaderLoad());
  // The slots hold new objects; the old ones are kept only by `before` (and what is still bound).
  for (const auto& [o, name] : HoldSlotObjects().names) ASSERT_EQ(before.names.count(o), 0u) << name;
  // What the context still holds from before the reload is let go here, so that an old object
  // met at a later draw was bound again after the reload.
  g_pDXSystem->m_pImmediateContext->ClearState();

  for (int stage : kWorldStages) {
    rec->calls.clear();
    const int world = Play(stage, 40);
    SCOPED_TRACE("stage " + std::to_string(stage) + ", world " + std::to_string(world));
    ASSERT_GE(world, 0);
    size_t draws = 0;
    std::set<std::string> stale;
    auto check = [&](const gpu::Object* o, const char* use) {
      auto it = before.names.find(o);
      if (it != before.names.end()) stale.insert(std::string(use) + " " + it->second);
    };
    for (const RecordedCall& c : rec->calls) {
      if (c.kind == RecordedCall::Upload) check(c.target, "written:");
      if (c.kind == RecordedCall::Draw || c.kind == RecordedCall::Dispatch) {
        draws += c.kind == RecordedCall::Draw;
        for (const gpu::Object* o : c.bound) check(o, "bound:");
      }
    }
    EXPECT_GT(draws, 100u);
    EXPECT_TRUE(stale.empty()) << ::testing::PrintToString(stale);
  }

  // With the old objects gone, each world once more: a write to one of them is a write to freed
  // memory (what AddressSanitizer and valgrind report).
  before = {};
  for (int stage : kWorldStages) EXPECT_GE(Play(stage, 5), 0) << stage;
}
