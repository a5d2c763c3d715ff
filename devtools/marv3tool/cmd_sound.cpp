// marv3tool sound effects|track: the game's sounds rendered as the game mixes them, measured.
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"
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

// A 16-bit stereo WAV of the rendering.
bool WriteWav(const std::string& path, const std::vector<float>& stereo) {
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
  const uint32_t data = static_cast<uint32_t>(stereo.size() * 2);
  PutLe(wav, 36 + data, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 2, 2);
  PutLe(wav, kRenderRate, 4);
  PutLe(wav, kRenderRate * 4, 4);
  PutLe(wav, 4, 2);
  PutLe(wav, 16, 2);
  for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
  PutLe(wav, data, 4);
  for (float s : stereo) PutLe(wav, static_cast<uint16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)), 2);
  return WriteFileAtomic(path, wav.data(), wav.size(), "sound.wav");
}

// Largest change between neighbouring samples of one channel in frames [from, to).
double LargestStep(const std::vector<float>& s, size_t from, size_t to) {
  double worst = 0;
  for (size_t f = std::max<size_t>(from, 1); f < std::min(to, s.size() / 2); ++f) {
    for (int c = 0; c < 2; ++c) worst = std::max(worst, double(std::fabs(s[2 * f + c] - s[2 * f - 2 + c])));
  }
  return worst;
}

Json Measures(const std::vector<float>& s) {
  const size_t frames = s.size() / 2;
  double sum = 0, peak = 0;
  size_t crossings = 0, quiet = 0, longestQuiet = 0;
  for (size_t f = 0; f < frames; ++f) {
    const float l = s[2 * f], r = s[2 * f + 1];
    sum += double(l) * l + double(r) * r;
    peak = std::max({peak, double(std::fabs(l)), double(std::fabs(r))});
    if (f > 0) crossings += (s[2 * f - 2] < 0) != (l < 0);
    quiet = std::fabs(l) < 1e-4f && std::fabs(r) < 1e-4f ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  const double seconds = double(frames) / kRenderRate;
  const double rms = frames > 0 ? std::sqrt(sum / (2.0 * frames)) : 0.0;
  Json j;
  j["seconds"] = seconds;
  j["rmsDb"] = rms > 0 ? Json(std::round(200 * std::log10(rms)) / 10) : Json(nullptr);
  j["peak"] = peak;
  j["zeroCrossingsPerSecond"] = seconds > 0 ? std::round(crossings / seconds) : 0.0;
  j["longestSilenceMs"] = std::round(longestQuiet * 1000.0 / kRenderRate);
  j["largestStep"] = LargestStep(s, 0, frames);
  return j;
}

int Effects(const std::string& outDir) {
  const std::string problem = libarc::ArchiveProblem();
  if (!problem.empty()) return CliError("sound effects: " + problem);
  mkdir(outDir.c_str(), 0755);
  ClearDamagedEntries();
  Json list = Json::array();
  for (int slot = SE_SLIDE; slot < kSoundEffectCount; ++slot) {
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
      j.update(Measures(r.stereo));
      if (!WriteWav(outDir + SoundEffect[slot], r.stereo)) return CliError("sound: cannot write in " + outDir);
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

int Track(const std::string& name, double seconds, const std::string& out) {
  const Rendering r = RenderBgm(name, seconds);
  EndRendering();
  if (!r.opened)
    return CliError("sound track: " + GetExeDirectory() + "bgm/" + name + (r.highResolution ? "H" : "") +
                    " cannot be opened as music");
  Json j;
  j["name"] = name;
  j["highResolution"] = r.highResolution;
  j["sourceRate"] = r.sourceRate;
  j["loopStart"] = r.loopStart;
  j["loopLength"] = r.loopLength;
  j.update(Measures(r.stereo));
  // The biggest step within 1 ms of each place where the loop end is heard.
  Json seams = Json::array();
  int64_t seamCount = 0;
  if (r.sourceRate > 0 && r.loopLength > 0) {
    for (int64_t end = r.loopStart + r.loopLength;; end += r.loopLength, ++seamCount) {
      const auto at = static_cast<size_t>(double(end) * kRenderRate / r.sourceRate);
      if (at >= r.stereo.size() / 2) break;
      if (seams.size() < kSeamsListed)
        seams.push_back({{"second", double(at) / kRenderRate},
                         {"step", LargestStep(r.stereo, at - std::min<size_t>(at, 96), at + 96)}});
    }
  }
  j["seams"] = seams;
  j["seamCount"] = seamCount;
  if (!WriteWav(out, r.stereo)) return CliError("sound: cannot write " + out);
  std::printf("%s\n", j.dump(1).c_str());
  return 0;
}

bool UseFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  SetExeDirectoryOverride(AbsolutePath(dir));
  return true;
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
             if (!UseFolder(p[1])) return CliError("sound: no folder " + p[1]);
             return Effects(AbsolutePath(p[2]) + "/");
           }},
          {"track", 4, 4, "DIR NAME SECONDS OUT.wav", [hires](const auto& p) {
             long long seconds = 0;
             if (!ParseInteger(p[3], 1, 3600, seconds)) throw UsageError("SECONDS must be 1 to 3600");
             if (!IsBareFileName(p[2])) throw UsageError("NAME is a file name in DIR/bgm");
             const std::string out = AbsolutePath(p[4]);
             if (!UseFolder(p[1])) return CliError("sound: no folder " + p[1]);
             if (hires && !HiResPackInstalled())
               return CliError("sound track: --hires needs the high-resolution pack: " + GetExeDirectory() +
                               kHiResProbe + " is missing");
             BgmStream.hiResMode = hires ? 1 : 0;
             return Track(p[2], static_cast<double>(seconds), out);
           }}});
}
