// The stage editor's timer tick (the grid drawn into the back buffer) on the dialog drawn
// offscreen: nothing changed, the cursor moved by one cell, one cell painted, every layer switched.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "tools/stage_editor/map_dialog.h"
#include "tools/stage_editor/tests/sample_grids.h"

namespace {

CMarv3mapDlg& Dialog() {
  static int argc = 1;
  static char name[] = "map_grid_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  static CMarv3mapDlg* dialog = new CMarv3mapDlg();
  (void)app;
  return *dialog;
}

// A tick after `change` on a grid filled by `fill`.
template <typename Fill, typename Change>
void Tick(benchmark::State& state, Fill fill, Change change) {
  CMarv3mapDlg& d = Dialog();
  MapEditor& e = d.editor();
  fill(e.stage);
  e.controls.show = LayerVisibility{};
  d.OnTimer();
  int i = 0;
  for (auto _ : state) {
    change(e, i++);
    d.OnTimer();
  }
}

void Unchanged(MapEditor&, int) {}
void CursorMoves(MapEditor& e, int i) { e.cursorColumn = static_cast<int8_t>(i % kGridSize); }
void CellPainted(MapEditor& e, int i) { e.stage.floor[i / kGridSize % kGridSize][i % kGridSize] ^= 1; }
void LayersSwitched(MapEditor& e, int) { e.controls.show.floor = !e.controls.show.floor; }

void BM_CirclesUnchanged(benchmark::State& s) { Tick(s, FillCircles, Unchanged); }
void BM_CirclesCursorMoves(benchmark::State& s) { Tick(s, FillCircles, CursorMoves); }
void BM_CirclesLayerSwitched(benchmark::State& s) { Tick(s, FillCircles, LayersSwitched); }
void BM_EveryCodeUnchanged(benchmark::State& s) { Tick(s, FillEveryCode, Unchanged); }
void BM_EveryCodeCellPainted(benchmark::State& s) { Tick(s, FillEveryCode, CellPainted); }
void BM_EveryCodeLayerSwitched(benchmark::State& s) { Tick(s, FillEveryCode, LayersSwitched); }

}  // namespace

BENCHMARK(BM_CirclesUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CirclesCursorMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CirclesLayerSwitched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryCodeUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryCodeCellPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryCodeLayerSwitched)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
