/*
 * Provides scratch folders and small file helpers for the tests. TempExeFolder creates a fresh
 * folder under /tmp with a data/ subfolder. It points the executable's-folder override at that
 * folder and resets the archive location and index cache. On destruction it undoes the override
 * and deletes everything. The free functions read, write, list and generate bytes inside such
 * folders.
 */
#include "tests/support/temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "archive/exe_dir.h"
#include "archive/libarc.h"

TempExeFolder::TempExeFolder() {
  char tmpl[] = "/tmp/marv3-test-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(tmpl) + "/";
  mkdir(data().c_str(), 0755);
  SetExeDirectoryOverride(path_);
  libarc::SetArchiveLocation("", "");
  // The cache is cleared here and in the destructor, so no index read for another folder is
  // reused.
  libarc::ClearIndexCache();
}

TempExeFolder::~TempExeFolder() {
  SetExeDirectoryOverride("");
  libarc::ClearIndexCache();
  // The process leaves the folder first so its current folder is not inside what remove_all
  // deletes. Removal errors are ignored.
  if (chdir("/tmp") != 0) std::perror("chdir");
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A missing or unreadable file gives the same empty result as an empty file.
  if (f == nullptr) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return {};
  std::string s(buf);
  // getcwd of "/" already ends in '/', so it is returned unchanged.
  return s.back() == '/' ? s : s + "/";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // Entries are sorted so tests compare listings independent of readdir's order. A folder that
  // cannot be opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> Pattern(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  // The seed is mixed into a 32-bit linear congruential state. Bytes 0, 7, 14, ... take bits 16 to
  // 23 of the state. The others take i / 3 cut to 8 bits, so bytes 1 to 6 read 0, 0, 1, 1, 1, 2.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>((i % 7 == 0) ? (x >> 16) : i / 3);
  }
  return v;
}

std::vector<uint8_t> ZstdFrame(const std::vector<uint8_t>& bytes) {
  // ZSTD_compressBound is the worst-case size, so the single call fits, and the vector is then
  // shrunk to the frame's length.
  std::vector<uint8_t> out(ZSTD_compressBound(bytes.size()));
  size_t r = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
  if (ZSTD_isError(r)) throw std::runtime_error("zstd failed");
  out.resize(r);
  return out;
}
