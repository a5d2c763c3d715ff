// marv3tool capture: frames of stage play drawn headless through the game's own stage attempt
// and renderer (world units, HUD and minimap included); the last frame saved as a PNG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devtools/marv3tool/cli.h"
#include "devtools/marv3tool/render_session.h"
#include "devtools/marv3tool/stage_session.h"
#include "game/game_state.h"
#include "game/play/stage_attempt.h"
#include "game/puzzle/replay.h"
#include "game/stage_play_offscreen.h"
#include "platform/sys/termination.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"

namespace {

constexpr long long kMaxFrames = 1'000'000;
// The first frame that the opening cover (alpha 255, 3 less each tick) no longer darkens.
constexpr long long kFramesPastTheCover = 86;

struct CaptureOptions {
  StagePlayOptions play;
  long long frames = 0;  // 0: the default below
  long long from = 0;    // first frame also saved under its number; 0: none
  std::vector<ScriptStep> moves;
};

// The script fed as the player's input between frames: a walk holds the left button with the
// pointer toward the grid direction (through the camera's yaw) for one frame, `z` takes a move
// back as the pause menu does, and each tick of `tN` lets one frame pass.
class InputFeed {
 public:
  InputFeed(const std::vector<ScriptStep>& steps, GameState& g, PlayHost& host, win::GameWindow& window)
      : steps_(steps), g_(g), host_(host), window_(window) {}

  // Frames the script needs: one before its first input, then one per tick.
  static long long FramesFor(const std::vector<ScriptStep>& steps) {
    long long ticks = 0;
    for (const ScriptStep& s : steps)
      if (s.op == ScriptOp::Ticks) ticks = std::min(ticks + s.count, kMaxFrames);
    return ticks + 1;
  }

  // After a frame is presented, before the input of the next one is read.
  void Between() {
    if (held_) {
      window_.InjectKey(kKeyLeftButton, false);
      g_.walkHeld = 0;
      held_ = false;
    }
    if (ticksLeft_ > 0 && --ticksLeft_ > 0) return;  // the tick just run counts for the step
    bool walked = false;
    for (; next_ < steps_.size(); ++next_) {
      const ScriptStep& s = steps_[next_];
      if (s.op == ScriptOp::Ticks) {
        ticksLeft_ = s.count;
        ++next_;
        return;
      }
      if (s.op == ScriptOp::MoveBack) {
        MoveBack(g_, host_);
      } else if (walked || g_.playState != PLAY_PLAYING || !MayStartMove(g_)) {
        ++refused_;
      } else {
        Press(s.direction);
        walked = true;
      }
    }
  }

  int refused() const { return refused_; }

 private:
  // The pointer where the walk rules read `d` at the current yaw.
  void Press(WalkDirection d) {
    double a = 0.0;  // the angle after the yaw: Left 0, Down pi/2, Up -pi/2, Right pi
    if (d == WalkDirection::Down) a = M_PI / 2;
    if (d == WalkDirection::Up) a = -M_PI / 2;
    if (d == WalkDirection::Right) a = M_PI;
    const double phi = a - host_.CameraYaw();
    const int w = host_.BackBufferWidth(), h = host_.BackBufferHeight(), r = h / 4;
    window_.WarpCursor(w / 2 + static_cast<int>(std::lround(r * std::cos(phi))),
                       h / 2 - static_cast<int>(std::lround(r * std::sin(phi))));
    window_.InjectKey(kKeyLeftButton, true);
    g_.walkHeld = 1;  // as the window's button-down handler does in play
    held_ = true;
  }

  const std::vector<ScriptStep>& steps_;
  GameState& g_;
  PlayHost& host_;
  win::GameWindow& window_;
  size_t next_ = 0;
  long long ticksLeft_ = 0;
  bool held_ = false;
  int refused_ = 0;
};

// The options and STAGE and OUT.png.
std::vector<std::string> ParseOptions(const Args& args, CaptureOptions& o) {
  Options options;
  AddStagePlayOptions(options, o.play);
  options.Number("--frames", 1, kMaxFrames, o.frames);
  options.Number("--from", 1, kMaxFrames, o.from);
  options.Value("--moves", "a script of R L U D, tN and z", [&o](const std::string& v) {
    std::string why;
    return ParseScript(v, o.moves, &why) ? std::string() : "script " + why;
  });
  const std::vector<std::string> positional = options.Parse(args);
  ExpectArguments(positional, 2, 2, "STAGE OUT.png");
  if (o.frames == 0) {
    o.frames = std::max(kFramesPastTheCover, InputFeed::FramesFor(o.moves));
    if (o.frames > kMaxFrames)
      throw UsageError("--moves: the script runs longer than " + std::to_string(kMaxFrames) + " frames");
  }
  if (o.from > o.frames)
    throw UsageError("--from " + std::to_string(o.from) + " is past the last frame, " + std::to_string(o.frames) +
                     " (--frames sets it): no frame would be saved");
  return positional;
}

// OUT with the frame number before its extension: /tmp/a.png, 86 -> /tmp/a-86.png.
std::string NumberedPath(const std::string& out, int frame) {
  const size_t slash = out.find_last_of('/'), dot = out.find_last_of('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : out.size();
  return out.substr(0, cut) + "-" + std::to_string(frame) + out.substr(cut);
}

// A frame of one colour shows nothing that was drawn.
bool OneColour(const std::vector<uint8_t>& rgba) {
  for (size_t i = 4; i + 3 < rgba.size(); i += 4)
    if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) return false;
  return true;
}

}  // namespace

int RunCapture(const Args& args) {
  CaptureOptions o;
  const std::vector<std::string> positional = ParseOptions(args, o);
  std::string error;
  CommandOutput out;
  if (!out.Open(AbsolutePath(positional[1]), "png", error)) return CliError("capture: " + error);
  // The first numbered frame is opened now too: its folder is OUT's, which may refuse a new file.
  auto numbered = std::make_unique<CommandOutput>();
  if (o.from != 0) {
    if (out.streaming())
      return CliError("capture: --from writes numbered frames beside OUT, and " + out.path() + " is no file");
    if (!numbered->Open(NumberedPath(out.path(), static_cast<int>(o.from)), "png", error))
      return CliError("capture: " + error);
  }
  StagePlaySession session;
  if (!session.Start(positional[0], o.play, error)) return CliError("capture: " + error);
  GameState& g = session.game();
  ScriptShell& shell = session.shell();
  InputFeed feed(o.moves, g, session.host(), session.window());
  shell.between = [&](int) { feed.Between(); };
  std::string frameError;  // the first numbered frame that could not be written
  shell.presented = [&](int frame) {
    if (o.from == 0 || frame < o.from || !frameError.empty()) return;
    if (frame > o.from) numbered = std::make_unique<CommandOutput>();
    std::vector<uint8_t> png;
    int w = 0, h = 0;
    if (frame > o.from && !numbered->Open(NumberedPath(out.path(), frame), "png", frameError)) return;
    if (!RenderSession::BackBufferPng(png, w, h, frameError)) return;
    if (numbered->Write(png.data(), png.size(), frameError)) numbered->Commit(frameError);
  };
  while (shell.frame < o.frames && frameError.empty() && TerminationSignal() == 0 && session.Frame()) {
  }
  if (TerminationSignal() != 0) return StoppedOnRequest("capture", shell.frame);
  if (!frameError.empty()) return CliError("capture: " + frameError);
  const std::string ended = shell.log.empty() ? "cleared or started again" : shell.log;
  if (shell.frame < o.from)
    return CliError("capture: no frame from " + std::to_string(o.from) + " was drawn: the attempt ended after " +
                    std::to_string(shell.frame) + " frames (" + ended + ")");
  if (shell.frame < o.frames)
    std::fprintf(stderr, "marv3tool: capture: the attempt ended after %d frames (%s); its last frame is kept\n",
                 shell.frame, ended.c_str());
  if (feed.refused() > 0) std::fprintf(stderr, "marv3tool: capture: %d walks could not start\n", feed.refused());

  std::vector<uint8_t> rgba, png;
  int w = 0, h = 0;
  if (!CaptureBackBuffer(*g_pDXSystem, rgba, w, h)) return CliError("capture: cannot read the back buffer");
  if (OneColour(rgba)) return CliError("capture: the frame is one colour: stage play drew nothing");
  std::string why;
  if (!EncodePng(w, h, rgba, png, &why)) return CliError("capture: " + why);
  if (!out.Write(png.data(), png.size(), error) || !out.Commit(error)) return CliError("capture: " + error);
  std::fprintf(out.report(), "wrote %s (%dx%d, stage %d, world %d, %d frames, effects %s)\n", out.path().c_str(), w, h,
               session.stage(), session.world(), shell.frame, o.play.effects != 0 ? "on" : "off");
  return 0;
}
