// Renderer initialisation: device and swap chain on the game window, the shared targets, states
// and buffers, the text system, the effects, the loading message, the worlds, the camera, the
// built-in quad programs and the shadow map.
#include <malloc.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/loading_message.h"
#include "render/pictures.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/shader_resources.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

gpu::Buffer* g_pPerFrameBuffer_DX11ShadowCreate = nullptr;
gpu::Buffer* g_pPerFrameBuffer_DX11ShadowRender = nullptr;
gpu::VertexShader* g_pQuadVertexShader = nullptr;
gpu::InputLayout* g_pQuadInputLayout = nullptr;
gpu::PixelShader* g_pQuadPixelShader = nullptr;

namespace {

using gpu::Failed;

// A software rasteriser builds every frame's scene in fresh heap blocks (a copy of the draw
// state for each draw whose constants changed) and frees them when the frame is drawn. With
// glibc's default thresholds that memory often goes back to the kernel at once, and the next
// frame faults every page in again: thousands of page faults a frame, whose cost swings with
// the machine's load. Keep freed memory in the heap instead (for the whole process, once).
void KeepFreedMemoryInTheHeap() {
#if defined(__GLIBC__) && !defined(MARV3_SANITIZE_BUILD)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  });
#endif
}

bool Fail(const char* message) {
  if (message != nullptr) DebugOutput(message);
  return false;
}

bool MakeShadowConstants(gpu::Device* device, gpu::Buffer** out) {
  if (*out != nullptr) return true;
  gpu::BufferDesc d;
  d.byteWidth = 496;
  d.usage = gpu::Usage::Dynamic;
  d.bindFlags = gpu::BIND_CONSTANT_BUFFER;
  d.cpuAccessFlags = gpu::CPU_ACCESS_WRITE;
  return !Failed(device->CreateBuffer(&d, nullptr, out));
}

}  // namespace

void FillLightGroup(dxsystem_dx11& r) {
  r.lightEye = {800, 1000, -500, 1};
  r.lightTarget = {360, 0, 360, 1};
  r.lightUp = {0, 1, 0, 0};
  r.lightView = xm::LookAtLH({800, 1000, -500}, {360, 0, 360}, {0, 1, 0});
  r.lightProjection = xm::OrthographicLH(720, 720, 10, 2000);
  r.lightViewProjection = r.lightView * r.lightProjection;
  r.shadowBias = xm::float4x4::Identity();
  r.shadowBias.m[0][0] = 0.5f;
  r.shadowBias.m[1][1] = -0.5f;
  r.shadowBias.m[3][0] = 0.5f;
  r.shadowBias.m[3][1] = 0.5f;
  r.lightDirection = {1.5f, 1.5f, 1.5f, 1};
  r.stagingItem.lightView = r.lightView;
  r.stagingItem.lightProjection = r.lightProjection;
  r.stagingItem.shadowBias = r.shadowBias;
  r.stagingItem.lightVector = r.lightDirection;
}

bool CompileVertexShaderFromSource(gpu::Device* device, const std::string& source, gpu::VertexShader** out,
                                   std::string* bytecode) {
  if (device == nullptr || out == nullptr) return false;
  if (Failed(device->CreateVertexShader(source.data(), source.size(), out))) {
    std::fprintf(stderr, "VS compile error:\n%s\n", device->lastError().c_str());
    return false;
  }
  if (bytecode != nullptr) *bytecode = source;
  return true;
}

bool CompilePixelShaderFromSource(gpu::Device* device, const std::string& source, gpu::PixelShader** out) {
  if (device == nullptr || out == nullptr) return false;
  if (Failed(device->CreatePixelShader(source.data(), source.size(), out))) {
    std::fprintf(stderr, "PS compile error:\n%s\n", device->lastError().c_str());
    return false;
  }
  return true;
}

bool CreateShadowMapResources(gpu::Device* device) {
  dxsystem_dx11* r = g_pDXSystem;
  if (device == nullptr || r == nullptr) return false;
  gpu::Texture2DDesc t;
  t.width = t.height = 2048;
  t.format = gpu::Format::R32_TYPELESS;
  t.bindFlags = gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE;
  if (Failed(device->CreateTexture2D(&t, nullptr, &r->shadowMapTexture))) return false;
  gpu::DepthStencilViewDesc dd;
  dd.format = gpu::Format::D32_FLOAT;
  dd.dimension = gpu::ViewDimension::Texture2D;
  if (Failed(device->CreateDepthStencilView(r->shadowMapTexture, &dd, &r->shadowMapDSV))) {
    DebugOutput("Failed to create depth SRV. Ensure the depth texture is created with a TYPELESS format.\n");
    return false;
  }
  gpu::ShaderResourceViewDesc sd;
  sd.format = gpu::Format::R32_FLOAT;
  sd.dimension = gpu::ViewDimension::Texture2D;
  sd.mipLevels = 1;
  return !Failed(device->CreateShaderResourceView(r->shadowMapTexture, &sd, &r->shadowMapSRV));
}

void ReleaseRendererGlobals() {
  gpu::SafeRelease(g_pQuadVertexShader);
  gpu::SafeRelease(g_pQuadInputLayout);
  gpu::SafeRelease(g_pQuadPixelShader);
  gpu::SafeRelease(g_pPerFrameBuffer_DX11ShadowCreate);
  gpu::SafeRelease(g_pPerFrameBuffer_DX11ShadowRender);
  g_shaderManager.ReleaseShared();
}

bool dxsystem_dx11::init() {
  released_ = false;
  const SaveData& record = RendererRecord();
  win::GameWindow* window = win::GetMainGameWindow();
  // The render lock follows the game window's context from now on.
  g_renderLock.Attach(window);
  // The light.
  FillLightGroup(*this);
  // The back buffer holds half floats with HDR on.
  if (record.hdr != 0) backBufferFormat = gpu::Format::R16G16B16A16_FLOAT;
  if (window == nullptr) return Fail("dxsystem_dx11::init: Window handle is null\n");
  // Device and swap chain.
  screenWidth = record.screenWidth;
  screenHeight = record.screenHeight;
  gpu::SwapChainDesc sc;
  sc.width = static_cast<uint32_t>(screenWidth > 0 ? screenWidth : 0);
  sc.height = static_cast<uint32_t>(screenHeight > 0 ? screenHeight : 0);
  sc.format = backBufferFormat;
  sc.bufferCount = 2;
  if (Failed(gpu::CreateDeviceAndSwapChain(window, &sc, &m_pDevice, &m_pImmediateContext, &m_pSwapChain)))
    return Fail("dxsystem_dx11::init: D3D11CreateDeviceAndSwapChain failed\n");
  if (m_pSwapChain == nullptr) return Fail("dxsystem_dx11::init: m_pSwapChain is null after creation\n");
  DebugOutput("dxsystem_dx11::init: m_pSwapChain created successfully\n");
  const bool software = IsSoftwareRasteriser(m_pDevice->RendererName());
  tessellationCap = software ? kSoftwareTessellationCap : kHardwareTessellationCap;
  anisotropicFiltering = !software;
  if (software) KeepFreedMemoryInTheHeap();
  // The back buffer and its views.
  if (Failed(m_pSwapChain->GetBuffer(0, &backBufferTexture)) ||
      Failed(m_pDevice->CreateRenderTargetView(backBufferTexture, nullptr, &backBufferRTV)) ||
      Failed(m_pDevice->CreateShaderResourceView(backBufferTexture, nullptr, &backBufferSRV)))
    return false;
  // Pictures are made on this device, in the back buffer's format, under the render lock.
  SetPictureDevice({m_pDevice, backBufferFormat, &g_renderLock});
  // The default (opaque) blend state.
  gpu::BlendDesc opaque;
  m_pDevice->CreateBlendState(&opaque, &defaultBlendState);
  // The shadow passes' constant buffers and the post-process scene's depth state.
  if (!MakeShadowConstants(m_pDevice, &g_pPerFrameBuffer_DX11ShadowCreate))
    return Fail("Failed to create g_pPerFrameBuffer_DX11ShadowCreate\n");
  gpu::DepthStencilDesc lessWrite = devobj::DepthTest(gpu::ComparisonFunc::Less, true);
  if (Failed(m_pDevice->CreateDepthStencilState(&lessWrite, &postProcess.postSceneDepthState))) return false;
  if (!MakeShadowConstants(m_pDevice, &g_pPerFrameBuffer_DX11ShadowRender))
    return Fail("Failed to create g_pPerFrameBuffer_DX11ShadowRender\n");
  // Main depth buffer.
  gpu::Texture2DDesc depth;
  depth.width = sc.width;
  depth.height = sc.height;
  depth.format = gpu::Format::D24_UNORM_S8_UINT;
  depth.bindFlags = gpu::BIND_DEPTH_STENCIL;
  if (Failed(m_pDevice->CreateTexture2D(&depth, nullptr, &mainDepthTexture)) ||
      Failed(m_pDevice->CreateDepthStencilView(mainDepthTexture, nullptr, &mainDSV)))
    return false;
  // The readable depth buffer of the post-process scene.
  gpu::Texture2DDesc post = depth;
  post.format = gpu::Format::R24G8_TYPELESS;
  post.bindFlags = gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE;
  gpu::Texture2D* postDepth = nullptr;
  if (Failed(m_pDevice->CreateTexture2D(&post, nullptr, &postDepth))) return false;
  gpu::DepthStencilViewDesc pdsv;
  pdsv.format = gpu::Format::D24_UNORM_S8_UINT;
  pdsv.dimension = gpu::ViewDimension::Texture2D;
  gpu::ShaderResourceViewDesc psrv;
  psrv.format = gpu::Format::R24_UNORM_X8_TYPELESS;
  psrv.dimension = gpu::ViewDimension::Texture2D;
  psrv.mipLevels = 1;
  bool views = !Failed(m_pDevice->CreateDepthStencilView(postDepth, &pdsv, &postProcess.postSceneDepthTarget)) &&
               !Failed(m_pDevice->CreateShaderResourceView(postDepth, &psrv, &postProcess.postSceneDepthView));
  gpu::SafeRelease(postDepth);  // the views hold it
  if (!views) return false;
  // The back buffer and the main depth bound; the depth test without writes.
  m_pImmediateContext->OMSetRenderTargets(1, &backBufferRTV, mainDSV);
  gpu::DepthStencilDesc lessEqualRead = devobj::DepthTest(gpu::ComparisonFunc::LessEqual, false);
  m_pDevice->CreateDepthStencilState(&lessEqualRead, &depthTestOnlyState);
  // The viewport covers the window.
  mainViewport = {0, 0, static_cast<float>(record.screenWidth), static_cast<float>(record.screenHeight), 0, 1};
  m_pImmediateContext->RSSetViewports(1, &mainViewport);
  screenWidth = record.screenWidth;
  screenHeight = record.screenHeight;
  // Text system, never fatal.
  DebugOutput("dxsystem_dx11::init: Initializing Direct2D text system\n");
  DebugOutput("InitializeDirect2D: Starting initialization\n");
  bool textFailed = true;
  if (g_pDXSystem == nullptr) {
    DebugOutput("InitializeDirect2D: g_pDXSystem is null\n");
  } else if (!InitializeTextSystem_DX11(m_pDevice, m_pSwapChain,
                                        TextSystemSource{&RendererRecord(), backBufferFormat, textureSlots})) {
    DebugOutput("InitializeDirect2D: Failed to initialize text system, using fallback\n");
  } else if (!CreateTextFormat()) {
    DebugOutput("InitializeDirect2D: Failed to update text format\n");
  } else {
    DebugOutput("InitializeDirect2D: Successfully initialized\n");
    textFailed = false;
  }
  if (textFailed) DebugOutput("dxsystem_dx11::init: Failed to initialize Direct2D, using fallback\n");
  // Effects.
  g_shaderManager.Init(m_pDevice, m_pImmediateContext);
  if (!ShaderLoad()) return Fail("dxsystem_dx11::init: ShaderLoad failed\n");
  // The loading message.
  m_pImmediateContext->OMSetRenderTargets(1, &backBufferRTV, mainDSV);
  const float black[4] = {0, 0, 0, 1};
  m_pImmediateContext->ClearRenderTargetView(backBufferRTV, black);
  m_pImmediateContext->ClearDepthStencilView(mainDSV, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
  BeginScene2();
  TextDraw(record.language < kLanguageCount ? kLoadingMessages[record.language] : "", 20, screenHeight - 90,
           255, 255, 255, 255);
  EndScene();
  // The Underwater world's blend and depth states.
  UnderwaterInitStates(*this);
  // The worlds, in their order.
  if (!BrickInit(*this) || !SnowInitParticles(*this)) return false;
  if (!SnowInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize snow system\n");
  if (!SnowInitCharacterConstants(*this)) return Fail("dxsystem_dx11::init: Failed to initialize snow chara system\n");
  if (!ScrapInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize Scrap system\n");
  if (!ScrapInitParticles(*this)) return Fail("dxsystem_dx11::init: Failed to initialize ScrapParticle system\n");
  if (!PostProcessInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize PostProcessSystem system\n");
  if (!RuinsInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize RuinsInit system\n");
  if (!SkyInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize SkyInit system\n");
  if (!DarkInit(*this)) return false;
  if (!CrystalInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize CrystalInit system\n");
  CrystalInitParticles(*this);
  if (!underwaterInit(*this)) return Fail("dxsystem_dx11::init: Failed to initialize underwaterInit system\n");
  // Camera projection (replaced by every stage-play frame).
  camera.fov = 2.96706f;
  camera.aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight > 0 ? screenHeight : 1);
  camera.nearPlane = 10;
  camera.farPlane = 1000;
  camera.UpdateProjection();
  // Built-in quad programs; a failure leaves them empty.
  std::string vsCode;
  const ShaderResource* vsText = FindShaderText("quad_textured", gpu::Stage::Vertex);
  const ShaderResource* psText = FindShaderText("quad_coloured", gpu::Stage::Pixel);
  if (vsText != nullptr &&
      CompileVertexShaderFromSource(m_pDevice, std::string(vsText->text, vsText->size), &g_pQuadVertexShader, &vsCode)) {
    const gpu::InputElementDesc layout[] = {
        {"POSITION", 0, gpu::Format::R32G32B32_FLOAT, 0, 0, gpu::InputClassification::PerVertex, 0},
        {"TEXCOORD", 0, gpu::Format::R32G32_FLOAT, 0, 12, gpu::InputClassification::PerVertex, 0},
    };
    if (Failed(m_pDevice->CreateInputLayout(layout, 2, vsCode.data(), vsCode.size(), &g_pQuadInputLayout))) {
      std::fputs("Failed to create vertex shader.\n", stderr);
      gpu::SafeRelease(g_pQuadVertexShader);
    }
  }
  if (psText != nullptr)
    CompilePixelShaderFromSource(m_pDevice, std::string(psText->text, psText->size), &g_pQuadPixelShader);
  // The shadow map.
  if (!CreateShadowMapResources(m_pDevice))
    return Fail("dxsystem_dx11::init: Failed to create shadow map resources\n");
  // The text brushes.
  if (g_pD2DContext != nullptr) CreateTextBrushes();
  // The Crystal Palace's additive blend and samplers; the shadow pass's rasterizer state.
  CrystalInitStates(*this);
  gpu::RasterizerDesc shadowRaster;
  shadowRaster.fillMode = gpu::FillMode::Solid;
  shadowRaster.cullMode = gpu::CullMode::None;
  shadowRaster.depthBias = 1000;
  shadowRaster.slopeScaledDepthBias = 1.0f;
  shadowRaster.depthBiasClamp = 0;
  shadowRaster.depthClipEnable = true;
  m_pDevice->CreateRasterizerState(&shadowRaster, &shadowRasterState);
  DebugOutput("dxsystem_dx11::init: Initialization complete\n");
  return true;
}
