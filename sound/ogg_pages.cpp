/*
 * Finds the end of the last intact Ogg page in a scrambled music file. It reads the file backwards
 * and unscrambles each chunk at its file offset, then tests each "OggS" candidate by its length
 * and CRC. The page's predecessor can then be found, so that the granule positions of the last two
 * pages can be checked. Every read uses pread and adds to BgmStream.fileBytesRead.
 */
#include "sound/ogg_pages.h"

#include <ogg/ogg.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/bgm_stream.h"

namespace {

// A 27-byte header, 255 lacing values and 255 segments of 255 bytes: 65307 bytes.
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
  // Setting the checksum writes it into the header, so it is computed on a copy and compared with
  // the stored bytes 22 to 25.
  uint8_t copy[27 + 255];
  std::memcpy(copy, p, header);
  ogg_page page{copy, static_cast<long>(header), const_cast<uint8_t*>(p + header), static_cast<long>(body)};
  ogg_page_checksum_set(&page);
  checksummed += header + body;
  return std::memcmp(copy + 22, p + 22, 4) == 0 ? header + body : 0;
}

int64_t GranuleAt(const uint8_t* page) {
  uint64_t v = 0;
  // Bytes 6 to 13, little-endian.
  for (int i = 7; i >= 0; --i) v = v << 8 | page[6 + i];
  return static_cast<int64_t>(v);
}

uint32_t SerialAt(const uint8_t* page) {
  return uint32_t{page[14]} | uint32_t{page[15]} << 8 | uint32_t{page[16]} << 16 | uint32_t{page[17]} << 24;
}

// The granule positions of the last page (at `at`, plain bytes `page`) and of the whole page that
// ends where it begins.
void ReadTail(int fd, const MusicKey& key, uint64_t at, const uint8_t* page, OggTail& tail) {
  tail = OggTail{};
  tail.last = GranuleAt(page);
  // Any page that ends at `at` starts at most kOggLargestPage bytes earlier, so only that window
  // is read.
  const uint64_t lo = at > kOggLargestPage ? at - kOggLargestPage : 0;
  std::vector<uint8_t> before(static_cast<size_t>(at - lo));
  if (before.empty() || pread(fd, before.data(), before.size(), static_cast<off_t>(lo)) !=
                            static_cast<ssize_t>(before.size()))
    return;
  BgmStream.fileBytesRead += before.size();
  // Unscrambled at offset lo so that the key lines up with the file bytes.
  ScrambleMusicBytes(key, lo, before.data(), before.size());
  uint64_t checksummed = 0;
  // Tried downward from the highest position where a 27-byte header fits; only a page that ends
  // exactly at `at` counts.
  for (size_t p = before.size() >= 27 ? before.size() - 27 + 1 : 0; p-- > 0;) {
    if (before[p] != 'O' || OggPageLength(before.data() + p, before.size() - p, checksummed) != before.size() - p)
      continue;
    tail.previousFound = true;
    tail.previous = GranuleAt(before.data() + p);
    tail.sameStream = SerialAt(before.data() + p) == SerialAt(page);
    return;
  }
}

}  // namespace

std::string OggTailProblem(const OggTail& tail) {
  // -1 passes: it marks a page on which no packet ends.
  if (tail.last < -1 || (tail.previousFound && tail.previous < -1))
    return "its last page gives a negative length (granule position " +
           std::to_string(tail.last < -1 ? tail.last : tail.previous) + ")";
  // Within one stream the positions must grow: last 1000 after previous 2000 is reported.
  if (tail.last >= 0 && tail.previousFound && tail.sameStream && tail.previous > tail.last)
    return "its last page ends at sample " + std::to_string(tail.last) + ", before the page ahead of it (sample " +
           std::to_string(tail.previous) + ")";
  return {};
}

int64_t OggStreamEnd(int fd, uint64_t size, const MusicKey& key, OggTail* tail) {
  // About four times the file's size in checksummed bytes, plus 1 MiB so that small files get
  // room.
  const uint64_t budget = 4 * size + (uint64_t{1} << 20);
  uint64_t checksummed = 0;
  std::vector<uint8_t> chunk;
  for (uint64_t hi = size; hi > 0;) {
    const uint64_t lo = hi > kEndScanChunk ? hi - kEndScanChunk : 0;
    // Positions from hi upward were tried with the previous chunk. E.g. size 300000: the first
    // chunk has lo 37856, then lo 0 with stop 103163.
    const uint64_t stop = std::min<uint64_t>(size, hi + kOggLargestPage);  // a page starting below hi
    chunk.resize(static_cast<size_t>(stop - lo));
    const ssize_t got = pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(lo));
    if (got != static_cast<ssize_t>(chunk.size())) return 0;
    BgmStream.fileBytesRead += chunk.size();
    ScrambleMusicBytes(key, lo, chunk.data(), chunk.size());
    for (uint64_t q = hi; q-- > lo;) {
      if (chunk[q - lo] != 'O') continue;
      const size_t length = OggPageLength(chunk.data() + (q - lo), static_cast<size_t>(stop - q), checksummed);
      if (length > 0) {
        if (tail != nullptr) ReadTail(fd, key, q, chunk.data() + (q - lo), *tail);
        return static_cast<int64_t>(q + length);
      }
      if (checksummed > budget) return 0;
    }
    hi = lo;
  }
  return 0;
}
