/*
 * Renders one note of a chosen instrument into left and right sample vectors. RenderNote picks a
 * renderer by instrument; each sizes the buffers through Out, which zeroes them to the full
 * length, then writes samples and may stop early, leaving the rest silent. Pitched voices mostly
 * go through Voiced, which pairs an Envelope gated at the note length with a per-sample signal
 * lambda. Drums use fixed lengths and per-sample decay multipliers. Noise and start phases come
 * from the note's seed, so a note renders the same every time.
 */
#include "content/synth/instruments.h"

#include <algorithm>
#include <cmath>

#include "content/synth/dsp.h"

namespace synth {

namespace {

// Per-sample multiplier for an exponential decay with time constant `tau` seconds.
float DecayMul(double tau, double rate) { return static_cast<float>(std::exp(-1.0 / (tau * rate))); }

// The +1 keeps at least one sample for zero seconds; e.g. 0.5 s at 48000 Hz is 24001 samples.
size_t Samples(double seconds, double rate) { return static_cast<size_t>(seconds * rate) + 1; }

// Holds references to the caller's vectors, so passing Out by value still writes into them.
struct Out {
  std::vector<float>& l;
  std::vector<float>& r;
  void Resize(size_t n) {
    l.assign(n, 0.0f);
    r.assign(n, 0.0f);
  }
  void Mono(size_t i, float v) { l[i] = r[i] = v; }
};

// Slow vibrato that fades in after `delay` seconds.
struct Vibrato {
  Phasor lfo;
  float depth, ramp, rampStep;
  size_t delay;
  // rampStep brings the fade from 0 to full depth over fadeSeconds of samples after the delay.
  Vibrato(double rate, double hz, double semitones, double delaySeconds, double fadeSeconds)
      : depth(static_cast<float>(semitones)),
        ramp(0),
        rampStep(static_cast<float>(1.0 / (fadeSeconds * rate))),
        delay(static_cast<size_t>(delaySeconds * rate)) {
    lfo.SetFreq(hz, rate);
  }
  // Frequency factor for sample i.
  float Factor(size_t i) {
    // The LFO advances during the delay too, so its phase keeps running when the vibrato starts.
    float s = lfo.Sine();
    if (i < delay) return 1.0f;
    ramp = std::min(1.0f, ramp + rampStep);
    // 2^(x/12) ~ 1 + x ln2/12 for small x
    return 1.0f + s * depth * ramp * 0.05776f;
  }
};

// A mono voice shaped by an ADSR; `sample(i, level)` gives the raw signal at sample i.
struct Adsr {
  double attack, decay, sustain, release;
};

template <typename Sample>
void Voiced(const Note& n, double rate, Out o, Adsr a, float gain, Sample sample, double soundingGate = -1) {
  Envelope env(rate, a.attack, a.decay, a.sustain, a.release, n.seconds);
  // Rendering stops early when the envelope reports Done, so len is only an upper bound.
  size_t len = Envelope::Length(rate, a.attack, a.release, soundingGate < 0 ? n.seconds : soundingGate);
  o.Resize(len);
  for (size_t i = 0; i < len; ++i) {
    float e = env.Next();
    o.Mono(i, sample(i, e) * e * gain * n.velocity);
    if (env.Done()) break;
  }
}

void EPiano(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  // The decay time halves every two octaves above midi 60; e.g. midi 84 gives 0.8 s.
  double tau = 1.6 * std::pow(2.0, -(n.midi - 60) / 24.0);
  Phasor car, mod, tine;
  car.SetFreq(f, rate);
  mod.SetFreq(f, rate);
  tine.SetFreq(f * 14.0, rate);
  // The modulation index starts higher for louder notes and falls with a 0.35 s time constant, so
  // the attack is brighter than the tail.
  float index = 0.6f + 1.6f * n.velocity, indexMul = DecayMul(0.35, rate);
  float tineAmp = 0.12f * n.velocity, tineMul = DecayMul(0.03, rate);
  const uint32_t scale = 1u << 30;  // one modulation unit = a quarter cycle
  // the tone dies away by itself: a long gate need not be rendered past its decay
  Voiced(n, rate, o, {0.002, tau, 0.0, 0.25}, 0.45f, [&](size_t, float) {
    // The added 0.25 keeps some modulation after the index has decayed away.
    float m = mod.Sine() * (index + 0.25f);
    // The scaled modulator is added to the carrier's phase, and a negative value wraps correctly
    // through the signed cast.
    uint32_t ph = car.Next() + static_cast<uint32_t>(static_cast<int32_t>(m * scale));
    float v = SineOf(ph) + tine.Sine() * tineAmp;
    index *= indexMul;
    tineAmp *= tineMul;
    return v;
  }, std::min(n.seconds, 5 * tau));
}

void Piano(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  const int kPartials = 8;
  // Decay time halves every 18 semitones above midi 48, and the render length is capped at four of
  // these time constants plus 0.9 s.
  double tau1 = 2.8 * std::pow(2.0, -(n.midi - 48) / 18.0);
  size_t len = Samples(std::min(n.seconds, 4 * tau1) + 0.9, rate);
  o.Resize(len);
  Phasor p[kPartials];
  float amp[kPartials], mul[kPartials];
  float bright = 0.5f + 0.5f * n.velocity;
  for (int k = 0; k < kPartials; ++k) {
    int h = k + 1;
    // Partials are stretched above exact harmonics; e.g. the 8th is sqrt(1 + 0.0004 * 64) ≈ 1.0127
    // times 8f.
    double fk = f * h * std::sqrt(1.0 + 0.0004 * h * h);
    // Partials at or above 0.45 of the rate get zero frequency and, below, zero amplitude.
    if (fk > rate * 0.45) fk = 0;
    p[k].SetFreq(fk, rate);
    // Louder notes have larger `bright`, so upper partials fall off more slowly with k.
    amp[k] = fk > 0 ? static_cast<float>(std::pow(bright, k) / std::pow(h, 1.2)) : 0.0f;
    // Each higher partial decays faster: partial k uses tau1 / (1 + 0.7k).
    mul[k] = DecayMul(tau1 / (1.0 + 0.7 * k), rate);
  }
  // With sustain 1 this envelope only ends the note: it holds full level for the gate, then
  // releases over 0.12 s.
  Envelope release(rate, 0.001, 0, 1.0, 0.12, n.seconds);
  Noise noise(n.seed);
  Svf hammer;
  hammer.Set(std::min(4.0 * f, 6000.0), 1.0, rate);
  // Band-passed noise with a 6 ms decay adds the hammer strike.
  float hamAmp = 0.3f * n.velocity, hamMul = DecayMul(0.006, rate);
  for (size_t i = 0; i < len; ++i) {
    float v = 0;
    for (int k = 0; k < kPartials; ++k) {
      v += p[k].Sine() * amp[k];
      amp[k] *= mul[k];
    }
    v += hammer.Process(noise.Next()).band * hamAmp;
    hamAmp *= hamMul;
    o.Mono(i, v * release.Next() * 0.3f * n.velocity);
    if (release.Done()) break;
  }
}

// Detuned saws through a low-pass: pads and strings.
void SawEnsemble(const Note& n, double rate, Out o, int voices, double detuneCents, double attack,
                 double release, double cutoff, double vibDepth, float gain) {
  double f = MidiToHz(n.midi);
  Envelope env(rate, attack, 1.5, 0.8, release, n.seconds);
  size_t len = Envelope::Length(rate, attack, release, n.seconds);
  o.Resize(len);
  // The arrays hold four voices, so `voices` must stay at four or below.
  BlepOsc osc[4];
  double base[4];
  for (int v = 0; v < voices; ++v) {
    // Voices are spread evenly across the detune range; e.g. 3 voices at 9 cents sit at -9, 0 and
    // +9 cents.
    double cents = voices == 1 ? 0 : detuneCents * (2.0 * v / (voices - 1) - 1.0);
    base[v] = f * std::pow(2.0, cents / 1200.0);
    osc[v].SetFreq(base[v], rate);
    // Each voice starts at a seed-derived phase so the saws do not line up at the onset.
    osc[v].t = (Hash(n.seed, v) & 0xFFFF) / 65536.0;
  }
  Svf fl, fr;
  fl.Set(cutoff, 0.7, rate);
  fr.Set(cutoff, 0.7, rate);
  Vibrato vib(rate, 5.0, vibDepth, 0.35, 0.4);
  for (size_t i = 0; i < len; ++i) {
    float fac = vibDepth > 0 ? vib.Factor(i) : 1.0f;
    float l = 0, r = 0;
    for (int v = 0; v < voices; ++v) {
      if (vibDepth > 0) osc[v].SetFreq(base[v] * fac, rate);
      float s = osc[v].Saw();
      // spread the voices across the stereo field
      float pan = voices == 1 ? 0.5f : static_cast<float>(v) / (voices - 1);
      // Voice 0 goes to the left at gain 1 and right at 0.4; the last voice is mirrored.
      l += s * (1.0f - 0.6f * pan);
      r += s * (0.4f + 0.6f * pan);
    }
    // Dividing by the voice count keeps the level comparable whatever the number of voices.
    float e = env.Next() * gain * n.velocity / voices;
    o.l[i] = fl.Low(l) * e;
    o.r[i] = fr.Low(r) * e;
    if (env.Done()) break;
  }
}

void Bass(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  BlepOsc saw;
  saw.SetFreq(f, rate);
  Phasor sub;
  sub.SetFreq(f, rate);
  Svf filter;
  float sweep = 1400.0f * n.velocity, sweepMul = DecayMul(0.12, rate);
  Voiced(n, rate, o, {0.004, 0.5, 0.55, 0.07}, 0.55f, [&](size_t i, float) {
    // The filter is recomputed only every 16 samples; its cutoff starts 1400 Hz per unit velocity
    // above 2f + 180 Hz and sinks back with a 0.12 s time constant.
    if ((i & 15) == 0) filter.Set(f * 2.0 + 180.0 + sweep, 1.1, rate);
    sweep *= sweepMul;
    return filter.Low(saw.Saw() * 0.6f) + sub.Sine() * 0.55f;
  });
}

void SubBass(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  Phasor a, b;
  a.SetFreq(f, rate);
  b.SetFreq(2 * f, rate);
  Voiced(n, rate, o, {0.012, 1.2, 0.7, 0.12}, 0.6f, [&](size_t, float) { return a.Sine() + 0.22f * b.Sine(); });
}

// Karplus-Strong string: harp and guitar-like plucks.
void Pluck(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  // The time to fall 60 dB halves every 14 semitones above midi 48, kept between 0.6 and 5 s.
  double t60 = std::clamp(5.0 * std::pow(2.0, -(n.midi - 48) / 14.0), 0.6, 5.0);
  size_t len = Samples(std::min(n.seconds + 0.25, t60), rate);
  o.Resize(len);
  // The half sample taken off makes up for the half-sample delay of the two-point average in the
  // loop.
  double period = rate / f - 0.5;
  // Two extra slots keep both read points, whole and whole + 1 samples behind the write point,
  // inside the line.
  size_t size = static_cast<size_t>(period) + 2;
  std::vector<float> line(size, 0.0f);
  Noise noise(n.seed);
  OnePoleLow tone;
  tone.Set(800.0 + 6000.0 * n.velocity, rate);
  // The line starts as low-passed noise, brighter for louder notes.
  for (size_t i = 0; i < size; ++i) line[i] = tone.Process(noise.Next());
  // Per-pass loss chosen so the string falls by 1000 times (-60 dB) after f * t60 passes, i.e. t60
  // seconds.
  float loss = static_cast<float>(std::pow(0.001, 1.0 / (f * t60)));
  // E.g. 440 Hz at 48000 Hz: period 108.59, so whole is 108, frac 0.59 and the line is 110
  // samples.
  double frac = period - std::floor(period);
  size_t whole = static_cast<size_t>(period);
  size_t w = 0;
  float prev = 0;
  Envelope damp(rate, 0.0005, 0, 1.0, 0.08, n.seconds);
  for (size_t i = 0; i < len; ++i) {
    size_t r0 = (w + size - whole) % size, r1 = (w + size - whole - 1) % size;
    float x = static_cast<float>(line[r0] * (1.0 - frac) + line[r1] * frac);
    // Averaging with the previous read dulls the string a little more on each pass.
    float y = 0.5f * (x + prev) * loss;
    prev = x;
    line[w] = y;
    w = (w + 1) % size;
    o.Mono(i, y * damp.Next() * 0.7f * n.velocity);
    if (damp.Done()) break;
  }
}

// Sum of decaying sine partials: bells, music box, celesta, glass.
struct Partial {
  double ratio;
  float amp;
  double tau;
};

void Additive(const Note& n, double rate, Out o, const Partial* parts, int count, double tailTau,
              double attack, float gain, double stereoDetuneCents) {
  double f = MidiToHz(n.midi);
  // The render length is the note plus half the tail's -60 dB time, capped at the full tail time,
  // plus the attack.
  size_t len = Samples(std::min(n.seconds + 6.9 * tailTau * 0.5, 6.9 * tailTau) + attack, rate);
  o.Resize(len);
  // The arrays hold six partials, so `count` must stay at six or below.
  Phasor pl[6], pr[6];
  float amp[6], mul[6];
  // Right-channel partials are detuned by stereoDetuneCents, giving a slow beating between the
  // sides.
  double det = std::pow(2.0, stereoDetuneCents / 1200.0);
  for (int k = 0; k < count; ++k) {
    double fk = f * parts[k].ratio;
    bool ok = fk < rate * 0.45;
    pl[k].SetFreq(ok ? fk : 0, rate);
    pr[k].SetFreq(ok ? fk * det : 0, rate);
    amp[k] = ok ? parts[k].amp : 0.0f;
    mul[k] = DecayMul(parts[k].tau, rate);
  }
  // A linear fade-in over attack * rate + 1 samples; the +1 avoids dividing by zero for a zero
  // attack.
  float a = 0, aStep = static_cast<float>(1.0 / (attack * rate + 1));
  Envelope damp(rate, 0.0005, 0, 1.0, tailTau * 0.5, n.seconds);
  for (size_t i = 0; i < len; ++i) {
    float l = 0, r = 0;
    for (int k = 0; k < count; ++k) {
      l += pl[k].Sine() * amp[k];
      r += pr[k].Sine() * amp[k];
      amp[k] *= mul[k];
    }
    a = std::min(1.0f, a + aStep);
    float e = a * damp.Next() * gain * n.velocity;
    o.l[i] = l * e;
    o.r[i] = r * e;
    if (damp.Done()) break;
  }
}

void Flute(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  Phasor p;
  Noise noise(n.seed);
  Svf breath;
  // Noise band-passed an octave above the note adds breath to the tone.
  breath.Set(f * 2.0, 2.0, rate);
  Vibrato vib(rate, 5.2, 0.22, 0.25, 0.35);
  Voiced(n, rate, o, {0.05, 0.8, 0.85, 0.12}, 0.42f, [&](size_t i, float) {
    p.SetFreq(f * vib.Factor(i), rate);
    uint32_t ph = p.Next();
    // Multiplying the phase gives exact 2nd and 3rd harmonics, since the product wraps modulo one
    // cycle.
    float v = SineOf(ph) + 0.18f * SineOf(ph * 2) + 0.06f * SineOf(ph * 3);
    return v + breath.Process(noise.Next()).band * 0.25f;
  });
}

void Lead(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  BlepOsc osc;
  Svf filter;
  // The filter is fixed for the note, at six times the pitch but never above 5 kHz.
  filter.Set(std::min(f * 6.0, 5000.0), 0.8, rate);
  Vibrato vib(rate, 5.5, 0.18, 0.3, 0.3);
  Voiced(n, rate, o, {0.008, 0.6, 0.7, 0.09}, 0.32f, [&](size_t i, float) {
    osc.SetFreq(f * vib.Factor(i), rate);
    return filter.Low(osc.Pulse(0.32f));
  });
}

void Organ(const Note& n, double rate, Out o) {
  Phasor p;
  p.SetFreq(MidiToHz(n.midi), rate);
  // The third harmonic starts loud and decays with a 0.15 s time constant, while the others hold
  // for the whole gate.
  float perc = 0.35f, percMul = DecayMul(0.15, rate);
  Voiced(n, rate, o, {0.01, 1.0, 1.0, 0.08}, 0.22f, [&](size_t, float) {
    uint32_t ph = p.Next();
    float v = SineOf(ph) + 0.5f * SineOf(ph * 2) + perc * SineOf(ph * 3) + 0.2f * SineOf(ph * 4);
    perc *= percMul;
    return v;
  });
}

void Choir(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  Envelope env(rate, 0.45, 2.0, 0.9, 0.7, n.seconds);
  size_t len = Envelope::Length(rate, 0.45, 0.7, n.seconds);
  o.Resize(len);
  BlepOsc a, b;
  // Starting one saw at 0.3 of a cycle keeps the two from summing in phase at the onset.
  a.t = 0.3;
  Svf f1l, f2l, f1r, f2r;
  f1l.Set(700, 5, rate);
  f2l.Set(1150, 6, rate);
  f1r.Set(720, 5, rate);
  f2r.Set(1180, 6, rate);
  Vibrato vib(rate, 4.8, 0.12, 0.2, 0.5);
  for (size_t i = 0; i < len; ++i) {
    float fac = vib.Factor(i);
    // The two saws are detuned 0.3% down and up and go to the left and right sides.
    a.SetFreq(f * fac * 0.997, rate);
    b.SetFreq(f * fac * 1.003, rate);
    float sa = a.Saw(), sb = b.Saw();
    // Each side is band-passed at two fixed frequencies, the second at 0.6 level.
    float l = f1l.Process(sa).band + 0.6f * f2l.Process(sa).band;
    float r = f1r.Process(sb).band + 0.6f * f2r.Process(sb).band;
    float e = env.Next() * 0.5f * n.velocity;
    o.l[i] = l * e;
    o.r[i] = r * e;
    if (env.Done()) break;
  }
}

void Brass(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  BlepOsc a, b;
  Svf filter;
  Vibrato vib(rate, 5.0, 0.12, 0.35, 0.4);
  Voiced(n, rate, o, {0.04, 0.8, 0.75, 0.15}, 0.22f, [&](size_t i, float e) {
    float fac = vib.Factor(i);
    a.SetFreq(f * fac, rate);
    b.SetFreq(f * fac * 1.004, rate);
    // the brighter the louder
    if ((i & 15) == 0) filter.Set(f * 1.2 + 2600.0 * e * n.velocity, 0.9, rate);
    return filter.Low(a.Saw() + b.Saw());
  });
}

// Low detuned saws with a slowly breathing filter.
void Drone(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  Envelope env(rate, 1.2, 3.0, 0.9, 1.5, n.seconds);
  size_t len = Envelope::Length(rate, 1.2, 1.5, n.seconds);
  o.Resize(len);
  BlepOsc a, b, c;
  a.SetFreq(f * 0.996, rate);
  b.SetFreq(f * 1.004, rate);
  c.SetFreq(f * 2.003, rate);
  Phasor lfo;
  lfo.SetFreq(0.13, rate);
  Svf fl, fr;
  // At i = 0 both filters are set before first use, and after that every 32 samples.
  for (size_t i = 0; i < len; ++i) {
    float s = lfo.Sine();
    if ((i & 31) == 0) {
      // The slow LFO moves the two cutoffs 250 Hz in opposite directions, so the sound drifts
      // between the sides.
      fl.Set(f * 3 + 350 + 250 * s, 1.4, rate);
      fr.Set(f * 3 + 350 - 250 * s, 1.4, rate);
    }
    float sa = a.Saw(), sb = b.Saw(), sc = c.Saw() * 0.4f;
    float e = env.Next() * 0.4f * n.velocity;
    o.l[i] = fl.Low(sa + sc) * e;
    o.r[i] = fr.Low(sb + sc) * e;
    if (env.Done()) break;
  }
}

void Kick(const Note& n, double rate, Out o) {
  size_t len = Samples(0.5, rate);
  o.Resize(len);
  double phase = 0;
  float amp = 1.0f, ampMul = DecayMul(0.28, rate);
  float sweep = 1.0f, sweepMul = DecayMul(0.03, rate);
  Noise noise(n.seed);
  float click = 0.5f, clickMul = DecayMul(0.002, rate);
  for (size_t i = 0; i < len; ++i) {
    // Pitch sweeps from 156 Hz down toward 46 Hz with a 30 ms time constant.
    double f = 46.0 + 110.0 * sweep;
    sweep *= sweepMul;
    phase += f / rate;
    // The phase is summed in double precision because the frequency changes every sample; 2 ms of
    // noise adds the click.
    float v = std::sin(2 * kPi * phase) * amp + noise.Next() * click;
    amp *= ampMul;
    click *= clickMul;
    o.Mono(i, v * 0.9f * n.velocity);
  }
}

void Snare(const Note& n, double rate, Out o) {
  size_t len = Samples(0.35, rate);
  o.Resize(len);
  Phasor a, b;
  a.SetFreq(185, rate);
  b.SetFreq(330, rate);
  Noise noise(n.seed);
  Svf band;
  band.Set(3200, 0.7, rate);
  // The tone part decays in 50 ms and the noise part more slowly, over 110 ms.
  float tone = 0.5f, toneMul = DecayMul(0.05, rate), buzz = 0.6f, buzzMul = DecayMul(0.11, rate);
  for (size_t i = 0; i < len; ++i) {
    auto s = band.Process(noise.Next());
    float v = (a.Sine() + 0.6f * b.Sine()) * tone + (s.band + 0.5f * s.high) * buzz;
    tone *= toneMul;
    buzz *= buzzMul;
    o.Mono(i, v * 0.75f * n.velocity);
  }
}

void Hat(const Note& n, double rate, Out o, double tau, double length) {
  size_t len = Samples(length, rate);
  o.Resize(len);
  Noise noise(n.seed);
  Svf hp;
  hp.Set(7500, 0.8, rate);
  // a few square waves at inharmonic ratios give the metallic colour
  static const double kRatios[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
  BlepOsc sq[6];
  // E.g. ratio 2 gives 640 Hz; frequencies are capped at 0.4 of the rate.
  for (int k = 0; k < 6; ++k) sq[k].SetFreq(std::min(40.0 * kRatios[k] * 8.0, rate * 0.4), rate);
  float amp = 1.0f, mul = DecayMul(tau, rate);
  for (size_t i = 0; i < len; ++i) {
    float metal = 0;
    for (int k = 0; k < 6; ++k) metal += sq[k].Pulse(0.5f);
    // Only the high-pass output above 7500 Hz is kept; tau sets how long the hat rings within
    // `length`.
    float v = hp.Process(noise.Next() * 0.8f + metal * 0.08f).high * amp;
    amp *= mul;
    o.Mono(i, v * 0.45f * n.velocity);
  }
}

void Shaker(const Note& n, double rate, Out o) {
  size_t len = Samples(0.12, rate);
  o.Resize(len);
  Noise noise(n.seed);
  Svf band;
  band.Set(6500, 1.2, rate);
  // The envelope gate of 0.1 s ends inside the 0.12 s render, and with zero sustain it is mostly
  // attack and decay.
  Envelope env(rate, 0.012, 0.03, 0.0, 0.03, 0.1);
  for (size_t i = 0; i < len; ++i) o.Mono(i, band.Process(noise.Next()).band * env.Next() * 0.5f * n.velocity);
}

void Clap(const Note& n, double rate, Out o) {
  size_t len = Samples(0.3, rate);
  o.Resize(len);
  Noise noise(n.seed);
  Svf band;
  band.Set(1300, 1.5, rate);
  size_t burst = Samples(0.009, rate);
  float tail = 1.0f, mul = DecayMul(0.07, rate);
  for (size_t i = 0; i < len; ++i) {
    // Three bursts each fall from 1 to 0, then a single tail decays; e.g. 48000 Hz gives
    // 433-sample bursts.
    float e = i < 3 * burst ? 1.0f - static_cast<float>(i % burst) / burst : tail;
    if (i >= 3 * burst) tail *= mul;
    o.Mono(i, band.Process(noise.Next()).band * e * 1.1f * n.velocity);
  }
}

void Wood(const Note& n, double rate, Out o) {
  size_t len = Samples(0.12, rate);
  o.Resize(len);
  Phasor p;
  p.SetFreq(MidiToHz(n.midi), rate);
  // A bare sine at the note's pitch dying in about 25 ms.
  float amp = 1.0f, mul = DecayMul(0.025, rate);
  for (size_t i = 0; i < len; ++i) {
    o.Mono(i, p.Sine() * amp * 0.6f * n.velocity);
    amp *= mul;
  }
}

// Clanking metal: inharmonic FM with a fast decay.
void Metal(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  size_t len = Samples(0.6, rate);
  o.Resize(len);
  Phasor car, m1, m2;
  car.SetFreq(f, rate);
  m1.SetFreq(f * 1.41, rate);
  m2.SetFreq(f * 2.76, rate);
  float index = 3.0f, indexMul = DecayMul(0.08, rate), amp = 1.0f, ampMul = DecayMul(0.14, rate);
  for (size_t i = 0; i < len; ++i) {
    // Two modulators at 1.41 and 2.76 times the pitch give the inharmonic partials, and a falling
    // index makes the clank short.
    float m = (m1.Sine() + 0.7f * m2.Sine()) * index;
    float v = SineOf(car.Next() + static_cast<uint32_t>(static_cast<int32_t>(m * (1 << 30))));
    index *= indexMul;
    o.Mono(i, v * amp * 0.4f * n.velocity);
    amp *= ampMul;
  }
}

void Tom(const Note& n, double rate, Out o) {
  double f = MidiToHz(n.midi);
  size_t len = Samples(0.6, rate);
  o.Resize(len);
  double phase = 0;
  float amp = 1.0f, ampMul = DecayMul(0.2, rate), sweep = 1.0f, sweepMul = DecayMul(0.06, rate);
  for (size_t i = 0; i < len; ++i) {
    // The pitch starts at 1.5 times the note and glides down to it with a 60 ms time constant.
    phase += f * (1.0 + 0.5 * sweep) / rate;
    sweep *= sweepMul;
    o.Mono(i, static_cast<float>(std::sin(2 * kPi * phase)) * amp * 0.7f * n.velocity);
    amp *= ampMul;
  }
}

// Each entry is a frequency ratio, a starting amplitude and a decay time in seconds; RenderNote
// passes each table's length as its count.
const Partial kBell[] = {{1.0, 1.0f, 2.2}, {2.0, 0.45f, 1.3}, {2.76, 0.35f, 0.9}, {5.4, 0.2f, 0.4}, {8.93, 0.1f, 0.2}};
const Partial kMusicBox[] = {{1.0, 1.0f, 1.1}, {2.0, 0.22f, 0.35}, {5.4, 0.16f, 0.12}, {8.6, 0.06f, 0.05}};
const Partial kCelesta[] = {{1.0, 1.0f, 1.4}, {4.0, 0.25f, 0.3}, {10.0, 0.05f, 0.08}};
const Partial kGlass[] = {{1.0, 1.0f, 3.0}, {2.32, 0.3f, 1.6}, {4.25, 0.18f, 0.8}, {6.63, 0.08f, 0.4}};

}  // namespace

void RenderNote(const Note& n, double rate, std::vector<float>& left, std::vector<float>& right) {
  Out o{left, right};
  // An instrument value outside these cases returns without touching left or right.
  switch (n.inst) {
    case Inst::EPiano: return EPiano(n, rate, o);
    case Inst::Piano: return Piano(n, rate, o);
    case Inst::Pad: return SawEnsemble(n, rate, o, 3, 9.0, 0.7, 1.4, 1400.0, 0.0, 0.55f);
    case Inst::Strings: return SawEnsemble(n, rate, o, 3, 6.0, 0.25, 0.6, 3200.0, 0.15, 0.5f);
    case Inst::Bass: return Bass(n, rate, o);
    case Inst::SubBass: return SubBass(n, rate, o);
    case Inst::Pluck: return Pluck(n, rate, o);
    case Inst::Bell: return Additive(n, rate, o, kBell, 5, 2.2, 0.001, 0.35f, 3.0);
    case Inst::MusicBox: return Additive(n, rate, o, kMusicBox, 4, 1.1, 0.0005, 0.4f, 2.0);
    case Inst::Celesta: return Additive(n, rate, o, kCelesta, 3, 1.4, 0.003, 0.4f, 4.0);
    case Inst::Glass: return Additive(n, rate, o, kGlass, 4, 3.0, 0.004, 0.3f, 6.0);
    case Inst::Flute: return Flute(n, rate, o);
    case Inst::Lead: return Lead(n, rate, o);
    case Inst::Organ: return Organ(n, rate, o);
    case Inst::Choir: return Choir(n, rate, o);
    case Inst::Brass: return Brass(n, rate, o);
    case Inst::Drone: return Drone(n, rate, o);
    case Inst::Kick: return Kick(n, rate, o);
    case Inst::Snare: return Snare(n, rate, o);
    case Inst::HatClosed: return Hat(n, rate, o, 0.025, 0.12);
    case Inst::HatOpen: return Hat(n, rate, o, 0.2, 0.6);
    case Inst::Shaker: return Shaker(n, rate, o);
    case Inst::Clap: return Clap(n, rate, o);
    case Inst::Wood: return Wood(n, rate, o);
    case Inst::Metal: return Metal(n, rate, o);
    case Inst::Tom: return Tom(n, rate, o);
  }
}

}  // namespace synth
