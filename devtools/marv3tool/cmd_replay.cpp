// marv3tool replay STAGE SCRIPT [--trace]: plays a stage file by the puzzle rules and prints
// the outcome as JSON.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "devtools/marv3tool/cli.h"
#include "formats/stage_file.h"
#include "game/puzzle/replay.h"

namespace {

void Append(std::string& out, const char* key, double v) {
  char buf[64];
  if (std::isfinite(v)) std::snprintf(buf, sizeof buf, "\"%s\":%.9g", key, v);
  else std::snprintf(buf, sizeof buf, "\"%s\":null", key);
  out += buf;
}

void Append(std::string& out, const char* key, long long v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "\"%s\":%lld", key, v);
  out += buf;
}

// The scalar fields, without braces.
std::string Scalars(const GameState& g, const RecordingHost& host, int refusedStarts) {
  std::string out;
  Append(out, "tick", static_cast<long long>(host.tick));
  out += ',';
  Append(out, "playerX", host.playerX);
  out += ',';
  Append(out, "playerZ", host.playerZ);
  out += ',';
  // The cell of the position printed above (a warp has moved the player back to the start while
  // the rules still name the warp cell).
  Append(out, "playerRow", static_cast<long long>(PlayerCellIndex(host.playerX)));
  out += ',';
  Append(out, "playerColumn", static_cast<long long>(PlayerCellIndex(host.playerZ)));
  out += ',';
  Append(out, "playerHeight", g.stage.playerHeight());
  out += ',';
  Append(out, "stepCount", static_cast<long long>(g.stepCount));
  out += ',';
  Append(out, "undoCount", static_cast<long long>(g.undoCount));
  out += ',';
  Append(out, "goalFilled", static_cast<long long>(g.goalFilled));
  out += ',';
  Append(out, "goalTotal", static_cast<long long>(g.goalTotal));
  out += g.goalFilled == g.goalTotal ? ",\"cleared\":true," : ",\"cleared\":false,";
  Append(out, "refusedStarts", static_cast<long long>(refusedStarts));
  return out;
}

void AppendCells(std::string& out, const GameState& g) {
  const StageImage& s = g.stage.image;
  out += "\"cells\":[";
  bool first = true;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int i = r * kGridSize + c;
      const long long ints[] = {s.floor[r][c],          s.wall[r][c],          s.baggage[r][c],
                                s.ground[r][c],         s.block1[r][c],        s.block2[r][c],
                                s.block3[r][c]};
      const double offsetY = g.stage.anim[i].offsetY, carryX = g.carryVelocityX[i], carryZ = g.carryVelocityZ[i];
      const long long counters[] = {g.stage.bagMoveTicks[i], g.stage.flightTicks[i], g.stage.arrowTurnTicks[i],
                                    g.beltMoveTicks[i]};
      bool any = offsetY != 0.0 || carryX != 0.0 || carryZ != 0.0;
      for (long long v : ints) any |= v != 0;
      for (long long v : counters) any |= v != 0;
      if (!any) continue;
      out += first ? "{" : ",{";
      first = false;
      Append(out, "r", static_cast<long long>(r));
      out += ',';
      Append(out, "c", static_cast<long long>(c));
      const char* intKeys[] = {"floor", "wall", "bag", "ground", "b1", "b2", "b3"};
      for (int k = 0; k < 7; ++k) {
        out += ',';
        Append(out, intKeys[k], ints[k]);
      }
      out += ',';
      Append(out, "offsetY", offsetY);
      const char* counterKeys[] = {"bagMoveTicks", "flightTicks", "arrowTurnTicks", "beltMoveTicks"};
      for (int k = 0; k < 4; ++k) {
        out += ',';
        Append(out, counterKeys[k], counters[k]);
      }
      out += ',';
      Append(out, "carryX", carryX);
      out += ',';
      Append(out, "carryZ", carryZ);
      out += '}';
    }
  out += ']';
}

// The crates of this tick that are not at rest, or whose place changed since `last` (which it
// updates): cell, physical place (x along rows, z along columns, y the height of the crate's base
// above the floor) and what moves it. Every crate is there: a crate under a throw as well as the
// throw, a crate sinking at its depth.
void AppendCrates(std::string& out, const GameState& g, std::map<std::string, std::string>& last) {
  std::map<std::string, std::string> now;
  out += "\"crates\":[";
  bool first = true;
  for (const CratePlace& p : CratePlaces(g)) {
    const bool thrown = p.by >= CratePlace::kFlight;
    std::string crate;
    Append(crate, "r", static_cast<long long>(p.row));
    crate += ',';
    Append(crate, "c", static_cast<long long>(p.column));
    crate += ',';
    Append(crate, "x", p.x);
    crate += ',';
    Append(crate, "y", p.y);
    crate += ',';
    Append(crate, "z", p.z);
    crate += ",\"by\":\"";
    crate += CratePlaceName(p.by);
    crate += thrown ? "\",\"thrown\":true" : "\"";
    // Thrown baggage over a cell that also holds a crate is a second crate there.
    const std::string key = std::to_string(p.row) + (thrown ? "/air/" : "/") + std::to_string(p.column);
    now[key] = crate;
    const bool still = p.by == CratePlace::kRest || p.by == CratePlace::kCaptured || p.by == CratePlace::kResting;
    const auto was = last.find(key);
    if (still && was != last.end() && was->second == crate) continue;
    out += first ? "{" : ",{";
    first = false;
    out += crate;
    out += '}';
  }
  out += ']';
  last = std::move(now);
}

}  // namespace

int RunReplay(const Args& args) {
  bool trace = false;
  Options options;
  options.Switch("--trace", trace);
  const std::vector<std::string> a = options.Parse(args);
  ExpectArguments(a, 2, 2, "STAGE SCRIPT");
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(a[1], steps, &error)) throw UsageError("script " + error);

  StageImage image{};
  StageStatus status = StageStatus::Complete;
  if (IsStageTextName(a[0])) {
    if (!ReadStageTextFile(a[0], image, error)) return CliError("replay: " + error);
    status = ValidateStage(image);
  } else {
    if (!ReadStageFileArgument(a[0], image, status, error)) return CliError("replay: " + error);
    StageImage text{};
    std::string why;
    if (status != StageStatus::Complete && ReadStageTextFile(a[0], text, why))
      return CliError("replay: " + a[0] + " holds a stage's text form; give it a name ending in .txt");
  }
  // The puzzle rules take any content: say what the game would refuse and replay it as it is.
  if (status != StageStatus::Complete)
    std::fprintf(stderr, "marv3tool: replay: warning: %s\n", StageStatusMessage(status, a[0]).c_str());

  auto g = std::make_unique<GameState>();
  RecordingHost host;
  host.keepHistory = UsesMoveBack(steps);  // the history is written, never read, without Move back
  LoadStage(*g, host, image);
  size_t soundsShown = 0;
  int refused = 0;
  std::string line;
  std::map<std::string, std::string> lastCrates;
  if (trace) {
    std::string ignored;
    AppendCrates(ignored, *g, lastCrates);  // the stage as loaded: its resting crates are not news
  }
  auto afterTick = [&] {
    line = '{';
    line += Scalars(*g, host, refused);
    line += ',';
    AppendCrates(line, *g, lastCrates);
    line += ",\"sounds\":[";
    for (bool first = true; soundsShown < host.sounds.size(); ++soundsShown, first = false) {
      if (!first) line += ',';
      line += std::to_string(host.sounds[soundsShown].slot);
    }
    line += "]}\n";
    std::fputs(line.c_str(), stdout);
  };
  // Refused starts count up between ticks, so the trace runs the script a step at a time.
  for (const ScriptStep& step : steps)
    refused += RunScript(*g, host, {step}, trace ? std::function<void()>(afterTick) : nullptr).refusedStarts;

  std::string out = "{";
  out += Scalars(*g, host, refused);
  out += ",\"sounds\":[";
  for (size_t i = 0; i < host.sounds.size(); ++i) {
    out += i ? ",[" : "[";
    out += std::to_string(host.sounds[i].tick);
    out += ',';
    out += std::to_string(host.sounds[i].slot);
    out += ']';
  }
  out += "],";
  AppendCells(out, *g);
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : CliError("replay: cannot write the output");
}
