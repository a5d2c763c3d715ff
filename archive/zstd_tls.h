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

// 9 up to 10 MiB, 6 up to 100 MiB, else 3.
int CompressionLevelFor(uint64_t size);

// Largest unpacked size a frame header is trusted with (the biggest asset is far smaller).
constexpr uint64_t kMaxUnpackedSize = uint64_t{1} << 30;

// The decompressed size a frame header records; 0 when it records none, an error, a size above
// `maxSize`, or more than the frame's blocks can produce.
uint64_t FrameContentSize(const void* src, size_t size, uint64_t maxSize = kMaxUnpackedSize);

// The most bytes `size` bytes of one frame can decompress to, from its block headers; 0 when
// they are not one whole frame.
uint64_t FrameCapacity(const void* src, size_t size);

// Decompresses one whole frame into OutputScratchBuffer; returns the size or -1 on any error (no
// recorded size, above `maxSize` or the frame's capacity, corrupt, checksum or size mismatch).
int64_t UnpackFrame(const void* src, size_t size, uint64_t maxSize = kMaxUnpackedSize);

// Reads a packed file (one frame of at most `maxSize` bytes unpacked; a larger file is refused
// unread) and unpacks it into OutputScratchBuffer; the size or -1.
int64_t ReadPackedFile(const std::string& path, uint64_t maxSize = kMaxUnpackedSize);
