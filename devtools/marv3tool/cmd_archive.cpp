// marv3tool archive pack|list|extract
#include <cstdio>
#include <string>

#include "archive/archive_writer.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"

namespace {

int Pack(const std::string& dir, const std::string& stem) {
  std::vector<ArchiveInput> files;
  std::string error;
  if (!ListFolderFiles(dir, files, &error) || !WriteArchive(files, stem, &error)) return CliError("archive pack: " + error);
  std::printf("packed %zu files into %s.afl/.afd\n", files.size(), stem.c_str());
  return 0;
}

int List(const std::string& stem) {
  std::vector<uint8_t> index;
  if (!ReadWholeFile(stem + ".afl", index)) return CliError("archive list: cannot read " + stem + ".afl");
  for (const ArchiveIndexRecord& r : ParseArchiveIndex(index.data(), index.size()))
    std::printf("%s %u %u\n", r.name.c_str(), r.entry.start, r.entry.end);
  return 0;
}

int Extract(const std::string& stemArg, const std::string& name, const std::string& outArg) {
  std::string folder, stem;
  SplitPath(AbsolutePath(stemArg), folder, stem);
  const std::string out = AbsolutePath(outArg);
  libarc::SetArchiveLocation(folder, stem);
  libarc arc;
  std::string got = arc.Extract(name);
  if (!arc.extracted()) return CliError("archive extract: no usable entry " + name + " in " + stemArg);
  std::vector<uint8_t> bytes;
  bool ok = ReadWholeFile(libarc::DataFolder() + got, bytes);
  arc.Release();
  if (!ok) return CliError("archive extract: cannot read the extracted " + name);
  if (!WriteFileAtomic(out, bytes.data(), bytes.size(), "extract")) return CliError("archive extract: cannot write " + outArg);
  return 0;
}

}  // namespace

int RunArchive(const Args& a) {
  if (a.size() == 3 && a[0] == "pack") return Pack(a[1], a[2]);
  if (a.size() == 2 && a[0] == "list") return List(a[1]);
  if (a.size() == 4 && a[0] == "extract") return Extract(a[1], a[2], a[3]);
  return CliError("usage: archive pack DIR STEM | archive list STEM | archive extract STEM NAME OUT");
}
