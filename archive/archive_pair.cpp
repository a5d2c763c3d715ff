#include "archive/archive_pair.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "archive/failpoint.h"
#include "archive/file_io.h"
#include "platform/sys/debug_output.h"

namespace {
constexpr const char* kStaged = ".new";
constexpr const char* kMarker = ".commit";

// The pair's files themselves, links followed.
struct PairPaths {
  std::string data, index;
  std::string Marker() const { return data + kMarker; }
};

PairPaths PathsOf(const std::string& stem) {
  auto follow = [](const std::string& path) {
    const std::string target = FollowLinks(path);
    return target.empty() ? path : target;
  };
  return {follow(stem + ".afd"), follow(stem + ".afl")};
}

std::string Reason(int cause) { return std::strerror(cause != 0 ? cause : EIO); }

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// True unless the fail point "archive.<step>" fails the step that follows (errno then tells the
// cause); a test may also end the process there.
bool Go(const char* step) {
  errno = 0;
  if (!FailPoint((std::string("archive.") + step).c_str())) return true;
  if (errno == 0) errno = EIO;
  return false;
}

bool SyncFolders(const PairPaths& p) {
  return SyncFolder(FolderOf(p.data)) && (FolderOf(p.index) == FolderOf(p.data) || SyncFolder(FolderOf(p.index)));
}

// A lock (flock) on a folder.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock `how` (LOCK_SH or LOCK_EX), waiting for it; the fail point `waiting` is passed
  // when it must wait. False (errno) when it cannot be had.
  bool Take(int how, const char* waiting) {
    if (fd_ < 0) return errno = error_, false;
    if (flock(fd_, how | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    FailPoint(waiting);
    while (flock(fd_, how) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  // The exclusive lock if no one holds the folder; false (errno) otherwise.
  bool TryExclusive() {
    if (fd_ < 0) return errno = error_, false;
    return flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  void Drop() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }

 private:
  int fd_;
  int error_;
};

// Puts in place what a committed pack (its marker exists) left under ".new" names and removes the
// marker; the caller holds the exclusive lock. 1 when there was such a pack, 0 when none, -1
// (errno) when a step failed: what is left then is still read as the new pair.
int FinishCommitted(const PairPaths& p) {
  if (!Exists(p.Marker())) return 0;
  const std::string data = p.data + kStaged, index = p.index + kStaged;
  if (!Go("finish.data") || (rename(data.c_str(), p.data.c_str()) != 0 && errno != ENOENT)) return -1;
  if (!Go("finish.index") || (rename(index.c_str(), p.index.c_str()) != 0 && errno != ENOENT)) return -1;
  if (!Go("finish.sync") || !SyncFolders(p)) return -1;
  if (!Go("finish.unmark") || unlink(p.Marker().c_str()) != 0) return -1;
  if (!Go("finish.sync-unmarked") || !SyncFolder(FolderOf(p.data))) return -1;
  return 1;
}

// An earlier writer kept the old data file as "<data>.old-PID" while it renamed its new files
// "<file>.tmp-PID" into place, data file first. One that was ended between the two renames left
// its new index waiting under its temporary name: with the new data file in place, that index
// belongs to the pair. For each such file of a process that no longer runs: its path, and that
// index ("" when none waits).
struct EarlierWriter {
  std::string oldData, newIndex;
};
std::vector<EarlierWriter> EarlierWriters(const PairPaths& p) {
  std::vector<EarlierWriter> found;
  const std::string prefix = BaseName(p.data) + ".old-";
  for (const std::string& name : DeadWriterFiles(FolderOf(p.data), prefix)) {
    const std::string pid = name.substr(prefix.size());
    const std::string newIndex = p.index + ".tmp-" + pid;
    const bool between = !Exists(p.data + ".tmp-" + pid) && Exists(newIndex);
    found.push_back({FolderOf(p.data) + name, between ? newIndex : std::string()});
  }
  return found;
}

// Whether an interrupted pack left anything beside the pair.
bool LeftBehind(const PairPaths& p) {
  if (Exists(p.Marker()) || Exists(p.data + kStaged) || Exists(p.index + kStaged)) return true;
  for (const std::string* file : {&p.data, &p.index})
    if (!DeadWriterFiles(FolderOf(*file), BaseName(*file) + ".tmp-").empty()) return true;
  return !DeadWriterFiles(FolderOf(p.data), BaseName(p.data) + ".old-").empty();
}

// Finishes what interrupted packs left and removes the rest; the caller holds the exclusive lock.
// 1 when it finished an interrupted pack, 0 when there was none, -1 (errno) when a step failed.
int Tidy(const PairPaths& p) {
  int finished = FinishCommitted(p);
  if (finished < 0) return -1;
  for (const EarlierWriter& w : EarlierWriters(p)) {
    if (!w.newIndex.empty()) {
      if (rename(w.newIndex.c_str(), p.index.c_str()) != 0 || !SyncFolders(p)) return -1;
      finished = 1;
    }
    unlink(w.oldData.c_str());
  }
  // Files staged by a pack ended before its marker, and dead writers' temporary files.
  unlink((p.data + kStaged).c_str());
  unlink((p.index + kStaged).c_str());
  for (const std::string* file : {&p.data, &p.index})
    SweepDeadWriterFiles(FolderOf(*file), BaseName(*file) + ".tmp-");
  return finished;
}

std::atomic<bool> g_metInterrupted{false};

// Says, once for each archive, that an interrupted pack was met: finished, or left as it is for
// the reason `left`.
void SayInterrupted(const PairPaths& p, const std::string& left) {
  g_metInterrupted = true;
  DebugOutputOnce(p.Marker(), p.data + ": a pack of this archive was interrupted; " +
                                  (left.empty() ? "it has been finished\n"
                                                : "the pair it left is read as it lies (" + left + ")\n"));
}

// Opens `path`, or `staged` in its place while that exists; `named` is what messages call `path`.
void OpenFile(int& fd, int& error, std::string& opened, const std::string& named, const std::string& staged) {
  if (!staged.empty()) {
    fd = OpenRegularFile(staged);
    error = fd < 0 ? errno : 0;
    opened = staged;
    if (fd >= 0 || error != ENOENT) return;
  }
  fd = OpenRegularFile(named);
  error = fd < 0 ? errno : 0;
  opened = named;
}
}  // namespace

ArchivePair::ArchivePair(const std::string& stem) {
  const PairPaths p = PathsOf(stem);
  FolderLock lock(FolderOf(p.data));
  bool finished = false;
  std::string left;  // why an interrupted pack stays as it is
  if (LeftBehind(p)) {
    if (!lock.TryExclusive()) {
      left = errno == EWOULDBLOCK ? "another process holds the archive" : "its folder cannot be opened: " + Reason(errno);
    } else {
      const int tidied = Tidy(p);
      if (tidied < 0) left = "its folder cannot be changed: " + Reason(errno);
      finished = tidied > 0;
      lock.Drop();
    }
  }
  // Without the lock (a folder this process cannot open) the pair is read all the same.
  const bool locked = lock.Take(LOCK_SH, "archive.read.wait");
  const bool marked = Exists(p.Marker());
  std::string waitingIndex;
  if (!marked)
    for (const EarlierWriter& w : EarlierWriters(p))
      if (!w.newIndex.empty()) waitingIndex = w.newIndex;
  OpenFile(data_.fd, data_.error, data_.path, stem + ".afd", marked ? p.data + kStaged : "");
  OpenFile(index_.fd, index_.error, index_.path, stem + ".afl", marked ? p.index + kStaged : waitingIndex);
  if (locked) lock.Drop();
  if (marked || !waitingIndex.empty()) SayInterrupted(p, left);
  else if (finished) SayInterrupted(p, "");
}

bool MetInterruptedPack() { return g_metInterrupted; }

ArchivePair::~ArchivePair() {
  if (index_.fd >= 0) close(index_.fd);
  if (data_.fd >= 0) close(data_.fd);
}

std::string ArchivePair::Problem(const File& file) {
  if (file.fd >= 0) return {};
  if (file.error == ENOENT) return file.path + " is missing";
  return file.path + " cannot be read: " + ReadFailureReason(file.error);
}

bool CommitArchivePair(AtomicFile& data, AtomicFile& index, std::string* error) {
  const PairPaths p{data.target(), index.target()};
  auto fail = [error](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  const std::string folder = FolderOf(p.data), marker = p.Marker();
  FolderLock lock(folder);
  if (!lock.Take(LOCK_EX, "archive.commit.wait")) return fail("cannot lock the folder " + folder + ": " + Reason(errno));
  const int tidied = Tidy(p);
  if (tidied < 0) return fail("cannot finish the interrupted pack of " + p.data + ": " + Reason(errno));
  if (tidied > 0) SayInterrupted(p, "");
  // Staged beside the pair: until the marker exists they are leftovers, deleted on failure.
  if (!data.MoveTo(p.data + kStaged))
    return fail("cannot write " + p.data + kStaged + ": " + Reason(data.error()) + "; the old archive was kept");
  if (!index.MoveTo(p.index + kStaged))
    return fail("cannot write " + p.index + kStaged + ": " + Reason(index.error()) + "; the old archive was kept");
  if (!Go("commit.sync") || !SyncFolders(p))
    return fail("cannot flush the folder " + folder + ": " + Reason(errno) + "; the old archive was kept");
  int fd = -1;
  if (!Go("commit.mark") || (fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)) < 0)
    return fail("cannot write " + marker + ": " + Reason(errno) + "; the old archive was kept");
  // Flushing the empty marker and its folder makes it last.
  int cause = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  if (cause == 0 && (!Go("commit.sync-mark") || !SyncFolder(folder))) cause = errno;
  if (cause != 0 && unlink(marker.c_str()) == 0) {
    SyncFolder(folder);
    return fail("cannot flush " + marker + ": " + Reason(cause) + "; the old archive was kept");
  }
  // The new pair is the archive now.
  data.Disown();
  index.Disown();
  if (FinishCommitted(p) < 0)
    return fail("cannot finish replacing " + p.data + " and " + p.index + ": " + Reason(errno) +
                "; the new pair is the archive now (read as it lies until the next pack, or a reader that may "
                "write the folder, puts it in place)");
  return true;
}
