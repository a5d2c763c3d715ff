// Text, sprites and DDS textures drawn by OpenGL (Mesa, headless through EGL) and read back.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "formats/save_data.h"
#include "platform/gpu/gl_host.h"
#include "platform/gpu/gpu.h"
#include "platform/texio/image.h"
#include "platform/texio/tests/picture_files.h"
#include "render/pictures.h"
#include "render/text_draw.h"
#include "tests/support/temp_folder.h"

namespace {

// A GL 4.5 core context without any surface.
class SurfacelessHost final : public gpu::GlHost {
 public:
  // Each failing step returns early and leaves context_ at EGL_NO_CONTEXT, so ok() is false and
  // SetUp stops the test with its message.
  SurfacelessHost() {
    // The surfaceless platform is reached through the EXT entry point, fetched at run time; when
    // it is missing the host stays unusable.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) return;
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return;
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;  // surfaceless displays may offer no config at all
    EGLint n = 0;
    // When no config matches, the context is requested with EGL_NO_CONFIG_KHR instead, which works
    // because no surface is ever made from it.
    if (!eglChooseConfig(display_, configAttrs, &config, 1, &n) || n < 1) config = EGL_NO_CONFIG_KHR;
    const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Asks for a 4.5 core profile; a driver that cannot give it returns EGL_NO_CONTEXT.
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttrs);
  }
  ~SurfacelessHost() override {
    if (context_ != EGL_NO_CONTEXT) {
      // Unbinds first, so the calling thread no longer holds the context it destroys.
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
  }
  bool ok() const { return context_ != EGL_NO_CONTEXT; }
  bool MakeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
  void ReleaseCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }
  bool ContextAlive() const override { return ok(); }
  void SwapBuffers() override {}
  // Fixed at 64 x 32, the same as the swap-chain size SetUp asks for and the row width Pixel reads
  // with.
  void DrawableSize(int& width, int& height) const override {
    width = 64;
    height = 32;
  }
  void SetSwapInterval(int) override {}

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

// The parameter says whether the back buffer is half-float HDR or 8-bit, so every test runs once
// per format.
class TextGl : public ::testing::TestWithParam<bool> {
 protected:
  // The device and back buffer come before the picture loader and text system are pointed at them;
  // the text system checks the buffer's format against format, so both follow the same hdr choice.
  void SetUp() override {
    ASSERT_TRUE(host.ok()) << "no headless GL 4.5 context";
    hdr = GetParam();
    SetSaveDataDefaults(record);
    record.language = LANGUAGE_ENGLISH;
    record.hdr = hdr ? 1 : 0;
    format = hdr ? gpu::Format::R16G16B16A16_FLOAT : gpu::Format::R8G8B8A8_UNORM;
    gpu::SwapChainDesc sc;
    sc.width = 64;
    sc.height = 32;
    sc.format = format;
    ASSERT_EQ(gpu::CreateDeviceAndSwapChain(&host, &sc, &device, &context, &swapChain), gpu::S_OK);
    ASSERT_EQ(swapChain->GetBuffer(0, &backBuffer), gpu::S_OK);
    ASSERT_EQ(device->CreateRenderTargetView(backBuffer, nullptr, &rtv), gpu::S_OK);
    SetPictureDevice({device, format, &lock});
    ASSERT_TRUE(InitializeTextSystem_DX11(device, swapChain, {&record, format, slots}));
    ASSERT_TRUE(CreateTextFormat());
    CreateTextBrushes();
  }
  // Undoes SetUp in reverse: the text system and picture device go first, so nothing still refers
  // to the views and device when they are released.
  void TearDown() override {
    ReleaseTextSystem_DX11();
    SetPictureDevice({});
    for (auto*& v : slots) gpu::SafeRelease(v);
    gpu::SafeRelease(rtv);
    gpu::SafeRelease(backBuffer);
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(device);
  }
  void Clear(float r, float g, float b) {
    const float c[4] = {r, g, b, 1};
    context->ClearRenderTargetView(rtv, c);
  }
  // Pixel (x, y) of the back buffer as floats.
  void Pixel(int x, int y, float out[4]) {
    // Starts at -1, a value neither format can hold, so a failed readback never passes as a real
    // colour.
    out[0] = out[1] = out[2] = out[3] = -1.0f;
    std::vector<uint8_t> px;
    ASSERT_TRUE(context->ReadTexture2D(backBuffer, 0, px));
    // Row-major with 64 pixels per row: (5, 5) is pixel 325, whose bytes start at 1300 in 8-bit
    // and at 2600 in half-float.
    const size_t i = size_t(y) * 64 + x;
    for (int k = 0; k < 4; ++k) {
      if (hdr) {
        uint16_t h;
        // Copied out so the 16-bit half is never read through a misaligned pointer.
        std::memcpy(&h, &px[i * 8 + k * 2], 2);
        out[k] = HalfToFloat(h);
      } else {
        out[k] = px[i * 4 + k] / 255.0f;
      }
    }
  }

  // Declared first so it is destroyed last, after every gpu object TearDown releases.
  SurfacelessHost host;
  TempExeFolder folder;
  gpu::RenderLock lock;
  bool hdr = false;
  SaveData record{};
  gpu::Format format = gpu::Format::R8G8B8A8_UNORM;
  // The texture slots the text system draws sprites from; Loadbmp fills them and TearDown releases
  // each one.
  gpu::ShaderResourceView* slots[kTextureSlotCount] = {};
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  gpu::SwapChain* swapChain = nullptr;
  gpu::Texture2D* backBuffer = nullptr;
  gpu::RenderTargetView* rtv = nullptr;
};

TEST_P(TextGl, SpritePixelsAndOpacity) {
  // A 2 x 1 picture: opaque green, then half-transparent red (premultiplied when loaded).
  WriteBytes(folder.data() + "__pic.png", EncodePng(2, 1, {0, 255, 0, 255, 255, 0, 0, 128}));
  ASSERT_TRUE(Loadbmp("__pic.png", &slots[5]));
  Clear(0, 0, 0);
  BeginTextFrame(swapChain);
  // Slot -1 is expected to fill the rectangle: 0x80 grey at opacity 200 over black gives 128/255 x
  // 200/255 ≈ 0.39 in each channel.
  DrawSprite(200, 2, 2, 10, 10, -1, 0, 0x808080);  // grey at 200/255
  // The 2 x 1 picture stretched to 4 x 2 pixels from (20, 0), so each texel covers 2 x 2 pixels.
  DrawSprite(255, 20, 0, 24, 2, 5, 0, 0xFFFFFF);   // the picture 2x enlarged
  DrawSprite(255, 40, 0, 44, 4, 7, 0, 0xFFFFFF);   // empty slot: nothing
  EndTextFrame();
  float p[4];
  Pixel(5, 5, p);
  EXPECT_NEAR(p[0], (128 / 255.0f) * (200 / 255.0f), 0.01);
  EXPECT_NEAR(p[1], p[0], 0.001);
  Pixel(11, 11, p);
  // (11, 11) lies just outside the 2..10 rectangle, so it keeps the black clear.
  EXPECT_EQ(p[0], 0.0f);
  Pixel(20, 0, p);  // left texel's centre region
  EXPECT_NEAR(p[1], 1.0f, 0.01);
  EXPECT_NEAR(p[0], 0.0f, 0.01);
  Pixel(23, 1, p);  // right texel: red at 128/255 over black
  // Over black, the premultiplied 128/255 comes through unchanged.
  EXPECT_NEAR(p[0], 128 / 255.0f, 0.02);
  EXPECT_NEAR(p[1], 0.0f, 0.01);
  Pixel(41, 1, p);
  EXPECT_EQ(p[0] + p[1] + p[2], 0.0f);
}

TEST_P(TextGl, OutlinedTextRun) {
  Clear(0, 0, 1);
  BeginTextFrame(swapChain);
  TextDraw("HH", 4, 16, 255, 255, 255, 255);
  EndTextFrame();
  // The text's colour somewhere, black outline pixels next to it, blue around.
  int white = 0, black = 0;
  float maxRed = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      float p[4];
      Pixel(x, y, p);
      maxRed = std::max(maxRed, p[0]);
      // The clear already has full blue, so a high red is what marks a pixel as white.
      if (p[0] > 0.95f && p[2] > 0.95f) ++white;
      // The clear is blue, so pure black can come only from the outline.
      if (p[0] < 0.05f && p[1] < 0.05f && p[2] < 0.05f) ++black;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 10);
  EXPECT_NEAR(maxRed, hdr ? 1.8f : 1.0f, 0.02);  // the HDR rule gives 1.8 in the float buffer
  float corner[4];
  Pixel(63, 31, corner);
  // The far corner is beyond the text and its outline, so it keeps the clear's blue exactly.
  EXPECT_EQ(corner[2], 1.0f);
}

TEST_P(TextGl, DdsTextureSampledBack) {
  // One BC1 block: colour 0 pure red (565), every index 0, drawn 1:1.
  std::vector<uint8_t> dds(128 + 8, 0);
  // Writes a 32-bit value in host byte order at the given offset.
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&dds[at], &v, 4); };
  put(0, 0x20534444);
  put(4, 124);
  put(8, 0x1007);
  put(12, 4);
  put(16, 4);
  put(76, 32);
  put(80, 0x4);
  put(84, 0x31545844);  // DXT1
  put(128, 0x0000F800);  // colour 0 red, colour 1 black
  put(132, 0);
  WriteBytes(folder.data() + "block.dds", dds);
  gpu::ShaderResourceView* view = nullptr;
  // Loaded straight onto the device, not through a texture slot.
  ASSERT_EQ(LoadDdsTexture(device, (folder.data() + "block.dds").c_str(), &view), gpu::S_OK);
  d2d::BitmapProperties props;
  props.format = gpu::Format::BC1_UNORM;
  std::shared_ptr<d2d::Bitmap> bitmap;
  // Goes through the global drawing context that SetUp's InitializeTextSystem_DX11 made.
  ASSERT_EQ(g_pD2DContext->CreateBitmapFromView(view, props, bitmap), gpu::S_OK);
  Clear(0, 0, 0);
  BeginTextFrame(swapChain);
  // The destination 8..12 is as big as the 4 x 4 block, so it is sampled 1:1.
  g_pD2DContext->DrawBitmap(*bitmap, {8, 8, 12, 12}, 1.0f);
  EndTextFrame();
  float p[4];
  // Inside the block, index 0 picks colour 0, pure red.
  Pixel(9, 9, p);
  EXPECT_NEAR(p[0], 1.0f, 0.01);
  EXPECT_NEAR(p[1], 0.0f, 0.01);
  // (13, 13) lies outside the destination, so it stays cleared black.
  Pixel(13, 13, p);
  EXPECT_EQ(p[0], 0.0f);
  gpu::SafeRelease(view);
}

TEST_P(TextGl, PicturesLoadWhileAnotherThreadDrawsUnderTheLock) {
  // The GL context follows the render lock: frames drawn on another thread under the lock and
  // pictures loaded here take turns with it.
  WriteBytes(folder.data() + "__pic.png", EncodePng(2, 2, std::vector<uint8_t>(16, 200)));
  // From here on, the lock binds and releases the host's context each time it is taken and given
  // back.
  lock.Attach(&host);
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread painter([&] {
    const float blue[4] = {0, 0, 1, 1};
    while (!stop.load()) {
      {
        std::lock_guard<gpu::RenderLock> g(lock);
        context->ClearRenderTargetView(rtv, blue);
        // Flushed while the lock is still held, so the commands go out while the context is
        // current on this thread.
        context->Flush();
        ++frames;
      }
      // The sleep is outside the lock, so the loading thread gets a chance to take it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::vector<gpu::ShaderResourceView*> views(12, nullptr);
  int loaded = 0;
  // Each load has to get the context between painter frames; the count checks that all 12 succeed.
  for (gpu::ShaderResourceView*& view : views) loaded += Loadbmp("__pic.png", &view) ? 1 : 0;
  // The loads gave the context back: the frames go on.
  while (frames.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  painter.join();
  // Detached only after the painter has joined, so no thread holds the lock when the host leaves
  // it.
  lock.Attach(nullptr);
  EXPECT_EQ(loaded, 12);
  for (gpu::ShaderResourceView*& view : views) gpu::SafeRelease(view);
}

// The instances are named Plain and Hdr after the parameter.
INSTANTIATE_TEST_SUITE_P(BackBuffers, TextGl, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hdr" : "Plain"; });

}  // namespace
