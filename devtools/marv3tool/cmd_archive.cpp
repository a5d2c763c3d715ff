// marv3tool archive pack|list|extract
#include <cstdio>
#include <string>

#include "archive/archive_pair.h"
#include "archive/archive_writer.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"
#include "platform/sys/debug_output.h"

namespace {

int Pack(const std::string& dir, const std::string& stem) {
  std::vector<ArchiveInput> files;
  std::string error;
  if (!ListFolderFiles(dir, files, &error)) return CliError("archive pack: " + error);
  // An archive without entries is one the game and `archive list` refuse: nothing is written.
  if (files.empty()) return CliError("archive pack: " + dir + " holds no files: nothing to pack");
  if (!WriteArchive(files, stem, &error)) return CliError("archive pack: " + error);
  std::printf("packed %zu files into %s.afl/.afd\n", files.size(), stem.c_str());
  return 0;
}

// Lists the entries it can read by the file names `extract` takes; an index without records, or
// one that does not end with its last whole record, is an error after the listing. A record whose
// name is no file name with ".Marv3data" appended is named on stderr: no reader asks for it. An
// index larger than an index can be is refused unread.
int List(const std::string& stem) {
  const ArchivePair pair(stem);
  const std::string& path = pair.indexPath();
  std::vector<uint8_t> index;
  std::string why;
  if (!ReadArchiveIndex(pair, index, &why)) return CliError("archive list: " + why);
  size_t parsed = 0;
  const std::vector<ArchiveIndexRecord> records = ParseArchiveIndex(index.data(), index.size(), &parsed);
  for (const ArchiveIndexRecord& r : records) {
    const std::string name = EntryFileName(r.name);
    if (name.empty())
      std::fprintf(stderr, "marv3tool: archive list: %s holds the record \"%s\", whose name does not end in %s: "
                   "no reader asks for it\n", path.c_str(), r.name.c_str(), kPackedSuffix);
    else
      std::printf("%s %u %u\n", name.c_str(), r.entry.start, r.entry.end);
  }
  if (index.empty()) return CliError("archive list: " + path + " is empty: it holds no entries");
  if (parsed != index.size() && records.size() == kMaxIndexRecords)
    return CliError("archive list: " + path + " is damaged: it holds more than the " +
                    std::to_string(kMaxIndexRecords) + " records an index may hold");
  if (parsed != index.size())
    return CliError("archive list: " + path + " is damaged or cut: " + std::to_string(records.size()) +
                    " whole records in its first " + std::to_string(parsed) + " of " + std::to_string(index.size()) +
                    " bytes, then a record that does not fit");
  return 0;
}

// Only the archive's entries are extracted, by the names `list` prints: a packed file of that name
// beside the archive, which the game would read in the entry's place, is not one of them.
int Extract(const std::string& stemArg, const std::string& name, const std::string& outArg) {
  std::string folder, stem;
  SplitPath(AbsolutePath(stemArg), folder, stem);
  const std::string out = AbsolutePath(outArg);
  libarc::SetArchiveLocation(folder, stem);
  const std::string problem = libarc::ArchiveFilesProblem();
  if (!problem.empty()) return CliError("archive extract: " + problem);
  // Unpacked straight into OUT, which is opened only once the entry gives its first bytes.
  libarc arc;
  OutputFile file;
  bool opened = false;
  std::string why;
  // A damaged entry is said once, by the error below (an interrupted pack was said above).
  auto said = SetDebugOutputSink([](const std::string&) {});
  const bool ok = arc.ExtractInto(name, [&](const uint8_t* bytes, size_t size) {
    if (!opened && (opened = true, !file.Open(out, "extract", &why))) return false;
    if (file.Write(bytes, size)) return true;
    why = file.WriteError();
    return false;
  });
  SetDebugOutputSink(said);
  if (!arc.damage().empty())
    return CliError("archive extract: the entry " + name + " in " + DamagedEntryFile(name) + " is damaged: " + arc.damage());
  if (!opened) {
    std::string missing = "archive extract: no entry " + name + " in " + stemArg + ".afl";
    const std::string bare = EntryFileName(name);
    if (!bare.empty())
      missing += " (entries are named without " + std::string(kPackedSuffix) + ", as `archive list` prints them: " +
                 bare + ")";
    else if (IsBareFileName(name) && FileExists(folder + name + kPackedSuffix))
      missing += "; the packed file " + folder + name + kPackedSuffix +
                 " beside it is not part of the archive (the game reads it in place of a missing entry)";
    return CliError(missing);
  }
  if (!ok || !file.Commit(&why)) return CliError("archive extract: cannot write " + outArg + ": " + why);
  return 0;
}

}  // namespace

int RunArchive(const Args& a) {
  const std::vector<std::string> positional = Options().Parse(a);
  // The archive's diagnostic lines (an interrupted pack it met) name the command.
  const std::string command = "marv3tool: archive " + (positional.empty() ? std::string() : positional[0]) + ": ";
  SetDebugOutputSink([command](const std::string& line) { std::fputs((command + line).c_str(), stderr); });
  return RunSubcommand(positional,
                       {{"pack", 2, 2, "DIR STEM", [](const auto& p) { return Pack(p[1], p[2]); }},
                        {"list", 1, 1, "STEM", [](const auto& p) { return List(p[1]); }},
                        {"extract", 3, 3, "STEM NAME OUT", [](const auto& p) { return Extract(p[1], p[2], p[3]); }}});
}
