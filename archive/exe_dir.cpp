/*
 * Caches the running program's folder, read from /proc/self/exe, and lets an override take its
 * place; also holds thin wrappers over chdir and unlink.
 */
#include "archive/exe_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {
std::string g_exeDir;
std::string g_override;

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}
}  // namespace

const std::string& GetExeDirectory() {
  if (!g_override.empty()) return g_override;
  if (g_exeDir.empty()) {
    char buf[PATH_MAX];
    // A failed or empty readlink leaves g_exeDir empty, so "./" is used.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      std::string path(buf, static_cast<size_t>(n));
      g_exeDir = path.substr(0, path.find_last_of('/') + 1);
    }
    if (g_exeDir.empty()) g_exeDir = "./";
  }
  return g_exeDir;
}

void SetExeDirectoryOverride(const std::string& folder) {
  g_override = folder.empty() ? std::string() : WithSlash(folder);
}

bool ChangeDirectory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

bool ForceDeleteFile(const std::string& path) {
  struct stat st;
  // lstat, not stat: a link whose target is gone still counts, and the link itself is what gets
  // removed.
  if (lstat(path.c_str(), &st) != 0) return false;
  return unlink(path.c_str()) == 0;
}
