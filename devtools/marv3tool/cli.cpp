#include "devtools/marv3tool/cli.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/file_io.h"
#include "formats/stage_text.h"

int CliError(const std::string& message) {
  std::fprintf(stderr, "marv3tool: %s\n", message.c_str());
  return 1;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return path;
  return std::string(buf) + "/" + path;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseInteger(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ReadStageTextFile(const std::string& path, StageImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, kMaxStageTextBytes)) {
    error = "cannot read " + path + " (a regular file of at most 1 MiB)";
    return false;
  }
  if (!ParseStageText(std::string(bytes.begin(), bytes.end()), image, &error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool IsStageTextName(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
}

bool ReadStageArgument(const std::string& path, StageImage& image, std::string& error) {
  if (IsStageTextName(path)) return ReadStageTextFile(path, image, error);
  const StageStatus status = ReadStageFile(path, image);
  if (status == StageStatus::Complete) return true;
  error = StageStatusMessage(status, path);
  return false;
}
