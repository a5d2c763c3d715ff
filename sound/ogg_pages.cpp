#include "sound/ogg_pages.h"

#include <ogg/ogg.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/bgm_stream.h"

namespace {

constexpr size_t kOggLargestPage = 27 + 255 + 255 * 255;
constexpr size_t kEndScanChunk = size_t{1} << 18;

// The length of the whole Ogg page with a correct checksum at p (plain bytes, `avail` of them),
// else 0. `checksummed` counts the bytes whose checksum was computed.
size_t OggPageLength(const uint8_t* p, size_t avail, uint64_t& checksummed) {
  if (avail < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
  const size_t header = 27 + size_t{p[26]};
  if (avail < header) return 0;
  size_t body = 0;
  for (size_t i = 27; i < header; ++i) body += p[i];
  if (avail < header + body) return 0;
  uint8_t copy[27 + 255];
  std::memcpy(copy, p, header);
  ogg_page page{copy, static_cast<long>(header), const_cast<uint8_t*>(p + header), static_cast<long>(body)};
  ogg_page_checksum_set(&page);
  checksummed += header + body;
  return std::memcmp(copy + 22, p + 22, 4) == 0 ? header + body : 0;
}

}  // namespace

int64_t OggStreamEnd(int fd, uint64_t size, const MusicKey& key) {
  const uint64_t budget = 4 * size + (uint64_t{1} << 20);
  uint64_t checksummed = 0;
  std::vector<uint8_t> chunk;
  for (uint64_t hi = size; hi > 0;) {
    const uint64_t lo = hi > kEndScanChunk ? hi - kEndScanChunk : 0;
    const uint64_t stop = std::min<uint64_t>(size, hi + kOggLargestPage);  // a page starting below hi
    chunk.resize(static_cast<size_t>(stop - lo));
    const ssize_t got = pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(lo));
    if (got != static_cast<ssize_t>(chunk.size())) return 0;
    BgmStream.fileBytesRead += chunk.size();
    ScrambleMusicBytes(key, lo, chunk.data(), chunk.size());
    for (uint64_t q = hi; q-- > lo;) {
      if (chunk[q - lo] != 'O') continue;
      const size_t length = OggPageLength(chunk.data() + (q - lo), static_cast<size_t>(stop - q), checksummed);
      if (length > 0) return static_cast<int64_t>(q + length);
      if (checksummed > budget) return 0;
    }
    hi = lo;
  }
  return 0;
}
