// The stage file: read, validated, written as text and read back.
#include <cstring>

#include "formats/stage_file.h"
#include "formats/stage_text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StageImage image, back;
  std::memset(&image, 0, sizeof image);
  const StageStatus status = ReadStageBytes(data, size, image);
  if (status != StageStatus::Complete && status != StageStatus::StartOnBaggage) return 0;  // a whole image
  std::string text, error;
  if (!WriteStageText(image, text)) return 0;
  FuzzCheck(ParseStageText(text, back, &error), "the text form of a stage does not parse");
  FuzzCheck(std::memcmp(&image, &back, sizeof image) == 0, "the text form does not give the stage back");
  return 0;
}
