/*
 * Checks the note and chord parsers, the compiler's refusals and timing, the looping render, and
 * the WAV encoder on a small song from TinySong. Every test builds its own inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "content/synth/song.h"
#include "content/synth/wav.h"

namespace synth {
namespace {

TEST(SongNotation, PitchesAndChords) {
  struct {
    const char* text;
    int midi;
  } pitches[] = {{"c4", 60}, {"a4", 69}, {"f#5", 78}, {"bb3", 58}, {"b3", 59}, {"c10", 132}};
  for (auto& p : pitches) EXPECT_EQ(ParsePitch(p.text), p.midi) << p.text;
  // "h4" has a bad letter, "c" and "c#" lack an octave, "cx4" has a non-digit, "4c" starts with a
  // digit.
  for (const char* bad : {"", "h4", "c", "c#", "cx4", "4c"}) EXPECT_THROW(ParsePitch(bad), SongError) << bad;

  Chord c = ParseChord("F#m7/E");
  EXPECT_EQ(c.rootClass, 6);
  EXPECT_EQ(c.bassClass, 4);
  EXPECT_EQ(c.intervals, (std::vector<int>{0, 3, 7, 10}));
  EXPECT_EQ(ParseChord("Bb").rootClass, 10);
  EXPECT_EQ(ParseChord("Cb").rootClass, 11);
  // "c" fails because roots must be upper case; "C/X" has a bad bass letter.
  for (const char* bad : {"", "H", "Cmaj13", "C/", "C/X", "c"}) EXPECT_THROW(ParseChord(bad), SongError) << bad;
}

// Intro: one bar of G played by the bass; loop: two bars, C and G7, with melody, bass and pad. At
// 120 bpm in 4/4 that is 4 beats of intro and 8 of loop; part indices are lead 0, bass 1, pad 2.
SongDef TinySong() {
  SongDef s;
  s.bpm = 120;
  s.parts = {{.name = "lead", .inst = Inst::Flute, .role = Role::Melody, .reverb = 0.5f, .echo = 0.3f},
             {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - 5 - - -", .base = 36},
             {.name = "pad", .inst = Inst::Pad, .role = Role::Pad, .base = 55, .reverb = 0.5f}};
  s.sections = {{.name = "I", .chords = "G", .parts = "bass"},
                {.name = "A", .chords = "C | G7", .melody = "c5 - e5 - g5 - - - | f5 - d5 - b4 - - -", .parts = "lead bass pad"}};
  s.intro = "I";
  s.loop = "A";
  s.roomSize = 0.9f;
  return s;
}

// Each case spoils one field of a fresh TinySong, and compiling it must throw.
TEST(SongCompile, MalformedDataIsRefused) {
  struct Case {
    const char* what;
    void (*spoil)(SongDef&);
  } cases[] = {
      {"short melody bar", [](SongDef& s) { s.sections[1].melody = "c5 - | f5 - d5 - b4 - - -"; }},
      {"melody bars differ from chord bars", [](SongDef& s) { s.sections[1].melody = "c5 - e5 - g5 - - -"; }},
      {"pattern bar length", [](SongDef& s) { s.parts[1].pattern = "R - 5"; }},
      {"unknown part", [](SongDef& s) { s.sections[1].parts = "lead drums"; }},
      {"unknown section", [](SongDef& s) { s.loop = "A B"; }},
      {"empty loop", [](SongDef& s) { s.loop = ""; }},
      {"bad bass step", [](SongDef& s) { s.parts[1].pattern = "R - - - Q - - -"; }},
  };
  for (const Case& c : cases) {
    SongDef s = TinySong();
    c.spoil(s);
    EXPECT_THROW(CompileSong(s), SongError) << c.what;
  }
}

TEST(SongCompile, HoldsSwingAndSlashBass) {
  SongDef s = TinySong();
  s.swing = 0.5f;
  s.sections[1].chords = "C/E | G7";
  s.sections[1].melody = "c5 - e5 - g5 - - - | f5 - d5 - b4 - - a4";
  CompiledSong c = CompileSong(s);
  EXPECT_DOUBLE_EQ(c.introBeats, 4.0);
  EXPECT_DOUBLE_EQ(c.loopBeats, 8.0);
  // Events are grouped by part index to check each part alone.
  std::vector<Event> byPart[3];
  for (const Event& e : c.loop) byPart[e.part].push_back(e);
  const auto& lead = byPart[0];
  const auto& bass = byPart[1];
  // Seven pitch tokens are hits; holds add length, not events.
  ASSERT_EQ(lead.size(), 7u);
  EXPECT_DOUBLE_EQ(lead[0].beat, 0.0);
  EXPECT_NEAR(lead[2].beats, 2.0 * 0.95, 1e-6);  // g5 held for four steps
  EXPECT_DOUBLE_EQ(lead[6].beat, 7.75);           // the last off-step comes late by half a step
  EXPECT_EQ(bass[0].midi, 40);                    // E under C/E
  EXPECT_EQ(bass[1].midi, 43);                    // the fifth of C above the base
  // Three tones for C, four for G7; the two chords differ, so nothing merges.
  EXPECT_EQ(byPart[2].size(), 3u + 4u);           // pad: one note per chord tone and chord
}

// Largest absolute change between neighbouring samples in [from, to).
float MaxStep(const std::vector<float>& v, size_t from, size_t to) {
  float m = 0;
  for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(v[i] - v[i - 1]));
  return m;
}

TEST(SongRender, LoopEndFlowsIntoLoopStart) {
  SongDef s = TinySong();
  RenderedSong r = RenderSong(s, 22050);
  // A beat is 11025 samples at 22050 Hz: 4 intro beats are 44100 samples, 8 loop beats 88200.
  ASSERT_EQ(r.loopStart, 22050u * 2);  // one bar of 4 beats at 120 bpm
  ASSERT_EQ(r.loopLength, 22050u * 4);
  ASSERT_EQ(r.left.size(), r.loopStart + r.loopLength);
  float peak = 0;
  for (float v : r.left) peak = std::max(peak, std::fabs(v));
  // RenderSong's peak limit of 0.89 keeps the peak within 0.9.
  EXPECT_LE(peak, 0.9f);
  EXPECT_GT(peak, 0.2f);
  // The pad and the reverb of the loop's last chord still ring at the loop start: a render that
  // cut the tails off would start the loop in near silence and step at the seam.
  float typical = MaxStep(r.left, r.loopStart, r.left.size());
  // The wrap from the last sample back to loopStart must jump no more than the largest jump inside
  // the loop.
  EXPECT_LE(std::fabs(r.left[r.loopStart] - r.left.back()), typical);
  float early = 0;
  for (size_t i = r.loopStart; i < r.loopStart + 200; ++i) early = std::max(early, std::fabs(r.left[i]));
  EXPECT_GT(early, 0.01f);
  // entering the loop from the intro is as smooth as going round it
  EXPECT_LE(std::fabs(r.left[r.loopStart] - r.left[r.loopStart - 1]), typical);
  // Deterministic: a second render is identical.
  RenderedSong again = RenderSong(s, 22050);
  EXPECT_EQ(again.left, r.left);
  EXPECT_EQ(again.right, r.right);
}

TEST(Wav, HeaderAndClamping) {
  std::vector<float> l = {0.0f, 1.5f, -2.0f}, r = {0.5f, -0.5f, 0.25f};
  std::vector<uint8_t> w = EncodeWav16(l, r, 44100);
  // Three stereo frames of two 16-bit samples make 12 data bytes after a 44-byte header.
  ASSERT_EQ(w.size(), 44u + 12u);
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &w[at], 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, &w[at], 2); return v; };
  auto s16 = [&](size_t at) { int16_t v; std::memcpy(&v, &w[at], 2); return v; };
  EXPECT_EQ(std::memcmp(&w[0], "RIFF", 4), 0);
  // RIFF size is the file size minus 8; later checks expect PCM, 2 channels, byte rate 44100 * 4
  // and block align 4.
  EXPECT_EQ(u32(4), 48u);
  EXPECT_EQ(std::memcmp(&w[8], "WAVEfmt ", 8), 0);
  EXPECT_EQ(u16(20), 1);
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(28), 176400u);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::memcmp(&w[36], "data", 4), 0);
  EXPECT_EQ(u32(40), 12u);
  // Samples interleave left and right: 46 is right 0.5, 48 is left 1.5 expected at 32767, 52 is
  // left -2.0 expected at -32767.
  EXPECT_EQ(s16(44), 0);
  EXPECT_EQ(s16(46), 16384);
  EXPECT_EQ(s16(48), 32767);
  EXPECT_EQ(s16(52), -32767);
}

}  // namespace
}  // namespace synth
