// The model table read into the renderer's model list: handle j is entry j, whatever loads.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/libarc.h"
#include "game/model_table_load.h"
#include "render/dxsystem_dx11.h"
#include "render/draw_types.h"
#include "render/model_loader.h"
#include "render/pictures.h"
#include "render/settings_record.h"
#include "render/tests/glb_builder.h"
#include "tests/support/temp_folder.h"

namespace {

// A renderer that records its device work instead of drawing, for the length of a test.
class RecordingRenderer {
 public:
  RecordingRenderer() {
    g_pDXSystem = new dxsystem_dx11();
    gpu::SwapChainDesc sc;
    sc.width = sc.height = 16;
    ok_ = gpu::CreateRecordingDeviceAndSwapChain(&sc, &g_pDXSystem->m_pDevice, &context_, &swapChain_) == gpu::S_OK;
    SetPictureDevice({g_pDXSystem->m_pDevice, gpu::Format::R8G8B8A8_UNORM, &g_renderLock});
  }
  ~RecordingRenderer() {
    SetPictureDevice({});
    ReleaseMeshObjects();
    ClearMeshList();
    gpu::SafeRelease(swapChain_);
    gpu::SafeRelease(context_);
    gpu::SafeRelease(g_pDXSystem->m_pDevice);
    delete g_pDXSystem;
    g_pDXSystem = nullptr;
  }
  RecordingRenderer(const RecordingRenderer&) = delete;
  RecordingRenderer& operator=(const RecordingRenderer&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  gpu::DeviceContext* context_ = nullptr;
  gpu::SwapChain* swapChain_ = nullptr;
};

}  // namespace

TEST(ModelTable, EveryEntryKeepsItsHandle) {
  TempExeFolder folder;
  WriteBytes(folder.data() + "_wall1.glb", TriangleGlb());
  WriteBytes(folder.data() + "chara01.glb", TriangleGlb());
  SetSaveDataDefaults(RendererRecord());
  for (int motion : {0, 1}) {
    RecordingRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    std::vector<bool> results;
    LoadModelTable(motion, [&](int j, bool loaded) {
      EXPECT_EQ(static_cast<int>(g_pDXSystem->modelList.size()), j + 1);
      results.push_back(loaded);
    });
    const std::vector<ModelRange>& models = g_pDXSystem->modelList;
    ASSERT_EQ(models.size(), 171u);
    EXPECT_EQ(models[11].endMesh - models[11].firstMesh, 1) << motion;  // "_wall1.glb"
    EXPECT_EQ(models[1].endMesh - models[1].firstMesh, motion == 1 ? 1 : 0);
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(results[2], motion != 1);  // skipped with motion off, missing with it on
    EXPECT_TRUE(results[34]);            // an empty entry
    EXPECT_FALSE(results[12]);           // missing from the archive
  }
}

// A damaged file says one line on stderr, naming its archive entry and the archive, however many
// models use it: a picture three models share (read from its ".hdr" entry) and a model whose
// bytes are no GLB (read from a private extraction file).
TEST(ModelTable, ADamagedFileIsOneLineNamingItsEntry) {
  TempExeFolder folder;
  SetSaveDataDefaults(RendererRecord());
  std::vector<ArchiveInput> inputs;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBytes(folder.path() + name, bytes);
    inputs.push_back({name, folder.path() + name});
  };
  for (const char* model : {"_wall1.glb", "_wallice.glb", "place.glb"}) add(model, TriangleGlb("mdl_shared.png"));
  add("mdl_shared.hdr", Pattern(4000, 3));
  add("chara.glb", Pattern(5000, 4));
  std::string error;
  ASSERT_TRUE(WriteArchive(inputs, folder.data() + "gamedat", &error)) << error;
  RecordingRenderer renderer;
  ASSERT_TRUE(renderer.ok());
  ClearDamagedEntries();
  testing::internal::CaptureStderr();
  LoadModelTable(1);
  std::istringstream err(testing::internal::GetCapturedStderr());
  std::vector<std::string> picture, model;
  for (std::string line; std::getline(err, line);) {
    EXPECT_EQ(line.find(".marv3-"), std::string::npos) << line;  // never the private extraction file
    EXPECT_EQ(line.find("mdl_shared.png"), std::string::npos) << line;
    if (line.find("mdl_shared") != std::string::npos) picture.push_back(line);
    if (line.find("chara.glb") != std::string::npos) model.push_back(line);
  }
  const std::string archive = folder.data() + "gamedat.afd: ";
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].rfind(archive + "mdl_shared.hdr is damaged: it holds no picture", 0), 0u) << picture[0];
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].rfind(archive + "chara.glb is damaged: it holds no model", 0), 0u) << model[0];
  EXPECT_EQ(DamagedEntries().size(), 2u);
  EXPECT_EQ(g_pDXSystem->modelList.size(), 171u);
  ClearDamagedEntries();
}
