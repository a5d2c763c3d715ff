// The model table read into the renderer's model list: handle j is entry j, whatever loads.
#include <gtest/gtest.h>

#include <vector>

#include "game/model_table_load.h"
#include "render/dxsystem_dx11.h"
#include "render/draw_types.h"
#include "render/model_loader.h"
#include "render/settings_record.h"
#include "render/tests/glb_builder.h"
#include "tests/support/temp_folder.h"

TEST(ModelTable, EveryEntryKeepsItsHandle) {
  TempExeFolder folder;
  WriteBytes(folder.data() + "_wall1.glb", TriangleGlb());
  WriteBytes(folder.data() + "chara01.glb", TriangleGlb());
  SetSaveDataDefaults(RendererRecord());
  for (int motion : {0, 1}) {
    g_pDXSystem = new dxsystem_dx11();
    gpu::SwapChainDesc sc;
    sc.width = sc.height = 16;
    gpu::DeviceContext* context = nullptr;
    gpu::SwapChain* swapChain = nullptr;
    ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &g_pDXSystem->m_pDevice, &context, &swapChain), gpu::S_OK);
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
    ReleaseMeshObjects();
    ClearMeshList();
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(g_pDXSystem->m_pDevice);
    delete g_pDXSystem;
    g_pDXSystem = nullptr;
  }
}
