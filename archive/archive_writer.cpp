/*
 * Packs a list of files into an archive pair. Every input is checked first. Each file is then
 * streamed through one zstd compressor into the data file, while a record of its name and byte
 * range is added to an index buffer. Both outputs are AtomicFile objects: they are begun on the
 * resolved targets, written, prepared (index first) and handed together to CommitArchivePair. On
 * any early return the AtomicFile destructors drop what was written, so the old pair is left as it
 * was.
 */
#include "archive/archive_writer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <set>

#include "archive/archive_pair.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"

namespace {
// Appends x most significant byte first: 0x01020304 gives the bytes 01 02 03 04.
void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
  for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(x >> shift));
}

bool Fail(std::string* error, const std::string& msg) {
  if (error != nullptr) *error = msg;
  return false;
}
}  // namespace

// stat follows links, so a link to a regular file is listed under the link's name. Folders, "."
// and ".." among them, are skipped, and so is an entry that vanishes between readdir and stat. out
// is cleared first and stays empty when the folder cannot be opened.
bool ListFolderFiles(const std::string& folder, std::vector<ArchiveInput>& out, std::string* error) {
  out.clear();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return Fail(error, "cannot open folder " + folder + ": " + std::strerror(errno));
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = readdir(d)) {
    std::string path = base + e->d_name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back({e->d_name, path});
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const ArchiveInput& a, const ArchiveInput& b) { return a.name < b.name; });
  return true;
}

namespace {
constexpr size_t kReadPiece = size_t{1} << 20;

std::string Reason(int cause) { return std::strerror(cause != 0 ? cause : EIO); }

// Reads up to `n` bytes; the count read, or -1 with errno.
ssize_t ReadUpTo(int fd, uint8_t* p, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// One compression context and two buffers are reused for every file of an archive. A frame closed
// with ZSTD_e_end leaves the context ready to start the next frame on the next call.
struct FrameWriter {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  std::vector<uint8_t> in, out;
  FrameWriter() : in(kReadPiece), out(ZSTD_CStreamOutSize()) {}
  ~FrameWriter() { ZSTD_freeCCtx(context); }

  // Compresses the `size` bytes of `fd` as one frame onto `data` a piece at a time; the frame's
  // size, or -1 (the file) or -2 (the data file) with the reason in `why`.
  int64_t Pack(int fd, uint64_t size, AtomicFile& data, std::string& why) {
    if (context == nullptr) return why = Reason(ENOMEM), -1;
    ConfigureFrameCompression(context, CompressionLevelFor(size));
    // The pledged size puts the content size in the frame header. The loop reads exactly size
    // bytes, so bytes appended after the size was taken are left out.
    ZSTD_CCtx_setPledgedSrcSize(context, size);
    int64_t written = 0;
    for (uint64_t left = size;;) {
      const ssize_t n = left == 0 ? 0 : ReadUpTo(fd, in.data(), static_cast<size_t>(std::min<uint64_t>(left, in.size())));
      if (n < 0) return why = Reason(errno), -1;
      // Input ended before size bytes were read. Example: size 3000000 with the file now 2500000
      // bytes long, read in 1 MiB pieces, gets 1048576, 1048576 and 402848 bytes; the fourth read
      // returns 0 while 500000 bytes remain.
      if (n == 0 && left > 0) return why = "it shrank while it was packed", -1;
      left -= static_cast<uint64_t>(n);
      const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
      ZSTD_inBuffer ib{in.data(), static_cast<size_t>(n), 0};
      for (bool done = false; !done;) {
        ZSTD_outBuffer ob{out.data(), out.size(), 0};
        const size_t rest = ZSTD_compressStream2(context, &ob, &ib, mode);
        if (ZSTD_isError(rest)) return why = std::string("compression failed: ") + ZSTD_getErrorName(rest), -1;
        if (!data.Write(out.data(), ob.pos))
          return why = "cannot write " + data.target() + ": " + Reason(data.error()), -2;
        written += static_cast<int64_t>(ob.pos);
        // Output space may be too small for one call. So with ZSTD_e_end the call repeats until
        // nothing is left to flush; otherwise it repeats until this piece is consumed.
        done = mode == ZSTD_e_end ? rest == 0 : ib.pos == ib.size;
      }
      if (left == 0) return written;
    }
  }
};

// The target of an archive file: a regular file (or a missing one) that a link may lead to.
// Nothing else is opened, so nothing waits for a FIFO's reader.
bool ArchiveTarget(const std::string& path, OutputTarget& target, std::string* error) {
  std::string why;
  return ResolveOutput(path, target, &why, true) || Fail(error, "cannot write " + path + ": " + why);
}
}  // namespace

bool WriteArchive(const std::vector<ArchiveInput>& files, const std::string& stem, std::string* error) {
  // Only the part after the last '/' is checked: "out/" leaves an empty name, and "a/b" leaves
  // "b".
  const size_t slash = stem.find_last_of('/');
  const std::string stemName = slash == std::string::npos ? stem : stem.substr(slash + 1);
  if (!IsBareFileName(stemName))
    return Fail(error, "the archive needs a file name: \"" + stem + "\" ends in none (STEM.afl and STEM.afd are written)");
  if (files.empty()) return Fail(error, "no files to pack: an archive without entries is one no reader accepts");
  if (files.size() > kMaxIndexRecords)
    return Fail(error, std::to_string(files.size()) + " files: an archive holds at most " +
                           std::to_string(kMaxIndexRecords) + " entries");
  std::vector<ArchiveInput> sorted = files;
  std::sort(sorted.begin(), sorted.end(), [](const ArchiveInput& a, const ArchiveInput& b) { return a.name < b.name; });
  std::set<std::string> seen;
  const std::string tooLarge = " bytes, more than the " + std::to_string(kMaxUnpackedSize) +
                               " bytes (256 MiB) an entry may hold";
  const std::string empty = " is empty: an entry of no bytes is one no reader accepts";
  // Everything the readers would refuse is refused before a byte is written.
  for (const ArchiveInput& f : sorted) {
    const std::string key = f.name + kPackedSuffix;
    const std::string as = "cannot pack " + f.path + " as \"" + f.name + "\": ";
    if (!IsBareFileName(f.name) || TrimName(f.name) != f.name)
      return Fail(error, as + "an entry name is a file name without '\\' nor white space at its ends");
    // The record's length byte holds key.size() + 9, so a key of at most 246 bytes keeps it at 255
    // or below.
    if (key.size() > 246) return Fail(error, as + "an entry name has at most 236 bytes");
    if (!seen.insert(f.name).second) return Fail(error, as + "another file has that entry name");
    uint64_t size = 0;
    // The file is opened here only to learn its size. It is opened again when packed, because it
    // may change in between.
    const int fd = OpenRegularFile(f.path, &size);
    if (fd < 0) return Fail(error, "cannot read " + f.path + ": " + ReadFailureReason(errno));
    close(fd);
    if (size == 0) return Fail(error, f.path + empty);
    if (size > kMaxUnpackedSize) return Fail(error, f.path + " has " + std::to_string(size) + tooLarge);
  }
  OutputTarget dataTarget, indexTarget;
  if (!ArchiveTarget(stem + ".afd", dataTarget, error) || !ArchiveTarget(stem + ".afl", indexTarget, error))
    return false;
  AtomicFile data, index;
  if (!data.Begin(dataTarget.regular, "archive.data", dataTarget.mode))
    return Fail(error, "cannot write " + dataTarget.regular + ": " + Reason(data.error()));
  if (!index.Begin(indexTarget.regular, "archive.index", indexTarget.mode))
    return Fail(error, "cannot write " + indexTarget.regular + ": " + Reason(index.error()));
  FrameWriter writer;
  std::vector<uint8_t> records;
  uint64_t at = 0;
  for (const ArchiveInput& f : sorted) {
    uint64_t size = 0;
    const int fd = OpenRegularFile(f.path, &size);
    if (fd < 0) return Fail(error, "cannot read " + f.path + ": " + ReadFailureReason(errno));
    std::string why;
    // -1 keeps a file that has become empty or too large since the first pass from being
    // compressed; its error is reported after the descriptor is closed.
    const int64_t frame = size == 0 || size > kMaxUnpackedSize ? -1 : writer.Pack(fd, size, data, why);
    close(fd);
    if (size == 0) return Fail(error, f.path + empty);
    if (size > kMaxUnpackedSize) return Fail(error, f.path + " has " + std::to_string(size) + tooLarge);
    if (frame < 0) return Fail(error, frame == -2 ? why : "cannot pack " + f.path + ": " + why);
    // Offsets are stored as 32-bit values. With at = 4294000000 and a frame of 1000000 bytes, end
    // is 4295000000, which is above 0xFFFFFFFF, so the pack stops.
    const uint64_t start = at, end = at + static_cast<uint64_t>(frame);
    if (end > 0xFFFFFFFFull)
      return Fail(error, "cannot write " + dataTarget.regular + ": it would pass 4 GiB, the most an index can address");
    at = end;
    const std::string key = f.name + kPackedSuffix;
    // A record is: a length byte counting the bytes after it (key, two 4-byte offsets, pad), the
    // key, the start and end offsets in the data file, then a zero byte. A 14-byte key gives
    // length 23 and a 24-byte record.
    records.push_back(static_cast<uint8_t>(key.size() + 9));
    records.insert(records.end(), key.begin(), key.end());
    PutBE32(records, static_cast<uint32_t>(start));
    PutBE32(records, static_cast<uint32_t>(end));
    records.push_back(0);  // pad byte
  }
  if (!index.Write(records.data(), records.size()) || !index.Prepare())
    return Fail(error, "cannot write " + indexTarget.regular + ": " + Reason(index.error()));
  if (!data.Prepare()) return Fail(error, "cannot write " + dataTarget.regular + ": " + Reason(data.error()));
  return CommitArchivePair(data, index, error);
}
