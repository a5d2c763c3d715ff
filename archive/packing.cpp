// Packing and unpacking of single files beside the executable (the record).
#include <zstd.h>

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

std::string libarc::DecompressFile(const std::string& name, bool* ok) {
  SetOk(ok, false);
  ChangeDirectory(GetExeDirectory());
  std::vector<uint8_t>& in = InputScratchBuffer();
  if (!ReadWholeFile(name + kPackedSuffix, in) || in.empty()) return name;
  // The frame is checked whole before the plain file is touched.
  int64_t n = UnpackFrame(in.data(), in.size());
  if (n < 0) return name;
  SetOk(ok, WriteFileAtomic(name, OutputScratchBuffer().data(), static_cast<size_t>(n), "unpack"));
  return name;
}

std::string libarc::CompressFile(const std::string& name, bool* ok) {
  SetOk(ok, false);
  ChangeDirectory(GetExeDirectory());
  std::vector<uint8_t>& in = InputScratchBuffer();
  if (!ReadWholeFile(name, in)) return name;
  uint64_t s = in.size();
  if (s == 0 || s >= 4294967295ull) return name;
  std::vector<uint8_t>& out = OutputScratchBuffer();
  size_t bound = ZSTD_compressBound(s);
  if (out.size() < bound) out.resize(bound);
  size_t r = ZstdCompressTls(out.data(), bound, in.data(), s, CompressionLevelFor(s));
  if (ZSTD_isError(r)) return name;
  if (!WriteFileAtomic(name + kPackedSuffix, out.data(), r, "pack")) return name;
  if (FailPoint("pack.delete")) return name;
  ForceDeleteFile(name);
  SetOk(ok, true);
  return name;
}
