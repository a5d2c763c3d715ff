// marv3tool bench: the cost of a frame, measured headless. Stage play as `capture` plays it, or the
// start-up load followed by the title scene; after a warm-up, per frame: CPU and wall time, GPU
// time (timestamp queries, where the backend has a clock), GPU objects created, heap allocations
// and the main thread's page faults; then the peak resident memory. Printed as JSON.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "devtools/alloc_count/alloc_count.h"
#include "devtools/marv3tool/cli.h"
#include "devtools/marv3tool/render_session.h"
#include "devtools/marv3tool/stage_session.h"
#include "formats/save_data.h"
#include "game/main_frame.h"
#include "game/start_texts.h"
#include "game/stage_play_offscreen.h"
#include "platform/gpu/recording.h"
#include "platform/sys/termination.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"

namespace {

constexpr long long kMaxFrames = 100'000;
// Star counts of the record's star amounts, by index.
constexpr int kStarCounts[] = {1000, 500, 100, 2500, 5000, 20000, 40000};

struct BenchOptions {
  StagePlayOptions play;
  long long frames = 300, warmup = 100;
  bool recording = false;
  bool startup = false;
  int starIndex = 0;
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Page faults served without I/O to the calling thread so far (fresh pages the kernel had to map).
uint64_t ThreadMinorFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<uint64_t>(u.ru_minflt);
}

nlohmann::json Spread(std::vector<double> v) {
  if (v.empty()) return nullptr;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
  auto round = [](double x) { return std::round(x * 1000) / 1000; };
  return {{"median", round(at(0.5))}, {"p95", round(at(0.95))}};
}

// Times and counts frames between Begin and End; only frames after the warm-up are kept. GPU
// time comes from timestamp pairs in a small ring, read back a few frames later.
class FrameMeter {
 public:
  FrameMeter(long long warmup, long long frames) : warmup_(warmup), frames_(frames) {}
  ~FrameMeter() { Release(); }

  void Begin() {
    dxsystem_dx11* r = g_pDXSystem;
    if (r == nullptr || r->m_pDevice == nullptr) return;
    device_ = r->m_pDevice;
    context_ = r->m_pImmediateContext;
    if (!triedQueries_) MakeQueries();
    if (gpu::RecordingBackend* rec = gpu::RecordingBackendOf(device_)) rec->logCalls = false;
    Slot* slot = CurrentSlot();
    if (slot != nullptr) {
      ReadBack(*slot);
      context_->Begin(slot->disjoint);
      context_->End(slot->begin);
    }
    created_ = device_->createdObjects();
    allocations_ = alloc_count::Total();
    ownAllocations_ = alloc_count::OnThisThread();
    faults_ = ThreadMinorFaults();
    cpu_ = ThreadCpuMs();
    wall_ = std::chrono::steady_clock::now();
    begun_ = true;
  }

  void End() {
    if (!begun_ || device_ == nullptr) return;
    begun_ = false;
    const double wall = Ms(std::chrono::steady_clock::now() - wall_), cpu = ThreadCpuMs() - cpu_;
    const uint64_t faults = ThreadMinorFaults() - faults_;
    const uint64_t created = device_->createdObjects() - created_;
    const uint64_t allocations = alloc_count::Total() - allocations_;
    const uint64_t ownAllocations = alloc_count::OnThisThread() - ownAllocations_;
    const bool measured = seen_ >= warmup_;
    if (Slot* slot = CurrentSlot()) {
      context_->End(slot->end);
      context_->End(slot->disjoint);
      slot->pending = true;
      slot->measured = measured;
    }
    ++seen_;
    // The recording backend's log would grow with every frame.
    if (gpu::RecordingBackend* rec = gpu::RecordingBackendOf(device_)) rec->calls.clear();
    if (!measured) return;
    wallMs_.push_back(wall);
    cpuMs_.push_back(cpu);
    createdTotal_ += created;
    createdMax_ = std::max(createdMax_, created);
    allocationsTotal_ += allocations;
    ownAllocationsTotal_ += ownAllocations;
    faultsTotal_ += faults;
  }

  // Warm-up and measured frames are all done.
  bool Done() const { return seen_ >= warmup_ + frames_; }
  long long seen() const { return seen_; }

  // Reads what the GPU still owes and gives the queries back (before the device goes).
  void Release() {
    for (Slot& s : slots_) {
      ReadBack(s);
      gpu::SafeRelease(s.disjoint);
      gpu::SafeRelease(s.begin);
      gpu::SafeRelease(s.end);
    }
    slots_.clear();
  }

  void Report(nlohmann::json& out) const {
    const double n = static_cast<double>(std::max<size_t>(cpuMs_.size(), 1));
    out["frames"] = cpuMs_.size();
    out["warmup"] = warmup_;
    out["cpuMs"] = Spread(cpuMs_);
    out["wallMs"] = Spread(wallMs_);
    out["gpuMs"] = Spread(gpuMs_);
    out["gpuObjectsPerFrame"] = createdTotal_ / n;
    out["gpuObjectsMaxFrame"] = createdMax_;
    out["allocationsPerFrame"] = std::round(allocationsTotal_ / n * 10) / 10;
    out["allocationsPerFrameMainThread"] = std::round(ownAllocationsTotal_ / n * 10) / 10;
    out["pageFaultsPerFrameMainThread"] = std::round(faultsTotal_ / n * 10) / 10;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    out["peakRssMb"] = std::round(u.ru_maxrss / 1024.0 * 10) / 10;
  }

 private:
  struct Slot {
    gpu::Query *disjoint = nullptr, *begin = nullptr, *end = nullptr;
    bool pending = false, measured = false;
  };

  void MakeQueries() {
    triedQueries_ = true;
    for (int i = 0; i < 4; ++i) {
      Slot s;
      gpu::QueryDesc d;
      d.type = gpu::QueryType::TimestampDisjoint;
      bool ok = gpu::Succeeded(device_->CreateQuery(&d, &s.disjoint));
      d.type = gpu::QueryType::Timestamp;
      ok = ok && gpu::Succeeded(device_->CreateQuery(&d, &s.begin)) && gpu::Succeeded(device_->CreateQuery(&d, &s.end));
      slots_.push_back(s);
      if (!ok) {
        Release();  // no GPU clock (the recording backend)
        return;
      }
    }
  }

  Slot* CurrentSlot() { return slots_.empty() ? nullptr : &slots_[seen_ % slots_.size()]; }

  // Waits for the slot's timestamps of an earlier frame and keeps their difference.
  void ReadBack(Slot& s) {
    if (!s.pending || context_ == nullptr) return;
    s.pending = false;
    uint64_t t0 = 0, t1 = 0;
    gpu::QueryDataTimestampDisjoint clock;
    while (context_->GetData(s.end, &t1, sizeof t1, 0) == gpu::S_FALSE) std::this_thread::yield();
    if (context_->GetData(s.begin, &t0, sizeof t0, 0) != gpu::S_OK ||
        context_->GetData(s.disjoint, &clock, sizeof clock, 0) != gpu::S_OK || clock.disjoint || clock.frequency == 0)
      return;
    if (s.measured) gpuMs_.push_back(static_cast<double>(t1 - t0) * 1e3 / static_cast<double>(clock.frequency));
  }

  long long warmup_, frames_;
  long long seen_ = 0;
  gpu::Device* device_ = nullptr;
  gpu::DeviceContext* context_ = nullptr;
  bool triedQueries_ = false, begun_ = false;
  std::vector<Slot> slots_;
  uint64_t created_ = 0, allocations_ = 0, ownAllocations_ = 0, faults_ = 0;
  double cpu_ = 0;
  std::chrono::steady_clock::time_point wall_;
  std::vector<double> cpuMs_, wallMs_, gpuMs_;
  uint64_t createdTotal_ = 0, createdMax_ = 0, allocationsTotal_ = 0, ownAllocationsTotal_ = 0, faultsTotal_ = 0;
};

// The options, and STAGE unless the start-up is measured.
std::string ParseOptions(const Args& args, BenchOptions& o) {
  Options options;
  AddStagePlayOptions(options, o.play);
  options.Switch("--startup", o.startup);
  options.Number("--frames", 1, kMaxFrames, o.frames);
  options.Number("--warmup", 0, kMaxFrames, o.warmup);
  options.Choice("--backend", {"gl", "recording"}, [&o](int i) { o.recording = i == 1; });
  std::vector<std::string> stars;
  for (int n : kStarCounts) stars.push_back(std::to_string(n));
  bool starsGiven = false;
  options.Choice("--stars", stars, [&o, &starsGiven](int i) {
    o.starIndex = i;
    starsGiven = true;
  });
  const std::vector<std::string> positional = options.Parse(args);
  if (o.startup) {
    if (!positional.empty()) throw UsageError("bench --startup takes no STAGE");
    return {};
  }
  if (starsGiven) throw UsageError("--stars is for bench --startup");
  ExpectArguments(positional, 1, 1, "STAGE");
  return positional[0];
}

// The run's settings as they go into the JSON.
nlohmann::json Settings(const BenchOptions& o) {
  nlohmann::json j;
  j["size"] = std::to_string(o.play.width) + "x" + std::to_string(o.play.height);
  j["effects"] = o.play.effects != 0 ? "on" : "off";
  j["anisotropy"] = o.play.anisotropyIndex == 0 ? "none" : std::to_string(1 << o.play.anisotropyIndex);
  j["backend"] = o.recording ? "recording" : "gl";
  if (!o.recording && g_pDXSystem != nullptr && g_pDXSystem->m_pDevice != nullptr)
    j["renderer"] = g_pDXSystem->m_pDevice->RendererName();
  return j;
}

int BenchStage(const std::string& stage, const BenchOptions& o) {
  StagePlaySession session;
  std::string error;
  if (!session.Start(stage, o.play, error)) return CliError("bench: " + error);
  FrameMeter meter(o.warmup, o.frames);  // released before the session's renderer
  while (!meter.Done() && TerminationSignal() == 0) {
    meter.Begin();
    const bool going = session.Frame();
    meter.End();
    if (!going) break;
  }
  if (TerminationSignal() != 0) return StoppedOnRequest("bench", meter.seen());
  if (!meter.Done())
    return CliError("bench: the attempt ended after " + std::to_string(meter.seen()) + " frames (" + session.shell().log + ")");
  nlohmann::json out = Settings(o);
  out["stage"] = session.stage();
  out["world"] = session.world();
  meter.Release();
  meter.Report(out);
  std::printf("%s\n", out.dump(1).c_str());
  return 0;
}

// The game's own start-up (the record's settings, nothing read or written on disk): the load
// with its loading screen, the opening skipped by a click on its first frame, then the title
// scene's frames. Frames of the loading thread are not measured.
int BenchStartup(const BenchOptions& o) {
  SaveData record;
  SetSaveDataDefaults(record);
  record.languageChosen = 1;
  record.language = static_cast<uint16_t>(o.play.language);
  record.effects = o.play.effects;
  record.anisotropyIndex = o.play.anisotropyIndex;
  record.screenWidth = o.play.width;
  record.screenHeight = o.play.height;
  record.starAmountIndex = o.starIndex;
  FrameDesktop desktop;
  desktop.showMessage = [](const std::string& text, const FrameDesktop::Idle&) {
    std::fprintf(stderr, "marv3tool: bench: message: %s\n", text.c_str());
  };
  desktop.askYesNo = [](const std::string&, const std::string&, const FrameDesktop::Idle&) { return false; };
  desktop.languageDialog = [](SaveData&, const FrameDesktop::Idle&) {};
  auto owned = std::make_unique<CMainFrame>(record, desktop);  // large: on the heap
  CMainFrame& frame = *owned;
  ScriptedClock clock;  // one tick a frame, however long the frame takes
  frame.SetClockSource(clock);
  FrameMeter meter(o.warmup, o.frames);
  const std::thread::id mainThread = std::this_thread::get_id();
  const auto start = std::chrono::steady_clock::now();
  double loadMs = -1, startupMs = -1;
  int sceneFrames = 0;  // frames of the main thread: the opening's first, then the title scene's
  frame.SetFrameStartHook([&] {
    if (std::this_thread::get_id() != mainThread) return;
    const double now = Ms(std::chrono::steady_clock::now() - start);
    if (sceneFrames == 0) loadMs = now;
    if (sceneFrames == 1) startupMs = now;
    if (sceneFrames >= 1) meter.Begin();
  });
  frame.SetFrameHook([&] {
    if (std::this_thread::get_id() != mainThread) return;
    if (sceneFrames++ == 0) {
      // A click skips the opening.
      frame.window()->InjectKey(win::VK_LBUTTON, true);
      frame.window()->InjectKey(win::VK_LBUTTON, false);
      return;
    }
    meter.End();
    SayFrameDrawn(o.play.progress, sceneFrames - 1);
    if (meter.Done()) frame.EndWithoutSaving();
  });
  if (o.recording) gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  if (!frame.CreateGameWindow(kGameWindowTitle)) return CliError("bench: the game window did not open");
  frame.window()->SetFocusForTests(true);
  // A request to end (SIGTERM) closes the window; here it ends the game without the close box's
  // write of the record.
  frame.window()->SetHandler([&frame](const win::WindowMessage& m) {
    if (m.type == win::MessageType::Close && TerminationSignal() != 0) {
      frame.EndWithoutSaving();
      return 0;
    }
    return frame.OnMessage(m);
  });
  const bool started = frame.InitGame();
  nlohmann::json out = Settings(o);
  meter.Release();
  frame.ReleaseRenderer();
  if (TerminationSignal() != 0) return StoppedOnRequest("bench --startup", meter.seen());
  if (!started || startupMs < 0) return CliError("bench: the game did not reach the title scene");
  if (!meter.Done()) return CliError("bench: the title scene ended after " + std::to_string(meter.seen()) + " frames");
  out["stars"] = kStarCounts[o.starIndex];
  out["loadMs"] = std::round(loadMs);
  out["startupMs"] = std::round(startupMs);
  meter.Report(out);
  std::printf("%s\n", out.dump(1).c_str());
  return 0;
}

}  // namespace

int RunBench(const Args& args) {
  BenchOptions o;
  const std::string stage = ParseOptions(args, o);
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // silent unless the caller chose a driver
  if (o.recording && !o.startup) gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  return o.startup ? BenchStartup(o) : BenchStage(stage, o);
}
