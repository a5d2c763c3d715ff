// marv3tool shot: one test frame of the renderer, headless, saved as a PNG: the lit probe scene,
// then pictures, a filled panel and a line of text in each of the twelve languages over it.
#include <cstdio>
#include <string>

#include "devtools/marv3tool/cli.h"
#include "devtools/marv3tool/render_session.h"
#include "formats/save_data.h"
#include "game/start_texts.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/probe_scene.h"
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

// The pictures the sprites show: star, logo and title (a missing one shows nothing).
constexpr int kSpriteSlots[3] = {PICTURE_STAR, PICTURE_LOGO, PICTURE_TITLE};

bool PrepareScene(ShotFrame& f) { return f.scene.Create(f.renderer); }
void DrawScene(ShotFrame& f) { f.scene.Draw(f.renderer); }

bool PreparePictures(ShotFrame& f) {
  for (int slot : kSpriteSlots) {
    const std::string name = TextureSlotPictureName(slot, RendererRecord().language);
    if (!Loadbmp(name, &f.renderer.textureSlots[slot]))
      std::fprintf(stderr, "marv3tool: shot: no picture %s\n", name.c_str());
  }
  return true;
}

// A translucent panel, then each language's name and its "Start Game" in two columns of six
// (a row is a twelfth of the height).
void DrawLanguages(ShotFrame& f) {
  const int w = f.renderer.screenWidth, h = f.renderer.screenHeight;
  const int step = h / 12;
  DrawSprite(160, 8, step / 2, w - 8, step / 2 + 6 * step + step / 3, PICTURE_FILL, 0, 0x102040);
  for (int language = 0; language < kLanguageCount; ++language) {
    const StartScreenTexts* texts = StartScreenTextsFor(language);
    const std::string line = std::string(kLanguageDialogButtons[language].text) + "  " + texts->button[kStart1000];
    const int x = 16 + (language / 6) * (w / 2), y = step + (language % 6) * step;
    TextDraw(line, x, y, 255, 255, 255, 255);
  }
}

// The pictures side by side along the bottom, the last one half transparent.
void DrawPictures(ShotFrame& f) {
  const int w = f.renderer.screenWidth, h = f.renderer.screenHeight;
  const int size = h / 4, gap = size / 8;
  for (int i = 0; i < 3; ++i) {
    const int right = w - gap - i * (size + gap);
    DrawSprite(i == 2 ? 128 : 255, right - size, h - gap - size, right, h - gap, kSpriteSlots[i], 0, 0xFFFFFF);
  }
}

void DrawCaption(ShotFrame& f) { TextDraw("Marrowvale3", 20, f.renderer.screenHeight - 60, 255, 255, 0, 255); }

const ShotLayer kLayers[] = {
    {"lit scene", false, PrepareScene, DrawScene},
    {"pictures", true, PreparePictures, DrawPictures},
    {"languages", true, nullptr, DrawLanguages},
    {"caption", true, nullptr, DrawCaption},
};

}  // namespace

int RunShot(const Args& args) {
  int width = 640, height = 360;
  bool hdr = false;
  long long language = LANGUAGE_ENGLISH;
  Options options;
  AddSizeOption(options, width, height);
  options.Switch("--hdr", hdr);
  AddLanguageOption(options, language);
  const std::vector<std::string> positional = options.Parse(args);
  ExpectArguments(positional, 1, 1, "OUT.png");
  std::string error;
  CommandOutput out;
  if (!out.Open(AbsolutePath(positional[0]), "png", error)) return CliError("shot: " + error);
  SetSaveDataDefaults(RendererRecord());
  RendererRecord().screenWidth = width;
  RendererRecord().screenHeight = height;
  RendererRecord().hdr = hdr ? 1 : 0;
  RendererRecord().language = static_cast<uint16_t>(language);

  RenderSession session;
  if (!session.Start(error)) return CliError("shot: " + error);
  ShotFrame frame{*g_pDXSystem, {}};
  for (const ShotLayer& l : kLayers)
    if (l.prepare != nullptr && !l.prepare(frame)) return CliError(std::string("shot: cannot prepare ") + l.name);
  for (const ShotLayer& l : kLayers)
    if (!l.twoD) l.draw(frame);
  BeginScene2();
  for (const ShotLayer& l : kLayers)
    if (l.twoD) l.draw(frame);
  EndScene();
  int w = 0, h = 0;
  std::vector<uint8_t> png;
  if (!RenderSession::BackBufferPng(png, w, h, error)) return CliError("shot: " + error);
  if (!out.Write(png.data(), png.size(), error) || !out.Commit(error)) return CliError("shot: " + error);
  std::fprintf(out.report(), "wrote %s (%dx%d%s)\n", out.path().c_str(), w, h, hdr ? ", HDR" : "");
  return 0;
}
