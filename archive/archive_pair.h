#pragma once
// The two files of an archive, STEM.afl and STEM.afd, replaced and opened as one pair.
//
// A pack renames its two new files, written and flushed beforehand, to "<file>.new" beside the
// files they replace, creates the marker "<data file>.commit", renames both into place and
// removes the marker, flushing the folder after each of these steps. While the marker exists the
// new pair is the archive: each of its files is "<file>.new" while that name exists, else the file
// itself. A pack ended at any point thus leaves the old pair (no marker) or the new one (a
// marker); the next pack, or a reader that may write the folder, finishes what a marker shows and
// removes what an interrupted pack left. "<file>" is the file its name leads to once symbolic
// links are followed.
//
// A pack holds an exclusive lock (flock) on the data file's folder from its first rename to its
// last; readers open both files under a shared one. Packs of one archive therefore replace it one
// after the other, and a reader opens the pair as it was before or after a pack, never in between.
// What it opened stays what it reads, whatever packs follow.
#include <string>

#include "archive/file_io.h"

// The two files of an archive, opened read-only as one pair.
class ArchivePair {
 public:
  // Opens STEM.afl and STEM.afd. An interrupted pack is finished first when this process may
  // write the folder, else the pair it left is read as it lies; a diagnostic line says which.
  explicit ArchivePair(const std::string& stem);
  ~ArchivePair();
  ArchivePair(const ArchivePair&) = delete;
  ArchivePair& operator=(const ArchivePair&) = delete;

  // Read-only descriptors; -1 when the file could not be opened.
  int index() const { return index_.fd; }
  int data() const { return data_.fd; }
  // The paths opened, as messages name them: STEM.afl and STEM.afd, or the ".new" file of an
  // interrupted pack.
  const std::string& indexPath() const { return index_.path; }
  const std::string& dataPath() const { return data_.path; }
  // What kept the file from being opened: "<path> is missing" or "<path> cannot be read: <the
  // system's reason>"; "" when it is open.
  std::string IndexProblem() const { return Problem(index_); }
  std::string DataProblem() const { return Problem(data_); }

 private:
  struct File {
    int fd = -1;
    int error = 0;
    std::string path;
  };
  static std::string Problem(const File& file);
  File index_, data_;
};

// Whether this process has met an interrupted pack (and said so in a diagnostic line): a program
// that holds its diagnostic lines back shows them.
bool MetInterruptedPack();

// Puts the prepared files `data` and `index` (AtomicFile, after Prepare) over their targets as
// one pair. False with a message in `error`, which says whether the old pair stands (nothing of
// the new one is left) or the new one (put in place by the next pack or reader).
bool CommitArchivePair(AtomicFile& data, AtomicFile& index, std::string* error);
