#include "archive/zstd_tls.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <new>

namespace {
struct ThreadZstd {
  ZSTD_DCtx* dctx = nullptr;
  ZSTD_CCtx* cctx = nullptr;
  std::vector<uint8_t> input;
  std::vector<uint8_t> output;
  ~ThreadZstd() {
    ZSTD_freeDCtx(dctx);
    ZSTD_freeCCtx(cctx);
  }
};

ThreadZstd& Tls() {
  thread_local ThreadZstd tls;
  return tls;
}
}  // namespace

std::vector<uint8_t>& InputScratchBuffer() { return Tls().input; }
std::vector<uint8_t>& OutputScratchBuffer() { return Tls().output; }

size_t ZstdDecompressTls(void* dst, size_t capacity, const void* src, size_t size) {
  ThreadZstd& t = Tls();
  if (t.dctx == nullptr) t.dctx = ZSTD_createDCtx();
  if (t.dctx != nullptr) return ZSTD_decompressDCtx(t.dctx, dst, capacity, src, size);
  ZSTD_DCtx* temp = ZSTD_createDCtx();
  if (temp == nullptr) return static_cast<size_t>(-ZSTD_error_memory_allocation);
  size_t r = ZSTD_decompressDCtx(temp, dst, capacity, src, size);
  ZSTD_freeDCtx(temp);
  return r;
}

size_t ZstdCompressTls(void* dst, size_t capacity, const void* src, size_t size, int level) {
  ThreadZstd& t = Tls();
  if (t.cctx == nullptr) t.cctx = ZSTD_createCCtx();
  if (t.cctx == nullptr) return ZSTD_compress(dst, capacity, src, size, level);
  ZSTD_CCtx_reset(t.cctx, ZSTD_reset_session_and_parameters);
  ZSTD_CCtx_setParameter(t.cctx, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(t.cctx, ZSTD_c_nbWorkers, 0);
  ZSTD_CCtx_setParameter(t.cctx, ZSTD_c_contentSizeFlag, 1);
  return ZSTD_compress2(t.cctx, dst, capacity, src, size);
}

int CompressionLevelFor(uint64_t size) {
  if (size <= 10485760) return 9;
  if (size <= 104857600) return 6;
  return 3;
}

uint64_t FrameContentSize(const void* src, size_t size) {
  unsigned long long n = ZSTD_getFrameContentSize(src, size);
  if (n == ZSTD_CONTENTSIZE_UNKNOWN || n == ZSTD_CONTENTSIZE_ERROR || n > kMaxUnpackedSize) return 0;
  return n;
}

int64_t UnpackFrame(const void* src, size_t size) {
  uint64_t n = FrameContentSize(src, size);
  if (n == 0) return -1;
  std::vector<uint8_t>& out = OutputScratchBuffer();
  try {
    if (out.size() < n) out.resize(n);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  size_t r = ZstdDecompressTls(out.data(), n, src, size);
  if (ZSTD_isError(r) || r != n) return -1;
  return static_cast<int64_t>(n);
}
