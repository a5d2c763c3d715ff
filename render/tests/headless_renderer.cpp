/*
 * Starts and stops the hidden-window renderer for GL tests. It converts between the raw window
 * pointer callers hold and the unique_ptr the hidden renderer takes, and points the archive at the
 * built data folder on start, clearing that location again on stop.
 */
#include "render/tests/headless_renderer.h"

#include <memory>

#include "archive/libarc.h"
#include "render/hidden_renderer.h"
#include "render/settings_record.h"
#include "tests/support/run_program.h"

bool StartHeadlessRenderer(int width, int height, win::GameWindow*& window, std::string& log) {
  SetSaveDataDefaults(RendererRecord());
  libarc::SetArchiveLocation(BuiltBinFolder() + "data/", kArchiveName);  // the worlds' textures
  std::unique_ptr<win::GameWindow> owned;
  const bool ok = StartHiddenRenderer(width, height, owned, log);
  window = owned.release();
  return ok;
}

void StopHeadlessRenderer(win::GameWindow*& window) {
  std::unique_ptr<win::GameWindow> owned(window);
  StopHiddenRenderer(owned);
  window = nullptr;
  libarc::SetArchiveLocation("", "");
}
