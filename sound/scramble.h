#pragma once
// The music files' scrambling and loop data. Every byte at file offset p is stored XOR-ed with
// byte (p mod 7) of a 7-byte key; XOR is its own inverse, so one call scrambles and unscrambles.
// Normal tracks ("BGM%04d.Marv3") are scrambled Ogg Vorbis with the loop in the comments
// "LOOPSTART=" and "LOOPLENGTH="; high-resolution tracks (the same name with "H") are scrambled
// FLAC or Ogg FLAC followed by an 8-byte loop trailer that is stored as it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kMusicKeyLength = 7;
using MusicKey = std::array<uint8_t, kMusicKeyLength>;

// The keys of the normal and the high-resolution music files.
extern const MusicKey kVorbisMusicKey;
extern const MusicKey kFlacMusicKey;

// The file name of normal track `track`: "BGM%04d.Marv3".
std::string BgmFileName(int track);

// The largest music file the players open: several times a long 96 kHz 24-bit FLAC track
// (about 20 MB a minute), so that a damaged or padded file cannot hold the opener for long.
inline constexpr uint64_t kMaxMusicFileBytes = uint64_t{256} << 20;

inline constexpr const char* kLoopStartTag = "LOOPSTART=";
inline constexpr const char* kLoopLengthTag = "LOOPLENGTH=";

// XORs `size` bytes that lie at file offset `offset` with the key.
void ScrambleMusicBytes(const MusicKey& key, uint64_t offset, uint8_t* data, size_t size);

// Loop points in sample frames: playback runs to start + length, then goes back to start.
struct LoopPoints {
  int32_t start = 0;
  int32_t length = 0;
};

// The trailer: int32 little-endian loop start, then loop length.
inline constexpr size_t kFlacLoopTrailerSize = 8;
LoopPoints ReadFlacLoopTrailer(const uint8_t* trailer);

// A whole music file from a plain stream: a scrambled Ogg Vorbis file, or a scrambled FLAC
// stream with its loop trailer.
std::vector<uint8_t> MakeVorbisMusicFile(std::vector<uint8_t> ogg);
std::vector<uint8_t> MakeFlacMusicFile(std::vector<uint8_t> flac, LoopPoints loop);
