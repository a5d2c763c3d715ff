/*
 * Checks the music byte scrambler. Scrambling is its own inverse and depends on each byte's file
 * offset, so any piece can be undone alone given that offset. The two keys differ, and a FLAC
 * music file ends in a loop trailer left unscrambled.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sound/scramble.h"

namespace {

std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
  return v;
}

TEST(Scramble, PiecesAtAnyOffsetUndoTheWholeFile) {
  const auto plain = Ramp(1000);
  for (const MusicKey* key : {&kVorbisMusicKey, &kFlacMusicKey}) {
    auto file = plain;
    // Scrambling the same bytes again from the same offset restores them, which the piece checks
    // rely on.
    ScrambleMusicBytes(*key, 0, file.data(), file.size());
    EXPECT_NE(file, plain);
    // Unscramble in odd-sized pieces starting at odd offsets, as a reader that seeks would.
    for (size_t offset : {0u, 1u, 6u, 7u, 13u, 500u, 999u}) {
      for (size_t size : {1u, 3u, 8u, 29u}) {
        if (offset + size > file.size()) continue;
        std::vector<uint8_t> piece(file.begin() + offset, file.begin() + offset + size);
        ScrambleMusicBytes(*key, offset, piece.data(), piece.size());
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), plain.begin() + offset))
            << "offset " << offset << " size " << size;
      }
    }
  }
}

TEST(Scramble, KeyByteFollowsTheFileOffset) {
  std::vector<uint8_t> zeros(15, 0);
  ScrambleMusicBytes(kVorbisMusicKey, 5, zeros.data(), zeros.size());
  // Scrambled zeros come out as the key byte at (offset mod 7), so the key repeats every 7 bytes
  // of file offset.
  for (size_t i = 0; i < zeros.size(); ++i) EXPECT_EQ(zeros[i], kVorbisMusicKey[(5 + i) % 7]);
  EXPECT_NE(kVorbisMusicKey, kFlacMusicKey);
}

TEST(Scramble, FlacFileCarriesAPlainLoopTrailer) {
  const auto plain = Ramp(100);
  const auto file = MakeFlacMusicFile(plain, {-2, 0x7F80FF01});
  ASSERT_EQ(file.size(), plain.size() + kFlacLoopTrailerSize);
  // The trailer holds start then length, each as four little-endian bytes: -2 becomes FE FF FF FF.
  const uint8_t expected[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x80, 0x7F};
  EXPECT_TRUE(std::equal(expected, expected + 8, file.end() - 8));
  const LoopPoints loop = ReadFlacLoopTrailer(file.data() + file.size() - 8);
  EXPECT_EQ(loop.start, -2);
  EXPECT_EQ(loop.length, 0x7F80FF01);

  auto body = std::vector<uint8_t>(file.begin(), file.end() - 8);
  ScrambleMusicBytes(kFlacMusicKey, 0, body.data(), body.size());
  EXPECT_EQ(body, plain);
  auto ogg = MakeVorbisMusicFile(plain);
  ScrambleMusicBytes(kVorbisMusicKey, 0, ogg.data(), ogg.size());
  EXPECT_EQ(ogg, plain);
}

}  // namespace
