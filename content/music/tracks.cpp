/*
 * Defines the eleven game music tracks as synth song descriptions. Each private builder fills a
 * SongDef with a tempo, named instrument parts, sections of chord bars, melody steps and the parts
 * that play them, an intro section, the section order of the loop, and room and echo settings.
 * Track maps a music number to its builder and stamps the number into the result. The music tests
 * render and decode these tracks and hold each one to its tempo, its major scale, a loop of 40 to
 * 95 seconds that starts before 10 seconds, and a window of loudness, so every edit here must stay
 * inside those checks.
 */
#include "content/music/tracks.h"

#include <stdexcept>

namespace music {

using synth::Inst;
using synth::PartDef;
using synth::Role;
using synth::SectionDef;
using synth::SongDef;

namespace {

// Logo and title: a bright, welcoming theme on celesta over piano arpeggios.
SongDef Title() {
  SongDef s;
  // The test table requires 96 bpm for this number. The loop A B A2 T is 8 + 8 + 8 + 2 = 26
  // four-beat bars, which is 104 beats or 104 × 60 / 96 = 65 seconds, well inside the tested range
  // of 40 to 95 seconds.
  s.bpm = 96;
  // The sections' parts strings refer to these entries by name, so renaming a part here means
  // renaming it in every section that lists it.
  s.parts = {
      {.name = "cel", .inst = Inst::Celesta, .role = Role::Melody, .base = 0, .gain = 0.9f, .pan = 0.1f, .reverb = 0.35f, .echo = 0.12f},
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = -12, .gain = 0.7f, .pan = -0.15f, .reverb = 0.3f},
      {.name = "arp", .inst = Inst::Piano, .role = Role::Arp, .pattern = "0 1 2 1 3 1 2 1", .base = 55, .gain = 0.55f, .pan = -0.2f, .reverb = 0.3f},
      {.name = "pad", .inst = Inst::Strings, .role = Role::Pad, .base = 55, .gain = 0.35f, .reverb = 0.4f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - R - 5 -", .base = 36, .gain = 0.8f, .reverb = 0.05f},
      {.name = "shaker", .inst = Inst::Shaker, .role = Role::Drum, .pattern = "..x...x...x...X.", .stepsPerBeat = 4, .gain = 0.35f, .pan = 0.3f, .reverb = 0.15f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x.......x.......", .stepsPerBeat = 4, .gain = 0.45f, .reverb = 0.05f},
  };
  // Chords are split into bars by "|", so this line has eight bars and section A lasts 32 beats.
  // A2 spells out its own chords: they match these except that it packs Dm7 G into one bar and
  // ends on C rather than G.
  const char* aChords = "C | G/B | Am7 | Fmaj7 | C/E | F | Dm7 | G";
  // Each bar holds eight steps, and a four-beat bar takes eight steps, so one step is half a beat.
  // The eight melody bars line up with the eight chord bars of aChords. The two adjacent string
  // literals form a single string.
  const char* aMelody =
      "e5 - g5 - c6 - b5 a5 | g5 - - - d5 - e5 f5 | e5 - c5 - a4 - c5 e5 | f5 - e5 - c5 - - - |"
      "e5 - g5 - c6 - d6 e6 | a5 - g5 - f5 - a5 - | g5 - f5 - e5 - d5 - | d5 - - - - - . .";
  // Every chord and every melody note in these sections belongs to C major. That is the scale the
  // test expects (0), and it must hold more than 70% of the loop's pitch energy.
  s.sections = {
      {.name = "T", .chords = "Fmaj7 | G7sus4 G", .parts = "arp pad bass"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "cel arp pad bass shaker"},
      {.name = "B", .chords = "Am | F | C | G | Am | F | Dm7 | Gsus4 G",
       .melody = "c6 - - b5 a5 - e5 - | f5 - a5 - c6 - - - | g5 - - e5 c5 - e5 - | d5 - - - b4 - - - |"
                 "c5 - e5 - a5 - g5 - | f5 - a5 - c6 - d6 - | e6 - d6 - c6 - a5 - | b5 - - - d6 - - -",
       .parts = "cel flute arp pad bass shaker kick"},
      {.name = "A2", .chords = "C | G/B | Am7 | Fmaj7 | C/E | F | Dm7 G | C",
       .melody = "e5 - g5 - c6 - b5 a5 | g5 - - - d5 - e5 f5 | e5 - c5 - a4 - c5 e5 | f5 - e5 - c5 - - - |"
                 "e5 - g5 - c6 - d6 e6 | a5 - g5 - f5 - a5 - | g5 - f5 - e5 - d5 - | c5 - - - - - . .",
       .parts = "cel flute arp pad bass shaker kick"},
  };
  // T is the intro and also the last section of the loop. So the jump from the end of the loop
  // back to A follows the same material that first led into A. The test requires that jump to be
  // no larger than the music's own typical sample-to-sample steps.
  s.intro = "T";
  // Playback starts the loop after the two-bar intro, 8 beats or 5 seconds in. This keeps the loop
  // start under the test's limit of 10 seconds.
  s.loop = "A B A2 T";
  s.roomSize = 0.8f;
  s.echoBeats = 0.75;
  return s;
}


// Brick Street: a cheerful shuffle through town.
SongDef BrickStreet() {
  SongDef s;
  // The test table fixes 118 bpm for this number. The loop A B A2 B is 32 bars, or 128 beats,
  // which is about 65.1 seconds. The two-bar intro lasts about 4.1 seconds.
  s.bpm = 118;
  s.swing = 0.33f;
  s.parts = {
      {.name = "lead", .inst = Inst::Lead, .role = Role::Melody, .base = 0, .gain = 0.75f, .pan = 0.05f, .reverb = 0.2f, .echo = 0.1f, .gate = 0.85f},
      {.name = "bell", .inst = Inst::Celesta, .role = Role::Counter, .base = 12, .gain = 0.5f, .pan = -0.3f, .reverb = 0.3f},
      {.name = "keys", .inst = Inst::EPiano, .role = Role::Stab, .pattern = ". x . x . x . x", .base = 57, .gain = 0.6f, .pan = -0.25f, .reverb = 0.2f, .gate = 0.8f},
      {.name = "organ", .inst = Inst::Organ, .role = Role::Pad, .base = 55, .gain = 0.3f, .pan = 0.25f, .reverb = 0.25f},
      {.name = "bass", .inst = Inst::Bass, .role = Role::Bass, .pattern = "R . 5 . 8 . 5 .", .base = 38, .gain = 0.8f, .reverb = 0.05f, .gate = 0.8f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x . . x x . . .", .gain = 0.7f, .reverb = 0.05f},
      {.name = "snare", .inst = Inst::Snare, .role = Role::Drum, .pattern = ". . x . . . x . | . . x . . . x g", .gain = 0.45f, .pan = 0.1f, .reverb = 0.2f},
      {.name = "hat", .inst = Inst::HatClosed, .role = Role::Drum, .pattern = "x g x g x g x g", .gain = 0.4f, .pan = 0.35f, .reverb = 0.1f},
  };
  // A and A2 both use aChords and aMelody. A2 only adds the bell counter line and the organ, so an
  // edit to either string changes both sections.
  const char* aChords = "G | Em | C | D7 | G | Em | Am7 D7 | G";
  const char* aMelody =
      "d5 - b4 d5 g5 - f#5 g5 | e5 - - b4 e5 - g5 - | e5 - c5 e5 g5 - e5 c5 | d5 - - - a4 - c5 - |"
      "b4 - d5 - g5 - b5 - | a5 - g5 - e5 - g5 - | c5 - e5 - f#5 - a5 - | g5 - - - . . d5 -";
  // B is played twice in each loop pass, as the second and fourth section, so it carries half of
  // the loop's length.
  const char* bChords = "C | D | Bm7 | Em | Am7 | D | G/B C | D7";
  const char* bMelody =
      "e5 - - e5 g5 - c6 - | a5 - - - f#5 - d5 - | d5 - f#5 - a5 - f#5 - | g5 - - - e5 - - - |"
      "c6 - b5 - a5 - g5 - | f#5 - e5 - d5 - a4 - | b4 - d5 - e5 - g5 - | f#5 - - - a5 - - -";
  // All chords and notes in these sections lie in G major (7), where F# is the only sharp, as the
  // scale check requires. A2's counter line has eight bars of eight steps, matching the melody and
  // the eight chord bars.
  s.sections = {
      {.name = "I", .chords = "Am7 | D7", .parts = "keys bass kick hat"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "lead keys bass kick snare hat"},
      {.name = "B", .chords = bChords, .melody = bMelody, .parts = "lead keys organ bass kick snare hat"},
      {.name = "A2", .chords = aChords, .melody = aMelody,
       .counter = "b4 . . . d5 . . . | g4 . . . b4 . . . | g4 . . . c5 . . . | a4 . . . f#4 . . . |"
                  "d5 . . . b4 . . . | c5 . . . b4 . . . | a4 . . . c5 . . . | b4 . . . . . . .",
       .parts = "lead bell keys organ bass kick snare hat"},
  };
  s.intro = "I";
  s.loop = "A B A2 B";
  s.roomSize = 0.6f;
  s.echoBeats = 0.5;
  return s;
}

// Ice and Snow: still, glittering air over a soft pad.
SongDef IceAndSnow() {
  SongDef s;
  // The test table requires 80 bpm. The loop A B A2 is 24 bars, or 96 beats, which is 72 seconds.
  // The intro is 8 beats, or 6 seconds.
  s.bpm = 80;
  s.parts = {
      {.name = "glass", .inst = Inst::Glass, .role = Role::Melody, .base = 0, .gain = 0.9f, .pan = 0.1f, .reverb = 0.45f, .echo = 0.2f},
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = -12, .gain = 0.6f, .pan = -0.1f, .reverb = 0.4f},
      {.name = "arp", .inst = Inst::MusicBox, .role = Role::Arp, .pattern = "0 2 4 2 1 3 5 3", .base = 64, .gain = 0.4f, .pan = -0.3f, .reverb = 0.4f, .echo = 0.15f},
      {.name = "pad", .inst = Inst::Pad, .role = Role::Pad, .base = 52, .gain = 0.55f, .reverb = 0.5f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - - - 5 -", .base = 36, .gain = 0.7f, .reverb = 0.1f},
      {.name = "bells", .inst = Inst::Shaker, .role = Role::Drum, .pattern = "..x...x...x...x.", .stepsPerBeat = 4, .gain = 0.25f, .pan = 0.4f, .reverb = 0.3f},
  };
  // The Bsus4 B bar, and the d#5 that ends both melodies, fall outside G major. G major is the
  // scale the test checks for this E minor track (7), so adding more D# notes cuts into its
  // required share of more than 70%.
  const char* aChords = "Em9 | Cmaj7 | G | D/F# | Em9 | Cmaj7 | Am7 | Bsus4 B";
  const char* aMelody =
      "b5 - - - f#5 - g5 - | e5 - - - b4 - - - | d5 - - - g5 - a5 - | f#5 - - - - - - - |"
      "b5 - - - d6 - b5 - | g5 - - - e5 - - - | a5 - g5 - e5 - c5 - | e5 - - - d#5 - - -";
  // Section B ends on Bsus4 B7 and the loop then returns to A on Em9. The intro ends on the same
  // Bsus4 B, so both ways into A arrive from the same chord.
  s.sections = {
      {.name = "I", .chords = "Cmaj7 | Bsus4 B", .parts = "arp pad"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "glass arp pad bass"},
      {.name = "B", .chords = "Cmaj7 | D | Bm7 | Em | Am7 | D | Gmaj7 | Bsus4 B7",
       .melody = "g5 - - - b5 - - - | a5 - - - f#5 - - - | d5 - f#5 - a5 - - - | g5 - - - - - - - |"
                 "c6 - - - b5 - a5 - | f#5 - - - a5 - - - | d6 - - - b5 - - - | e5 - - - d#5 - f#5 -",
       .parts = "flute arp pad bass bells"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "glass flute arp pad bass bells"},
  };
  s.intro = "I";
  s.loop = "A B A2";
  s.roomSize = 0.9f;
  s.damping = 0.3f;
  s.reverbLevel = 1.2f;
  s.echoBeats = 1.5;
  s.echoFeedback = 0.4f;
  // The test measures the decoded loop and needs its RMS level between −23 and −15 dB and its peak
  // below 32700. Any setting here that changes the mix level has to keep the track inside that
  // window.
  s.loudness = 0.85f;
  return s;
}

// Scrap: a driving, clanking machine groove.
SongDef Scrap() {
  SongDef s;
  // The test table requires 108 bpm. The loop of four eight-bar sections is 128 beats, about 71.1
  // seconds. The two-bar intro lasts about 4.4 seconds.
  s.bpm = 108;
  // With stepsPerBeat 4, each 16-step group is one four-beat bar. A pattern written with "|", such
  // as metal or clank, spans two bars. The stab pattern uses the default step rate, so it has two
  // groups of eight steps.
  s.parts = {
      {.name = "lead", .inst = Inst::Lead, .role = Role::Melody, .base = 0, .gain = 0.7f, .pan = 0.1f, .reverb = 0.2f, .echo = 0.15f, .gate = 0.9f},
      {.name = "brass", .inst = Inst::Brass, .role = Role::Melody, .base = -12, .gain = 0.55f, .pan = -0.15f, .reverb = 0.25f},
      {.name = "stab", .inst = Inst::Brass, .role = Role::Stab, .pattern = "x . . . . . x . | . . x . . . . .", .base = 55, .gain = 0.35f, .pan = -0.3f, .reverb = 0.2f, .gate = 0.5f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 57, .gain = 0.3f, .pan = 0.2f, .reverb = 0.35f},
      {.name = "bass", .inst = Inst::Bass, .role = Role::Bass, .pattern = "R.RR..R.R..8R.5.", .stepsPerBeat = 4, .base = 38, .gain = 0.85f, .reverb = 0.05f, .gate = 0.7f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x...x...x...x...", .stepsPerBeat = 4, .gain = 0.75f, .reverb = 0.05f},
      {.name = "clap", .inst = Inst::Clap, .role = Role::Drum, .pattern = "....x.......x...", .stepsPerBeat = 4, .gain = 0.45f, .reverb = 0.25f},
      {.name = "hat", .inst = Inst::HatClosed, .role = Role::Drum, .pattern = "xgxgxgxgxgxgxgxX", .stepsPerBeat = 4, .gain = 0.35f, .pan = 0.3f, .reverb = 0.1f},
      {.name = "metal", .inst = Inst::Metal, .role = Role::Drum, .pattern = "..x..x....x..x.x | ..x.......x..xx.", .stepsPerBeat = 4, .base = 76, .gain = 0.3f, .pan = -0.4f, .reverb = 0.3f},
      {.name = "clank", .inst = Inst::Metal, .role = Role::Drum, .pattern = "x............... | ......x.........", .stepsPerBeat = 4, .base = 55, .gain = 0.35f, .pan = 0.45f, .reverb = 0.45f},
  };
  // This is a D minor track, but the test expects F major (5). The A chords and the c#5 notes fall
  // outside F major, so they should stay passing colour.
  const char* aChords = "Dm | Dm | Bb | C | Dm | Dm | Gm | A";
  const char* aMelody =
      "d5 - f5 - a5 - g5 f5 | e5 - d5 - - - a4 - | bb4 - d5 - f5 - e5 d5 | c5 - - - g4 - - - |"
      "d5 - f5 - a5 - c6 - | a5 - g5 - f5 - e5 - | f5 - e5 - d5 - bb4 - | a4 - - - c#5 - e5 -";
  // B and B2 share these strings and differ only in their parts, just as A and A2 do.
  const char* bChords = "Bb | C | Am | Dm | Bb | C | Gm | A7";
  const char* bMelody =
      "f5 - - - d5 - f5 - | g5 - - - e5 - c5 - | a5 - - - e5 - c5 - | d5 - - - f5 - a5 - |"
      "bb5 - a5 - g5 - f5 - | e5 - g5 - c6 - - - | bb5 - a5 - g5 - d5 - | c#5 - - - e5 - a5 -";
  s.sections = {
      {.name = "I", .chords = "Gm | A", .parts = "bass kick hat clank"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "lead bass kick clap hat metal"},
      {.name = "B", .chords = bChords, .melody = bMelody, .parts = "brass stab strings bass kick clap hat clank"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "lead stab strings bass kick clap hat metal clank"},
      {.name = "B2", .chords = bChords, .melody = bMelody, .parts = "lead brass strings bass kick clap hat metal"},
  };
  // The intro Gm | A ends on A, the same chord that closes A and the bar before A in B2 (A7). So
  // the loop's jump back to A follows the same harmony as the entry from the intro.
  s.intro = "I";
  s.loop = "A B A2 B2";
  s.roomSize = 0.55f;
  s.damping = 0.6f;
  s.echoBeats = 0.75;
  return s;
}

// Abandoned Houses: a music-box waltz, wistful and a little uneasy.
SongDef AbandonedHouses() {
  SongDef s;
  s.bpm = 84;
  // Three beats per bar. Each melody bar has six half-beat steps, and the bass and comp patterns
  // also have six steps. The 32 bars of the loop make 96 beats, which is about 68.6 seconds at 84
  // bpm. The intro is 6 beats, or about 4.3 seconds.
  s.beatsPerBar = 3;
  s.parts = {
      {.name = "box", .inst = Inst::MusicBox, .role = Role::Melody, .base = 12, .gain = 0.75f, .pan = 0.15f, .reverb = 0.45f, .echo = 0.15f},
      {.name = "piano", .inst = Inst::Piano, .role = Role::Melody, .base = 0, .gain = 0.8f, .pan = -0.05f, .reverb = 0.35f},
      {.name = "low", .inst = Inst::Piano, .role = Role::Bass, .pattern = "R - . . . .", .base = 40, .gain = 0.7f, .pan = -0.1f, .reverb = 0.3f},
      {.name = "comp", .inst = Inst::Piano, .role = Role::Stab, .pattern = ". . x . x .", .base = 55, .gain = 0.4f, .pan = -0.2f, .reverb = 0.3f, .gate = 0.7f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 52, .gain = 0.35f, .pan = 0.2f, .reverb = 0.5f},
      {.name = "choir", .inst = Inst::Choir, .role = Role::Pad, .base = 60, .gain = 0.5f, .reverb = 0.6f},
  };
  // This is an A minor track, and the test expects C major (0). The E and E7 chords and the g#4
  // and g#5 notes are its only pitches outside C major.
  const char* aChords = "Am | Am/G | Fmaj7 | E | Am | Dm | E7 | Am";
  const char* aMelody =
      "e5 - - - a5 - | g5 - - - e5 - | f5 - e5 - c5 - | b4 - - - - - |"
      "c5 - b4 - a4 - | f5 - - - d5 - | g#4 - b4 - d5 - | c5 - - - - -";
  const char* bChords = "F | G | C | Am | Dm | E | Am | E7";
  const char* bMelody =
      "a5 - - - c6 - | b5 - - - d5 - | e5 - g5 - c6 - | c6 - b5 - a5 - |"
      "f5 - a5 - d6 - | b5 - - - g#5 - | a5 - e5 - c5 - | b4 - - - g#4 -";
  // A2 and B2 reuse the A and B strings and change only which parts play them.
  s.sections = {
      {.name = "I", .chords = "Am | E7", .parts = "low comp"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "box low comp"},
      {.name = "B", .chords = bChords, .melody = bMelody, .parts = "piano low comp strings"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "box low comp strings"},
      {.name = "B2", .chords = bChords, .melody = bMelody, .parts = "box piano low comp choir"},
  };
  s.intro = "I";
  s.loop = "A B A2 B2";
  s.roomSize = 0.85f;
  s.damping = 0.45f;
  s.reverbLevel = 1.15f;
  s.echoBeats = 1.0;
  s.loudness = 0.85f;
  return s;
}

// Sky: open and soaring, harp and flute over wide strings.
SongDef Sky() {
  SongDef s;
  // The test table requires 100 bpm. The loop A B A2 B T is 34 bars, 136 beats, or 81.6 seconds.
  // This is the longest loop here, and it is still under the tested 95 seconds.
  s.bpm = 100;
  s.parts = {
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = 0, .gain = 0.8f, .pan = 0.1f, .reverb = 0.35f, .echo = 0.18f},
      {.name = "bell", .inst = Inst::Bell, .role = Role::Melody, .base = 0, .gain = 0.4f, .pan = -0.2f, .reverb = 0.4f},
      {.name = "harp", .inst = Inst::Pluck, .role = Role::Arp, .pattern = "0 1 2 3 4 3 2 1", .base = 62, .gain = 0.55f, .pan = -0.25f, .reverb = 0.35f, .echo = 0.1f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 57, .gain = 0.4f, .pan = 0.15f, .reverb = 0.45f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - - - R 5", .base = 38, .gain = 0.75f, .reverb = 0.1f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x.......x.....x.", .stepsPerBeat = 4, .gain = 0.45f, .reverb = 0.1f},
      {.name = "shaker", .inst = Inst::Shaker, .role = Role::Drum, .pattern = "x.x.X.x.x.x.X.x.", .stepsPerBeat = 4, .gain = 0.3f, .pan = 0.35f, .reverb = 0.2f},
  };
  // Everything in this track stays within D major (2): the chords, the melody and B's F#m. One bar
  // can hold two chords, as B's "Bm A/C#" does.
  const char* aChords = "D | A/C# | Bm | G | D/F# | G | Em7 | A";
  const char* aMelody =
      "f#5 - a5 - d6 - - - | c#6 - - - a5 - e5 - | f#5 - - - d5 - f#5 - | g5 - - - - - . . |"
      "a5 - f#5 - d5 - a5 - | b5 - - - g5 - b5 - | e6 - d6 - b5 - g5 - | a5 - - - - - . .";
  const char* bChords = "G | A | F#m | Bm | G | A | Bm A/C# | D";
  const char* bMelody =
      "b5 - - - d6 - - - | c#6 - - - e6 - - - | c#6 - a5 - f#5 - a5 - | d6 - - - b5 - - - |"
      "g5 - b5 - d6 - g6 - | f#6 - e6 - c#6 - a5 - | b5 - - - c#6 - - - | d6 - - - - - . .";
  s.sections = {
      {.name = "T", .chords = "Gmaj7 | Asus4 A", .parts = "harp strings bass"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "flute harp strings bass"},
      {.name = "B", .chords = bChords, .melody = bMelody, .parts = "flute bell harp strings bass kick shaker"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "flute bell harp strings bass kick shaker"},
  };
  // As in the title track, T opens the song and also closes the loop. The loop's jump back to A
  // therefore follows the same T bars as the intro.
  s.intro = "T";
  s.loop = "A B A2 B T";
  s.roomSize = 0.85f;
  s.damping = 0.35f;
  s.echoBeats = 0.75;
  return s;
}

// Dark Zone: a low drone, a heartbeat and a bell motif in the dark.
SongDef DarkZone() {
  SongDef s;
  // The test table requires 92 bpm. The loop A B A2 is 24 bars, 96 beats, about 62.6 seconds. The
  // intro is about 5.2 seconds.
  s.bpm = 92;
  // metal's pattern spans four 16-step groups with a single hit in the third. At four steps a
  // beat, it sounds once every four bars.
  s.parts = {
      {.name = "glass", .inst = Inst::Glass, .role = Role::Melody, .base = 0, .gain = 0.8f, .pan = 0.2f, .reverb = 0.5f, .echo = 0.3f},
      {.name = "lead", .inst = Inst::Lead, .role = Role::Melody, .base = -12, .gain = 0.45f, .pan = -0.1f, .reverb = 0.35f, .echo = 0.2f},
      {.name = "drone", .inst = Inst::Drone, .role = Role::Bass, .pattern = "R - - - - - - -", .base = 36, .gain = 0.7f, .reverb = 0.3f, .gate = 1.0f},
      {.name = "pulse", .inst = Inst::Bass, .role = Role::Bass, .pattern = "R R R R R R R R", .base = 36, .gain = 0.45f, .pan = 0.1f, .reverb = 0.1f, .gate = 0.45f},
      {.name = "choir", .inst = Inst::Choir, .role = Role::Pad, .base = 55, .gain = 0.45f, .reverb = 0.6f},
      {.name = "heart", .inst = Inst::Kick, .role = Role::Drum, .pattern = "X..x............", .stepsPerBeat = 4, .gain = 0.6f, .reverb = 0.15f},
      {.name = "tick", .inst = Inst::HatClosed, .role = Role::Drum, .pattern = "..g...x...g...x.", .stepsPerBeat = 4, .gain = 0.3f, .pan = -0.35f, .reverb = 0.3f},
      {.name = "metal", .inst = Inst::Metal, .role = Role::Drum, .pattern = "................ | ................ | ........x....... | ................", .stepsPerBeat = 4, .base = 50, .gain = 0.35f, .pan = 0.5f, .reverb = 0.8f},
  };
  // This is a C minor track checked against Eb major (3). The Db and Bbm chords, the G chord's B,
  // and the db and b notes fall outside that scale, so they have to stay a minority of the loop's
  // energy.
  const char* aChords = "Cm | Db | Cm | Bbm | Ab | Db | Fm | G";
  const char* aMelody =
      "c5 - - - eb5 - - - | f5 - - - - - db5 - | c5 - - - g4 - - - | bb4 - - - db5 - - - |"
      "c5 - - - eb5 - ab5 - | f5 - - - - - - - | ab5 - g5 - f5 - eb5 - | d5 - - - b4 - - -";
  s.sections = {
      {.name = "I", .chords = "Fm | G", .parts = "drone heart"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "glass drone pulse heart tick metal"},
      {.name = "B", .chords = "Ab | Bbm | Cm | Cm | Ab | Db | G | G",
       .melody = "eb5 - - - c5 - - - | db5 - - - f5 - - - | g5 - - - - - - - | eb5 - d5 - c5 - - - |"
                 "ab5 - - - g5 - - - | f5 - - - ab5 - - - | g5 - - - - - f5 - | d5 - - - b4 - - -",
       .parts = "lead drone pulse choir heart tick"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "glass lead drone pulse choir heart tick metal"},
  };
  // The intro Fm | G ends on G, and the loop also ends on a G bar (in A2). So both ways into A
  // come from G.
  s.intro = "I";
  s.loop = "A B A2";
  s.roomSize = 0.9f;
  s.damping = 0.4f;
  s.reverbLevel = 1.2f;
  s.echoBeats = 1.5;
  s.echoFeedback = 0.45f;
  s.loudness = 0.85f;
  return s;
}

// First-part ending: warm and gentle, piano and flute.
SongDef FirstPartEnding() {
  SongDef s;
  // The test table requires 76 bpm. The loop A B A2 is 96 beats, about 75.8 seconds. The intro is
  // about 6.3 seconds.
  s.bpm = 76;
  s.parts = {
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = 0, .gain = 0.8f, .pan = 0.1f, .reverb = 0.4f},
      {.name = "piano", .inst = Inst::Piano, .role = Role::Melody, .base = 0, .gain = 0.7f, .pan = -0.1f, .reverb = 0.35f},
      {.name = "arp", .inst = Inst::Piano, .role = Role::Arp, .pattern = "0 1 2 3 2 1 2 1", .base = 53, .gain = 0.5f, .pan = -0.2f, .reverb = 0.35f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 53, .gain = 0.4f, .pan = 0.2f, .reverb = 0.45f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - 5 - - -", .base = 36, .gain = 0.7f, .reverb = 0.1f},
  };
  // All chords and notes lie within F major (5), the scale the test expects. The Csus4 C bar that
  // ends A also ends B and the intro.
  const char* aChords = "F | C/E | Dm7 | Bbmaj7 | F/A | Bb | Gm7 | Csus4 C";
  const char* aMelody =
      "a5 - - - c6 - a5 - | g5 - - - e5 - - - | f5 - e5 - d5 - c5 - | d5 - - - - - . . |"
      "c5 - f5 - a5 - c6 - | d6 - - - bb5 - - - | a5 - g5 - f5 - d5 - | g5 - - - - - . .";
  s.sections = {
      {.name = "I", .chords = "Bbmaj7 | Csus4 C", .parts = "arp strings"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "piano arp strings bass"},
      {.name = "B", .chords = "Bb | C | Am7 | Dm7 | Gm7 | C | F/A Bb | Csus4 C",
       .melody = "f5 - - - bb5 - d6 - | c6 - - - g5 - e5 - | e5 - - - a5 - c6 - | f6 - e6 - d6 - a5 - |"
                 "bb5 - - - a5 - g5 - | e5 - g5 - c6 - - - | a5 - - - bb5 - d6 - | c6 - - - - - . .",
       .parts = "flute arp strings bass"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "flute piano arp strings bass"},
  };
  // Fields not set here, such as damping and echoBeats, keep their SongDef defaults.
  s.intro = "I";
  s.loop = "A B A2";
  s.roomSize = 0.8f;
  s.loudness = 0.9f;
  return s;
}

// Final ending: a broad, grateful anthem with brass, strings and choir.
SongDef FinalEnding() {
  SongDef s;
  // The test table requires 84 bpm. The loop A B A2 T is 26 bars, 104 beats, about 74.3 seconds.
  // The intro T is about 5.7 seconds.
  s.bpm = 84;
  // timp has no stepsPerBeat, so its groups use the default step rate. Its two groups of eight
  // steps make a pattern that spans two bars.
  s.parts = {
      {.name = "piano", .inst = Inst::Piano, .role = Role::Melody, .base = 0, .gain = 0.8f, .pan = -0.05f, .reverb = 0.35f},
      {.name = "brass", .inst = Inst::Brass, .role = Role::Melody, .base = -12, .gain = 0.7f, .pan = 0.1f, .reverb = 0.35f},
      {.name = "violin", .inst = Inst::Strings, .role = Role::Melody, .base = 0, .gain = 0.6f, .pan = 0.2f, .reverb = 0.4f},
      {.name = "arp", .inst = Inst::Piano, .role = Role::Arp, .pattern = "0 1 2 1 3 1 2 1", .base = 51, .gain = 0.45f, .pan = -0.25f, .reverb = 0.3f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 53, .gain = 0.4f, .pan = 0.1f, .reverb = 0.45f},
      {.name = "choir", .inst = Inst::Choir, .role = Role::Pad, .base = 58, .gain = 0.45f, .reverb = 0.55f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - R - 5 -", .base = 34, .gain = 0.8f, .reverb = 0.1f},
      {.name = "timp", .inst = Inst::Tom, .role = Role::Drum, .pattern = "X....... | X.....x.", .base = 41, .gain = 0.55f, .reverb = 0.35f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x.......x.......", .stepsPerBeat = 4, .gain = 0.4f, .reverb = 0.1f},
  };
  // The whole track stays within Bb major (10), including the Dm of B, as the scale check
  // requires.
  const char* aChords = "Bb | F/A | Gm | Eb | Bb/D | Eb | Cm7 | F";
  const char* aMelody =
      "d5 - - - f5 - bb5 - | a5 - - - c6 - a5 - | bb5 - - - g5 - d5 - | eb5 - - - - - g5 - |"
      "f5 - - - bb5 - d6 - | eb6 - - - bb5 - g5 - | g5 - f5 - eb5 - d5 - | c5 - - - - - . .";
  s.sections = {
      {.name = "T", .chords = "Eb | Fsus4 F", .parts = "arp strings bass"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "piano strings bass"},
      {.name = "B", .chords = "Eb | F | Dm | Gm | Eb | F | Gm F/A | Bb",
       .melody = "g5 - - - bb5 - eb6 - | d6 - - - c6 - a5 - | a5 - - - d6 - f6 - | d6 - - - bb5 - - - |"
                 "g5 - bb5 - eb6 - g6 - | f6 - - - c6 - a5 - | bb5 - - - a5 - c6 - | bb5 - - - - - . .",
       .parts = "brass strings choir bass timp kick"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "violin arp choir bass timp"},
  };
  // T is again both the intro and the last section of the loop, so the return to A repeats the
  // intro's lead-in.
  s.intro = "T";
  s.loop = "A B A2 T";
  s.roomSize = 0.85f;
  s.damping = 0.4f;
  return s;
}

// Crystal Palace: shimmering glass and harp in a bright hall.
SongDef CrystalPalace() {
  SongDef s;
  // The test table requires 104 bpm. The loop of four eight-bar sections is 128 beats, about 73.8
  // seconds. The intro is about 4.6 seconds.
  s.bpm = 104;
  // cel's pattern is sixteen unspaced steps at four per beat, so one group fills one bar.
  s.parts = {
      {.name = "glass", .inst = Inst::Glass, .role = Role::Melody, .base = 0, .gain = 0.85f, .pan = 0.1f, .reverb = 0.45f, .echo = 0.15f},
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = -12, .gain = 0.55f, .pan = -0.15f, .reverb = 0.35f},
      {.name = "cel", .inst = Inst::Celesta, .role = Role::Arp, .pattern = "0123432101234321", .stepsPerBeat = 4, .base = 64, .gain = 0.3f, .pan = -0.35f, .reverb = 0.4f},
      {.name = "harp", .inst = Inst::Pluck, .role = Role::Arp, .pattern = "0 2 1 3 2 4 3 1", .base = 52, .gain = 0.5f, .pan = 0.3f, .reverb = 0.35f},
      {.name = "strings", .inst = Inst::Strings, .role = Role::Pad, .base = 56, .gain = 0.35f, .reverb = 0.5f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - 5 - - -", .base = 40, .gain = 0.7f, .reverb = 0.1f},
      {.name = "shaker", .inst = Inst::Shaker, .role = Role::Drum, .pattern = "xgxgXgxgxgxgXgxg", .stepsPerBeat = 4, .gain = 0.25f, .pan = 0.4f, .reverb = 0.25f},
      {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x.......x.......", .stepsPerBeat = 4, .gain = 0.4f, .reverb = 0.1f},
  };
  // These chords and notes lie within E major (4), the scale the test expects for this track.
  const char* aChords = "Emaj7 | C#m7 | Amaj7 | B | G#m7 | C#m7 | F#m7 | Bsus4 B";
  const char* aMelody =
      "g#5 - b5 - d#6 - e6 - | e6 - - - c#6 - b5 - | c#6 - - - a5 - e5 - | f#5 - - - - - . . |"
      "d#6 - b5 - g#5 - b5 - | e6 - - - g#5 - c#6 - | a5 - g#5 - f#5 - e5 - | e5 - - - d#5 - . .";
  // The last bar packs A and B into one bar. This leads back into A's Emaj7, or into A2, just as
  // Bsus4 B does.
  const char* bChords = "Amaj7 | B | G#m7 | C#m | F#m7 | B | E/G# | A B";
  const char* bMelody =
      "c#6 - - - e6 - - - | d#6 - - - f#6 - - - | d#6 - b5 - g#5 - b5 - | c#6 - - - - - . . |"
      "a5 - c#6 - e6 - f#6 - | d#6 - - - b5 - - - | g#5 - b5 - e6 - g#6 - | f#6 - - - d#6 - . .";
  s.sections = {
      {.name = "I", .chords = "Amaj7 | Bsus4 B", .parts = "cel strings"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "glass cel strings bass"},
      {.name = "B", .chords = bChords, .melody = bMelody, .parts = "glass flute harp strings bass shaker kick"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "glass flute cel harp strings bass shaker"},
      {.name = "B2", .chords = bChords, .melody = bMelody, .parts = "glass cel harp strings bass shaker kick"},
  };
  s.intro = "I";
  s.loop = "A B A2 B2";
  s.roomSize = 0.88f;
  s.damping = 0.25f;
  s.echoBeats = 0.75;
  s.loudness = 0.9f;
  return s;
}

// Underwater: slow, floating electric piano with echoes and bubbles.
SongDef Underwater() {
  SongDef s;
  // The test table requires 72 bpm. The loop A B A2 is 96 beats, exactly 80 seconds. The intro is
  // 8 beats, about 6.7 seconds.
  s.bpm = 72;
  // bubbles uses two 16-step groups at four steps a beat, so its pattern spans two bars.
  s.parts = {
      {.name = "keys", .inst = Inst::EPiano, .role = Role::Melody, .base = 0, .gain = 0.85f, .pan = 0.1f, .reverb = 0.4f, .echo = 0.35f},
      {.name = "flute", .inst = Inst::Flute, .role = Role::Melody, .base = -12, .gain = 0.5f, .pan = -0.2f, .reverb = 0.45f, .echo = 0.2f},
      {.name = "pad", .inst = Inst::Pad, .role = Role::Pad, .base = 54, .gain = 0.55f, .reverb = 0.55f},
      {.name = "comp", .inst = Inst::EPiano, .role = Role::Arp, .pattern = "0 . 1 2 . 1 3 .", .base = 54, .gain = 0.35f, .pan = -0.3f, .reverb = 0.4f, .echo = 0.25f},
      {.name = "bass", .inst = Inst::SubBass, .role = Role::Bass, .pattern = "R - - - - - 5 -", .base = 37, .gain = 0.75f, .reverb = 0.15f},
      {.name = "bubbles", .inst = Inst::Pluck, .role = Role::Arp, .pattern = "....4.......7... | ..6.......5....8", .stepsPerBeat = 4, .base = 72, .gain = 0.3f, .pan = 0.4f, .reverb = 0.5f, .echo = 0.3f},
  };
  // This is an F# minor track checked against A major (9). The B chord's D#, the C# chord's E#,
  // and the melody's d#5 and f5 lie outside that scale.
  const char* aChords = "F#m9 | B | F#m9 | B | Dmaj7 | C#m7 | Bm7 | C#sus4 C#";
  const char* aMelody =
      "c#5 - - - e5 - g#5 - | a5 - - - f#5 - - - | c#5 - - - e5 - a5 - | g#5 - - - d#5 - - - |"
      "f#5 - - - a5 - c#6 - | b5 - - - g#5 - e5 - | f#5 - - - d5 - b4 - | c#5 - - - - - . .";
  s.sections = {
      {.name = "I", .chords = "Bm7 | C#sus4 C#", .parts = "pad comp"},
      {.name = "A", .chords = aChords, .melody = aMelody, .parts = "keys pad comp bass"},
      {.name = "B", .chords = "Dmaj7 | E | C#m7 | F#m | Bm7 | E | Amaj7 | C#sus4 C#",
       .melody = "a5 - - - f#5 - - - | g#5 - - - b5 - - - | e5 - - - g#5 - - - | f#5 - - - - - . . |"
                 "d6 - - - c#6 - b5 - | g#5 - - - b5 - - - | c#6 - - - e5 - - - | f#5 - - - f5 - - -",
       .parts = "flute pad comp bass bubbles"},
      {.name = "A2", .chords = aChords, .melody = aMelody, .parts = "keys flute pad comp bass bubbles"},
  };
  // The intro ends on C#sus4 C#, as A does, so the loop's return to A follows the same chord as
  // the entry from the intro.
  s.intro = "I";
  s.loop = "A B A2";
  s.roomSize = 0.9f;
  s.damping = 0.6f;
  s.reverbLevel = 1.2f;
  s.echoBeats = 1.0;
  s.echoFeedback = 0.45f;
  s.loudness = 0.85f;
  return s;
}

}  // namespace

// Builds the song for a music number by calling its builder. Each MUSIC_ constant has its own
// case, and any other value throws std::out_of_range. That includes negative numbers and
// kMusicCount, which the tests pass.
SongDef Track(int number) {
  SongDef s;
  switch (number) {
    case MUSIC_TITLE: s = Title(); break;
    case MUSIC_BRICK_STREET: s = BrickStreet(); break;
    case MUSIC_ICE_AND_SNOW: s = IceAndSnow(); break;
    case MUSIC_SCRAP: s = Scrap(); break;
    case MUSIC_ABANDONED_HOUSES: s = AbandonedHouses(); break;
    case MUSIC_SKY: s = Sky(); break;
    case MUSIC_DARK_ZONE: s = DarkZone(); break;
    case MUSIC_FIRST_PART_ENDING: s = FirstPartEnding(); break;
    case MUSIC_FINAL_ENDING: s = FinalEnding(); break;
    case MUSIC_CRYSTAL_PALACE: s = CrystalPalace(); break;
    case MUSIC_UNDERWATER: s = Underwater(); break;
    // For example, Track(11) throws with the message "no music track 11". The test's table has
    // eleven entries, so kMusicCount is 11.
    default: throw std::out_of_range("no music track " + std::to_string(number));
  }
  // The builders never set number, so it is set here for every song. The tests check that s.number
  // equals the number that was asked for.
  s.number = number;
  return s;
}

}  // namespace music
