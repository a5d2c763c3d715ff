#pragma once
// The renderer initialised on the recording backend (a hidden window, nothing drawn), with
// models made of unit cubes, for tests of the draw lists and the stage scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gpu/recording.h"
#include "platform/window/window.h"
#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/settings_record.h"

class RecordingRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(RendererRecord());
    RendererRecord().screenWidth = 64;
    RendererRecord().screenHeight = 36;
    gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
    std::string error;
    window = win::CreateHiddenWindow(64, 36, &error);
    ASSERT_NE(window, nullptr) << error;
    win::SetMainGameWindow(window.get());
    g_pDXSystem = new dxsystem_dx11();
    ASSERT_TRUE(g_pDXSystem->init());
    r = g_pDXSystem;
    rec = gpu::RecordingBackendOf(r->m_pDevice);
  }
  void TearDown() override {
    ReleaseAndDeleteRenderer();
    win::SetMainGameWindow(nullptr);
    window.reset();
    gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);
  }
  // A model of `meshes` cubes of half size 1 around its origin (8 vertices, `indexCount`
  // indices) showing `view`; returns its handle.
  int AddModel(int meshes, gpu::ShaderResourceView* view = nullptr, uint32_t indexCount = 36) {
    const int first = static_cast<int>(MeshStore().size());
    for (int m = 0; m < meshes; ++m) {
      MeshRecord mesh;
      for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f}, {0, 1, 0}, {0, 0}});
      mesh.indices.assign(indexCount, 0);
      mesh.vertexCount = 8;
      mesh.indexCount = indexCount;
      mesh.vertexBuffer = devobj::MakeBuffer(r->m_pDevice, mesh.vertices.data(), 8 * 32, gpu::BIND_VERTEX_BUFFER);
      mesh.indexBuffer =
          devobj::MakeBuffer(r->m_pDevice, mesh.indices.data(), indexCount * 4, gpu::BIND_INDEX_BUFFER);
      mesh.textureView = view;
      if (view != nullptr) view->AddRef();
      MeshStore().push_back(mesh);
    }
    r->modelList.push_back({first, static_cast<int32_t>(MeshStore().size())});
    return static_cast<int>(r->modelList.size()) - 1;
  }

  std::unique_ptr<win::GameWindow> window;
  dxsystem_dx11* r = nullptr;
  gpu::RecordingBackend* rec = nullptr;
};
