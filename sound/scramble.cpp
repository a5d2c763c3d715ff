/*
 * Scrambles and unscrambles music bytes with an XOR keyed by file position, names the normal
 * tracks, and builds whole music files, the FLAC loop trailer appended after scrambling.
 */
#include "sound/scramble.h"

#include <cstdio>

const MusicKey kVorbisMusicKey = {0x5A, 0xC3, 0x17, 0x9E, 0x64, 0xB1, 0x2D};
const MusicKey kFlacMusicKey = {0xA7, 0x3C, 0xE9, 0x52, 0x0F, 0x8B, 0xD4};

std::string BgmFileName(int track) {
  char name[32];
  // Track 3 gives "BGM0003.Marv3"; the 32-byte buffer truncates instead of overflowing.
  std::snprintf(name, sizeof name, "BGM%04d.Marv3", track);
  return name;
}

void ScrambleMusicBytes(const MusicKey& key, uint64_t offset, uint8_t* data, size_t size) {
  // The key index follows the file offset, so any slice can be processed alone: offset 10 starts
  // at key byte 3.
  size_t k = static_cast<size_t>(offset % kMusicKeyLength);
  for (size_t i = 0; i < size; ++i) {
    data[i] ^= key[k];
    if (++k == kMusicKeyLength) k = 0;
  }
}

static int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

static void AppendLe32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

LoopPoints ReadFlacLoopTrailer(const uint8_t* trailer) {
  return {ReadLe32(trailer), ReadLe32(trailer + 4)};
}

std::vector<uint8_t> MakeVorbisMusicFile(std::vector<uint8_t> ogg) {
  ScrambleMusicBytes(kVorbisMusicKey, 0, ogg.data(), ogg.size());
  return ogg;
}

std::vector<uint8_t> MakeFlacMusicFile(std::vector<uint8_t> flac, LoopPoints loop) {
  ScrambleMusicBytes(kFlacMusicKey, 0, flac.data(), flac.size());
  // Appended after scrambling, so the trailer stays plain and ReadFlacLoopTrailer reads it as
  // stored.
  AppendLe32(flac, loop.start);
  AppendLe32(flac, loop.length);
  return flac;
}
