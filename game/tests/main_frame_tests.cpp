// The game window's handlers and creation parameters, on a renderer object that is made but not
// started (no window, no graphics).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "formats/save_data.h"
#include "game/main_frame.h"
#include "game/scenes/ending_roll.h"
#include "platform/gpu/recording.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/text_draw.h"
#include "tests/support/temp_folder.h"

namespace {

using win::Activation;
using win::MessageType;
using win::WindowMessage;

WindowMessage Msg(MessageType type, int wheel = 0) {
  WindowMessage m;
  m.type = type;
  m.wheelDelta = wheel;
  return m;
}

WindowMessage Activate(Activation a) {
  WindowMessage m = Msg(MessageType::Activate);
  m.activation = a;
  return m;
}

class MainFrameHandlers : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(record_);
    record_.starAmountIndex = 7;
    frame_ = std::make_unique<CMainFrame>(record_, FrameDesktop{});
    win::WindowOptions cs;
    ASSERT_TRUE(frame_->PreCreateWindow(cs));
    ASSERT_NE(g_pDXSystem, nullptr);
  }
  void TearDown() override {
    frame_.reset();
    EXPECT_EQ(g_pDXSystem, nullptr);
  }
  int Send(const WindowMessage& m) { return frame_->OnMessage(m); }

  SaveData record_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameHandlers, CreationTakesTheRecordsSizeAndStars) {
  EXPECT_EQ(g_pDXSystem->screenWidth, 1600);
  EXPECT_EQ(g_pDXSystem->screenHeight, 900);
  EXPECT_EQ(frame_->starCount, 1000);  // index 7 keeps the default
  EXPECT_EQ(frame_->stageNumber, -1);
  EXPECT_TRUE(g_windowActive);
}

// No frame is made up before the window manager shows one: the client has the record's size
// exactly, where the window would stand without a frame.
TEST(MainFrameCreation, TheClientHasTheRecordsSizeAndPlace) {
  const int SW = win::GetSystemMetric(win::SystemMetric::ScreenWidth);
  const int SH = win::GetSystemMetric(win::SystemMetric::ScreenHeight);
  ASSERT_GT(SW, 0);
  struct Case {
    int W, H;
  } cases[] = {{640, 360}, {1600, 900}, {SW, SH}};
  for (const Case& c : cases) {
    auto record = std::make_unique<SaveData>();
    SetSaveDataDefaults(*record);
    record->screenWidth = c.W;
    record->screenHeight = c.H;
    auto frame = std::make_unique<CMainFrame>(*record, FrameDesktop{});  // too large for the stack
    win::WindowOptions cs;
    ASSERT_TRUE(frame->PreCreateWindow(cs));
    EXPECT_EQ(cs.clientWidth, c.W);
    EXPECT_EQ(cs.clientHeight, c.H);
    EXPECT_EQ(cs.x, c.W == SW ? 0 : std::max(0, SW / 2 - c.W / 2)) << c.W;
    EXPECT_EQ(cs.y, c.W == SW ? 0 : std::max(0, SH / 2 - c.H / 2)) << c.W;
  }
}

TEST_F(MainFrameHandlers, MouseInPlayAndInThePauseMenu) {
  CMainFrame& f = *frame_;
  dxsystem_dx11& r = *g_pDXSystem;
  f.playState = PLAY_PLAYING;
  Send(Msg(MessageType::LButtonDown));
  EXPECT_EQ(f.walkHeld, 1);
  Send(Msg(MessageType::RButtonDown));
  EXPECT_EQ(r.rightDragActive, 1);
  Send(Msg(MessageType::MouseWheel, 120));
  Send(Msg(MessageType::MouseWheel, 120));
  Send(Msg(MessageType::MouseWheel, -120));
  EXPECT_FLOAT_EQ(r.zoomTarget, 10.0f);
  // The middle button opens the pause menu; letting go of the buttons there still ends the walk
  // and the drag.
  Send(Msg(MessageType::MButtonDown));
  EXPECT_EQ(f.playState, PLAY_PAUSE_MENU);
  Send(Msg(MessageType::LButtonUp));
  Send(Msg(MessageType::RButtonUp));
  EXPECT_EQ(f.walkHeld, 0);
  EXPECT_EQ(r.rightDragActive, 0);
  // The right button closes the pause menu; the wheel does nothing outside play state 1.
  Send(Msg(MessageType::RButtonDown));
  EXPECT_EQ(f.playState, PLAY_PLAYING);
  EXPECT_EQ(r.rightDragActive, 0);
  f.playState = PLAY_NONE;
  Send(Msg(MessageType::MButtonDown));
  Send(Msg(MessageType::MouseWheel, 120));
  Send(Msg(MessageType::LButtonDown));
  EXPECT_EQ(f.playState, PLAY_NONE);
  EXPECT_EQ(f.walkHeld, 0);
  EXPECT_FLOAT_EQ(r.zoomTarget, 10.0f);
  // Leaving the window ends walking and dragging.
  f.playState = PLAY_PLAYING;
  Send(Msg(MessageType::LButtonDown));
  Send(Msg(MessageType::RButtonDown));
  Send(Msg(MessageType::MouseLeave));
  EXPECT_EQ(f.walkHeld, 0);
  EXPECT_EQ(r.rightDragActive, 0);
}

TEST_F(MainFrameHandlers, FocusStopsWalkingAndResumesPlayButNotTheClearSequence) {
  CMainFrame& f = *frame_;
  f.stageNumber = 3;
  f.playState = PLAY_PAUSE_MENU;
  f.walkHeld = 1;
  Send(Activate(Activation::Inactive));
  EXPECT_FALSE(g_windowActive);
  EXPECT_EQ(f.playState, PLAY_NONE);
  EXPECT_EQ(f.walkHeld, 0);
  // Inactive: the mouse does nothing, except that a move is noted.
  f.mouseMoved = 0;
  Send(Msg(MessageType::LButtonDown));
  Send(Msg(MessageType::MouseMove));
  EXPECT_EQ(f.walkHeld, 0);
  EXPECT_EQ(f.mouseMoved, 1);
  Send(Activate(Activation::ClickActive));
  EXPECT_TRUE(g_windowActive);
  EXPECT_EQ(f.playState, PLAY_PLAYING);  // back in play, also from the pause menu

  // The clear sequence runs on whatever the focus does.
  f.playState = PLAY_CLEAR_SEQUENCE;
  Send(Activate(Activation::Inactive));
  EXPECT_EQ(f.playState, PLAY_CLEAR_SEQUENCE);
  Send(Activate(Activation::Active));
  EXPECT_EQ(f.playState, PLAY_CLEAR_SEQUENCE);

  // Outside a stage the activation leaves the play state alone.
  f.stageNumber = -1;
  f.playState = PLAY_NONE;
  Send(Activate(Activation::Active));
  EXPECT_EQ(f.playState, PLAY_NONE);
}

TEST_F(MainFrameHandlers, ShutDownOnceWithoutAWindowAndTheClockStops) {
  CMainFrame& f = *frame_;
  uint32_t stamp = 0;
  f.GetElapsedMs(stamp);
  EXPECT_NE(stamp, 0u);
  f.EndWithoutSaving();
  EXPECT_EQ(g_quitRequested, 1);
  EXPECT_EQ(g_closing, 1);
  EXPECT_TRUE(f.SceneShouldEnd());
  // The renderer waits for the scenes to return: it goes when the outer loop looks again.
  EXPECT_NE(g_pDXSystem, nullptr);
  EXPECT_EQ(f.GetElapsedMs(stamp), 0);
  EXPECT_FALSE(f.HasMainWindow());
  EXPECT_EQ(g_pDXSystem, nullptr);
  f.OnClose();  // a second way out finds everything done
  f.ReleaseRenderer();
  EXPECT_EQ(g_pDXSystem, nullptr);
}

// Closing the game writes the record, with the file's entries of the home-made stage as they were
// however that stage was played.
TEST_F(MainFrameHandlers, TheCloseWriteKeepsTheFilesHomeMadeEntries) {
  TempExeFolder dir;
  SaveData stored = record_;
  stored.bestTime[kHomeMadeStage] = 4321;
  stored.bestSteps[kHomeMadeStage] = 17;
  stored.stageWorld[kHomeMadeStage] = 3;
  ASSERT_TRUE(WriteSaveData(stored));
  record_ = stored;
  record_.bestTime[kHomeMadeStage] = 1500;  // the home-made stage loaded and cleared
  record_.bestSteps[kHomeMadeStage] = 9;
  record_.stageWorld[kHomeMadeStage] = 6;
  record_.progress = 7;
  frame_->OnClose();
  SaveData back;
  ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
  EXPECT_EQ(back.progress, 7);
  EXPECT_EQ(back.bestTime[kHomeMadeStage], 4321);
  EXPECT_EQ(back.bestSteps[kHomeMadeStage], 17);
  EXPECT_EQ(back.stageWorld[kHomeMadeStage], 3);
  frame_->ReleaseRenderer();
}

}  // namespace

namespace {

// The ending rolls draw each row from x = W/2 - 250: on the smallest window (1600 pixels wide)
// every row of every language ends inside it, in the face the language is drawn with.
TEST(EndingTexts, EveryRowFitsTheSmallestWindow) {
  constexpr int kWidth = 1600;
  gpu::SwapChainDesc sc;
  sc.width = 64;
  sc.height = 32;
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  gpu::SwapChain* swapChain = nullptr;
  ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &device, &context, &swapChain), gpu::S_OK);
  gpu::ShaderResourceView* slots[kTextureSlotCount] = {};
  SaveData record;
  SetSaveDataDefaults(record);
  for (int language = 0; language < kLanguageCount; ++language) {
    record.language = static_cast<uint16_t>(language);
    ASSERT_TRUE(InitializeTextSystem_DX11(device, swapChain, {&record, gpu::Format::R8G8B8A8_UNORM, slots}));
    ASSERT_TRUE(CreateTextFormat());
    for (RollKind kind : {RollKind::FirstPart, RollKind::Final})
      for (const std::string& row : EndingRows(kind, language))
        EXPECT_LE(kWidth / 2 - 250 + TextWidth(row), kWidth) << "language " << language << ": " << row;
    ReleaseTextSystem_DX11();
  }
  gpu::SafeRelease(swapChain);
  gpu::SafeRelease(context);
  gpu::SafeRelease(device);
}

}  // namespace
