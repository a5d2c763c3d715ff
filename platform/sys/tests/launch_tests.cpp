#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sys/cpu_check.h"
#include "platform/sys/launch.h"
#include "tests/support/time_scale.h"

namespace {

class LaunchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marv3-launch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    const char* p = std::getenv("PATH");
    oldPath_ = p != nullptr ? p : "";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // An executable shell script in the scratch folder. It names every program it runs by full path:
  // the tests set PATH to the scratch folder.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = dir_ + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }
  static std::string Slurp(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
  }
  // Waits for a program started without waiting to leave its file, a minute at the most (times
  // kTestTimeScale). The scripts write elsewhere and rename, so a file that is there is whole.
  static bool AppearsSoon(const std::string& path) {
    for (int i = 0; i < 6000 * kTestTimeScale && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
  }

  std::string dir_, oldPath_;
};

TEST_F(LaunchFolder, StartProgramRunsTheAbsolutePathWithoutArguments) {
  int code = 99;
  EXPECT_TRUE(StartProgram("/bin/true", true, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(StartProgram("/bin/false", true, &code));
  EXPECT_EQ(code, 1);

  const std::string prog = Script("prog with space", "echo \"$# $0\" > \"$(/usr/bin/dirname \"$0\")/out\"\nexit 7\n");
  EXPECT_TRUE(StartProgram(prog, true, &code));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(Slurp(dir_ + "out"), "0 " + prog + "\n");

  EXPECT_FALSE(StartProgram("true", true, &code));  // relative: refused
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(StartProgram(dir_ + "missing", true, &code));
  EXPECT_FALSE(StartProgram("", false));

  const std::string bg = Script("bg", "/usr/bin/touch \"$(/usr/bin/dirname \"$0\")/bg-ran\"\n");
  EXPECT_TRUE(StartProgram(bg, false));
  EXPECT_TRUE(AppearsSoon(dir_ + "bg-ran"));
}

TEST_F(LaunchFolder, OpenWithDesktopPassesTheTargetAsOneArgument) {
  Script("xdg-open", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > " + dir_ + "part && /bin/mv " + dir_ + "part " + dir_ +
                         "opened\n");
  setenv("PATH", ("relative:" + dir_).c_str(), 1);
  EXPECT_EQ(FindProgramOnPath("xdg-open"), dir_ + "xdg-open");
  EXPECT_EQ(FindProgramOnPath("../xdg-open"), "");

  const std::string target = "/tmp/manual_لغة عربية $(touch " + dir_ + "pwned);'x'.pdf";
  ASSERT_TRUE(OpenWithDesktop(target));
  ASSERT_TRUE(AppearsSoon(dir_ + "opened"));
  EXPECT_EQ(Slurp(dir_ + "opened"), "[" + target + "]");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "pwned"));

  EXPECT_FALSE(OpenWithDesktop(""));
  EXPECT_FALSE(OpenWithDesktop("--help"));  // never an option of the opener
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(OpenWithDesktop("https://score.invalid/m3score"));
}

// How the opener ended reaches the caller, so that an address no application took can be told.
TEST_F(LaunchFolder, OpenWithDesktopTellsHowTheOpenerEnded) {
  setenv("PATH", dir_.c_str(), 1);
  const struct {
    const char* body;
    int status;
  } cases[] = {{"exit 0\n", 0}, {"exit 3\n", 3}, {"kill -9 $$\n", -1}};
  for (const auto& c : cases) {
    Script("xdg-open", c.body);
    const OpenerStatus status = std::make_shared<std::atomic<int>>(kStillOpening);
    ASSERT_TRUE(OpenWithDesktop("https://score.invalid/m3score", status)) << c.body;
    for (int i = 0; i < 6000 && status->load() == kStillOpening; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(status->load(), c.status) << c.body;
  }
}

// The game's "Open Manual" waits for the opener to fail: no opener, or one that finds no
// application for the file (xdg-open's status 3), is a failure with the reason; an opener that
// ends well, or still runs when the wait is over, has handed the file on.
TEST_F(LaunchFolder, OpeningAndWaitingSaysWhyNothingOpened) {
  setenv("PATH", dir_.c_str(), 1);
  std::string why;
  EXPECT_FALSE(OpenWithDesktopAndWait("/tmp/manual_english.pdf", 1000, why));
  EXPECT_NE(why.find("xdg-open"), std::string::npos) << why;
  EXPECT_NE(why.find("not installed"), std::string::npos) << why;

  const int patient = 60000 * kTestTimeScale;  // the opener's own end is what the wait sees
  Script("xdg-open", "exit 3\n");
  EXPECT_FALSE(OpenWithDesktopAndWait("/tmp/manual_english.pdf", patient, why));
  EXPECT_EQ(why, OpenerFailure(3));
  EXPECT_NE(why.find("no application to open it"), std::string::npos) << why;
  Script("xdg-open", "exit 0\n");
  EXPECT_TRUE(OpenWithDesktopAndWait("/tmp/manual_english.pdf", patient, why));
  EXPECT_EQ(why, "");
  Script("xdg-open", ": > " + dir_ + "viewing\nexec /usr/bin/sleep 3\n");  // a viewer the opener waits for
  EXPECT_TRUE(OpenWithDesktopAndWait("/tmp/manual_english.pdf", 0, why));
  EXPECT_EQ(why, "");
  EXPECT_TRUE(AppearsSoon(dir_ + "viewing"));  // it ran (and its folder stayed until it had read it)
}

TEST(CpuCheck, AgreesWithTheProcessorFlags) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  bool listed = false, found = false;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    found = true;
    listed = (line + " ").find(" avx ") != std::string::npos;
    break;
  }
  if (!found) GTEST_SKIP() << "no x86 flags line";
  EXPECT_EQ(CpuHasAvx(), listed);
}

}  // namespace
