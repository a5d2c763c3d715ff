// Packing and unpacking of single files beside the executable (the record).
#include <cerrno>

#include "archive/exe_dir.h"
#include "archive/failpoint.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"

namespace {
void SetOk(bool* ok, bool value) {
  if (ok != nullptr) *ok = value;
}
}  // namespace

std::string libarc::DecompressFile(const std::string& name, bool* ok, uint64_t maxSize) {
  SetOk(ok, false);
  ChangeDirectory(GetExeDirectory());
  // Full paths: a folder that cannot be entered fails rather than sending the files elsewhere.
  const std::string path = GetExeDirectory() + name;
  // The frame is checked whole before the plain file is touched.
  const int64_t n = ReadPackedFile(path + kPackedSuffix, maxSize);
  if (n >= 0) SetOk(ok, WriteFileAtomic(path, OutputScratchBuffer().data(), static_cast<size_t>(n), "unpack"));
  TrimScratchBuffers();
  return name;
}

std::string libarc::CompressFile(const std::string& name, bool* ok, int* error) {
  SetOk(ok, false);
  int cause = EIO;  // what a failure without an error of the system stands for
  auto failed = [&] {
    if (error != nullptr) *error = cause;
    return name;
  };
  ChangeDirectory(GetExeDirectory());
  const std::string path = GetExeDirectory() + name;
  std::vector<uint8_t>& in = InputScratchBuffer();
  if (!ReadWholeFile(path, in, 4294967294ull)) return failed();
  const int64_t packed = PackFrame(in.data(), in.size(), &cause);
  if (packed < 0) return failed();
  const bool written =
      WriteFileAtomic(path + kPackedSuffix, OutputScratchBuffer().data(), static_cast<size_t>(packed), "pack", &cause);
  TrimScratchBuffers();
  if (!written) return failed();
  if (FailPoint("pack.delete")) {
    cause = EIO;
    return failed();
  }
  ForceDeleteFile(path);
  SetOk(ok, true);
  if (error != nullptr) *error = 0;
  return name;
}
