#include "archive/archive_writer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zstd.h>

#include <algorithm>
#include <set>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"

namespace {
void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
  for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(x >> shift));
}

bool Fail(std::string* error, const std::string& msg) {
  if (error != nullptr) *error = msg;
  return false;
}
}  // namespace

bool ListFolderFiles(const std::string& folder, std::vector<ArchiveInput>& out, std::string* error) {
  out.clear();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return Fail(error, "cannot open folder " + folder);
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

bool WriteArchive(const std::vector<ArchiveInput>& files, const std::string& stem, std::string* error) {
  if (files.empty()) return Fail(error, "no files to pack: an archive without entries is one no reader accepts");
  std::vector<ArchiveInput> sorted = files;
  std::sort(sorted.begin(), sorted.end(), [](const ArchiveInput& a, const ArchiveInput& b) { return a.name < b.name; });
  std::vector<uint8_t> index, data, content;
  std::set<std::string> seen;
  for (const ArchiveInput& f : sorted) {
    const std::string key = f.name + kPackedSuffix;
    if (!IsBareFileName(f.name) || TrimName(f.name) != f.name)
      return Fail(error, "bad entry name \"" + f.name + "\"");
    if (key.size() > 246) return Fail(error, "entry name too long: " + f.name);
    if (!seen.insert(f.name).second) return Fail(error, "duplicate entry " + f.name);
    if (!ReadWholeFile(f.path, content)) return Fail(error, "cannot read " + f.path);
    if (content.empty()) return Fail(error, "empty file " + f.path);
    std::vector<uint8_t> frame(ZSTD_compressBound(content.size()));
    size_t r = ZstdCompressTls(frame.data(), frame.size(), content.data(), content.size(),
                               CompressionLevelFor(content.size()));
    if (ZSTD_isError(r)) return Fail(error, std::string("compression failed: ") + ZSTD_getErrorName(r));
    uint64_t start = data.size(), end = start + r;
    if (end > 0xFFFFFFFFull) return Fail(error, "archive data larger than 4 GiB");
    data.insert(data.end(), frame.begin(), frame.begin() + static_cast<long>(r));
    index.push_back(static_cast<uint8_t>(key.size() + 9));
    index.insert(index.end(), key.begin(), key.end());
    PutBE32(index, static_cast<uint32_t>(start));
    PutBE32(index, static_cast<uint32_t>(end));
    index.push_back(0);  // pad byte
  }
  if (!WriteFileAtomic(stem + ".afd", data.data(), data.size(), "archive") ||
      !WriteFileAtomic(stem + ".afl", index.data(), index.size(), "archive"))
    return Fail(error, "cannot write " + stem + ".afl/.afd");
  return true;
}
