/*
 * Compiles a SongDef into timed note events and renders them into a stereo track that loops
 * without a seam. BuildSection turns each section's chord text into chord spans placed by beat.
 * CompileSegment walks a space-separated list of section names and lets one SectionCompiler per
 * section instance append each active part's notes as Events, with beats counted from the segment
 * start. Renderer renders each event with RenderNote and mixes it into dry, reverb-send and
 * echo-send buses; Finish then runs the echo and the reverb. RenderSong renders the intro plus two
 * loop laps, keeps the intro and the second lap, cross-fades the seam and applies one gain.
 */
#include "content/synth/song.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "content/synth/dsp.h"

namespace synth {

namespace {

// Splits on any whitespace; empty or all-blank text yields no words, which callers treat as
// nothing written.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Splits on '|' and drops surrounding blanks.
std::vector<std::string> Bars(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece is pushed even when empty, so "" gives one empty bar and a trailing '|' adds an
  // empty bar; pieces keep their blanks, which Words or ParsePattern skip later.
  out.push_back(cur);
  return out;
}

// Semitones above C for the letters a..g, indexed by letter - 'a'; any other character, upper case
// included, gives -1.
int NoteClass(char letter) {
  static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (letter < 'a' || letter > 'g') return -1;
  return kClass[letter - 'a'];
}

// Spans are pushed in ascending start order, which ChordAt's backward search relies on.
struct ChordSpan {
  double start, beats;  // in beats from the section start
  Chord chord;
};

// def points into the SongDef, which must outlive the Section.
struct Section {
  const SectionDef* def;
  std::vector<ChordSpan> chords;
  int bars = 0;
};

// The chord names of a bar share beatsPerBar equally and bar b starts at b * beatsPerBar: in 4/4,
// "C | F G" gives C at 0 for 4 beats, F at 4 and G at 6 for 2 each. An empty bar, including an
// empty chord string, throws, so chords is never empty.
Section BuildSection(const SectionDef& def, int beatsPerBar) {
  Section s{&def, {}, 0};
  auto bars = Bars(def.chords);
  s.bars = static_cast<int>(bars.size());
  for (int b = 0; b < s.bars; ++b) {
    auto names = Words(bars[b]);
    if (names.empty()) throw SongError("section " + def.name + ": bar " + std::to_string(b + 1) + " has no chord");
    double each = static_cast<double>(beatsPerBar) / names.size();
    for (size_t i = 0; i < names.size(); ++i) {
      s.chords.push_back({b * beatsPerBar + i * each, each, ParseChord(names[i])});
    }
  }
  return s;
}

// Returns the latest span starting at or before beat; the 1e-9 absorbs rounding in starts built
// from fractions such as 3 * (4 / 3.0). Beats before the first span fall back to it.
const ChordSpan& ChordAt(const Section& s, double beat) {
  for (size_t i = s.chords.size(); i-- > 0;) {
    if (s.chords[i].start <= beat + 1e-9) return s.chords[i];
  }
  return s.chords.front();
}

// Chord tones placed in [base, base + 12), sorted.
std::vector<int> Voicing(const Chord& c, int base) {
  std::vector<int> v;
  for (int iv : c.intervals) {
    int pc = (c.rootClass + iv) % 12;
    // Lowest pitch at or above base with class pc; the double modulo keeps negative differences
    // positive. C major at base 55: C gives 60, E gives 64, G gives 55, sorted 55 60 64. Intervals
    // of 12 or more, such as the 14 of add9, fold into the same octave.
    int m = base + ((pc - base) % 12 + 12) % 12;
    if (std::find(v.begin(), v.end(), m) == v.end()) v.push_back(m);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// Same folding as Voicing for a single pitch class: the lowest pitch at or above base with that
// class.
int InRange(int pitchClass, int base) { return base + ((pitchClass - base) % 12 + 12) % 12; }

// One step of a pattern or melody: a note (or chord marker), a hold or a rest.
struct Step {
  enum Kind { Rest, Hold, Hit } kind = Rest;
  char symbol = 0;   // pattern symbol
  int midi = -1;     // melody pitch
  float velocity = 0.8f;
};

// One step vector per '|' bar: blanks are skipped, '.' rests, '-' holds, and any other character
// is a hit whose symbol the part's role interprets later. Each bar must hold exactly stepsPerBar
// steps, so an empty pattern throws unless stepsPerBar is zero.
std::vector<std::vector<Step>> ParsePattern(const PartDef& part, int stepsPerBar) {
  std::vector<std::vector<Step>> bars;
  for (const std::string& bar : Bars(part.pattern)) {
    std::vector<Step> steps;
    for (char c : bar) {
      if (c == ' ' || c == '\t' || c == '\n') continue;
      Step s;
      if (c == '.') {
        s.kind = Step::Rest;
      } else if (c == '-') {
        s.kind = Step::Hold;
      } else {
        s.kind = Step::Hit;
        s.symbol = c;
        // 'X' accents at 1.0, 'g' ghosts at 0.35, every other symbol plays at 0.75.
        s.velocity = c == 'X' ? 1.0f : c == 'g' ? 0.35f : 0.75f;
      }
      steps.push_back(s);
    }
    if (static_cast<int>(steps.size()) != stepsPerBar) {
      throw SongError("part " + part.name + ": a pattern bar has " + std::to_string(steps.size()) +
                      " steps, expected " + std::to_string(stepsPerBar));
    }
    bars.push_back(steps);
  }
  return bars;
}

// Flattens all bars into one step list; the bar count must equal the section's chord bars and each
// bar must have stepsPerBar tokens. A pitch token may end in '!' (0.95) or '?' (0.55); otherwise
// its velocity is 0.8.
std::vector<Step> ParseMelody(const std::string& text, const std::string& where, int stepsPerBar, int bars) {
  std::vector<Step> steps;
  auto barTexts = Bars(text);
  if (static_cast<int>(barTexts.size()) != bars) {
    throw SongError(where + ": melody has " + std::to_string(barTexts.size()) + " bars, chords have " +
                    std::to_string(bars));
  }
  for (const std::string& bar : barTexts) {
    auto words = Words(bar);
    if (static_cast<int>(words.size()) != stepsPerBar) {
      throw SongError(where + ": melody bar \"" + bar + "\" has " + std::to_string(words.size()) +
                      " steps, expected " + std::to_string(stepsPerBar));
    }
    for (std::string w : words) {
      Step s;
      if (w == ".") {
        s.kind = Step::Rest;
      } else if (w == "-") {
        s.kind = Step::Hold;
      } else {
        s.kind = Step::Hit;
        s.velocity = 0.8f;
        if (w.back() == '!') s.velocity = 0.95f;
        if (w.back() == '?') s.velocity = 0.55f;
        // The suffix is removed before ParsePitch, which would reject it.
        if (w.back() == '!' || w.back() == '?') w.pop_back();
        s.midi = ParsePitch(w);
      }
      steps.push_back(s);
    }
  }
  return steps;
}

// Notes of one part over one section, appended to `out`.
class SectionCompiler {
 public:
  // Keeps references to the song, the section and the output vector, so all must outlive the
  // compiler; offset is the section's start in beats within its segment and sectionSeed varies the
  // touch per section instance.
  SectionCompiler(const SongDef& song, const Section& sec, double offset, uint32_t sectionSeed,
                  std::vector<Event>& out)
      : song_(song), sec_(sec), offset_(offset), seed_(sectionSeed), out_(out) {}

  // index_ is set before anything else because Steps and Emit read it.
  void Part(int index) {
    const PartDef& p = song_.parts[index];
    index_ = index;
    switch (p.role) {
      case Role::Melody:
      case Role::Counter: {
        const std::string& text = p.role == Role::Melody ? sec_.def->melody : sec_.def->counter;
        // A section without melody (or counter) text leaves the part silent rather than failing
        // the bar check.
        if (Words(text).empty()) return;
        int spb = song_.melodySteps;
        // The melody grid uses melodySteps per beat, not the part's stepsPerBeat, and each pitch
        // is shifted by the part's base.
        auto steps = ParseMelody(text, "section " + sec_.def->name, spb * song_.beatsPerBar, sec_.bars);
        Steps(steps, spb, [&](const Step& s, double) { return std::vector<int>{s.midi + p.base}; });
        return;
      }
      case Role::Pad: {
        // merge repeated chords into one long note
        for (size_t i = 0; i < sec_.chords.size();) {
          // Consecutive spans with equal root, bass and intervals merge: in 4/4, "C | C | G" gives
          // one 8-beat C and one 4-beat G. Every chord tone becomes its own note at velocity 0.7,
          // seeded by the first span's index.
          size_t j = i + 1;
          double beats = sec_.chords[i].beats;
          while (j < sec_.chords.size() && SameChord(sec_.chords[j].chord, sec_.chords[i].chord)) beats += sec_.chords[j++].beats;
          for (int m : Voicing(sec_.chords[i].chord, p.base)) Emit(sec_.chords[i].start, beats * p.gate, m, 0.7f, i);
          i = j;
        }
        return;
      }
      default: {
        // Arp, Stab, Bass and Drum parts cycle their pattern bars over the section's bars, so a
        // one-bar pattern repeats in every bar.
        int stepsPerBar = p.stepsPerBeat * song_.beatsPerBar;
        auto bars = ParsePattern(p, stepsPerBar);
        std::vector<Step> steps;
        for (int b = 0; b < sec_.bars; ++b) {
          const auto& bar = bars[b % bars.size()];
          steps.insert(steps.end(), bar.begin(), bar.end());
        }
        Steps(steps, p.stepsPerBeat, [&](const Step& s, double beat) { return Pitches(p, s, beat); });
      }
    }
  }

 private:
  // The bass counts, so "C" and "C/E" stay separate pad notes.
  static bool SameChord(const Chord& a, const Chord& b) {
    return a.rootClass == b.rootClass && a.bassClass == b.bassClass && a.intervals == b.intervals;
  }

  std::vector<int> Pitches(const PartDef& p, const Step& s, double beat) {
    // The chord sounding at the step's swung beat decides the pitches.
    const Chord& c = ChordAt(sec_, beat).chord;
    switch (p.role) {
      case Role::Drum: return {p.base};
      case Role::Stab: return Voicing(c, p.base);
      case Role::Arp: {
        if (s.symbol < '0' || s.symbol > '9') throw SongError("part " + p.name + ": arpeggio steps are digits");
        auto v = Voicing(c, p.base);
        // Digit i picks voicing tone i mod size and rises an octave per wrap: on the triad 55 60
        // 64, '4' gives 60 + 12 = 72.
        int i = s.symbol - '0';
        return {v[i % v.size()] + 12 * static_cast<int>(i / v.size())};
      }
      case Role::Bass: {
        // root is the lowest root at or above base. '5' stays below base + 12: C at base 36 gives
        // root 36 and fifth 43, and when root + 7 would reach base + 12 it drops to root - 5. '3'
        // takes the chord's first interval between 3 and 5 (a third or a sus4 fourth), else the
        // fifth; '7' takes the first between 9 and 11, else the octave.
        int root = InRange(c.rootClass, p.base);
        auto tone = [&](int iv) { return InRange((c.rootClass + iv) % 12, p.base); };
        auto has = [&](int lo, int hi) {
          for (int iv : c.intervals)
            if (iv >= lo && iv <= hi) return iv;
          return -1;
        };
        switch (s.symbol) {
          case 'R': return {InRange(c.bassClass, p.base)};
          case '8': return {root + 12};
          case '5': return {root + 7 < p.base + 12 ? root + 7 : root - 5};
          case 'v': return {root - 5};
          case '3': return {tone(has(3, 5) < 0 ? 7 : has(3, 5))};
          case '7': return {has(9, 11) < 0 ? root + 12 : tone(has(9, 11))};
          default: throw SongError("part " + p.name + ": unknown bass step '" + std::string(1, s.symbol) + "'");
        }
      }
      // Melody, Counter and Pad never call Pitches; they get no pitches here.
      default: return {};
    }
  }

  template <typename PitchFn>
  void Steps(const std::vector<Step>& steps, int stepsPerBeat, PitchFn pitches) {
    const PartDef& p = song_.parts[index_];
    double step = 1.0 / stepsPerBeat;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].kind != Step::Hit) continue;
      size_t len = 1;
      while (i + len < steps.size() && steps[i + len].kind == Step::Hold) ++len;
      double beat = i * step;
      // Swing delays odd steps by a fraction of one step: with step 0.5 and swing 0.5, step 15
      // sits at 7.5 + 0.25 = 7.75.
      if (i % 2 == 1) beat += song_.swing * step;
      float vel = steps[i].velocity;
      // The first step of every bar is accented by 0.06, capped at 1.
      if (i % (stepsPerBeat * song_.beatsPerBar) == 0) vel = std::min(1.0f, vel + 0.06f);
      // Sounding length is len * step * gate: a hit plus three holds at two steps per beat and
      // gate 0.95 lasts 1.9 beats.
      for (int m : pitches(steps[i], beat)) Emit(beat, len * step * p.gate, m, vel, i);
    }
  }

  void Emit(double beat, double beats, int midi, float vel, size_t position) {
    // Mixing the pitch into the position gives each chord tone on one step its own seed, while the
    // same song always yields the same seeds.
    uint32_t seed = Hash(seed_, static_cast<uint32_t>(index_), static_cast<uint32_t>(position * 128 + midi));
    // slight, repeatable variation of the touch
    float human = 1.0f + ((seed >> 8) & 0xFF) / 255.0f * 0.12f - 0.06f;
    out_.push_back({offset_ + beat, beats, static_cast<double>(midi), std::clamp(vel * human, 0.05f, 1.0f), index_, seed});
  }

  const SongDef& song_;
  const Section& sec_;
  double offset_;
  uint32_t seed_;
  std::vector<Event>& out_;
  int index_ = 0;
};

// Lays the named sections end to end. Each instance gets its own seed from the song number, the
// segment salt and its running position n, so a repeated section varies in touch between repeats.
// Parts play in the order the section lists them, found by name. Returns the segment length in
// beats.
double CompileSegment(const SongDef& song, const std::map<std::string, Section>& sections,
                      const std::string& names, uint32_t salt, std::vector<Event>& out) {
  double offset = 0;
  uint32_t n = 0;
  for (const std::string& name : Words(names)) {
    auto it = sections.find(name);
    if (it == sections.end()) throw SongError("unknown section " + name);
    const Section& sec = it->second;
    SectionCompiler c(song, sec, offset, Hash(static_cast<uint32_t>(song.number), salt, n++), out);
    auto active = Words(sec.def->parts);
    for (const std::string& a : active) {
      auto p = std::find_if(song.parts.begin(), song.parts.end(), [&](const PartDef& d) { return d.name == a; });
      if (p == song.parts.end()) throw SongError("section " + name + ": unknown part " + a);
      c.Part(static_cast<int>(p - song.parts.begin()));
    }
    offset += sec.bars * song.beatsPerBar;
  }
  return offset;
}

// Whole-render accumulators, all the same length: the dry output plus the reverb and echo sends.
struct Buses {
  std::vector<float> dryL, dryR, revL, revR, echoL, echoR;
  explicit Buses(size_t n) : dryL(n), dryR(n), revL(n), revR(n), echoL(n), echoR(n) {}
};

// Adds one rendered note from sample start, cut at the buses' end. Dry gains are equal-power pan
// scaled so the centre gives gain on both sides; pan -1 puts about 1.41 * gain left and nothing
// right. The reverb and echo sends ignore pan. r is read for l.size() samples.
void Mix(Buses& b, const PartDef& p, const std::vector<float>& l, const std::vector<float>& r, size_t start) {
  size_t total = b.dryL.size();
  if (start >= total) return;
  size_t n = std::min(l.size(), total - start);
  float gl = p.gain * std::sqrt(0.5f * (1.0f - p.pan)) * 1.41421f;
  float gr = p.gain * std::sqrt(0.5f * (1.0f + p.pan)) * 1.41421f;
  float rv = p.gain * p.reverb, ec = p.gain * p.echo;
  for (size_t i = 0; i < n; ++i) {
    size_t k = start + i;
    b.dryL[k] += l[i] * gl;
    b.dryR[k] += r[i] * gr;
    b.revL[k] += l[i] * rv;
    b.revR[k] += r[i] * rv;
  }
  // Parts without an echo send skip the second pass.
  if (ec > 0) {
    for (size_t i = 0; i < n; ++i) {
      b.echoL[start + i] += l[i] * ec;
      b.echoR[start + i] += r[i] * ec;
    }
  }
}

}  // namespace

// A letter a..g, an optional '#' or 'b', then decimal octave digits; the result is 12 * (octave +
// 1) + class, so bb3 = 12 * 4 + 10 = 58. A 'b' is a flat only when something follows it, so "b3"
// is B3. cb4 gives 59 and b#3 gives 60, crossing the octave number.
int ParsePitch(const std::string& token) {
  if (token.size() < 2) throw SongError("bad note \"" + token + "\"");
  int pc = NoteClass(token[0]);
  if (pc < 0) throw SongError("bad note \"" + token + "\"");
  size_t i = 1;
  if (token[i] == '#') {
    ++pc;
    ++i;
  } else if (token[i] == 'b' && i + 1 < token.size()) {
    --pc;
    ++i;
  }
  if (i >= token.size()) throw SongError("bad note \"" + token + "\"");
  int octave = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') throw SongError("bad note \"" + token + "\"");
    octave = octave * 10 + (token[i] - '0');
  }
  return 12 * (octave + 1) + pc;
}

// An upper-case root with optional '#' or 'b', a quality from the table (empty means major) and an
// optional "/X" bass of one letter plus an optional accidental. Classes wrap into 0..11, so "Cb"
// gives 11.
Chord ParseChord(const std::string& name) {
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},     {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},        {"aug", {0, 4, 8}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},      {"add9", {0, 4, 7, 14}},
      {"madd9", {0, 3, 7, 14}}, {"9", {0, 4, 7, 10, 14}},  {"m9", {0, 3, 7, 10, 14}},
      {"maj9", {0, 4, 7, 11, 14}}, {"7sus4", {0, 5, 7, 10}}, {"m7b5", {0, 3, 6, 10}},
      {"5", {0, 7}},            {"dim7", {0, 3, 6, 9}},    {"mmaj7", {0, 3, 7, 11}},
  };
  auto bad = [&] { return SongError("unknown chord \"" + name + "\""); };
  if (name.empty()) throw bad();
  // Maps 'A'..'G' onto NoteClass's lower-case letters; lower-case or other characters land outside
  // and throw.
  int root = NoteClass(static_cast<char>(name[0] - 'A' + 'a'));
  if (root < 0) throw bad();
  size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) root += name[i++] == '#' ? 1 : -1;
  std::string rest = name.substr(i), bass;
  size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    bass = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    if (bass.empty()) throw bad();
  }
  auto q = kQualities.find(rest);
  if (q == kQualities.end()) throw bad();
  Chord c;
  c.rootClass = (root + 12) % 12;
  c.intervals = q->second;
  c.bassClass = c.rootClass;
  if (!bass.empty()) {
    int b = NoteClass(static_cast<char>(bass[0] - 'A' + 'a'));
    if (b < 0 || bass.size() > 2) throw bad();
    if (bass.size() == 2) {
      if (bass[1] != '#' && bass[1] != 'b') throw bad();
      b += bass[1] == '#' ? 1 : -1;
    }
    c.bassClass = (b + 12) % 12;
  }
  return c;
}

// Sections are keyed by name, so a later duplicate name replaces the earlier one. The salts 1 and
// 2 give intro and loop different seeds even for the same section list. needLoop false lets a song
// with an empty loop compile.
CompiledSong CompileSong(const SongDef& song, bool needLoop) {
  std::map<std::string, Section> sections;
  for (const SectionDef& def : song.sections) sections[def.name] = BuildSection(def, song.beatsPerBar);
  CompiledSong c;
  c.introBeats = CompileSegment(song, sections, song.intro, 1, c.intro);
  c.loopBeats = CompileSegment(song, sections, song.loop, 2, c.loop);
  if (needLoop && c.loopBeats <= 0) throw SongError("the loop is empty");
  return c;
}

namespace {

// Plays events into the buses and runs the echo and the reverb over them.
class Renderer {
 public:
  // samplesPerBeat converts beats to samples: at 120 bpm and 22050 Hz a beat is 11025 samples. A
  // total of 0 gives a renderer used only for Samples.
  Renderer(const SongDef& song, double rate, size_t total)
      : song_(song), rate_(rate), samplesPerBeat_(60.0 / song.bpm * rate), b_(total) {}

  size_t Samples(double beats) const { return static_cast<size_t>(std::llround(beats * samplesPerBeat_)); }

  // Renders into the reused scratch pair and mixes it at start; the length in seconds comes from
  // the already gated beats.
  void Play(const Event& e, size_t start) {
    const PartDef& p = song_.parts[e.part];
    Note n{p.inst, e.midi, e.velocity, e.beats * 60.0 / song_.bpm, e.seed};
    RenderNote(n, rate_, l_, r_);
    Mix(b_, p, l_, r_, start);
  }

  // Call once, after every Play. The echo gets the echo sends with the dry pair; then the reverb
  // sends, scaled by reverbLevel, go through the reverb with the dry pair. The returned buses live
  // as long as the Renderer.
  Buses& Finish() {
    size_t total = b_.dryL.size();
    Echo echo(rate_, song_.echoBeats * 60.0 / song_.bpm, song_.echoFeedback, 3500.0);
    echo.Process(b_.echoL.data(), b_.echoR.data(), b_.dryL.data(), b_.dryR.data(), total);
    Reverb reverb(rate_, song_.roomSize, song_.damping, 1.0f);
    for (float& v : b_.revL) v *= song_.reverbLevel;
    for (float& v : b_.revR) v *= song_.reverbLevel;
    reverb.Process(b_.revL.data(), b_.revR.data(), b_.dryL.data(), b_.dryR.data(), total);
    return b_;
  }

 private:
  const SongDef& song_;
  double rate_, samplesPerBeat_;
  Buses b_;
  std::vector<float> l_, r_;
};

}  // namespace

// The buffer holds the intro and two loop laps, introLen + 2 * loopLen samples; only the intro and
// the second lap are kept, so the kept lap's start already carries the first lap's tails.
RenderedSong RenderSong(const SongDef& song, double rate) {
  CompiledSong c = CompileSong(song);
  Renderer probe(song, rate, 0);
  size_t introLen = probe.Samples(c.introBeats), loopLen = probe.Samples(c.loopBeats);
  Renderer r(song, rate, introLen + 2 * loopLen);
  for (const Event& e : c.intro) r.Play(e, r.Samples(e.beat));
  // The first lap only matters where it still rings into the second one (reverb included).
  const size_t margin = static_cast<size_t>(20.0 * rate);
  for (int lap = 0; lap < 2; ++lap) {
    for (const Event& e : c.loop) {
      size_t start = introLen + lap * loopLen + r.Samples(e.beat);
      // A first-lap event is skipped when its written end plus a 20-second margin for release,
      // echo and reverb still falls before the second lap begins.
      if (lap == 0 && start + r.Samples(e.beats) + margin < introLen + loopLen) continue;
      r.Play(e, start);
    }
  }
  Buses& b = r.Finish();

  RenderedSong out;
  out.loopStart = introLen;
  out.loopLength = loopLen;
  out.left.assign(b.dryL.begin(), b.dryL.begin() + introLen);
  out.right.assign(b.dryR.begin(), b.dryR.begin() + introLen);
  // The loop lap starts with the tails of the loop's end, not of the intro: the intro's last
  // moments cross-fade into the loop's last moments so that entering the loop is as smooth as
  // going round it.
  size_t fade = std::min(introLen, static_cast<size_t>(0.12 * rate));
  for (size_t i = 0; i < fade; ++i) {
    float w = static_cast<float>(i + 1) / fade;
    size_t at = introLen - fade + i, from = introLen + 2 * loopLen - fade + i;
    out.left[at] += (b.dryL[from] - out.left[at]) * w;
    out.right[at] += (b.dryR[from] - out.right[at]) * w;
  }
  // The kept lap is the second one, [introLen + loopLen, end).
  out.left.insert(out.left.end(), b.dryL.begin() + introLen + loopLen, b.dryL.end());
  out.right.insert(out.right.end(), b.dryR.begin() + introLen + loopLen, b.dryR.end());

  // One gain for the whole track: a common loudness, never above -1 dBFS at the peaks.
  double sum = 0;
  float peak = 1e-9f;
  for (size_t i = 0; i < out.left.size(); ++i) {
    sum += double(out.left[i]) * out.left[i] + double(out.right[i]) * out.right[i];
    peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
  }
  // RMS is taken over both channels. The gain aims at 0.12 * loudness, and the peak limit 0.89
  // wins when lower; the floors on rms, peak and length keep silence or an empty track from
  // dividing by zero.
  double rms = std::sqrt(sum / (2.0 * std::max<size_t>(1, out.left.size())));
  double gain = std::min(0.12 * song.loudness / std::max(rms, 1e-9), 0.89 / peak);
  for (float& v : out.left) v = static_cast<float>(v * gain);
  for (float& v : out.right) v = static_cast<float>(v * gain);
  return out;
}

// Renders only the intro into a buffer tailSeconds longer than it; Mix cuts whatever rings past
// that. The dry buses are moved out without gain.
void RenderPhrase(const SongDef& song, double rate, double tailSeconds, std::vector<float>& left,
                  std::vector<float>& right) {
  CompiledSong c = CompileSong(song, false);
  Renderer probe(song, rate, 0);
  Renderer r(song, rate, probe.Samples(c.introBeats) + static_cast<size_t>(tailSeconds * rate));
  for (const Event& e : c.intro) r.Play(e, r.Samples(e.beat));
  Buses& b = r.Finish();
  left = std::move(b.dryL);
  right = std::move(b.dryR);
}

}  // namespace synth
