// Writes the game's models and their pictures into the archive's staging folder.
// usage: marv3_modelgen OUTDIR MANIFEST
// MANIFEST lists the files written; files of an earlier run that are no longer made are removed.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "content/models/generate.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: marv3_modelgen OUTDIR MANIFEST\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/", manifest = argv[2];
  std::vector<GeneratedFile> files;
  std::string error;
  if (!GenerateModelFiles(files, &error)) {
    std::fprintf(stderr, "marv3_modelgen: %s\n", error.c_str());
    return 1;
  }
  std::set<std::string> made;
  std::string list;
  for (const GeneratedFile& f : files) {
    if (!WriteFileAtomic(dir + f.name, f.bytes.data(), f.bytes.size(), "modelgen")) {
      std::fprintf(stderr, "marv3_modelgen: cannot write %s%s\n", dir.c_str(), f.name.c_str());
      return 1;
    }
    made.insert(f.name);
    list += f.name + "\n";
  }
  std::ifstream old(manifest);
  for (std::string line; std::getline(old, line);)
    if (IsBareFileName(line) && !made.count(line)) ForceDeleteFile(dir + line);
  if (!WriteFileAtomic(manifest, list.data(), list.size(), "modelgen")) {
    std::fprintf(stderr, "marv3_modelgen: cannot write %s\n", manifest.c_str());
    return 1;
  }
  std::printf("marv3_modelgen: %zu files\n", files.size());
  return 0;
}
