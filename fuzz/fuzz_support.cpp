/*
 * Gives fuzz targets a scratch folder for readers that take file paths. The folder is made once
 * with mkdtemp under TMPDIR, or /tmp when TMPDIR is unset or empty. It gets a data subfolder and
 * is removed at exit. Files are written in full, and any failure aborts through FuzzCheck so the
 * fuzzer records it.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
std::string g_folder;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
}  // namespace

const std::string& FuzzScratchFolder() {
  if (g_folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/marv3-fuzz-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    g_folder = tmpl + "/";
    std::filesystem::create_directory(g_folder + "data");
    // Registration happens only on the first call, so the removal runs once.
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FuzzCheck(fd >= 0, "cannot create a scratch file");
  // write may store fewer bytes than asked, so the loop continues until every byte is written.
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    FuzzCheck(n > 0, "cannot write a scratch file");
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
