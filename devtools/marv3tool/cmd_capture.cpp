// marv3tool capture: a stage file drawn headless from its start camera, as stage play builds and
// draws its first frame, saved as a PNG.
#include <cstdio>
#include <memory>
#include <string>

#include "devtools/marv3tool/cli.h"
#include "devtools/marv3tool/render_session.h"
#include "formats/save_data.h"
#include "formats/stage_file.h"
#include "game/game_state.h"
#include "game/puzzle/puzzle.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/settings_record.h"
#include "render/stage_scene.h"

namespace {

const char kUsage[] = "usage: marv3tool capture STAGE OUT.png [--size WxH]";

// The rules' view of the renderer while the attempt is reset.
class CaptureHost final : public PuzzleHost {
 public:
  bool HasRenderer() const override { return g_pDXSystem != nullptr; }
  float& PlayerX() override { return g_pDXSystem->playerX; }
  float& PlayerZ() override { return g_pDXSystem->playerZ; }
  void PlaySe(int) override {}
  void RegisterOccluders(const GameState& g) override { RegisterStageOccluders(g); }
  bool KeepsHistory() const override { return false; }
};

}  // namespace

int RunCapture(const Args& args) {
  if (args.size() < 2) return CliError(kUsage);
  const std::string stagePath = AbsolutePath(args[0]);
  const std::string out = AbsolutePath(args[1]);
  int width = 1600, height = 900;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--size" && i + 1 < args.size()) {
      if (!ParseSize(args[++i], width, height)) return CliError("bad size " + args[i] + " (WxH, 16 to 8192)");
    } else {
      return CliError(kUsage);
    }
  }
  std::unique_ptr<GameState> game(new GameState());
  const StageStatus status = ReadStageFile(stagePath, game->stage.image);
  if (status != StageStatus::Complete) return CliError(StageStatusMessage(status, stagePath));

  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.screenWidth = width;
  record.screenHeight = height;
  RenderSession session;
  std::string error;
  if (!session.Start(error)) return CliError(error);
  dxsystem_dx11& r = *g_pDXSystem;

  const int world = game->stage.image.world;
  const std::string backdrop = TextureSlotPictureName(10 + world, record.language);
  if (!Loadbmp(backdrop, &r.textureSlots[10 + world]))
    std::fprintf(stderr, "marv3tool: no backdrop picture %s\n", backdrop.c_str());
  int missing = 0;
  LoadModelTable(record.motion, [&](int, bool loaded) { missing += loaded ? 0 : 1; });
  if (missing > 0) std::fprintf(stderr, "marv3tool: %d models of the table did not load\n", missing);

  CaptureHost host;
  ResetStageAttempt(*game, host);
  BuildStageScene(*game, record.motion);
  PuzzleTick(*game, host);  // stage play runs the frame's tick before it draws
  DrawStageFrame3D(*game, record.motion);
  BeginScene2();
  EndScene();
  int w = 0, h = 0;
  if (!session.SavePng(out, w, h)) return CliError("cannot write " + out);
  std::printf("wrote %s (%dx%d, world %d)\n", out.c_str(), w, h, world);
  return 0;
}
