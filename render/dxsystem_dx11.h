#pragma once
// The renderer object: device, context and swap chain, the back buffer and depth views, the
// picture table, the joystick, the camera, the model list, the draw lists, the states and
// targets shared by all passes, and one block of state per world. One instance for the life of
// the game window, reached through g_pDXSystem.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/stage_file.h"  // kWorldCount, World
#include "platform/dinput/dinput.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/render_lock.h"
#include "platform/xmath/xmath.h"
#include "render/draw_types.h"
#include "render/joystick.h"
#include "render/model_viewer_camera.h"
#include "render/text_draw.h"
#include "render/world_blocks.h"

class ShaderManager;

struct ScreenPoint {
  int32_t x = 0, y = 0;
};

// The language-change text object: none is ever made (the text keeps its start-up face).
struct TextObject;

inline constexpr float kHardwareTessellationCap = 64.0f;
// A software rasteriser (llvmpipe and its kin) slows down sharply above this factor.
inline constexpr float kSoftwareTessellationCap = 6.0f;
// Whether a GL renderer string names a software rasteriser.
bool IsSoftwareRasteriser(const std::string& rendererName);

class dxsystem_dx11 {
 public:
  // The object is large: made on the heap only, zero-filled before the constructor runs.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  dxsystem_dx11();
  virtual ~dxsystem_dx11();
  dxsystem_dx11(const dxsystem_dx11&) = delete;
  dxsystem_dx11& operator=(const dxsystem_dx11&) = delete;

  // Builds the device and everything the passes share (see dxsystem_init.cpp); false when a
  // step fails, leaving what was made for ReleaseAll.
  bool init();
  // Releases every resource of the renderer and the worlds in the fixed order; safe on a partly
  // built object. Once released, later calls (the destructor's too) do nothing until init runs
  // again.
  void ReleaseAll();

  // The back buffer's format (half floats with HDR on).
  gpu::Format backBufferFormat = gpu::Format::R8G8B8A8_UNORM;
  // The joystick.
  std::unique_ptr<dinput::DirectInput> directInput;
  std::unique_ptr<dinput::InputDevice> padDevice;
  PadState padState;
  // Core objects.
  gpu::Device* m_pDevice = nullptr;
  gpu::DeviceContext* m_pImmediateContext = nullptr;
  gpu::SwapChain* m_pSwapChain = nullptr;
  gpu::Texture2D* backBufferTexture = nullptr;
  gpu::RenderTargetView* backBufferRTV = nullptr;
  gpu::DepthStencilView* mainDSV = nullptr;
  gpu::ShaderResourceView* backBufferSRV = nullptr;
  gpu::Texture2D* mainDepthTexture = nullptr;
  // The largest tessellation factor the world programs use: the factors the worlds ask for,
  // lowered only where a software rasteriser draws (see TessellationFactorFor).
  float tessellationCap = kHardwareTessellationCap;
  // False where a software rasteriser draws: its anisotropic filter (llvmpipe's) reads every texel
  // of a pixel's footprint, without bound once a texture is minified past its last mip, and a frame
  // of the game's one-level textures then never ends. See EffectAnisotropyIndex.
  bool anisotropicFiltering = true;
  // The viewport and the window's size.
  gpu::Viewport mainViewport{0, 0, 0, 0, 0, 1};
  int32_t screenWidth = 0, screenHeight = 0;
  // Pictures by texture slot.
  gpu::ShaderResourceView* textureSlots[kTextureSlotCount] = {};
  // Camera and draw-list bookkeeping.
  xm::float3 orbitEye;
  OccluderBox occluderBoxes[kOccluderCapacity];
  int32_t occluderHidesPlayer[kOccluderCapacity];
  int32_t occluderBoxCount = 0, occluderSerial = 0;
  float playerX = 0, playerZ = 0;
  xm::float3 cameraTarget;
  float cameraYaw = 0, cameraPitch = 0, zoomTarget = 0, zoomCurrent = 0;
  float playerFacing = 90;
  xm::float4x4 currentView, currentProjection, currentWorld;
  xm::float4x4 savedView, savedProjection, savedWorld, savedWorldViewProjection;
  // Light.
  xm::float4x4 lightView, lightProjection, lightViewProjection, shadowBias;
  xm::float4 lightDirection;
  xm::float4x4 currentWorldViewProjection, currentShadowTexture;
  xm::float4 lightTarget, lightUp, lightEye;
  // The Dark Zone's flash; the right-drag origin and the cursor.
  float darkFlashStep = 0, darkFlashIntensity = 0;
  ScreenPoint dragOrigin;
  ScreenPoint cursorPosition;
  // Shadow filtering; the default blend state.
  float pcfScale = 1.5f;
  gpu::BlendState* defaultBlendState = nullptr;
  xm::float4 pcfOffsets[12];
  // One block of state per world.
  BrickBlock brick;
  SnowfallBlock snowfall;
  SnowSystemBlock snow;
  ScrapBlock scrap;
  PostProcessBlock postProcess;
  RuinsBlock ruins;
  SkyBlock sky;
  DarkBlock dark;
  CrystalBlock crystal;
  UnderwaterBlock underwater;
  gpu::RasterizerState* shadowRasterState = nullptr;
  // Loaded models; whether the right button drags the camera.
  std::vector<ModelRange> modelList;
  uint8_t rightDragActive = 0;
  // Shadow map.
  gpu::DepthStencilView* shadowMapDSV = nullptr;
  gpu::ShaderResourceView* shadowMapSRV = nullptr;
  gpu::Texture2D* shadowMapTexture = nullptr;
  // Effects, text, camera, the depth test without writes, the item being built.
  ShaderManager* shaderManager = nullptr;
  TextObject* textObject = nullptr;
  CModelViewerCamera camera;
  gpu::DepthStencilState* depthTestOnlyState = nullptr;
  DrawItem stagingItem;
  // Draw lists.
  DrawItem mainList[kDrawListCapacity];
  DrawItem seeThroughList[kDrawListCapacity];
  int32_t mainCount = 0, seeThroughCount = 0;

  // Anchors and characters of the scene build, and the main pass's shadow sampler (made once).
  std::vector<xm::float3> raisedAnchors, objectAnchors;
  std::vector<ModelInstance> characterInstances;
  std::vector<xm::float3> characterPositions;
  gpu::SamplerState* shadowComparisonSampler = nullptr;
  // The 2-D phase's states, made once on first use.
  gpu::RasterizerState* scene2RasterState = nullptr;
  gpu::BlendState* scene2BlendState = nullptr;
  gpu::DepthStencilState* scene2DepthState = nullptr;
  // The main pass's rasterizer state (solid, no culling), made once on first use.
  gpu::RasterizerState* mainPassRasterState = nullptr;
  // The screen quad's objects (DrawBackdrop, DrawFullscreenComposite; the Underwater post effect
  // draws its vertices and indices), made on first use and updated: the vertices when the back-buffer size changes, the matrix at every draw, the
  // sampler when the record's anisotropy changes.
  struct ScreenQuadObjects {
    gpu::Buffer *vertices = nullptr, *indices = nullptr, *matrix = nullptr, *factor = nullptr;
    gpu::BlendState* blend = nullptr;
    gpu::RasterizerState* raster = nullptr;
    gpu::SamplerState* sampler = nullptr;
    int32_t samplerAnisotropy = 0;          // the index the sampler was made for
    float halfWidth = 0, halfHeight = 0;    // of the vertices
  } screenQuad;
  // The world byte of the stage being played; stage play writes it at each stage load.
  int32_t stageWorld = 0;
  // Set by a world unit's set-up when it draws its world's lists, targets and post effects.
  uint8_t worldUnitDraws[kWorldCount] = {};

 private:
  bool released_ = false;  // ReleaseAll ran and init has not run since
};

extern dxsystem_dx11* g_pDXSystem;
// Held by a thread while it renders; the GL context follows it. Always exists.
extern gpu::RenderLock g_renderLock;

// The shadow constant buffers (496 bytes, cbShadowConstants) and the built-in quad programs.
extern gpu::Buffer* g_pPerFrameBuffer_DX11ShadowCreate;
extern gpu::Buffer* g_pPerFrameBuffer_DX11ShadowRender;
extern gpu::VertexShader* g_pQuadVertexShader;
extern gpu::InputLayout* g_pQuadInputLayout;
extern gpu::PixelShader* g_pQuadPixelShader;

// Releases the built-in quad programs and layout, the shadow constant buffers and the effect
// slots' objects.
void ReleaseRendererGlobals();
// The renderer's part of the shut-down, once: when g_pDXSystem is set, ReleaseAll (the only
// release: the destructor then finds it done), delete it and clear the pointer; later calls find
// nothing to do.
void ReleaseAndDeleteRenderer();
// How many release passes renderers have made in this process: one per ReleaseAll that was not
// already done since the last init.
int32_t RendererReleaseCount();
// The shadow map: 2048 x 2048, depth view D32_FLOAT and shader view R32_FLOAT.
bool CreateShadowMapResources(gpu::Device* device);

// Programs from source text (entry point main). Compile errors go to stderr as
// "VS compile error:\n" / "PS compile error:\n" + the compiler's message.
bool CompileVertexShaderFromSource(gpu::Device* device, const std::string& source, gpu::VertexShader** out,
                                   std::string* bytecode);
bool CompilePixelShaderFromSource(gpu::Device* device, const std::string& source, gpu::PixelShader** out);

// Registers, once, the program-exit release of what outlives the renderer (the effect slots'
// objects and the mesh store), each only when still present. Called at program start.
void RegisterRendererExitHooks();

// The tessellation factor a world program gets for `wanted`: `wanted`, at most the renderer's cap.
float TessellationFactorFor(const dxsystem_dx11& r, float wanted);

// The filtering index the samplers that follow the record's filtering are made with: the record's,
// or 0 (trilinear) while g_pDXSystem draws without anisotropic filtering.
int EffectAnisotropyIndex();

// The light matrices of initialisation: eye (800, 1000, -500) looking at (360, 0, 360).
void FillLightGroup(dxsystem_dx11& r);
