/*
 * Walks the model table and fills the renderer's model list in table order, one entry per table
 * index, through extraction from the archive or an empty placeholder.
 */
#include "game/model_table_load.h"

#include <string>

#include "archive/libarc.h"
#include "game/puzzle/model_table.h"
#include "render/model_loader.h"

bool LoadModelTableEntry(int j, int motion) {
  // Frames left empty count as a success, since their empty handle is intended.
  if (ModelLeftEmpty(j, motion)) {
    AppendEmptyModel();
    return true;
  }
  const std::string& name = ModelTableName(j);
  // An empty table name skips the archive.
  if (name.empty()) return LoadModel("");
  libarc arc;
  const std::string file = arc.Extract(name);
  bool ok = false;
  std::string damage;
  if (file.empty()) AppendEmptyModel();  // a name the archive refuses
  else ok = LoadModel(file, &damage);
  if (!damage.empty()) arc.ReportDamaged(damage);  // named as the entry, not the extracted file
  // The archive is released on every path that opened it, after any damage report.
  arc.Release();
  return ok;
}

void LoadModelTable(int motion, const std::function<void(int, bool)>& afterEach) {
  for (int j = 0; j < kModelTableSize; ++j) {
    const bool loaded = LoadModelTableEntry(j, motion);
    if (afterEach) afterEach(j, loaded);
  }
}
