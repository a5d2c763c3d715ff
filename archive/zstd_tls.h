#pragma once
// Per-thread zstd contexts and scratch buffers shared by packing and extraction.
#include <cstddef>
#include <cstdint>
#include <vector>

// Grown to the largest input / output so far on this thread, never shrunk.
std::vector<uint8_t>& InputScratchBuffer();
std::vector<uint8_t>& OutputScratchBuffer();

// Both return the produced size or a zstd error code (check with ZSTD_isError).
size_t ZstdDecompressTls(void* dst, size_t capacity, const void* src, size_t size);
size_t ZstdCompressTls(void* dst, size_t capacity, const void* src, size_t size, int level);

// 9 up to 10 MiB, 6 up to 100 MiB, else 3.
int CompressionLevelFor(uint64_t size);

// Largest unpacked size a frame header is trusted with (the biggest asset is far smaller).
constexpr uint64_t kMaxUnpackedSize = uint64_t{1} << 30;

// The decompressed size a frame header records; 0 when it records none, an error, or a size
// above kMaxUnpackedSize.
uint64_t FrameContentSize(const void* src, size_t size);

// Decompresses one whole frame into OutputScratchBuffer; returns the size or -1 on any
// error (no recorded size, too large, corrupt, size mismatch).
int64_t UnpackFrame(const void* src, size_t size);
