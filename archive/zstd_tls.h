#pragma once
// Per-thread zstd contexts and scratch buffers shared by packing and extraction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Grown to the largest input / output so far on this thread; TrimScratchBuffers gives back any
// that grew beyond kKeptScratchBytes.
std::vector<uint8_t>& InputScratchBuffer();
std::vector<uint8_t>& OutputScratchBuffer();

inline constexpr size_t kKeptScratchBytes = size_t{32} << 20;
void TrimScratchBuffers();

// Both return the produced size or a zstd error code (check with ZSTD_isError). Frames are
// written with their content size and a content checksum, which decompression verifies.
size_t ZstdDecompressTls(void* dst, size_t capacity, const void* src, size_t size);
size_t ZstdCompressTls(void* dst, size_t capacity, const void* src, size_t size, int level);

// Sets a compression context to write frames as ZstdCompressTls does, at `level`.
struct ZSTD_CCtx_s;
void ConfigureFrameCompression(ZSTD_CCtx_s* context, int level);

// 9 up to 10 MiB, 6 up to 100 MiB, else 3.
int CompressionLevelFor(uint64_t size);

// Largest unpacked size of an archive entry or packed file (256 MiB). The biggest entry the game
// ships is about 16 MB, and a loader holds an entry about three times over (unpacked, the extracted
// file read back, decoded), so this leaves a wide margin while keeping a lying frame from taking
// gigabytes of memory or disk.
constexpr uint64_t kMaxUnpackedSize = uint64_t{256} << 20;

// The most bytes a frame of at most `maxSize` unpacked bytes can take (zstd's bound).
uint64_t MaxPackedSize(uint64_t maxSize = kMaxUnpackedSize);

// What keeps `size` bytes from being one whole frame that unpacks to at most `maxSize` bytes, read
// from its header and block headers only: no frame, a frame that does not record its unpacked size,
// records more than `maxSize` or more than its blocks can produce, or is cut short. "" when nothing
// does; `contentSize` (optional) then receives the recorded size.
std::string FrameProblem(const void* src, size_t size, uint64_t maxSize = kMaxUnpackedSize,
                         uint64_t* contentSize = nullptr);

// The most bytes `size` bytes of one frame can decompress to, from its block headers; 0 when
// they are not one whole frame.
uint64_t FrameCapacity(const void* src, size_t size);

// Decompresses one whole frame into OutputScratchBuffer; returns the size or -1 on any error (no
// recorded size, above `maxSize` or the frame's capacity, corrupt, checksum or size mismatch), with
// the fault in `why` (optional). Nothing is allocated for a frame whose header is refused.
int64_t UnpackFrame(const void* src, size_t size, uint64_t maxSize = kMaxUnpackedSize, std::string* why = nullptr);

// Compresses `size` bytes (1 or more) into one frame in OutputScratchBuffer at the level for its
// size; returns the frame's size or -1, with the system's error number in `error` (optional:
// ENOMEM when no buffer can be had, EIO when compression fails).
int64_t PackFrame(const void* src, size_t size, int* error = nullptr);

// Reads a packed file (one frame of at most `maxSize` bytes unpacked; a file larger than such a
// frame can be is refused unread) and unpacks it into OutputScratchBuffer; the size or -1, with
// the fault in `why` (optional).
int64_t ReadPackedFile(const std::string& path, uint64_t maxSize = kMaxUnpackedSize, std::string* why = nullptr);
