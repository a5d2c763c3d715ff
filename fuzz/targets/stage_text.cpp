// The stage text form: parsed, written again and parsed back to the same stage.
#include <cstring>

#include "formats/stage_text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StageImage image, back;
  std::string error, text;
  if (!ParseStageText(std::string(reinterpret_cast<const char*>(data), size), image, &error)) return 0;
  if (!WriteStageText(image, text)) return 0;
  FuzzCheck(ParseStageText(text, back, &error), "a written stage text does not parse");
  FuzzCheck(std::memcmp(&image, &back, sizeof image) == 0, "the text form does not give the stage back");
  return 0;
}
