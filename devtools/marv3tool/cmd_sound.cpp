// marv3tool sound effects|track: the game's sounds rendered as the game mixes them, measured.
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"
#include "platform/sys/debug_output.h"
#include "sound/offline_render.h"
#include "sound/sound.h"

namespace {

using Json = nlohmann::ordered_json;

// Seams listed one by one; past these they are only counted (a loop of one frame has a seam at
// every frame).
constexpr size_t kSeamsListed = 100;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit stereo WAV of `frames` frames written a piece at a time: the header, then the samples.
class WavWriter {
 public:
  bool Open(const std::string& path, size_t frames, std::string& why) {
    if (!file_.Open(path, "sound.wav", &why)) return false;
    std::vector<uint8_t> head = {'R', 'I', 'F', 'F'};
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    PutLe(head, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) head.push_back(static_cast<uint8_t>(c));
    PutLe(head, 16, 4);
    PutLe(head, 1, 2);  // PCM
    PutLe(head, 2, 2);
    PutLe(head, kRenderRate, 4);
    PutLe(head, kRenderRate * 4, 4);
    PutLe(head, 4, 2);
    PutLe(head, 16, 2);
    for (char c : std::string("data")) head.push_back(static_cast<uint8_t>(c));
    PutLe(head, data, 4);
    return Write(head, why);
  }
  bool Samples(const float* stereo, size_t frames, std::string& why) {
    samples_.clear();
    for (size_t i = 0; i < frames * 2; ++i)
      PutLe(samples_, static_cast<uint16_t>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767)), 2);
    return Write(samples_, why);
  }
  bool Commit(std::string& why) { return file_.Commit(&why); }

 private:
  bool Write(const std::vector<uint8_t>& bytes, std::string& why) {
    if (file_.Write(bytes.data(), bytes.size())) return true;
    why = file_.WriteError();
    return false;
  }
  OutputFile file_;
  std::vector<uint8_t> samples_;
};

bool WriteWav(const std::string& path, const std::vector<float>& stereo, std::string& why) {
  WavWriter wav;
  const size_t frames = stereo.size() / 2;
  return wav.Open(path, frames, why) && wav.Samples(stereo.data(), frames, why) && wav.Commit(why);
}

// The levels of a rendering, taken a piece at a time: loudness, peak, zero crossings, the longest
// silence, the largest step between neighbouring samples of a channel, and the largest step within
// 1 ms (96 frames) of each of the listed loop seams (frame positions, in order).
class Meter {
 public:
  explicit Meter(std::vector<size_t> seams = {}) : seams_(std::move(seams)), seamSteps_(seams_.size(), 0.0) {}

  void Add(const float* s, size_t frames) {
    for (size_t i = 0; i < frames; ++i, ++frame_) {
      const float l = s[2 * i], r = s[2 * i + 1];
      sum_ += double(l) * l + double(r) * r;
      peak_ = std::max({peak_, double(std::fabs(l)), double(std::fabs(r))});
      if (frame_ > 0) {
        crossings_ += (lastL_ < 0) != (l < 0);
        const double step = std::max(std::fabs(l - lastL_), std::fabs(r - lastR_));
        largestStep_ = std::max(largestStep_, step);
        while (open_ < seams_.size() && seams_[open_] + 96 <= frame_) ++open_;
        for (size_t k = open_; k < seams_.size() && seams_[k] - std::min<size_t>(seams_[k], 96) <= frame_; ++k)
          seamSteps_[k] = std::max(seamSteps_[k], step);
      }
      quiet_ = std::fabs(l) < 1e-4f && std::fabs(r) < 1e-4f ? quiet_ + 1 : 0;
      longestQuiet_ = std::max(longestQuiet_, quiet_);
      lastL_ = l;
      lastR_ = r;
    }
  }

  Json Levels() const {
    const double seconds = double(frame_) / kRenderRate;
    const double rms = frame_ > 0 ? std::sqrt(sum_ / (2.0 * frame_)) : 0.0;
    Json j;
    j["seconds"] = seconds;
    j["rmsDb"] = rms > 0 ? Json(std::round(200 * std::log10(rms)) / 10) : Json(nullptr);
    j["peak"] = peak_;
    j["zeroCrossingsPerSecond"] = seconds > 0 ? std::round(crossings_ / seconds) : 0.0;
    j["longestSilenceMs"] = std::round(longestQuiet_ * 1000.0 / kRenderRate);
    j["largestStep"] = largestStep_;
    return j;
  }

  Json Seams() const {
    Json seams = Json::array();
    for (size_t k = 0; k < seams_.size(); ++k)
      seams.push_back({{"second", double(seams_[k]) / kRenderRate}, {"step", seamSteps_[k]}});
    return seams;
  }

 private:
  std::vector<size_t> seams_;
  std::vector<double> seamSteps_;
  size_t open_ = 0, frame_ = 0, crossings_ = 0, quiet_ = 0, longestQuiet_ = 0;
  double sum_ = 0, peak_ = 0, largestStep_ = 0;
  float lastL_ = 0, lastR_ = 0;
};

// The folder the effects go to, made when the first one is written and removed again when this
// run made it and wrote nothing into it.
class EffectFolder {
 public:
  explicit EffectFolder(std::string path) : path_(std::move(path)) {}
  ~EffectFolder() {
    if (made_ && !used_) rmdir(path_.c_str());
  }
  bool Prepare(std::string& why) {
    if (!ready_) {
      if (mkdir(path_.c_str(), 0755) == 0) made_ = true;
      else if (errno != EEXIST) return why = "cannot make the folder " + path_ + ": " + std::strerror(errno), false;
      struct stat st;
      if (stat(path_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return why = "cannot write in " + path_ + ": it is no folder", false;
      ready_ = true;
    }
    used_ = true;
    return true;
  }

 private:
  std::string path_;
  bool ready_ = false, made_ = false, used_ = false;
};

int Effects(const std::string& outDir) {
  const std::string problem = libarc::ArchiveProblem();
  if (!problem.empty()) return CliError("sound effects: " + problem);
  EffectFolder folder(outDir);
  ClearDamagedEntries();
  Json list = Json::array();
  for (int slot = SE_SLIDE; slot <= kLastEffectSlot; ++slot) {
    const Rendering r = RenderEffect(slot);
    Json j;
    j["slot"] = slot;
    j["name"] = SoundEffect[slot];
    const std::string damagedIn = DamagedEntryFile(SoundEffect[slot]);
    if (!damagedIn.empty()) {
      j["damaged"] = damagedIn;
    } else if (r.stereo.empty()) {
      j["missing"] = true;
    } else {
      Meter meter;
      meter.Add(r.stereo.data(), r.stereo.size() / 2);
      j.update(meter.Levels());
      std::string why;
      if (!folder.Prepare(why)) return CliError("sound effects: " + why);
      if (!WriteWav(outDir + SoundEffect[slot], r.stereo, why))
        return CliError("sound effects: cannot write " + outDir + SoundEffect[slot] + ": " + why);
    }
    list.push_back(j);
  }
  EndRendering();
  std::printf("%s\n", list.dump(1).c_str());
  int status = 0;
  for (const DamagedEntry& e : DamagedEntries())
    status = CliError("sound effects: " + e.name + " in " + e.file + " is damaged");
  return status;
}

// Where the loop end is heard in a rendering of `frames` frames: the first kSeamsListed places
// (render frames), and how many there are in all.
std::vector<size_t> LoopSeams(const Rendering& r, size_t frames, int64_t& count) {
  std::vector<size_t> seams;
  count = 0;
  if (r.sourceRate <= 0 || r.loopLength <= 0) return seams;
  for (int64_t end = r.loopStart + r.loopLength;; end += r.loopLength, ++count) {
    const auto at = static_cast<size_t>(double(end) * kRenderRate / r.sourceRate);
    if (at >= frames) break;
    if (seams.size() < kSeamsListed) seams.push_back(at);
  }
  return seams;
}

// The track is written as it is rendered: memory does not grow with `seconds`.
int Track(const std::string& name, double seconds, const std::string& out) {
  ClearDamagedEntries();
  SetDebugOutputSink([](const std::string&) {});  // a track that cannot be played is said once, below
  const size_t frames = static_cast<size_t>(seconds * kRenderRate);
  WavWriter wav;
  std::unique_ptr<Meter> meter;
  int64_t seamCount = 0;
  std::string failure;
  const Rendering r = RenderBgm(name, seconds, [&](const Rendering& track, const float* stereo, size_t n) {
    if (meter == nullptr) {
      meter = std::make_unique<Meter>(LoopSeams(track, frames, seamCount));
      std::string why;
      if (!wav.Open(out, frames, why)) return failure = "cannot write " + out + ": " + why, false;
    }
    meter->Add(stereo, n);
    std::string why;
    if (!wav.Samples(stereo, n, why)) return failure = "cannot write " + out + ": " + why, false;
    return true;
  });
  EndRendering();
  SetDebugOutputSink({});
  // Refused at its opening, or failing while it played: no rendering of silence is a result.
  const std::vector<DamagedEntry> damaged = DamagedEntries();
  if (!damaged.empty()) return CliError("sound track: " + damaged[0].file + " cannot be played: " + damaged[0].why);
  if (!r.opened)
    return CliError("sound track: " + GetExeDirectory() + "bgm/" + name + (r.highResolution ? "H" : "") +
                    " cannot be opened as music");
  if (!failure.empty()) return CliError("sound track: " + failure);
  if (meter == nullptr) return CliError("sound track: " + name + " gave no sound");
  std::string why;
  if (!wav.Commit(why)) return CliError("sound track: cannot write " + out + ": " + why);
  Json j;
  j["name"] = name;
  j["highResolution"] = r.highResolution;
  j["sourceRate"] = r.sourceRate;
  j["loopStart"] = r.loopStart;
  j["loopLength"] = r.loopLength;
  j.update(meter->Levels());
  j["seams"] = meter->Seams();
  j["seamCount"] = seamCount;
  std::printf("%s\n", j.dump(1).c_str());
  return 0;
}

}  // namespace

int RunSound(const Args& a) {
  bool hires = false;
  Options options;
  options.Switch("--hires", hires);
  const std::vector<std::string> positional = options.Parse(a);
  if (hires && (positional.empty() || positional[0] != "track")) throw UsageError("--hires is for sound track");
  return RunSubcommand(
      positional, {{"effects", 2, 2, "DIR OUTDIR",
           [](const auto& p) {
             const std::string problem = UseGameFolder(p[1]);
             if (!problem.empty()) return CliError("sound: " + problem);
             return Effects(AbsolutePath(p[2]) + "/");
           }},
          {"track", 4, 4, "DIR NAME SECONDS OUT.wav", [hires](const auto& p) {
             long long seconds = 0;
             if (!ParseInteger(p[3], 1, 3600, seconds)) throw UsageError("SECONDS must be 1 to 3600");
             if (!IsBareFileName(p[2])) throw UsageError("NAME is a file name in DIR/bgm");
             const std::string out = AbsolutePath(p[4]);
             const std::string problem = UseGameFolder(p[1]);
             if (!problem.empty()) return CliError("sound: " + problem);
             if (hires && !HiResPackInstalled())
               return CliError("sound track: --hires needs the high-resolution pack: " + GetExeDirectory() +
                               kHiResProbe + " is missing");
             BgmStream.hiResMode = hires ? 1 : 0;
             return Track(p[2], static_cast<double>(seconds), out);
           }}});
}
