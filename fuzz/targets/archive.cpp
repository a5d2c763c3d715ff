// The archive: the input is a 2-byte little-endian index length, the index (.afl) and the data
// file (.afd). Every entry the index names is extracted and released.
#include <algorithm>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "fuzz/fuzz_support.h"
#include "platform/sys/debug_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t indexSize = std::min<size_t>(data[0] | size_t{data[1]} << 8, size - 2);
  const std::string& dir = FuzzScratchFolder();
  SetExeDirectoryOverride(dir);
  libarc::SetArchiveLocation("", "");
  libarc::ClearIndexCache();
  ClearDamagedEntries();  // each input's damaged entries are its own
  static const bool quiet = (SetDebugOutputSink([](const std::string&) {}), true);
  (void)quiet;
  WriteFuzzFile(dir + "data/gamedat.afl", data + 2, indexSize);
  WriteFuzzFile(dir + "data/gamedat.afd", data + 2 + indexSize, size - 2 - indexSize);
  const std::string suffix = kPackedSuffix;
  int lookups = 0;
  for (const ArchiveIndexRecord& r : ParseArchiveIndex(data + 2, indexSize)) {
    if (++lookups > 8) break;
    if (r.name.size() <= suffix.size() || r.name.compare(r.name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    libarc arc;
    const std::string file = arc.Extract(r.name.substr(0, r.name.size() - suffix.size()));
    std::vector<uint8_t> bytes;
    if (arc.extracted()) FuzzCheck(ReadWholeFile(libarc::PathOf(file), bytes), "an extracted entry cannot be read");
    arc.Release();
  }
  return 0;
}
