/*
 * Maps a model-table entry to its walk frame; negatives mark non-walk entries.
 */
#include "content/models/model_table.h"

int WalkFrameOfEntry(int index) {
  if (index == kRestingModel) return -1;
  const int frame = WalkFrameOfModel(index);
  return frame >= 0 ? frame : -2;
}
