/*
 * Returns the record given to SetRendererRecord, or the renderer's own zero-initialised record
 * while none is set.
 */
#include "render/settings_record.h"

#include <atomic>

namespace {
SaveData g_ownRecord{};
std::atomic<SaveData*> g_record{nullptr};
}  // namespace

SaveData& RendererRecord() {
  SaveData* r = g_record.load();
  return r != nullptr ? *r : g_ownRecord;
}

void SetRendererRecord(SaveData* record) { g_record.store(record); }
