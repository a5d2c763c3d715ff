// The record in both forms: the input is the packed record and, for when unpacking fails, the
// plain one; read without changes, then as the start-up reads it, then corrected.
#include <cstring>

#include "archive/exe_dir.h"
#include "formats/save_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzScratchFolder();
  SetExeDirectoryOverride(dir);
  WriteFuzzFile(dir + "savedata.Marv3data", data, size);
  WriteFuzzFile(dir + "savedata", data, size);
  static SaveData peeked, loaded;
  const bool found = PeekSaveData(peeked);
  FuzzCheck(LoadSaveData(loaded, SaveDataLoad::StartUp) == found, "the two reads disagree");
  FuzzCheck(std::memcmp(&peeked, &loaded, sizeof loaded) == 0, "the two reads give different records");
  CorrectSaveData(loaded, 1920, 1080);
  (void)LanguageIndex(loaded);
  (void)StarCountForIndex(loaded.starAmountIndex);
  return 0;
}
