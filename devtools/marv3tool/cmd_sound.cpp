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
#include "sound/scramble.h"
#include "sound/sound.h"

namespace {

using Json = nlohmann::ordered_json;

// Seams listed one by one; past these they are only counted (a loop of one frame has a seam at
// every frame).
constexpr size_t kSeamsListed = 100;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The header of a 16-bit stereo WAV of `frames` frames.
std::vector<uint8_t> WavHeader(size_t frames) {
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
  return head;
}

// Stereo float frames as 16-bit samples, appended to `out`.
void AppendSamples(const float* stereo, size_t frames, std::vector<uint8_t>& out) {
  for (size_t i = 0; i < frames * 2; ++i)
    PutLe(out, static_cast<uint16_t>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767)), 2);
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

// The game's own diagnostic lines about the files it reads, silenced while a command renders: the
// tool says once, in its own words, what is wrong.
class SilencedGameLines {
 public:
  SilencedGameLines() { SetDebugOutputSink([](const std::string&) {}); }
  ~SilencedGameLines() { SetDebugOutputSink({}); }
  SilencedGameLines(const SilencedGameLines&) = delete;
  SilencedGameLines& operator=(const SilencedGameLines&) = delete;
};

// The folder the effects go to, made before they are rendered and removed again when this run
// made it and it stays empty.
class EffectFolder {
 public:
  explicit EffectFolder(std::string path) : path_(std::move(path)) {}
  ~EffectFolder() {
    if (made_) rmdir(path_.c_str());  // fails, as it should, once a file is in it
  }
  bool Prepare(std::string& why) {
    if (mkdir(path_.c_str(), 0755) == 0) made_ = true;
    else if (errno != EEXIST) return why = "cannot make the folder " + path_ + ": " + std::strerror(errno), false;
    struct stat st;
    if (stat(path_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return why = "cannot write in " + path_ + ": it is no folder", false;
    return true;
  }

 private:
  std::string path_;
  bool made_ = false;
};

int Effects(const std::string& outDir) {
  EffectFolder folder(outDir);
  std::string why;
  if (!folder.Prepare(why)) return CliError("sound effects: " + why);
  const std::string problem = libarc::ArchiveProblem();
  if (!problem.empty()) return CliError("sound effects: " + problem);
  const SilencedGameLines silenced;
  ClearDamagedEntries();
  Json list = Json::array();
  // Every effect is written before any replaces an old file: all of them or none.
  OutputSet files;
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
      std::vector<uint8_t> wav = WavHeader(r.stereo.size() / 2);
      AppendSamples(r.stereo.data(), r.stereo.size() / 2, wav);
      if (!files.Open(outDir + SoundEffect[slot], "sound.wav", why) || !files.Write(wav.data(), wav.size(), why)) {
        EndRendering();
        return CliError("sound effects: " + why + " (none of the effects was written)");
      }
    }
    list.push_back(j);
  }
  EndRendering();
  if (!files.Commit(why)) return CliError("sound effects: " + why);
  std::printf("%s\n", list.dump(1).c_str());
  int status = 0;
  for (const DamagedEntry& e : DamagedEntries())
    status = CliError("sound effects: " + e.name + " in " + e.file + " is damaged" + (e.why.empty() ? "" : ": " + e.why));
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

// Why a music file that did not open could not be: "" when it is a readable file of a size a
// track may have (its content is then at fault).
std::string MusicFileProblem(const std::string& path) {
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return ReadFailure(path, errno);
  close(fd);
  if (size <= kMaxMusicFileBytes) return {};
  return "it has " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxMusicFileBytes) +
         " bytes a track may have";
}

// A loop the file declares that its stream cannot hold (a track cut short): the game plays the
// whole stream as the loop instead. "" when the loop played is the one declared, or none is.
std::string LoopWarning(const Rendering& r) {
  if ((r.declaredLoopStart == 0 && r.declaredLoopLength == 0) ||
      (r.declaredLoopStart == r.loopStart && r.declaredLoopLength == r.loopLength))
    return {};
  const std::string declared =
      "its loop (start " + std::to_string(r.declaredLoopStart) + ", length " + std::to_string(r.declaredLoopLength) + ")";
  const std::string whole = "; the whole of its " + std::to_string(r.loopLength) + " frames is played as the loop";
  if (r.declaredLoopStart < 0 || r.declaredLoopLength <= 0) return declared + " is no loop" + whole;
  return declared + " ends at frame " + std::to_string(r.declaredLoopStart + r.declaredLoopLength) +
         ", past the end of its stream (is it cut short?)" + whole;
}

// The track is written as it is rendered: memory does not grow with `seconds`.
int Track(const std::string& name, double seconds, const std::string& outPath) {
  std::string error;
  CommandOutput out;
  if (!out.Open(outPath, "sound.wav", error)) return CliError("sound track: " + error);
  ClearDamagedEntries();
  const SilencedGameLines silenced;
  const size_t frames = static_cast<size_t>(seconds * kRenderRate);
  std::unique_ptr<Meter> meter;
  int64_t seamCount = 0;
  std::string failure;
  std::vector<uint8_t> bytes;
  const Rendering r = RenderBgm(name, seconds, [&](const Rendering& track, const float* stereo, size_t n) {
    bytes.clear();
    if (meter == nullptr) {
      meter = std::make_unique<Meter>(LoopSeams(track, frames, seamCount));
      bytes = WavHeader(frames);
    }
    meter->Add(stereo, n);
    AppendSamples(stereo, n, bytes);
    return out.Write(bytes.data(), bytes.size(), failure);
  });
  EndRendering();
  // Refused at its opening, or failing while it played: no rendering of silence is a result.
  const std::vector<DamagedEntry> damaged = DamagedEntries();
  if (!damaged.empty()) return CliError("sound track: " + damaged[0].file + " cannot be played: " + damaged[0].why);
  const std::string file = GetExeDirectory() + "bgm/" + name + (r.highResolution ? "H" : "");
  if (!r.opened) {
    const std::string why = MusicFileProblem(file);
    return CliError("sound track: " + file + " cannot be opened as music" + (why.empty() ? "" : ": " + why));
  }
  if (!failure.empty()) return CliError("sound track: " + failure);
  if (meter == nullptr) return CliError("sound track: " + name + " gave no sound");
  if (!out.Commit(error)) return CliError("sound track: " + error);
  if (const std::string warning = LoopWarning(r); !warning.empty())
    std::fprintf(stderr, "marv3tool: sound track: warning: %s: %s\n", file.c_str(), warning.c_str());
  Json j;
  j["name"] = name;
  j["highResolution"] = r.highResolution;
  j["sourceRate"] = r.sourceRate;
  j["loopStart"] = r.loopStart;
  j["loopLength"] = r.loopLength;
  j.update(meter->Levels());
  j["seams"] = meter->Seams();
  j["seamCount"] = seamCount;
  std::fprintf(out.report(), "%s\n", j.dump(1).c_str());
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
             if (!problem.empty()) return CliError("sound effects: " + problem);
             std::string outDir = AbsolutePath(p[2]);
             while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
             return Effects(outDir + "/");
           }},
          {"track", 4, 4, "DIR NAME SECONDS OUT.wav", [hires](const auto& p) {
             long long seconds = 0;
             if (!ParseInteger(p[3], 1, 3600, seconds)) throw UsageError("SECONDS must be 1 to 3600");
             if (!IsBareFileName(p[2])) throw UsageError("NAME is a file name in DIR/bgm");
             const std::string out = AbsolutePath(p[4]);
             const std::string problem = UseGameFolder(p[1]);
             if (!problem.empty()) return CliError("sound track: " + problem);
             if (hires && !HiResPackInstalled())
               return CliError("sound track: --hires needs the high-resolution pack: " + GetExeDirectory() +
                               kHiResProbe + " is missing");
             BgmStream.hiResMode = hires ? 1 : 0;
             return Track(p[2], static_cast<double>(seconds), out);
           }}});
}
