// map_capture OUTDIR: PNG pictures of the stage editor's grid drawn offscreen (every code, a grid
// full of circles, every layer off, the ground layer on) and of the whole dialog, for looking at
// the drawing and comparing it before and after a change.
#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <functional>

#include "tools/stage_editor/map_dialog.h"
#include "tools/stage_editor/tests/sample_grids.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_capture OUTDIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  CMarv3mapDlg dialog;
  dialog.show();
  MapEditor& e = dialog.editor();
  const struct {
    const char* name;
    std::function<void()> set;
  } pictures[] = {
      {"codes", [&] { FillEveryCode(e.stage); }},
      {"circles", [&] { FillCircles(e.stage); }},
      {"cursor_corner", [&] { e.cursorColumn = e.cursorRow = 0; }},
      {"layers_off", [&] { e.controls.show = LayerVisibility{false, false, false, false, false, false, false}; }},
      {"ground", [&] {
         FillEveryCode(e.stage);
         e.controls.show = LayerVisibility{true, true, true, true, true, true, true};
         e.cursorColumn = e.cursorRow = 59;
       }},
  };
  bool ok = true;
  for (const auto& p : pictures) {
    p.set();
    dialog.OnTimer();
    ok = dialog.grid()->grab().save(out + QString::fromUtf8(p.name) + QStringLiteral(".png")) && ok;
  }
  ok = dialog.grab().save(out + QStringLiteral("dialog.png")) && ok;
  return ok ? 0 : 1;
}
