// marv3tool shot: one test frame of the renderer, headless, saved as a PNG.
#include <cstdio>
#include <memory>
#include <string>

#include "devtools/marv3tool/cli.h"
#include "formats/save_data.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/probe_scene.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

namespace {

struct ShotFrame {
  dxsystem_dx11& renderer;
  ProbeScene scene;
};

// The test frame, layer by layer, in drawing order. 3-D layers draw before BeginScene2, 2-D
// layers between BeginScene2 and EndScene.
struct ShotLayer {
  const char* name;
  bool twoD;
  bool (*prepare)(ShotFrame&);  // once, after the renderer is up; false stops the shot
  void (*draw)(ShotFrame&);
};

bool PrepareScene(ShotFrame& f) { return f.scene.Create(f.renderer); }
void DrawScene(ShotFrame& f) { f.scene.Draw(f.renderer); }
void DrawCaption(ShotFrame& f) {
  TextDraw("Marrowvale3", 20, f.renderer.screenHeight - 60, 255, 255, 0, 255);
}

const ShotLayer kLayers[] = {
    {"lit scene", false, PrepareScene, DrawScene},
    {"caption", true, nullptr, DrawCaption},
};

const char kUsage[] = "usage: marv3tool shot OUT.png [--size WxH] [--hdr] [--language N]";

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !ParseInteger(s.substr(0, x), 16, 8192, a) || !ParseInteger(s.substr(x + 1), 16, 8192, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

int RunShot(const Args& args) {
  if (args.empty()) return CliError(kUsage);
  std::string out = AbsolutePath(args[0]);
  int width = 640, height = 360;
  bool hdr = false;
  long long language = 1;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--size" && i + 1 < args.size()) {
      if (!ParseSize(args[++i], width, height)) return CliError("bad size " + args[i] + " (WxH, 16 to 8192)");
    } else if (args[i] == "--hdr") {
      hdr = true;
    } else if (args[i] == "--language" && i + 1 < args.size()) {
      if (!ParseInteger(args[++i], 0, 12, language)) return CliError("bad language " + args[i] + " (0 to 12)");
    } else {
      return CliError(kUsage);
    }
  }
  SetSaveDataDefaults(RendererRecord());
  RendererRecord().screenWidth = width;
  RendererRecord().screenHeight = height;
  RendererRecord().hdr = hdr ? 1 : 0;
  RendererRecord().language = static_cast<uint16_t>(language);

  std::string error;
  std::unique_ptr<win::GameWindow> window = win::CreateHiddenWindow(width, height, &error);
  if (window == nullptr) return CliError("no window: " + error);
  win::SetMainGameWindow(window.get());

  g_pDXSystem = new dxsystem_dx11();
  g_pDXSystem->screenWidth = width;
  g_pDXSystem->screenHeight = height;
  int result = 0;
  if (!g_pDXSystem->init()) {
    result = CliError("the renderer did not start");
  } else {
    ShotFrame frame{*g_pDXSystem, {}};
    for (const ShotLayer& l : kLayers)
      if (l.prepare != nullptr && !l.prepare(frame)) result = CliError(std::string("cannot prepare ") + l.name);
    if (result == 0) {
      for (const ShotLayer& l : kLayers)
        if (!l.twoD) l.draw(frame);
      BeginScene2();
      for (const ShotLayer& l : kLayers)
        if (l.twoD) l.draw(frame);
      EndScene();
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      if (!CaptureBackBuffer(*g_pDXSystem, rgba, w, h) || !WritePng(out, w, h, rgba))
        result = CliError("cannot write " + out);
      else
        std::printf("wrote %s (%dx%d%s)\n", out.c_str(), w, h, hdr ? ", HDR" : "");
    }
    frame.scene.Release();
  }
  ReleaseAndDeleteRenderer();
  win::SetMainGameWindow(nullptr);
  return result;
}
