// The renderer object: construction, release of everything, destruction.
#include "render/dxsystem_dx11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/sys/debug_output.h"
#include "render/pictures.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"

dxsystem_dx11* g_pDXSystem = nullptr;
gpu::RenderLock g_renderLock;

namespace {
// The twelve points of the shadow filter's Poisson disk.
constexpr float kPoissonDisk[12][2] = {
    {-0.326212f, -0.40581f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f}, {-0.203345f, 0.620716f},
    {0.96234f, -0.194983f},  {0.473434f, -0.480026f}, {0.519456f, 0.767022f},  {0.185461f, -0.893124f},
    {0.507431f, 0.064425f},  {0.89642f, 0.412458f},   {-0.32194f, -0.932615f}, {-0.791559f, -0.59771f},
};
}  // namespace

// calloc zero-fills the whole object before the constructor runs, so members without an
// initialiser, such as occluderHidesPlayer, start at zero; throwing bad_alloc keeps the contract
// of operator new.
void* dxsystem_dx11::operator new(size_t size) {
  void* p = std::calloc(1, size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Pairs with the calloc above, so every instance must come from this class's new.
void dxsystem_dx11::operator delete(void* p) { std::free(p); }

// pcfScale already holds its in-class 1.5 when the body runs, so the first offset is (-0.326212 x
// 1.5, -0.40581 x 1.5) = (-0.489318, -0.608715); the offsets are copies, and changing pcfScale
// later does not move them.
dxsystem_dx11::dxsystem_dx11() : shaderManager(&g_shaderManager) {
  for (int i = 0; i < 12; ++i)
    pcfOffsets[i] = {kPoissonDisk[i][0] * pcfScale, kPoissonDisk[i][1] * pcfScale, 0, 0};
}

namespace {
int32_t g_releaseCount = 0;
}  // namespace

int32_t RendererReleaseCount() { return g_releaseCount; }

dxsystem_dx11::~dxsystem_dx11() {
  g_renderLock.Attach(nullptr);
  ReleaseAll();
}

void dxsystem_dx11::ReleaseAll() {
  using gpu::SafeRelease;
  // A second call returns here without counting, so ReleaseAndDeleteRenderer followed by the
  // destructor releases once and adds one to g_releaseCount.
  if (released_) return;
  released_ = true;
  ++g_releaseCount;
  // The text system, the worlds' objects and the effect slots.
  ReleaseTextSystem_DX11();
  SnowRelease(*this);
  BrickRelease(*this);
  g_shaderManager.ClearSlots();
  ReleaseGroundMaskTexture(*this);
  ScrapRelease(*this);
  PostProcessRelease(*this);
  SkyRelease(*this);
  RuinsRelease(*this);
  DarkRelease(*this);
  CrystalRelease(*this);
  UnderwaterRelease(*this);
  // The joystick.
  if (directInput != nullptr || padDevice != nullptr) {
    ReleaseJoystick(*this);
    DebugOutput("DirectInputリソースを解放しました\n");
  }
  // Cleared even when no joystick existed, so input reads see no pad after release.
  padState.present = false;
  // Shared states and targets.
  SafeRelease(depthTestOnlyState);
  SafeRelease(postProcess.postSceneDepthTarget);
  SafeRelease(postProcess.postSceneDepthState);
  SafeRelease(defaultBlendState);
  SafeRelease(shadowRasterState);
  SafeRelease(shadowMapDSV);
  SafeRelease(shadowMapSRV);
  SafeRelease(shadowMapTexture);
  SafeRelease(g_pPerFrameBuffer_DX11ShadowCreate);
  SafeRelease(g_pPerFrameBuffer_DX11ShadowRender);
  SafeRelease(shadowComparisonSampler);
  SafeRelease(scene2RasterState);
  SafeRelease(scene2BlendState);
  SafeRelease(scene2DepthState);
  SafeRelease(mainPassRasterState);
  SafeRelease(screenQuad.vertices);
  SafeRelease(screenQuad.indices);
  SafeRelease(screenQuad.matrix);
  SafeRelease(screenQuad.factor);
  SafeRelease(screenQuad.blend);
  SafeRelease(screenQuad.raster);
  SafeRelease(screenQuad.sampler);
  // Pictures.
  for (gpu::ShaderResourceView*& v : textureSlots) SafeRelease(v);
  // Meshes and models.
  ReleaseMeshObjects();
  ClearMeshList();
  modelList.clear();
  characterInstances.clear();
  // The text object; the built-in quad programs, the shadow constants and the effects' shared objects.
  textObject = nullptr;  // the language change makes none (the face stays until the next start)
  ReleaseRendererGlobals();
  // The core objects: the back buffer, the main depth buffer, the swap chain and the device.
  if (m_pDevice != nullptr) SetPictureDevice({});
  // Unbinds every pipeline object before the views, swap chain, context and device below are
  // released, the device last.
  if (m_pImmediateContext != nullptr) m_pImmediateContext->ClearState();
  SafeRelease(backBufferRTV);
  SafeRelease(backBufferTexture);
  SafeRelease(backBufferSRV);
  SafeRelease(mainDSV);
  SafeRelease(mainDepthTexture);
  SafeRelease(m_pSwapChain);
  SafeRelease(m_pImmediateContext);
  SafeRelease(m_pDevice);
}

// ReleaseAll runs first, so the destructor's own call finds released_ set and does nothing.
void ReleaseAndDeleteRenderer() {
  if (g_pDXSystem == nullptr) return;
  g_pDXSystem->ReleaseAll();
  delete g_pDXSystem;
  g_pDXSystem = nullptr;
}

void RegisterRendererExitHooks() {
  // The static flag makes repeated calls register a single atexit hook.
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit([] {
    g_shaderManager.ReleaseShared();
    ReleaseMeshObjects();
    ClearMeshList();
  });
}

bool IsSoftwareRasteriser(const std::string& rendererName) {
  // Case-sensitive substring test: "Mesa llvmpipe" matches, "LLVMPIPE" does not.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (rendererName.find(soft) != std::string::npos) return true;
  return false;
}

// With a software cap of 6, wanted 16 gives 6 and wanted 4 gives 4; with the hardware cap of 64
// both pass unchanged.
float TessellationFactorFor(const dxsystem_dx11& r, float wanted) { return std::min(wanted, r.tessellationCap); }

int EffectAnisotropyIndex() {
  // && binds before ?:, so 0 only when a renderer exists and has filtering off; with no renderer
  // the record's index is used.
  return g_pDXSystem != nullptr && !g_pDXSystem->anisotropicFiltering ? 0 : RendererRecord().anisotropyIndex;
}
