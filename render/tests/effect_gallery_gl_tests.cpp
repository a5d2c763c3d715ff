// Every object effect draws a lit, textured, shadowed crate through its own constant layout.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/probe_scene.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/tests/headless_renderer.h"

using namespace gpu;
using xm::Transpose;

namespace {

// The back buffer is 96 by 54 pixels. DrawnAround and CentreLuma index the captured image with
// these sizes, not with the width and height it returns.
constexpr int kW = 96, kH = 54;

// The matrices of one draw of the crate.
struct Draw {
  // shadowTexture holds world, light view-projection and bias multiplied together. lightView,
  // lightProjection and bias are also kept apart for the effects that combine them themselves.
  xm::float4x4 world, view, projection, wvp, shadowTexture, lightView, lightProjection, bias;
  xm::float4 lightDir, eye;
  // Points at the renderer's twelve PCF offsets, which Common and the fill functions copy.
  const xm::float4* pcf;
};

// Dynamic buffers are written by mapping with discard and copying sizeof(T) bytes; other buffers
// go through UpdateSubresource. Either way the buffer must hold at least sizeof(T) bytes. A failed
// map makes ASSERT_EQ end only this function, so the test goes on with the failure recorded.
template <class T>
void Upload(DeviceContext* ctx, Buffer* b, const T& data) {
  if (b->usage() == Usage::Dynamic) {
    MappedSubresource m;
    ASSERT_EQ(ctx->Map(b, 0, MapType::WriteDiscard, 0, &m), S_OK);
    std::memcpy(m.data, &data, sizeof data);
    ctx->Unmap(b, 0);
  } else {
    ctx->UpdateSubresource(b, 0, nullptr, &data, 0, 0);
  }
}

// One object effect: its id, the register handed to DrawMeshWithBoundEffect as the shadow
// register, and the function that writes its constants.
struct Case {
  int effect;
  int shadowRegister;
  // Fills the effect's constants; `extra` is a second buffer some effects read at b1 or in
  // place of a missing slot buffer.
  std::function<void(DeviceContext*, Buffer* slot, Buffer* extra, const Draw&)> fill;
  xm::float3 shown{360, 40, 360};  // where the particle appears
};

// Works for any constant struct with pcfOffsets, LightDir and CameraPos members, and copies all
// twelve offsets.
template <class T>
void Common(T& c, const Draw& d) {
  for (int i = 0; i < 12; ++i) c.pcfOffsets[i] = d.pcf[i];
  c.LightDir = d.lightDir;
  c.CameraPos = d.eye;
}

// Every matrix is transposed before upload. The effects take the shadow transform in different
// ways: most get the full world, light and bias product. The snow and scrap characters get world
// times light view and projection with no bias. Brick character gets the light matrices without
// world and with the bias separate. The dark object gets light view, light projection and bias as
// three fields.
std::vector<Case> Cases() {
  return {
      {EFFECT_SNOW_TESSELLATION, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferPerFrame_Snow c{};
         Common(c, d);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.World = Transpose(d.world);
         c.MaxTessellationFactor = 4;
         c.SnowDisplacementScale = 0.1f;
         c.Alpha = 1;
         c.StageSize = {720, 720};
         Upload(ctx, slot, c);
       }},
      {EFFECT_SNOW_CHARACTER, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer* extra, const Draw& d) {
         CBufferPerFrame_Snow c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.LightViewProjection = Transpose(d.world * d.lightView * d.lightProjection);
         Upload(ctx, slot, c);
         CBufferForCharacter ch{};
         ch.CharWorldViewProjection = Transpose(d.wvp);
         ch.SnowLevel = 0.5f;
         Upload(ctx, extra, ch);
         // The character block sits at register 1 of the vertex and pixel stages; the slot buffer
         // written just before holds the snow block.
         ctx->SetConstantBuffers(Stage::Vertex, 1, 1, &extra);
         ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &extra);
       }},
      {EFFECT_BRICK_WATER, 1,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferBrick c{};
         for (int i = 0; i < 12; ++i) c.pcfOffsets[i] = d.pcf[i];
         c.World = Transpose(d.world);
         c.View = Transpose(d.view);
         c.Projection = Transpose(d.projection);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.LightDir = d.lightDir;
         c.CameraPos = d.eye;
         c.WaterLevel = 4;
         c.TessellationFactor = 4;
         c.MossAmount = 0.5f;
         c.Wetness = 1;
         c.Alpha = 1;
         c.DisplacementScale = 3;
         Upload(ctx, slot, c);
       }},
      {EFFECT_BRICK_CHARACTER, 1,
       [](DeviceContext* ctx, Buffer*, Buffer* extra, const Draw& d) {
         CBufferPerFrame_BrickCharacter c{};
         Common(c, d);
         c.World = Transpose(d.world);
         // Here WorldViewProjection holds only view times projection, and World is supplied on its
         // own.
         c.WorldViewProjection = Transpose(d.view * d.projection);
         c.LightViewProjection = Transpose(d.lightView * d.lightProjection);
         c.BiasMatrix = Transpose(d.bias);
         Upload(ctx, extra, c);
         ctx->SetConstantBuffers(Stage::Vertex, 0, 1, &extra);
         ctx->SetConstantBuffers(Stage::Pixel, 0, 1, &extra);
       }},
      {EFFECT_SCRAP_OBJECT, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferScrapObject c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.GlitchIntensity = 1;
         c.NoiseIntensity = 0.8f;
         c.BurnoutIntensity = 1;
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_SCRAP_CHARACTER, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferScrapObject c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.lightView * d.lightProjection);
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_SKY_OBJECT, 1,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         SkyConstantBuffer c{};
         for (int i = 0; i < 12; ++i) c.cpcfOffsets[i] = d.pcf[i];
         c.cworld = Transpose(d.world);
         c.wmatrix = Transpose(d.wvp);
         c.lmatrix = Transpose(d.shadowTexture);
         c.cview = Transpose(d.view);
         c.cproj = Transpose(d.projection);
         c.clightdir = d.lightDir;
         c.ccamerapos = d.eye;
         c.cAlpha = 1;
         c.cScreenSize = {kW, kH};
         Upload(ctx, slot, c);
       }},
      {EFFECT_RUINS_TESSELLATION, 4,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferPerFrame_Ruins c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldInverseTranspose = Transpose(xm::Inverse(d.world));
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.BiasMatrix = Transpose(d.bias);
         c.MaxTessellationFactor = 3;
         c.DisplacementScale = 3;
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_RUINS_CHARACTER, 4,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferPerFrame_Ruins c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_DARK_OBJECT, 1,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         static CBufferForDark c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.View = Transpose(d.view);
         c.Projection = Transpose(d.projection);
         c.LightView = Transpose(d.lightView);
         c.LightProj = Transpose(d.lightProjection);
         c.Bias = Transpose(d.bias);
         c.Alpha = 1;
         // Only the first orb entry is filled, and the count marks one orb as active.
         c.ActiveDarkOrbs = 1;
         c.DarkOrbPositions[0] = {330, 40, 330, 80};
         c.DarkOrbColors[0] = {1.0f, 0.2f, 0.8f, 1.2f};
         Upload(ctx, slot, c);
       }},
      {EFFECT_CRYSTAL_OBJECT, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferForCrystalRendering c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.Alpha = 1;
         c.MaxTessellationFactor = 6;
         c.RefractiveIndexRatio = 0.833333f;
         c.ChromaticAberrationStrength = 0.015f;
         c.FresnelPower = 4;
         c.InternalDiffusionStrength = 0.6f;
         c.RefractionStrength = 1.5f;
         c.EmissiveColor = {0.15f, 0, 0.15f, 0};
         c.EmissiveIntensity = 0.15f;
         Upload(ctx, slot, c);
       }},
      {EFFECT_CRYSTAL_CHARACTER, 5,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferForCrystalRendering c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_UNDERWATER_OBJECT, 2,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferForUnderwaterRendering c{};
         Common(c, d);
         c.World = Transpose(d.world);
         // The two transposes cancel, so this field receives the plain inverse of world.
         c.WorldInverseTranspose = Transpose(Transpose(xm::Inverse(d.world)));
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.Time = 1.5f;
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
      {EFFECT_UNDERWATER_CHARACTER, 2,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferForUnderwaterRendering c{};
         Common(c, d);
         c.World = Transpose(d.world);
         c.WorldViewProjection = Transpose(d.wvp);
         c.LightViewProjection = Transpose(d.shadowTexture);
         c.Alpha = 1;
         Upload(ctx, slot, c);
       }},
  };
}


// One renderer for both gallery tests, with the probe scene and a spare constant buffer.
class EffectGallery : public ::testing::Test {
 protected:
  // The renderer, the probe scene and the spare buffer are made once for the whole suite. `ready`
  // is true only if all three succeed, and the && skips the scene when the renderer did not start.
  static void SetUpTestSuite() {
    std::string log;
    ready = StartHeadlessRenderer(kW, kH, window, log) && scene.Create(*g_pDXSystem);
    BufferDesc ed;
    // The buffer is dynamic and CPU-writable, so Upload maps it, and every struct a fill writes
    // into it must fit in 1088 bytes.
    ed.byteWidth = 1088;
    ed.usage = Usage::Dynamic;
    ed.bindFlags = BIND_CONSTANT_BUFFER;
    ed.cpuAccessFlags = CPU_ACCESS_WRITE;
    if (ready) ready = !Failed(g_pDXSystem->m_pDevice->CreateBuffer(&ed, nullptr, &extra));
  }
  // The spare buffer and the scene are released before the renderer is stopped.
  static void TearDownTestSuite() {
    SafeRelease(extra);
    scene.Release();
    StopHeadlessRenderer(window);
  }
  // If the suite set-up failed, each test fails here instead of dereferencing a missing renderer.
  void SetUp() override { ASSERT_TRUE(ready); }

  // Clears to magenta, binds the effect and lets `fill` write its constants.
  static EffectSlot* Begin(int effect, const std::function<void(DeviceContext*, Buffer*, Buffer*, const Draw&)>& fill,
                           const Draw& d) {
    dxsystem_dx11& r = *g_pDXSystem;
    DeviceContext* ctx = r.m_pImmediateContext;
    const float magenta[4] = {1, 0, 1, 1};
    // The back buffer and the main depth view are bound, then cleared to magenta and depth 1,
    // before the effect is begun.
    ctx->OMSetRenderTargets(1, &r.backBufferRTV, r.mainDSV);
    ctx->ClearRenderTargetView(r.backBufferRTV, magenta);
    ctx->ClearDepthStencilView(r.mainDSV, CLEAR_DEPTH, 1.0f, 0);
    EffectSlot* slot = g_shaderManager.BeginEffect(effect);
    // fill is skipped when the effect has no slot; callers assert the returned slot right after.
    if (slot != nullptr) fill(ctx, slot->constantBuffer, extra, d);
    return slot;
  }
  // Whether anything but magenta lies within `radius` pixels of where `p` appears.
  static bool DrawnAround(const Draw& d, xm::float3 p, int radius) {
    // The point is projected with view and projection, divided by w and mapped from -1..1 to
    // pixels with y flipped. A point at the clip centre gives (48, 27) in the 96 by 54 image.
    xm::float4 c = xm::Transform({p.x, p.y, p.z, 1}, d.view * d.projection);
    int cx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kW), cy = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kH);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    bool drawn = false;
    // A square of 2*radius+1 pixels a side is checked, and any pixel that is not exactly (255, 0,
    // 255) counts as drawn. The indices are not clamped, so p and radius must keep the square
    // inside the image.
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) {
        const uint8_t* q = &rgba[(y * kW + x) * 4];
        drawn = drawn || !(q[0] == 255 && q[1] == 0 && q[2] == 255);
      }
    return drawn;
  }
  // Returns R+G+B of the single pixel where p lands, from 0 to 765. The crate test requires more
  // than 24, so a black pixel fails.
  static uint32_t CentreLuma(const Draw& d, xm::float3 p) {
    xm::float4 c = xm::Transform({p.x, p.y, p.z, 1}, d.view * d.projection);
    int cx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kW), cy = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kH);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    const uint8_t* q = &rgba[(cy * kW + cx) * 4];
    return q[0] + q[1] + q[2];
  }

  static win::GameWindow* window;
  static bool ready;
  static ProbeScene scene;
  static Buffer* extra;
};
// The static members are defined here once, in the same anonymous namespace as the class.
win::GameWindow* EffectGallery::window = nullptr;
bool EffectGallery::ready = false;
ProbeScene EffectGallery::scene;
Buffer* EffectGallery::extra = nullptr;
}  // namespace

TEST_F(EffectGallery, EveryObjectEffectDrawsTheCrate) {
  dxsystem_dx11& r = *g_pDXSystem;
  Draw d;
  // The crate is turned 0.5 radians about Y and then moved to (360, 20, 360); the checks sample
  // above it at height 40.
  d.world = xm::RotationY(0.5f) * xm::Translation(360, 20, 360);
  d.view = scene.view;
  d.projection = scene.projection;
  d.wvp = d.world * d.view * d.projection;
  // Using the renderer's own light matrices lets the shaders sample the shadow map that scene.Draw
  // fills below.
  d.shadowTexture = d.world * r.lightViewProjection * r.shadowBias;
  d.lightView = r.lightView;
  d.lightProjection = r.lightProjection;
  d.bias = r.shadowBias;
  d.lightDir = r.lightDirection;
  d.eye = {250, 150, 230, 1};
  d.pcf = r.pcfOffsets;
  scene.Draw(r);  // fills the shadow map
  // Each effect draws onto a fresh magenta clear, so a pixel at (360, 40, 360) that is still
  // magenta means that effect drew nothing there. Radius 0 checks only that one pixel.
  for (const Case& k : Cases()) {
    EffectSlot* slot = Begin(k.effect, k.fill, d);
    ASSERT_NE(slot, nullptr);
    scene.DrawMeshWithBoundEffect(r, 1, k.shadowRegister);
    const char* name = FindEffectRow(k.effect)->name;
    EXPECT_TRUE(DrawnAround(d, {360, 40, 360}, 0)) << name << " drew nothing";
    EXPECT_GT(CentreLuma(d, {360, 40, 360}), 24u) << name << " drew black";
  }
}

namespace {

// stride is the bytes per vertex, four times the vertex's float count: the snow vertex has 18
// floats and stride 72, the droplet 8 and 32, scrap 10 and 40, ruins 11 and 44, underwater 9 and
// 36. The sky case has no vertex and stride 0.
struct ParticleCase {
  int effect;
  std::vector<float> vertex;  // one particle at the crate (empty: the program reads a buffer)
  uint32_t stride;
  std::function<void(DeviceContext*, Buffer* slot, Buffer* extra, const Draw&)> fill;
  xm::float3 shown{360, 40, 360};  // where the particle appears
};

// Each case draws one point at or near (360, 40, 360). Where a program reads a register other than
// the slot buffer's, its fill binds a buffer there itself.
std::vector<ParticleCase> ParticleCases() {
  const float x = 360, y = 40, z = 360;
  return {
      {EFFECT_SNOW_PARTICLE,
       // position, size, colour, velocity, age, lifetime, start, turbulence
       {x, y, z, 12, 12, 1, 1, 1, 1, 0, 0, 0, 1, 10, x, y, z, 0},
       72,
       [](DeviceContext* ctx, Buffer*, Buffer* extra, const Draw& d) {
         CrystallineSnowParametersVSGS_Snow c{};
         // The particle's world matrix is identity, so its vertex position is already in world
         // coordinates.
         c.worldMatrixSnow = Transpose(xm::float4x4::Identity());
         c.viewMatrixSnow = Transpose(d.view);
         c.projectionMatrixSnow = Transpose(d.projection);
         Upload(ctx, extra, c);
         ctx->SetConstantBuffers(Stage::Vertex, 4, 1, &extra);
         ctx->SetConstantBuffers(Stage::Geometry, 4, 1, &extra);
       }},
      // A drop in its object's cell is shown one cell higher, just outside the cell's nearest side.
      {EFFECT_WATER_DROPLET, {x + 5, y - 12, z, 0, -5, 0, 4, 0}, 32,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferBrick c{};
         c.View = Transpose(d.view);
         c.Projection = Transpose(d.projection);
         c.CameraPos = d.eye;
         Upload(ctx, slot, c);
       },
       {x + 6.4f, y, z}},
      {EFFECT_SCRAP_PARTICLE, {x, y, z, 1, 0.8f, 0, 1, 40, 0.1f, 2}, 40,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferScrapParticle c{};
         c.ViewProjection = Transpose(d.view * d.projection);
         // Columns 0 and 1 of the view matrix hold the camera's right and up directions in world
         // coordinates.
         c.CameraRightWS = {d.view.m[0][0], d.view.m[1][0], d.view.m[2][0], 0};
         c.CameraUpWS = {d.view.m[0][1], d.view.m[1][1], d.view.m[2][1], 0};
         Upload(ctx, slot, c);
       }},
      {EFFECT_RUINS_PARTICLE, {x, y, z, 0, 0, 0, 1, 10, 2, 0, 0}, 44,
       [](DeviceContext* ctx, Buffer*, Buffer* extra, const Draw& d) {
         CBufferRuinsParticle c{};
         c.View = Transpose(d.view);
         c.Projection = Transpose(d.projection);
         Upload(ctx, extra, c);
         ctx->SetConstantBuffers(Stage::Vertex, 0, 1, &extra);
         ctx->SetConstantBuffers(Stage::Geometry, 0, 1, &extra);
       }},
      {EFFECT_UNDERWATER_PARTICLE, {x, y, z, 0, 3, 0, 12, 12, 5}, 36,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBufferForUnderwaterParticles c{};
         c.ViewProjectionForParticles = Transpose(d.view * d.projection);
         c.CamPosForParticles = d.eye;
         Upload(ctx, slot, c);
         // The same slot buffer is also bound at register 1 of the geometry and pixel stages.
         ctx->SetConstantBuffers(Stage::Geometry, 1, 1, &slot);
         ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &slot);
       }},
      {EFFECT_SKY_PARTICLE_DRAW, {}, 0,
       [](DeviceContext* ctx, Buffer* slot, Buffer*, const Draw& d) {
         CBuffer c{};
         c.ViewProjection = Transpose(d.view * d.projection);
         c.CameraPos = d.eye;
         Upload(ctx, slot, c);
       }},
  };
}

}  // namespace

TEST_F(EffectGallery, EveryParticleEffectFacesTheCamera) {
  dxsystem_dx11& r = *g_pDXSystem;
  // One sky particle (48-byte element) at the crate for the buffer-fed program.
  const float sky[12] = {360, 40, 360, 12, 0, 0, 0, 1, 360, 40, 360, 0};
  // The buffer holds exactly one element: 12 floats are 48 bytes and the stride is 48.
  BufferDesc sd;
  sd.byteWidth = sizeof sky;
  sd.bindFlags = BIND_SHADER_RESOURCE;
  sd.miscFlags = MISC_BUFFER_STRUCTURED;
  sd.structureByteStride = 48;
  SubresourceData si{sky, 0, 0};
  Buffer* skyBuffer = nullptr;
  ShaderResourceView* skyView = nullptr;
  ASSERT_EQ(r.m_pDevice->CreateBuffer(&sd, &si, &skyBuffer), S_OK);
  ASSERT_EQ(r.m_pDevice->CreateShaderResourceView(skyBuffer, nullptr, &skyView), S_OK);
  // Close to the particle, so that thin ones (droplets) still cover pixels at this size.
  Draw d;
  // The eye is about 11.5 units from (360, 40, 360): offsets of 8, 2 and 8 give the square root of
  // 132.
  d.eye = {352, 42, 352, 1};
  d.view = xm::LookAtLH({352, 42, 352}, {360, 40, 360}, {0, 1, 0});
  d.projection = scene.projection;
  for (const ParticleCase& k : ParticleCases()) {
    EffectSlot* slot = Begin(k.effect, k.fill, d);
    ASSERT_NE(slot, nullptr);
    DeviceContext* ctx = r.m_pImmediateContext;
    ctx->IASetPrimitiveTopology(Topology::PointList);
    Buffer* vb = nullptr;
    if (!k.vertex.empty()) {
      BufferDesc vd;
      // Four bytes per float, so the buffer holds exactly one vertex.
      vd.byteWidth = static_cast<uint32_t>(k.vertex.size() * 4);
      vd.bindFlags = BIND_VERTEX_BUFFER;
      SubresourceData init{k.vertex.data(), 0, 0};
      ASSERT_EQ(r.m_pDevice->CreateBuffer(&vd, &init, &vb), S_OK);
      uint32_t offset = 0;
      ctx->IASetVertexBuffers(0, 1, &vb, &k.stride, &offset);
    } else {
      // With no vertex buffer, the particle comes from the structured buffer bound at vertex
      // register 0.
      ctx->SetShaderResources(Stage::Vertex, 0, 1, &skyView);
    }
    ctx->Draw(1, 0);
    // The vertex buffer is made and freed for each case; the sky view and buffer last until after
    // the loop.
    SafeRelease(vb);
    // Radius 2 checks a 5 by 5 square around where the case's shown point projects.
    EXPECT_TRUE(DrawnAround(d, k.shown, 2)) << FindEffectRow(k.effect)->name << " drew nothing";
  }
  SafeRelease(skyView);
  SafeRelease(skyBuffer);
}
