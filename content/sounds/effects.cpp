/*
 * Builds each sound effect as a stereo float buffer at kEffectRate, then scales it to a level set
 * per slot. Each slot has a Recipe that pairs a peak level in dB with a maker function. RecipeOf
 * checks the slot range and indexes kEffects, so the table's order must follow the slot numbers.
 * Makers either synthesise sample by sample with the synth oscillators, filters and envelopes, or
 * render a song phrase or single notes; most then add room through AddRoom and end with FadeTail.
 * MakeEffect peak-normalises the result afterwards, so only the shape a maker produces matters,
 * not its absolute level.
 */
#include "content/sounds/effects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/synth/dsp.h"
#include "content/synth/song.h"
#include "sound/effect_slots.h"

namespace sfx {

using synth::Envelope;
using synth::Inst;
using synth::Noise;
using synth::Phasor;
using synth::Role;
using synth::Svf;

namespace {

// Held as a double so that i / kRate gives fractional seconds.
constexpr double kRate = kEffectRate;

// The make function may return any level; MakeEffect applies peakDb afterwards.
struct Recipe {
  double peakDb;  // level of the loudest sample
  Effect (*make)();
};

// Truncates: 0.5 s is 22050 samples and 0.002 s is 88 (88.2 rounded down).
size_t Len(double seconds) { return static_cast<size_t>(seconds * kRate); }

Effect Blank(double seconds) { return {std::vector<float>(Len(seconds)), std::vector<float>(Len(seconds))}; }

// Per-sample multiplier that brings a level to 1/e after tau seconds: for tau 0.1 it is
// exp(-1/4410) ≈ 0.99977, applied 4410 times.
float Decay(double tau) { return static_cast<float>(std::exp(-1.0 / (tau * kRate))); }

// Mono signal into both channels with a touch of room.
void AddRoom(Effect& e, float roomSize, float amount) {
  // The reverb reads from separate send buffers scaled by amount, while e's own channels are
  // passed as its destination.
  std::vector<float> sendL(e.left.size()), sendR(e.right.size());
  for (size_t i = 0; i < e.left.size(); ++i) {
    sendL[i] = e.left[i] * amount;
    sendR[i] = e.right[i] * amount;
  }
  synth::Reverb reverb(kRate, roomSize, 0.5f, 1.0f);
  reverb.Process(sendL.data(), sendR.data(), e.left.data(), e.right.data(), e.left.size());
}

// Short fade at the end so that no effect stops on a step.
void FadeTail(Effect& e, double seconds) {
  // Clamped to the effect's length so that a fade longer than the effect never indexes before its
  // first sample; when n is 0 the loop does not run, so nothing divides by zero.
  size_t n = std::min(Len(seconds), e.left.size());
  for (size_t i = 0; i < n; ++i) {
    // The gain is 0 at the last sample and climbs to just under 1 at n samples from the end: with
    // n = 2205 (0.05 s), the sample 1102 from the end gets about 0.5.
    float g = static_cast<float>(i) / n;
    e.left[e.left.size() - 1 - i] *= g;
    e.right[e.right.size() - 1 - i] *= g;
  }
}

// Ice slide: a breathy hiss whose colour glides down.
Effect Slide() {
  Effect e = Blank(0.5);
  Noise noise(11);
  Svf band;
  Phasor shine;
  Envelope env(kRate, 0.03, 0.12, 0.3, 0.08, 0.22);
  for (size_t i = 0; i < e.left.size(); ++i) {
    double t = i / kRate;
    // The filter is set only on every 16th sample. Its centre falls from 2600 Hz to 1100 Hz over
    // the first 0.45 s and then holds there.
    if ((i & 15) == 0) band.Set(2600.0 - 1500.0 * std::min(1.0, t / 0.45), 2.2, kRate);
    // The faint sine glides from 1900 Hz down to 1650 Hz at 0.5 s.
    shine.SetFreq(1900.0 - 500.0 * t, kRate);
    float v = band.Process(noise.Next()).band + 0.05f * shine.Sine();
    float a = env.Next();
    e.left[i] = v * a;
    e.right[i] = v * a;
  }
  AddRoom(e, 0.3f, 0.2f);
  FadeTail(e, 0.05);
  return e;
}

// Spring: a rising "boing" with a wobble that settles.
Effect Spring() {
  Effect e = Blank(0.65);
  Phasor osc, wobble;
  wobble.SetFreq(16.0, kRate);
  float amp = 1.0f, ampMul = Decay(0.22), depth = 0.25f, depthMul = Decay(0.2);
  for (size_t i = 0; i < e.left.size(); ++i) {
    double t = i / kRate;
    // Pitch starts at 180 Hz and rises towards 180 × 2.2 = 396 Hz with a 0.08 s time constant. It
    // is multiplied by a 16 Hz wobble whose depth starts at ±25% and decays.
    double f = 180.0 * (1.0 + 1.2 * (1.0 - std::exp(-t / 0.08))) * (1.0 + depth * wobble.Sine());
    osc.SetFreq(f, kRate);
    uint32_t ph = osc.Next();
    // Doubling the phase gives the octave, mixed in at 0.3. The last factor is a 4 ms linear
    // fade-in, so the start has no click.
    float v = (synth::SineOf(ph) + 0.3f * synth::SineOf(ph * 2)) * amp * std::min(1.0f, static_cast<float>(t / 0.004));
    amp *= ampMul;
    depth *= depthMul;
    e.left[i] = e.right[i] = v;
  }
  FadeTail(e, 0.05);
  return e;
}

// Floor breaking: a dull thump, a sharp crack and falling crumbs.
Effect Break() {
  Effect e = Blank(0.8);
  Noise noise(33), crumbs(34);
  Svf crackFilter, grit, rumble;
  crackFilter.Set(3000, 0.7, kRate);
  grit.Set(2200, 3.0, kRate);
  rumble.Set(180, 0.8, kRate);
  double phase = 0;
  float thump = 1.0f, thumpMul = Decay(0.1), crack = 1.0f, crackMul = Decay(0.02), rum = 0.6f, rumMul = Decay(0.18);
  // crumbs: short bursts at repeatable random times
  std::vector<std::pair<size_t, float>> bits;
  // Nine crumbs take their start and level from Hash(7, k), so every run renders the same ones.
  // The low 16 bits place the start between 0.05 s and at most 0.55 s, with later k allowed later.
  // Bits 16 to 23 set the level, whose random share shrinks to a third by k = 8.
  for (int k = 0; k < 9; ++k) {
    uint32_t h = synth::Hash(7, k);
    bits.push_back({Len(0.05 + 0.5 * ((h & 0xFFFF) / 65536.0) * (0.3 + 0.7 * k / 9.0)), 0.25f + 0.35f * ((h >> 16) & 0xFF) / 255.0f * (1.0f - k / 12.0f)});
  }
  for (size_t i = 0; i < e.left.size(); ++i) {
    double t = i / kRate;
    // The thump frequency glides from 110 Hz to 50 Hz with a 0.04 s time constant; it is
    // accumulated into phase so that the glide stays continuous.
    phase += (50.0 + 60.0 * std::exp(-t / 0.04)) / kRate;
    float v = static_cast<float>(std::sin(2 * synth::kPi * phase)) * thump;
    float n = noise.Next();
    auto c = crackFilter.Process(n);
    // The same noise feeds the crack (high plus band, fading within about 20 ms) and the
    // low-passed rumble (0.18 s).
    v += (c.high + c.band) * crack * 0.9f + rumble.Low(n) * rum * 2.0f;
    float bitsAmp = 0;
    for (auto& [at, level] : bits) {
      // Each crumb lasts 0.03 s (1323 samples) and ramps linearly from its level to zero; crumbs
      // that overlap add their levels together.
      if (i >= at && i < at + Len(0.03)) bitsAmp += level * (1.0f - static_cast<float>(i - at) / Len(0.03));
    }
    v += grit.Process(crumbs.Next()).band * bitsAmp * 1.6f;
    thump *= thumpMul;
    crack *= crackMul;
    rum *= rumMul;
    e.left[i] = e.right[i] = v;
  }
  AddRoom(e, 0.4f, 0.15f);
  FadeTail(e, 0.05);
  return e;
}

// Shorthand for a melody part; callers reassign the role afterwards for counter lines.
synth::PartDef Voice(const char* name, Inst inst, float gain, float pan, float reverb, float echo = 0) {
  return {.name = name, .inst = inst, .role = Role::Melody, .gain = gain, .pan = pan, .reverb = reverb, .echo = echo};
}

// A jingle written like a song: the intro section only, then the tail.
Effect Phrase(synth::SongDef song, double tail) {
  Effect e;
  // With the loop name emptied, only the intro section is named for RenderPhrase; tail is the
  // number of seconds rendered after it.
  song.loop = "";
  synth::RenderPhrase(song, kRate, tail, e.left, e.right);
  FadeTail(e, 0.2);
  return e;
}

// Logo: a shimmering bell arpeggio that opens into a chord.
Effect Logo() {
  synth::SongDef s;
  s.bpm = 120;
  s.melodySteps = 4;
  s.parts = {Voice("bell", Inst::Celesta, 0.8f, -0.2f, 0.5f, 0.2f), Voice("glass", Inst::Glass, 0.6f, 0.2f, 0.5f),
             {.name = "pad", .inst = Inst::Pad, .role = Role::Pad, .base = 55, .gain = 0.5f, .reverb = 0.6f}};
  // The glass voice plays the counter line instead of the melody.
  s.parts[1].role = Role::Counter;
  s.sections = {{.name = "I", .chords = "Cmaj9",
                 .melody = "c5 e5 g5 b5 d6 e6 g6 - b6 - - - - - - -",
                 .counter = ". . . . . . . . c6 - - - - - - -",
                 .parts = "bell glass pad"}};
  s.intro = "I";
  s.roomSize = 0.85f;
  s.echoBeats = 0.5;
  return Phrase(s, 2.0);
}

// Title: a bright fanfare with bells on top.
Effect Title() {
  synth::SongDef s;
  s.bpm = 132;
  s.melodySteps = 4;
  s.parts = {Voice("brass", Inst::Brass, 0.8f, 0.0f, 0.35f),
             {.name = "hit", .inst = Inst::Brass, .role = Role::Stab, .pattern = "x . . x - - x - - - - - - - - - | - - - - - - - - . . . . . . . .", .stepsPerBeat = 4, .base = 53, .gain = 0.45f, .reverb = 0.35f},
             Voice("bell", Inst::Bell, 0.5f, 0.3f, 0.5f, 0.15f),
             {.name = "timp", .inst = Inst::Tom, .role = Role::Drum, .pattern = "X . . x x . . . . . . . . . . . | X . . . . . . . . . . . . . . .", .stepsPerBeat = 4, .base = 43, .gain = 0.6f, .reverb = 0.3f}};
  // The bell voice plays the counter line, the c6–c7 run in the second bar.
  s.parts[2].role = Role::Counter;
  s.sections = {{.name = "I", .chords = "G C F | C",
                 .melody = "g4 . . c5 - - f5 - - - a5 - - - - - | c6 - - - - - - - - - - - . . . .",
                 .counter = ". . . . . . . . . . . . . . . . | c6 e6 g6 c7 - - - - - - - - . . . .",
                 .parts = "brass hit bell timp"}};
  s.intro = "I";
  s.roomSize = 0.8f;
  return Phrase(s, 1.6);
}

// Stage clear: a short victory fanfare.
Effect StageClear() {
  synth::SongDef s;
  s.bpm = 150;
  s.melodySteps = 4;
  s.parts = {Voice("lead", Inst::Lead, 0.7f, -0.1f, 0.3f), Voice("brass", Inst::Brass, 0.6f, 0.15f, 0.3f),
             {.name = "chord", .inst = Inst::Brass, .role = Role::Stab, .pattern = "x - x - x - x - x - - - x - - - | x - - - - - - - - - - - - - - -", .stepsPerBeat = 4, .base = 55, .gain = 0.35f, .reverb = 0.35f},
             {.name = "bass", .inst = Inst::Bass, .role = Role::Bass, .pattern = "R - R - R - R - 5 - - - R - - - | R - - - - - - - - - - - - - - -", .stepsPerBeat = 4, .base = 36, .gain = 0.6f, .reverb = 0.1f},
             {.name = "cym", .inst = Inst::HatOpen, .role = Role::Drum, .pattern = ". . . . . . . . . . . . . . . . | X . . . . . . . . . . . . . . .", .stepsPerBeat = 4, .gain = 0.5f, .reverb = 0.4f},
             {.name = "kick", .inst = Inst::Kick, .role = Role::Drum, .pattern = "x . . . x . . . x . . . x . . . | X . . . . . . . . . . . . . . .", .stepsPerBeat = 4, .gain = 0.55f, .reverb = 0.1f},
             {.name = "snare", .inst = Inst::Snare, .role = Role::Drum, .pattern = ". . . . . . . . . . x x x x x x | . . . . . . . . . . . . . . . .", .stepsPerBeat = 4, .gain = 0.4f, .reverb = 0.2f}};
  s.sections = {{.name = "I", .chords = "C C C F G | C",
                 .melody = "c5 - e5 - g5 - c6 - a5 - - - b5 - - - | c6 - - - - - - - - - - - . . . .",
                 .parts = "lead brass chord bass cym kick snare"}};
  s.intro = "I";
  s.roomSize = 0.7f;
  return Phrase(s, 1.2);
}

// Two quick tones, up for OK and down for cancel; a tick for select.
Effect Tones(std::initializer_list<double> freqs, double each, double tau, float brightness) {
  // The length covers the start of the last tone plus six time constants of its decay, by which
  // point it is under 0.25% (e^-6). Ok gets 0.14 + 0.36 = 0.5 s.
  Effect e = Blank(each * freqs.size() + 6 * tau);
  size_t k = 0;
  for (double f : freqs) {
    Phasor p;
    p.SetFreq(f, kRate);
    float amp = 1.0f, mul = Decay(tau);
    // Each tone starts at each × k seconds and rings to the end of the buffer, so a later tone
    // overlaps the tail of an earlier one.
    for (size_t i = Len(each * k); i < e.left.size(); ++i) {
      uint32_t ph = p.Next();
      // The third harmonic is scaled by amp twice, so it dies out faster than the fundamental and
      // the tone dulls as it fades.
      float v = (synth::SineOf(ph) + brightness * synth::SineOf(ph * 3) * amp) * amp;
      // A 2 ms linear attack (88 samples) keeps the onset from clicking.
      float attack = std::min(1.0f, static_cast<float>(i - Len(each * k)) / Len(0.002));
      e.left[i] += v * attack;
      amp *= mul;
    }
    ++k;
  }
  // The tones are built in the left channel only and then copied, so both sides match before the
  // room is added.
  e.right = e.left;
  AddRoom(e, 0.3f, 0.12f);
  FadeTail(e, 0.01);
  return e;
}

// Select is a single tone with each = 0, so its buffer is only 6 × 0.018 ≈ 0.108 s (4762 samples).
Effect Select() { return Tones({1568.0}, 0.0, 0.018, 0.3f); }
Effect Ok() { return Tones({1046.5, 1568.0}, 0.07, 0.06, 0.25f); }
Effect Cancel() { return Tones({784.0, 523.3}, 0.07, 0.05, 0.1f); }

// Goal filled: a bright two-bell chime.
Effect Goal() {
  Effect e = Blank(1.2);
  std::vector<float> l, r;
  int k = 0;
  // Three bell notes at MIDI 88, 91 and 96 start 60 ms apart; the top note is rendered at 0.5
  // instead of 0.9.
  for (double midi : {88.0, 91.0, 96.0}) {
    synth::RenderNote({Inst::Bell, midi, k == 2 ? 0.5f : 0.9f, 0.6, 5u + k}, kRate, l, r);
    size_t at = Len(0.06 * k++);
    // Copying stops at the end of e, so any note tail that runs longer is cut off before the fade.
    for (size_t i = 0; i < l.size() && at + i < e.left.size(); ++i) {
      e.left[at + i] += l[i];
      e.right[at + i] += r[i];
    }
  }
  AddRoom(e, 0.6f, 0.25f);
  FadeTail(e, 0.15);
  return e;
}

// Warp: a swirling sweep upwards.
Effect Warp() {
  Effect e = Blank(1.3);
  Phasor a, b, swirl;
  swirl.SetFreq(9.0, kRate);
  Noise noise(44);
  Svf air;
  Envelope env(kRate, 0.05, 0.5, 0.8, 0.2, 0.95);
  for (size_t i = 0; i < e.left.size(); ++i) {
    double t = i / kRate;
    // The base pitch rises 3.2 octaves over the first second, from 180 Hz to about 1655 Hz, and
    // then holds.
    double f = 180.0 * std::pow(2.0, 3.2 * std::min(t, 1.0));
    float sw = swirl.Sine();
    // Two oscillators a fifth apart (×1.5) are detuned in opposite directions by the 9 Hz swirl.
    a.SetFreq(f * (1.0 + 0.03 * sw), kRate);
    b.SetFreq(f * 1.5 * (1.0 - 0.03 * sw), kRate);
    if ((i & 15) == 0) air.Set(f * 3.0, 4.0, kRate);
    float v = env.Next();
    float s1 = a.Sine(), s2 = b.Sine() * 0.5f, n = air.Process(noise.Next()).band * 0.6f;
    // The swirl also pans the first oscillator: at sw = 1 the left side gets 1.0 and the right
    // side 0.2.
    e.left[i] = (s1 * (0.6f + 0.4f * sw) + s2 + n) * v;
    e.right[i] = (s1 * (0.6f - 0.4f * sw) + s2 + n) * v;
  }
  AddRoom(e, 0.7f, 0.3f);
  FadeTail(e, 0.1);
  return e;
}

// Belt reversal: a clunk, then the motor winds down and back up.
Effect BeltReverse() {
  Effect e = Blank(0.8);
  std::vector<float> l, r;
  synth::RenderNote({Inst::Metal, 50.0, 0.9f, 0.1, 3}, kRate, l, r);
  // The clunk and kick go into the left channel only; the right channel is copied from it after
  // the motor is added.
  for (size_t i = 0; i < l.size() && i < e.left.size(); ++i) e.left[i] += l[i];
  synth::RenderNote({Inst::Kick, 36.0, 0.6f, 0.1, 4}, kRate, l, r);
  for (size_t i = 0; i < l.size() && i < e.left.size(); ++i) e.left[i] += l[i] * 0.7f;
  synth::BlepOsc motor;
  Svf filter;
  filter.Set(900, 1.5, kRate);
  Envelope env(kRate, 0.04, 1.0, 1.0, 0.08, 0.62);
  // The motor starts 0.08 s after the clunk.
  size_t at = Len(0.08);
  for (size_t i = at; i < e.left.size(); ++i) {
    double t = (i - at) / kRate;
    // pitch falls to a stop and rises again: the belts turn round
    double f = 40.0 + 90.0 * std::fabs(t - 0.3) / 0.3;
    motor.SetFreq(f, kRate);
    e.left[i] += filter.Low(motor.Pulse(0.3f)) * env.Next() * 0.6f;
  }
  e.right = e.left;
  AddRoom(e, 0.4f, 0.15f);
  FadeTail(e, 0.05);
  return e;
}

// Fall: a long slide-whistle down, with a breath of wind.
Effect Fall() {
  Effect e = Blank(1.6);
  Phasor osc, vib;
  vib.SetFreq(6.0, kRate);
  Noise noise(55);
  Svf wind;
  Envelope env(kRate, 0.03, 1.0, 1.0, 0.15, 1.35);
  for (size_t i = 0; i < e.left.size(); ++i) {
    double t = i / kRate;
    // The pitch falls 2.7 octaves over 1.4 s, from 1300 Hz to about 200 Hz, with a 1.2% vibrato at
    // 6 Hz.
    double f = 1300.0 * std::pow(2.0, -2.7 * std::min(t / 1.4, 1.0)) * (1.0 + 0.012 * vib.Sine());
    osc.SetFreq(f, kRate);
    // The wind's band follows the whistle's pitch and is updated on every 16th sample.
    if ((i & 15) == 0) wind.Set(f * 0.8 + 200.0, 1.5, kRate);
    uint32_t ph = osc.Next();
    float v = (synth::SineOf(ph) + 0.15f * synth::SineOf(ph * 2) + wind.Process(noise.Next()).band * 0.35f) * env.Next();
    e.left[i] = e.right[i] = v;
  }
  AddRoom(e, 0.5f, 0.15f);
  FadeTail(e, 0.05);
  return e;
}

// Magnet: a metallic snap and an electric buzz that dies away.
Effect Magnet() {
  Effect e = Blank(0.5);
  std::vector<float> l, r;
  synth::RenderNote({Inst::Metal, 74.0, 0.8f, 0.05, 9}, kRate, l, r);
  for (size_t i = 0; i < l.size() && i < e.left.size(); ++i) e.left[i] += l[i] * 0.8f;
  synth::BlepOsc buzz;
  buzz.SetFreq(110.0, kRate);
  Phasor hum;
  hum.SetFreq(55.0, kRate);
  Svf band;
  band.Set(1400, 2.0, kRate);
  float amp = 1.0f, mul = Decay(0.12);
  for (size_t i = 0; i < e.left.size(); ++i) {
    // A 55 Hz tremolo that swings the buzz between 0.2 and 1.0.
    float tremolo = 0.6f + 0.4f * hum.Sine();
    e.left[i] += band.Process(buzz.Pulse(0.2f)).band * amp * tremolo * 0.9f;
    amp *= mul;
  }
  e.right = e.left;
  AddRoom(e, 0.3f, 0.1f);
  FadeTail(e, 0.04);
  return e;
}

// In slot order, SE_SLIDE first.
static_assert(kEffectCount == kLastEffectSlot);
// The index is slot − 1. Peak levels run from −2 dB for the loudest effects down to −9 dB for the
// quietest.
const Recipe kEffects[kEffectCount] = {
    {-6.0, Slide},
    {-5.0, Spring},
    {-3.0, Break},
    {-3.0, Logo},
    {-2.0, Title},
    {-2.0, StageClear},
    {-9.0, Select},
    {-8.0, Ok},
    {-9.0, Cancel},
    {-5.0, Goal},
    {-4.0, Warp},
    {-8.0, BeltReverse},
    {-9.0, Fall},
    {-2.0, Magnet},
};

const Recipe& RecipeOf(int slot) {
  // Every slot outside 1..kEffectCount throws, including 0.
  if (slot < 1 || slot > kEffectCount) throw std::out_of_range("no sound effect in slot " + std::to_string(slot));
  return kEffects[slot - 1];
}

}  // namespace

const char* EffectFileName(int slot) {
  RecipeOf(slot);  // throws for a slot without an effect
  // SoundEffect is indexed by the slot itself, not by slot − 1.
  return SoundEffect[slot];
}

Effect MakeEffect(int slot) {
  const Recipe& recipe = RecipeOf(slot);
  Effect e = recipe.make();
  // Starting from 1e-9 keeps the division finite for an effect that is all silence.
  float peak = 1e-9f;
  for (size_t i = 0; i < e.left.size(); ++i) peak = std::max({peak, std::fabs(e.left[i]), std::fabs(e.right[i])});
  // The gain maps the loudest sample of either channel to peakDb: for −6 dB and a raw peak of 2.0,
  // the gain is 0.501 / 2.0 ≈ 0.25.
  float gain = static_cast<float>(std::pow(10.0, recipe.peakDb / 20.0)) / peak;
  for (float& v : e.left) v *= gain;
  for (float& v : e.right) v *= gain;
  return e;
}

}  // namespace sfx
