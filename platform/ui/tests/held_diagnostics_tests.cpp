// The libraries' diagnostic lines held back while a program runs, shown only when asked.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>

#include "platform/sys/debug_output.h"
#include "platform/ui/held_diagnostics.h"

namespace {

TEST(HeldDiagnostics, LinesWaitUntilShownAndFlowAgainAfterwards) {
  std::string err;
  {
    HeldDiagnostics held;
    testing::internal::CaptureStderr();
    DebugOutput("dxsystem_dx11::init: Initialization complete\n");
    DebugOutput("DirectInputリソースを解放しました");  // a line without its line end gets one
    qWarning("a Qt warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing while held

    testing::internal::CaptureStderr();
    held.Show();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dxsystem_dx11::init: Initialization complete\nDirectInputリソースを解放しました\na Qt warning\n");
    testing::internal::CaptureStderr();
    held.Show();  // shown once
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  testing::internal::CaptureStderr();
  DebugOutput("after\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

// A line said every frame cannot grow the held text without end: the rest is counted.
TEST(HeldDiagnostics, EndlessLinesAreCounted) {
  HeldDiagnostics held;
  const std::string line(1000, 'x');
  for (int i = 0; i < 200; ++i) DebugOutput(line + "\n");
  testing::internal::CaptureStderr();
  held.Show();
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_LE(shown.size(), 64u * 1024u + 100u);
  EXPECT_NE(shown.find("more lines)\n"), std::string::npos);
}

}  // namespace
