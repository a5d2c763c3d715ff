#pragma once
// Writes an archive (STEM.afl and STEM.afd) from a set of files.
#include <string>
#include <vector>

struct ArchiveInput {
  std::string name;  // requested file name; the entry is name + ".Marv3data"
  std::string path;  // where its bytes are read from
};

// Every regular file of a folder (not its subfolders), sorted by name.
bool ListFolderFiles(const std::string& folder, std::vector<ArchiveInput>& out, std::string* error);

// One zstd frame per file, recording its content size, at the level the size calls for; entries in
// name order. Both files are replaced atomically. False with a message in `error` on failure; no
// files at all is a failure too (nothing is written), since an index without entries is refused.
bool WriteArchive(const std::vector<ArchiveInput>& files, const std::string& stem, std::string* error);
