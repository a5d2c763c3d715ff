/*
 * Implements the out-of-line parts of the synth building blocks: pitch conversion, phase
 * increments, an integer hash, envelope coefficients, filter coefficients and the stereo reverb
 * and echo. Coefficients are computed once from the sample rate in setters or constructors, and
 * the Process loops then run per sample. Reverb and Echo add into their output buffers rather than
 * overwrite them, so callers mix several effects into one buffer.
 */
#include "content/synth/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {


// Equal temperament with MIDI note 69 at 440 Hz; e.g. midi 81 gives 880 Hz.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }


void Phasor::SetFreq(double hz, double rate) {
  // One cycle is 2^32 phase units, so the increment is hz/rate of that; e.g. 480 Hz at 48000 Hz
  // gives 2^32/100.
  inc = static_cast<uint32_t>(static_cast<int64_t>(std::llround(hz / rate * 4294967296.0)));
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}



// A zero attack gives a step of 1, so the peak is reached on the first sample; a zero decay gives
// a multiplier of 0, jumping to the sustain level straight after the attack; release is floored at
// 1 ms.
Envelope::Envelope(double rate, double attack, double decay, double sustain, double release,
                   double gateSeconds)
    : attackStep_(attack > 0 ? 1.0 / (attack * rate) : 1.0),
      decayMul_(decay > 0 ? std::exp(-1.0 / (decay * rate)) : 0.0),
      sustain_(sustain),
      releaseMul_(std::exp(-1.0 / (std::max(release, 0.001) * rate))),
      gate_(static_cast<size_t>(std::max(gateSeconds, 0.0) * rate)) {}


// E.g. a 1 s gate and 0.1 s release at 48000 Hz: (1 + 0.691) * 48000 + 1 = 81169 samples.
size_t Envelope::Length(double rate, double, double release, double gateSeconds) {
  // -60 dB is ln(1000) time constants after the gate; an attack longer than the gate still ends
  return static_cast<size_t>((std::max(gateSeconds, 0.0) + 6.91 * std::max(release, 0.001)) * rate) + 1;
}

void Svf::Set(double cutoff, double q, double rate) {
  // Capping the cutoff at 0.45 of the rate keeps tan() below its pole at half the rate.
  double fc = std::min(cutoff, rate * 0.45);
  g_ = static_cast<float>(std::tan(kPi * fc / rate));
  k_ = static_cast<float>(1.0 / q);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}


void OnePoleLow::Set(double cutoff, double rate) {
  // E.g. a cutoff of rate/(2π) gives a = 1 - e^-1 ≈ 0.632.
  a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoff / rate));
}

Reverb::Reverb(double rate, float roomSize, float damping, float width) {
  static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAll[4] = {556, 441, 341, 225};
  // The right side's lines are 23 samples longer so the two sides decorrelate; all lengths scale
  // from a 44100 Hz base.
  const int spread = 23;
  double scale = rate / 44100.0;
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 8; ++i) combs_[side][i].buf.assign(static_cast<size_t>((kComb[i] + side * spread) * scale), 0.0f);
    for (int i = 0; i < 4; ++i) alls_[side][i].buf.assign(static_cast<size_t>((kAll[i] + side * spread) * scale), 0.0f);
  }
  // Comb feedback runs from 0.7 at roomSize 0 to 0.98 at roomSize 1.
  feedback_ = 0.7f + 0.28f * roomSize;
  damp_ = damping * 0.4f;
  // Width 1 gives wet1 0.5 and wet2 0 (full stereo); width 0 gives 0.25 each, so both outputs get
  // the same mix.
  wet1_ = 0.5f * (1.0f + width) * 0.5f;
  wet2_ = 0.5f * (1.0f - width) * 0.5f;
}

void Reverb::Process(const float* inL, const float* inR, float* outL, float* outR, size_t n) {
  for (size_t s = 0; s < n; ++s) {
    // Both input channels feed one mono input, scaled down because eight combs sum in parallel.
    float input = (inL[s] + inR[s]) * 0.015f;
    float out[2];
    for (int side = 0; side < 2; ++side) {
      float acc = 0.0f;
      for (Comb& c : combs_[side]) {
        float y = c.buf[c.pos];
        // `store` is a one-pole low-pass of the comb output; a larger damp_ keeps more of the old
        // value and dulls the tail.
        c.store = y + (c.store - y) * damp_;
        c.buf[c.pos] = input + c.store * feedback_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        acc += y;
      }
      for (Allpass& a : alls_[side]) {
        float b = a.buf[a.pos];
        a.buf[a.pos] = acc + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        // The allpasses run in series, each taking the previous stage's result.
        acc = b - acc;
      }
      out[side] = acc;
    }
    outL[s] += out[0] * wet1_ + out[1] * wet2_;
    outR[s] += out[1] * wet1_ + out[0] * wet2_;
  }
}

Echo::Echo(double rate, double seconds, float feedback, double toneHz)
    : l_(std::max<size_t>(1, static_cast<size_t>(seconds * rate)), 0.0f),
      r_(l_.size(), 0.0f),
      feedback_(feedback) {
  toneL_.Set(toneHz, rate);
  toneR_.Set(toneHz, rate);
}

void Echo::Process(const float* inL, const float* inR, float* outL, float* outR, size_t n) {
  for (size_t s = 0; s < n; ++s) {
    float dl = l_[pos_], dr = r_[pos_];
    // Ping-pong: the left line feeds the right one and back.
    l_[pos_] = toneL_.Process((inL[s] + inR[s]) * 0.5f + dr * feedback_);
    r_[pos_] = toneR_.Process(dl * feedback_);
    if (++pos_ == l_.size()) pos_ = 0;
    outL[s] += dl;
    outR[s] += dr;
  }
}

}  // namespace synth
