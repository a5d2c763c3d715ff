#include "content/models/model_table.h"

int WalkFrameOfEntry(int index) {
  if (index == 0) return -1;
  if (index >= 1 && index <= 10) return index - 1;
  if (index == 20) return 10;
  if (index == 30) return 11;
  return -2;
}

