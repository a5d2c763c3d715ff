/*
 * Tests the text and sprite layer on a 64x32 recording device with English save data. Start
 * initialises the text system from the fixture's save record, back-buffer format and texture slot
 * table, then creates the text format and brushes. A frame is BeginTextFrame, then TextDraw,
 * TextDrawHighlight or DrawSprite calls that queue quads on g_pD2DContext, then EndTextFrame,
 * which empties the queue into draw calls. The tests read draw counts from the recording backend
 * and cache behaviour from the context's counters of queued quads, rasterised runs and run pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "devtools/alloc_count/alloc_count.h"
#include "formats/save_data.h"
#include "platform/gpu/recording.h"
#include "platform/sys/debug_output.h"
#include "render/text_draw.h"

namespace {

class TextDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(record);
    record.language = LANGUAGE_ENGLISH;
    gpu::SwapChainDesc sc;
    sc.width = 64;
    sc.height = 32;
    ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &device, &context, &swapChain), gpu::S_OK);
  }
  void TearDown() override {
    // The text system is released before the slot views and the device it was built on.
    ReleaseTextSystem_DX11();
    for (auto*& v : slots) gpu::SafeRelease(v);
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(device);
  }
  bool Start() {
    // The format given here must match the renderer's own, or initialisation is refused.
    TextSystemSource source{&record, gpu::Format::R8G8B8A8_UNORM, slots};
    if (!InitializeTextSystem_DX11(device, swapChain, source)) return false;
    CreateTextFormat();
    CreateTextBrushes();
    return true;
  }
  // Counts every Draw recorded since the device was made, so the count builds up across the frames
  // of one test.
  size_t Draws() { return gpu::RecordingBackendOf(device)->Of(gpu::RecordedCall::Draw).size(); }

  SaveData record{};
  gpu::ShaderResourceView* slots[kTextureSlotCount] = {};
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  gpu::SwapChain* swapChain = nullptr;
};

TEST_F(TextDrawing, WithoutTheTextSystemNothingIsDrawn) {
  TextDraw("hello", 0, 20, 255, 255, 255, 255);
  TextDrawHighlight("hello", 0, 20, 1.0);
  DrawSprite(255, 0, 0, 10, 10, -1, 0, 0xFFFFFF);
  // Nothing has called Start, so none of these three calls reaches the device.
  EXPECT_EQ(Draws(), 0u);

  // A back buffer of another format than the renderer's refuses the text system.
  TextSystemSource wrong{&record, gpu::Format::R16G16B16A16_FLOAT, slots};
  EXPECT_FALSE(InitializeTextSystem_DX11(device, swapChain, wrong));
  // A refused initialisation leaves the global context null.
  EXPECT_EQ(g_pD2DContext, nullptr);
}

TEST_F(TextDrawing, OutlineTimesFourThenColourOnceAndOneRasterPerRun) {
  ASSERT_TRUE(Start());
  EXPECT_STREQ(g_pTextFormat->face.c_str(), "Segoe UI");
  BeginTextFrame(swapChain);
  TextDraw("Stage 1", 10, 20, 255, 255, 255, 255);
  TextDraw("Stage 1", 10, 60, 255, 255, 255, 255);
  // Each string is queued as four outline quads and one colour quad: 2 × 5 = 10. The two identical
  // strings share a single rasterised run.
  EXPECT_EQ(g_pD2DContext->queued(), 10u);
  EXPECT_EQ(g_pD2DContext->runsRasterised(), 1u);
  EndTextFrame();
  // One draw call covers all ten quads.
  EXPECT_EQ(Draws(), 1u);  // one batch: every quad samples the same run
  EXPECT_EQ(g_pD2DContext->queued(), 0u);
}

TEST_F(TextDrawing, AChangingLineMakesNoTexturesOnceItsPageExists) {
  ASSERT_TRUE(Start());
  // A clock line, and a line so long that the page fills and older runs make room.
  const std::string wide(70, 'W');
  struct Case {
    std::string prefix;
    int frames;
  } cases[] = {{"time 00:", 700}, {wide, 400}};
  for (const Case& c : cases) {
    auto frame = [&](int i) {
      BeginTextFrame(swapChain);
      TextDraw("Stage 1", 10, 20, 255, 255, 255, 255);
      TextDraw(c.prefix + std::to_string(i), 10, 50, 255, 255, 255, 255);
      EndTextFrame();
    };
    frame(0);
    // The counts are taken after the first frame. After that, each frame rasterises one new run
    // for the changed line and reuses "Stage 1", so 700 frames add 699 runs, with no new device
    // objects and still one page.
    const uint64_t made = device->createdObjects();
    const uint64_t rasterised = g_pD2DContext->runsRasterised();
    for (int i = 1; i < c.frames; ++i) frame(i);
    EXPECT_EQ(device->createdObjects(), made) << c.prefix;
    EXPECT_EQ(g_pD2DContext->runsRasterised(), rasterised + c.frames - 1) << c.prefix;
    EXPECT_EQ(g_pD2DContext->runPages(), 1u) << c.prefix;
  }
  // The runs of one drawing keep their places: when the page is full of them, another is made.
  BeginTextFrame(swapChain);
  int drawn = 0;
  while (g_pD2DContext->runPages() == 1 && drawn < 1000) TextDraw(wide + "#" + std::to_string(drawn++), 10, 50, 255, 255, 255, 255);
  EndTextFrame();
  EXPECT_EQ(g_pD2DContext->runPages(), 2u);
  EXPECT_GT(drawn, 10);
}

TEST_F(TextDrawing, EveryRunOfADrawingStaysCachedPastTheCacheSize) {
  ASSERT_TRUE(Start());
  BeginTextFrame(swapChain);
  constexpr int kRuns = 600;  // more distinct runs than the cache holds
  for (int i = 0; i < kRuns; ++i) TextDraw(std::to_string(i) + "r", 10, 50, 255, 255, 255, 255);
  ASSERT_EQ(g_pD2DContext->runsRasterised(), static_cast<uint64_t>(kRuns));
  // Each run of this drawing is still where it was put: none is made again.
  for (int i = 0; i < kRuns; ++i) TextDraw(std::to_string(i) + "r", 10, 90, 255, 255, 255, 255);
  EXPECT_EQ(g_pD2DContext->runsRasterised(), static_cast<uint64_t>(kRuns));
  EndTextFrame();
}

TEST_F(TextDrawing, BrushesFollowTheColourRules) {
  ASSERT_TRUE(Start());
  BeginTextFrame(swapChain);
  TextDrawHighlight("Retry", 0, 20, 0.5);
  // A highlight of 0.5 gives a red of 127 out of 255 and a blue of 0.
  EXPECT_NEAR(CurrentTextBrushes().colour.r, 127 / 255.0f, 1e-6);
  EXPECT_EQ(CurrentTextBrushes().colour.b, 0.0f);
  record.hdr = 1;
  // With hdr on, this colour gives 1.8 in both red and green, which is above the 0 to 1 range.
  TextDraw("Retry", 0, 20, 65025, 255, 0, 255);  // the pause menu's highlight red
  EXPECT_NEAR(CurrentTextBrushes().colour.r, 1.8f, 1e-5);
  EXPECT_NEAR(CurrentTextBrushes().colour.g, 1.8f, 1e-5);
  TextDraw("Retry", 0, 20, 255, 255, 0, 0);
  // A zero as the last colour argument makes the outline fully transparent.
  EXPECT_EQ(CurrentTextBrushes().outline.a, 0.0f);
  EndTextFrame();
}

TEST_F(TextDrawing, SpritesNeedAFilledSlot) {
  ASSERT_TRUE(Start());
  BeginTextFrame(swapChain);
  DrawSprite(200, 0, 0, 8, 8, -1, 0, 0x808080);
  DrawSprite(255, 0, 0, 8, 8, 3, 0, 0xFFFFFF);    // empty slot
  DrawSprite(255, 0, 0, 8, 8, 100, 0, 0xFFFFFF);  // beyond the table
  DrawSprite(255, 0, 0, 8, 8, -2, 0, 0xFFFFFF);
  // Of the four sprites, only the one with slot -1 is queued. An empty slot, an index beyond the
  // table and -2 are all dropped.
  EXPECT_EQ(g_pD2DContext->queued(), 1u);
  EndTextFrame();

  // An empty slot drawn frame after frame is named once per slot, not once per frame.
  int said = 0;
  SetDebugOutputSink([&said](const std::string& line) { said += line.find("Invalid texture index") != std::string::npos; });
  for (int frame = 0; frame < 200; ++frame) {
    BeginTextFrame(swapChain);
    DrawSprite(255, 0, 0, 8, 8, 57, 0, 0xFFFFFF);
    DrawSprite(255, 0, 0, 8, 8, 58, 0, 0xFFFFFF);
    EndTextFrame();
  }
  SetDebugOutputSink({});
  // Over 200 frames, slots 57 and 58 are each reported once, which makes two lines.
  EXPECT_EQ(said, 2);
}

TEST_F(TextDrawing, PicturesAreDrawnWithoutAllocatingPerDraw) {
  ASSERT_TRUE(Start());
  gpu::Texture2DDesc d;
  d.width = d.height = 4;
  d.format = gpu::Format::R8G8B8A8_UNORM;
  d.bindFlags = gpu::BIND_SHADER_RESOURCE;
  gpu::Texture2D* star = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &star), gpu::S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(star, nullptr, &slots[0]), gpu::S_OK);
  gpu::SafeRelease(star);
  // The allocations of a frame of n sprites of slot 0 (the star field's picture).
  auto frame = [&](int n) {
    // Counts the allocations made on this thread during one whole frame.
    const uint64_t before = alloc_count::OnThisThread();
    BeginTextFrame(swapChain);
    for (int i = 0; i < n; ++i) DrawSprite(255, i % 60, i % 30, i % 60 + 5, i % 30 + 5, 0, 0, 0xFFFFFF);
    EndTextFrame();
    return alloc_count::OnThisThread() - before;
  };
  frame(40000);  // the queue grows to its size once
  // Once the queue has grown, a frame of 40000 sprites allocates as much as a frame of 100.
  EXPECT_EQ(frame(40000), frame(100));
  // Three frames have been drawn, each as a single draw call.
  EXPECT_EQ(Draws(), 3u);  // one batch a frame
}

TEST_F(TextDrawing, EndOfFrameRestoresTheBindings) {
  ASSERT_TRUE(Start());
  gpu::BlendDesc bd;
  gpu::BlendState* blend = nullptr;
  ASSERT_EQ(device->CreateBlendState(&bd, &blend), gpu::S_OK);
  const float factor[4] = {1, 1, 1, 1};
  context->OMSetBlendState(blend, factor, 0xFFFFFFFFu);
  gpu::Viewport vp{1, 2, 3, 4, 0, 1};
  context->RSSetViewports(1, &vp);
  BeginTextFrame(swapChain);
  DrawSprite(255, 0, 0, 8, 8, -1, 0, 0xFF0000);
  EndTextFrame();
  // The blend state and viewport set before the frame are bound again afterwards, and no pixel
  // program is left bound.
  EXPECT_EQ(context->state().blendState.get(), blend);
  EXPECT_EQ(context->state().viewports[0].width, 3.0f);
  EXPECT_EQ(context->state().stage(gpu::Stage::Pixel).shader.get(), nullptr);
  EXPECT_EQ(Draws(), 1u);
  gpu::SafeRelease(blend);
}

}  // namespace
