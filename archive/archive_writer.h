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
// name order. Each file is compressed a piece at a time, so memory does not grow with its size.
// What the archive's readers refuse is refused before anything is written: no files, an empty
// file, more than kMaxIndexRecords of them, a file above kMaxUnpackedSize, a STEM without a file
// name, an archive file that is (or links to) anything but a regular file (never opened, so
// nothing waits for a FIFO). The pair (through links, to their targets) is replaced whole or not
// at all, also when the process is killed part-way (archive_pair.h). False with a message in
// `error` on failure.
bool WriteArchive(const std::vector<ArchiveInput>& files, const std::string& stem, std::string* error);
