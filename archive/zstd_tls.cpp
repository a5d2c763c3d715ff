/*
 * Keeps one zstd decompression context, one compression context and two growable byte buffers per
 * thread; they are created lazily on first use and freed when the thread ends. Unpacking runs
 * ReadPackedFile, then UnpackFrame, then FrameProblem, which checks only the frame and block
 * headers, and finally ZstdDecompressTls into the output scratch buffer. Packing runs PackFrame
 * and then ZstdCompressTls into that same output buffer, so a result must be used or copied before
 * the thread's next pack or unpack call overwrites it. When a context cannot be created, each call
 * falls back to a temporary one.
 */
#include "archive/zstd_tls.h"

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader
#include <zstd.h>
#include <zstd_errors.h>

#include <unistd.h>

#include <cerrno>

#include <new>
#include <string>

#include "archive/file_io.h"

namespace {
// Destruction frees both contexts, and the free calls also run when a context was never created
// and is still null.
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
  // One instance per thread, built on the thread's first call and destroyed when the thread exits.
  thread_local ThreadZstd tls;
  return tls;
}
}  // namespace

std::vector<uint8_t>& InputScratchBuffer() { return Tls().input; }
std::vector<uint8_t>& OutputScratchBuffer() { return Tls().output; }

// clear() would keep the capacity, so swapping with an empty vector is what releases it. For
// example, a 40 MiB output buffer is freed while an 8 MiB one is kept.
void TrimScratchBuffers() {
  for (std::vector<uint8_t>* v : {&Tls().input, &Tls().output})
    if (v->capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(*v);
}

// A failed creation is retried on every call, and a temporary context serves the current call.
// Allocation failure comes back in zstd's error-code form, so callers still test the result with
// ZSTD_isError.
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
  // The cached context is reconfigured on each call, so a level set by an earlier call never
  // carries over.
  if (t.cctx == nullptr) t.cctx = ZSTD_createCCtx();
  ZSTD_CCtx* c = t.cctx != nullptr ? t.cctx : ZSTD_createCCtx();
  if (c == nullptr) return static_cast<size_t>(-ZSTD_error_memory_allocation);
  ConfigureFrameCompression(c, level);
  size_t r = ZSTD_compress2(c, dst, capacity, src, size);
  if (c != t.cctx) ZSTD_freeCCtx(c);
  return r;
}

void ConfigureFrameCompression(ZSTD_CCtx* c, int level) {
  // The reset must come first, because it drops the parameters left by the previous frame. The
  // content size written here is what FrameProblem later requires.
  ZSTD_CCtx_reset(c, ZSTD_reset_session_and_parameters);
  ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(c, ZSTD_c_nbWorkers, 0);
  ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, 1);
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
}

// For example, 50 MiB gets level 6 and 200 MiB gets level 3.
int CompressionLevelFor(uint64_t size) {
  if (size <= 10485760) return 9;
  if (size <= 104857600) return 6;
  return 3;
}

// Sums the most each block can produce. Each 3-byte little-endian block header holds "last" in bit
// 0, the type in bits 1-2 and the size above them. For example, 0x21 0x00 0x00 gives b = 0x21:
// last, raw, 4 bytes. RLE blocks store one byte but produce blockSize bytes, and compressed blocks
// are counted at blockSizeMax.
uint64_t FrameCapacity(const void* src, size_t size) {
  ZSTD_frameHeader h;
  // Skippable frames, and buffers too short for a header, are refused here.
  if (ZSTD_getFrameHeader(&h, src, size) != 0 || h.frameType != ZSTD_frame) return 0;
  // ZSTD_decompressBound checks the block structure but trusts the header's content size.
  if (ZSTD_isError(ZSTD_decompressBound(src, size))) return 0;
  const auto* p = static_cast<const uint8_t*>(src);
  size_t at = h.headerSize;
  uint64_t capacity = 0;
  for (bool last = false; !last;) {
    // Every bound check comes before `at` advances, so `at` never passes `size` and the
    // subtraction cannot wrap.
    if (size - at < 3) return 0;
    const uint32_t b = p[at] | uint32_t{p[at + 1]} << 8 | uint32_t{p[at + 2]} << 16;
    last = (b & 1) != 0;
    const uint32_t type = (b >> 1) & 3, blockSize = b >> 3;
    at += 3;
    const size_t stored = type == 1 ? 1 : blockSize;  // an RLE block stores one byte
    if (type == 3 || size - at < stored) return 0;
    capacity += type == 2 || blockSize > h.blockSizeMax ? h.blockSizeMax : blockSize;
    at += stored;
  }
  return capacity;
}

uint64_t MaxPackedSize(uint64_t maxSize) { return ZSTD_compressBound(static_cast<size_t>(maxSize)); }

// The checks run from cheapest to dearest, and none of them allocates. contentSize is written only
// when the frame passes.
std::string FrameProblem(const void* src, size_t size, uint64_t maxSize, uint64_t* contentSize) {
  const unsigned long long n = ZSTD_getFrameContentSize(src, size);
  if (n == ZSTD_CONTENTSIZE_ERROR) return "it is no zstd frame";
  if (n == ZSTD_CONTENTSIZE_UNKNOWN) return "its frame does not record its unpacked size";
  if (n == 0) return "its frame records no bytes";
  if (n > maxSize)
    return "its frame claims " + std::to_string(n) + " bytes unpacked, more than the " + std::to_string(maxSize) +
           " it may hold";
  const uint64_t capacity = FrameCapacity(src, size);
  if (capacity == 0) return "its frame is cut short or its blocks are damaged";
  // For example, a header claiming 1000 bytes over a single 4-byte raw block gives a capacity of 4
  // and is refused.
  if (n > capacity)
    return "its frame claims " + std::to_string(n) + " bytes unpacked, more than its blocks can hold (" +
           std::to_string(capacity) + ")";
  if (contentSize != nullptr) *contentSize = n;
  return {};
}

namespace {
int64_t Refuse(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return -1;
}
}  // namespace

int64_t UnpackFrame(const void* src, size_t size, uint64_t maxSize, std::string* why) {
  uint64_t n = 0;
  const std::string problem = FrameProblem(src, size, maxSize, &n);
  if (!problem.empty()) return Refuse(why, problem);
  std::vector<uint8_t>& out = OutputScratchBuffer();
  try {
    if (out.size() < n) out.resize(n);
  } catch (const std::bad_alloc&) {
    return Refuse(why, "no memory for its " + std::to_string(n) + " bytes");
  }
  // The destination capacity is exactly n, so output longer than n fails inside zstd and output
  // shorter than n is caught below.
  size_t r = ZstdDecompressTls(out.data(), n, src, size);
  if (ZSTD_isError(r)) return Refuse(why, std::string("it does not unpack: ") + ZSTD_getErrorName(r));
  if (r != n) return Refuse(why, "it unpacks to " + std::to_string(r) + " bytes, its frame claims " + std::to_string(n));
  return static_cast<int64_t>(n);
}

int64_t PackFrame(const void* src, size_t size, int* error) {
  auto fail = [error](int cause) {
    if (error != nullptr) *error = cause;
    return int64_t{-1};
  };
  if (size == 0) return fail(EIO);
  std::vector<uint8_t>& out = OutputScratchBuffer();
  // With the compression bound as capacity, compression cannot fail for lack of room.
  const size_t bound = ZSTD_compressBound(size);
  try {
    if (out.size() < bound) out.resize(bound);
  } catch (const std::bad_alloc&) {
    // Gives back oversized buffers, so the thread keeps less memory after a failure.
    TrimScratchBuffers();
    return fail(ENOMEM);
  }
  const size_t r = ZstdCompressTls(out.data(), bound, src, size, CompressionLevelFor(size));
  if (ZSTD_isError(r)) return fail(EIO);
  if (error != nullptr) *error = 0;
  return static_cast<int64_t>(r);
}

int64_t ReadPackedFile(const std::string& path, uint64_t maxSize, std::string* why) {
  std::vector<uint8_t>& in = InputScratchBuffer();
  uint64_t fileSize = 0;
  const int fd = OpenRegularFile(path, &fileSize);
  if (fd < 0) return Refuse(why, "it cannot be read");
  close(fd);
  // The size reported on opening is checked before any byte is read, so an oversized file is
  // refused without allocating.
  if (fileSize > MaxPackedSize(maxSize))
    return Refuse(why, "it has " + std::to_string(fileSize) + " bytes, more than a frame of at most " +
                           std::to_string(maxSize) + " bytes unpacked can take");
  if (!ReadWholeFile(path, in, MaxPackedSize(maxSize))) return Refuse(why, "it cannot be read");
  if (in.empty()) return Refuse(why, "it is empty");
  return UnpackFrame(in.data(), in.size(), maxSize, why);
}
