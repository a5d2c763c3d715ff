#pragma once
// A small pattern sequencer: a song is written as data (chords per bar, melodies on a step grid,
// accompaniment patterns), compiled into note events and rendered with a reverb and an echo.
// The rendering loops seamlessly: see RenderSong.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/synth/instruments.h"

namespace synth {

enum class Role {
  Melody,   // plays the section's melody
  Counter,  // plays the section's counter-melody
  Pad,      // holds each chord
  Arp,      // pattern digits pick chord tones (0 = lowest of the voicing, wrapping up by octaves)
  Stab,     // 'x'/'X' play the whole chord
  Bass,     // 'R' root (or slash bass), '3' third, '5' fifth, '7' seventh, '8' octave, 'v' fifth below
  Drum,     // 'x' hit, 'X' accent, 'g' ghost
};

// Patterns: one bar per '|'-separated group, cycled bar by bar; '.' rests, '-' holds the note before.
struct PartDef {
  std::string name{};
  Inst inst = Inst::Pad;
  Role role = Role::Pad;
  std::string pattern{};
  int stepsPerBeat = 2;
  int base = 60;  // lowest note of the voicings / the bass range; melody parts: transposition
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right
  float reverb = 0.2f;
  float echo = 0.0f;
  float gate = 0.95f;  // fraction of the written length that sounds
};

struct SectionDef {
  std::string name{};
  std::string chords{};   // bars split by '|', chords within a bar share it equally: "C | G/B | F G"
  std::string melody{};   // steps split by spaces, bars by '|': "e5 - d5 c5 | g4 . . ."
  std::string counter{};
  std::string parts{};    // names of the parts that play, separated by spaces
};

struct SongDef {
  int number = 0;
  double bpm = 100;
  int beatsPerBar = 4;
  int melodySteps = 2;   // melody steps per beat
  float swing = 0.0f;    // off-steps are late by this fraction of a step
  std::vector<PartDef> parts;
  std::vector<SectionDef> sections;
  std::string intro;     // section names played once
  std::string loop;      // section names played for ever
  float roomSize = 0.75f, damping = 0.5f, reverbLevel = 1.0f;
  double echoBeats = 0.75;
  float echoFeedback = 0.35f;
  float loudness = 1.0f;  // relative to the common music level
};

class SongError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Event {
  double beat;      // from the start of its segment (intro or loop)
  double beats;     // written length
  double midi;
  float velocity;
  int part;
  uint32_t seed;
};

struct CompiledSong {
  std::vector<Event> intro, loop;
  double introBeats = 0, loopBeats = 0;
};

// Throws SongError for malformed data (unknown chord, wrong step count, unknown section ...).
CompiledSong CompileSong(const SongDef& song, bool needLoop = true);

// The rendered track: intro followed by one lap of the loop, [loopStart, loopStart + loopLength)
// being the loop. The loop lap is taken from a render of intro + two laps, so notes and echoes
// that ring past the loop's end are already heard at its start and the end flows into the start.
struct RenderedSong {
  std::vector<float> left, right;
  size_t loopStart = 0, loopLength = 0;
};

RenderedSong RenderSong(const SongDef& song, double rate);

// A one-shot phrase: the intro alone, followed by `tailSeconds` for the notes and the reverb
// to ring out. Not normalised.
void RenderPhrase(const SongDef& song, double rate, double tailSeconds, std::vector<float>& left,
                  std::vector<float>& right);

// Chord tones (semitones above the root) and the root's pitch class of a chord name such as
// "F#m7" or "C/E"; `bassClass` is the slash note or the root.
struct Chord {
  int rootClass = 0, bassClass = 0;
  std::vector<int> intervals;
};
Chord ParseChord(const std::string& name);

// "c4" = 60, "f#5", "bb3". Throws SongError.
int ParsePitch(const std::string& token);

}  // namespace synth
