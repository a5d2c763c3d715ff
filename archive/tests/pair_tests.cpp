// The archive's two files are replaced and read as one pair: a pack killed at any step, packs and
// readers at the same moment, a reader without write access.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "archive/archive_writer.h"
#include "archive/failpoint.h"
#include "archive/libarc.h"
#include "platform/sys/debug_output.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::map<std::string, Bytes>;  // file name -> bytes; empty: no such entry

// The old pair holds p and q, the new one p (other bytes) and r: a data file read with the other
// pair's index gives wrong bytes or a damaged entry, never one of these sets.
const Entries kOld = {{"p.bin", Pattern(1000, 1)}, {"q.bin", Pattern(1000, 2)}, {"r.bin", {}}};
const Entries kNew = {{"p.bin", Pattern(1000, 3)}, {"q.bin", {}}, {"r.bin", Pattern(1000, 4)}};
const Entries kThird = {{"p.bin", {}}, {"q.bin", Pattern(900, 5)}, {"r.bin", {}}};

bool Pack(const TempExeFolder& dir, const Entries& entries, std::string* error = nullptr) {
  static int packs = 0;
  const std::string src = dir.path() + "src" + std::to_string(++packs) + "/";
  mkdir(src.c_str(), 0755);
  std::vector<ArchiveInput> inputs;
  for (const auto& [name, bytes] : entries) {
    if (bytes.empty()) continue;
    WriteBytes(src + name, bytes);
    inputs.push_back({name, src + name});
  }
  std::string why;
  return WriteArchive(inputs, dir.data() + "gamedat", error != nullptr ? error : &why);
}

// What the game's reader gets for each name, read afresh.
Entries Read() {
  libarc::ClearIndexCache();
  Entries got;
  for (const auto& [name, bytes] : kOld) {
    libarc arc;
    const std::string path = arc.Extract(name);
    got[name] = arc.extracted() ? ReadBytes(libarc::PathOf(path)) : Bytes{};
    arc.Release();
  }
  return got;
}

// Reads as the game does, catching its diagnostic lines; true when it got `expected` whole and
// found the archive sound.
bool ReadsWhole(const Entries& expected, std::string& lines) {
  lines.clear();
  auto old = SetDebugOutputSink([&lines](const std::string& line) { lines += line; });
  const bool whole = Read() == expected && libarc::ArchiveProblem().empty();
  SetDebugOutputSink(old);
  return whole;
}

// Fail point handlers for a child process: kill it at one point, or tell the parent (a byte on a
// pipe) that it got there and, optionally, wait there for the parent's byte.
std::string g_at;
int g_tell = -1, g_wait = -1;
bool KillAt(const char* point) {
  if (g_at == point) raise(SIGKILL);
  return false;
}
bool PauseAt(const char* point) {
  char byte = 1;
  if (g_at == point && write(g_tell, &byte, 1) == 1 && g_wait >= 0 && read(g_wait, &byte, 1) != 1) _exit(9);
  return false;
}
std::vector<std::string> g_points;
bool Record(const char* point) {
  g_points.push_back(point);
  return false;
}

// Runs `fn` in a child with `handler` at the point `at`; its wait status.
template <typename Fn>
pid_t Start(FailPointHandler handler, const std::string& at, Fn fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    g_at = at;
    SetFailPointHandler(handler);
    _exit(fn() ? 0 : 1);
  }
  return pid;
}
int Wait(pid_t pid) {
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

// Every step of a pack at which it may be killed, in order.
std::vector<std::string> PackSteps() {
  TempExeFolder dir;
  Pack(dir, kOld);
  g_points.clear();
  SetFailPointHandler(Record);
  Pack(dir, kNew);
  SetFailPointHandler(nullptr);
  return g_points;
}

size_t Place(const std::vector<std::string>& steps, const std::string& step) {
  return static_cast<size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
}

// A pack killed before any step of its commit leaves the old pair; once it has created its marker,
// the new one. Each reader, also one that may not write the folder, gets one of them whole and
// says when it met an interrupted pack; one that may write the folder finishes it and leaves
// nothing else behind, and the next pack works.
TEST(ArchivePair, APackKilledAtAnyStepLeavesTheOldOrTheNewPairWhole) {
  const std::vector<std::string> steps = PackSteps();
  for (const char* step : {"archive.data.rename", "archive.index.rename", "archive.commit.mark",
                           "archive.commit.sync-mark", "archive.finish.data", "archive.finish.index",
                           "archive.finish.unmark"})
    ASSERT_LT(Place(steps, step), steps.size()) << step;
  const size_t marked = Place(steps, "archive.commit.sync-mark"), unmarked = Place(steps, "archive.finish.unmark");
  for (size_t k = 0; k <= steps.size(); ++k) {
    const std::string step = k < steps.size() ? steps[k] : "(none)";
    SCOPED_TRACE(step);
    const Entries& expected = k >= marked ? kNew : kOld;
    const bool interrupted = k >= marked && k <= unmarked;
    TempExeFolder dir;
    ASSERT_TRUE(Pack(dir, kOld));
    const int killed = Wait(Start(KillAt, step, [&] { return Pack(dir, kNew); }));
    EXPECT_TRUE(k < steps.size() ? WIFSIGNALED(killed) : killed == 0);

    // A reader that may not write the folder reads the pair as it lies and changes nothing.
    const std::vector<std::string> left = FolderEntries(dir.data());
    chmod(dir.data().c_str(), 0555);
    const int readOnly = Wait(Start(nullptr, "", [&] {
      std::string lines;
      if (!DropFileAccessCapabilities() || !ReadsWhole(expected, lines)) return false;
      return (lines.find("a pack of this archive was interrupted; the pair it left is read as it lies (its folder "
                         "cannot be changed: Permission denied)") != std::string::npos) == interrupted;
    }));
    chmod(dir.data().c_str(), 0755);
    EXPECT_EQ(readOnly, 0);
    EXPECT_EQ(FolderEntries(dir.data()), left);

    std::string lines;
    EXPECT_TRUE(ReadsWhole(expected, lines));
    EXPECT_EQ(lines.find(dir.data() + "gamedat.afd: a pack of this archive was interrupted; it has been finished") !=
                  std::string::npos,
              interrupted)
        << lines;
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
    EXPECT_TRUE(ReadsWhole(expected, lines));
    EXPECT_EQ(lines, "");

    ASSERT_TRUE(Pack(dir, kThird));
    EXPECT_TRUE(ReadsWhole(kThird, lines));
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  }
}

// A step of a pack that fails (a full disk, an error of the file system) makes the pack fail. Before
// the marker is made and flushed nothing of the new pair is left; after it the new pair stands,
// as the message says, and the next reader finishes it.
TEST(ArchivePair, APackFailingAtAnyStepSaysWhichPairStands) {
  const std::vector<std::string> steps = PackSteps();
  const size_t marked = Place(steps, "archive.commit.sync-mark");
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(steps[k]);
    TempExeFolder dir;
    ASSERT_TRUE(Pack(dir, kOld));
    g_at = steps[k];
    SetFailPointHandler([](const char* point) { return g_at == point; });
    std::string error;
    EXPECT_FALSE(Pack(dir, kNew, &error));
    SetFailPointHandler(nullptr);
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    if (k > marked) EXPECT_NE(error.find("the new pair is the archive now"), std::string::npos) << error;
    else EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
    std::string lines;
    EXPECT_TRUE(ReadsWhole(k > marked ? kNew : kOld, lines));
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  }
}

// Finishing an interrupted pack is itself safe to kill at every step, and so is a pack that meets
// one: the new pair stays what is read, and the next reader or pack finishes it.
TEST(ArchivePair, FinishingAnInterruptedPackMayBeKilledTooAndIsFinishedLater) {
  const std::vector<std::string> steps = PackSteps();
  for (const std::string& step : steps) {
    if (step.rfind("archive.finish.", 0) != 0) continue;
    for (bool byPack : {false, true}) {
      SCOPED_TRACE(step + (byPack ? " (in the next pack)" : " (in a reader)"));
      TempExeFolder dir;
      ASSERT_TRUE(Pack(dir, kOld));
      ASSERT_TRUE(WIFSIGNALED(Wait(Start(KillAt, "archive.finish.data", [&] { return Pack(dir, kNew); }))));
      const int killed = Wait(Start(KillAt, step, [&] { return byPack ? Pack(dir, kThird) : Read() == kNew; }));
      EXPECT_TRUE(WIFSIGNALED(killed));
      std::string lines;
      EXPECT_TRUE(ReadsWhole(kNew, lines)) << lines;
      EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
    }
  }
}

// An earlier packer kept the old data file as "gamedat.afd.old-PID" and renamed its new files
// "<file>.tmp-PID" into place one after the other. What one that was ended left is read as the
// pair it stood for, and finished by a reader that may write the folder.
TEST(ArchivePair, WhatAnEarlierPackerLeftIsReadAsOnePairAndFinished) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string pid = std::to_string(dead);
  Bytes oldData, oldIndex, newData, newIndex;
  {
    TempExeFolder dir;
    ASSERT_TRUE(Pack(dir, kOld));
    oldData = ReadBytes(dir.data() + "gamedat.afd");
    oldIndex = ReadBytes(dir.data() + "gamedat.afl");
    ASSERT_TRUE(Pack(dir, kNew));
    newData = ReadBytes(dir.data() + "gamedat.afd");
    newIndex = ReadBytes(dir.data() + "gamedat.afl");
  }
  struct Case {
    const char* what;
    std::map<std::string, Bytes> files;
    const Entries& expected;
    bool interrupted;
  } cases[] = {
      {"ended before its first rename",
       {{"gamedat.afd", oldData}, {"gamedat.afl", oldIndex}, {"gamedat.afd.old-" + pid, oldData},
        {"gamedat.afd.tmp-" + pid, newData}, {"gamedat.afl.tmp-" + pid, newIndex}},
       kOld, false},
      {"ended between its renames",
       {{"gamedat.afd", newData}, {"gamedat.afl", oldIndex}, {"gamedat.afd.old-" + pid, oldData},
        {"gamedat.afl.tmp-" + pid, newIndex}},
       kNew, true},
      {"ended after its renames",
       {{"gamedat.afd", newData}, {"gamedat.afl", newIndex}, {"gamedat.afd.old-" + pid, oldData}}, kNew, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    for (const auto& [name, bytes] : c.files) WriteBytes(dir.data() + name, bytes);
    chmod(dir.data().c_str(), 0555);
    const int readOnly = Wait(Start(nullptr, "", [&] {
      std::string lines;
      return DropFileAccessCapabilities() && ReadsWhole(c.expected, lines) &&
             (lines.find("the pair it left is read as it lies") != std::string::npos) == c.interrupted;
    }));
    chmod(dir.data().c_str(), 0755);
    EXPECT_EQ(readOnly, 0);
    std::string lines;
    EXPECT_TRUE(ReadsWhole(c.expected, lines));
    EXPECT_EQ(lines.find("it has been finished") != std::string::npos, c.interrupted) << lines;
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  }
}

// A reader or a second pack that comes while a pack is in the middle of its commit waits for it:
// the reader then gets the new pair, the second pack replaces it whole. A reader keeps reading the
// pair it opened, whatever packs follow.
TEST(ArchivePair, ReadersAndPacksWaitForAPackInItsCommitAndAReaderKeepsItsPair) {
  struct Case {
    const char* what;
    const char* waits;  // the step at which the second process must wait
    bool pack;          // the second process packs kThird, else reads
    const Entries& after;
  } cases[] = {
      {"a reader", "archive.read.wait", false, kNew},
      {"a second pack", "archive.commit.wait", true, kThird},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    ASSERT_TRUE(Pack(dir, kOld));
    int paused[2], resume[2], waiting[2];
    ASSERT_EQ(pipe(paused) | pipe(resume), 0);
    g_tell = paused[1];
    g_wait = resume[0];
    const pid_t first = Start(PauseAt, "archive.finish.index", [&] { return Pack(dir, kNew); });
    char byte = 0;
    ASSERT_EQ(read(paused[0], &byte, 1), 1);  // the first pack is between its two renames
    ASSERT_EQ(pipe(waiting), 0);
    g_tell = waiting[1];
    g_wait = -1;
    const pid_t second = Start(PauseAt, c.waits, [&] { return c.pack ? Pack(dir, kThird) : Read() == kNew; });
    close(waiting[1]);
    // The second one waits for the lock (an end of file: it ended without waiting).
    const bool waited = read(waiting[0], &byte, 1) == 1;
    EXPECT_EQ(write(resume[1], &byte, 1), 1);
    EXPECT_TRUE(waited);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    for (int fd : {paused[0], paused[1], resume[0], resume[1], waiting[0]}) close(fd);
    std::string lines;
    EXPECT_TRUE(ReadsWhole(c.after, lines));
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  }

  TempExeFolder dir;
  ASSERT_TRUE(Pack(dir, kOld));
  ASSERT_EQ(Read(), kOld);  // the pair is opened and its index cached
  ASSERT_TRUE(Pack(dir, kNew));
  libarc arc;
  const std::string q = arc.Extract("q.bin");
  EXPECT_EQ(arc.extracted() ? ReadBytes(libarc::PathOf(q)) : Bytes{}, kOld.at("q.bin"));
  arc.Release();
  EXPECT_EQ(Read(), kNew);
}

// Nothing of a pack waits for a FIFO or a device where its files go: it is refused at once, and
// neither it nor anything beside it is touched.
TEST(ArchivePair, APackRefusesAFifoOrADeviceAtOnce) {
  struct Case {
    const char* what;
    const char* file;  // in the data folder
    std::function<void(const std::string& path)> make;
    const char* says;
  } cases[] = {
      {"the data file a FIFO", "gamedat.afd", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       "gamedat.afd: it is a FIFO, not a regular file"},
      {"the index a FIFO", "gamedat.afl", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       "gamedat.afl: it is a FIFO, not a regular file"},
      {"the data file a link to a FIFO", "gamedat.afd",
       [](const std::string& p) {
         mkfifo((p + ".fifo").c_str(), 0644);
         symlink((p + ".fifo").c_str(), p.c_str());
       },
       "gamedat.afd: it is a FIFO, not a regular file"},
      {"the index a link to a device", "gamedat.afl", [](const std::string& p) { symlink("/dev/null", p.c_str()); },
       "gamedat.afl: it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    c.make(dir.data() + c.file);
    const std::vector<std::string> before = FolderEntries(dir.data());
    EXPECT_TRUE(FinishesWithin(3000, [&] {
      std::string error;
      _exit(!Pack(dir, kOld, &error) && error.find(c.says) != std::string::npos ? 0 : 1);
    }));
    EXPECT_EQ(FolderEntries(dir.data()), before);
  }
}

}  // namespace
