#pragma once
// Small DSP building blocks for the content generators: oscillators, noise, envelopes,
// filters, delays and a stereo reverb. Everything is deterministic and rate-independent
// (times in seconds, frequencies in Hz).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double midi);

inline constexpr int kSineBits = 12;

constexpr std::array<float, (1 << kSineBits) + 1> MakeSineTable() {
  std::array<float, (1 << kSineBits) + 1> t{};
  for (int i = 0; i <= (1 << kSineBits); ++i) {
    // Taylor series around 0 after reducing the angle to [-pi, pi]
    double x = 2.0 * kPi * i / (1 << kSineBits);
    if (x > kPi) x -= 2.0 * kPi;
    double term = x, sum = x;
    for (int k = 1; k < 20; ++k) {
      term *= -x * x / ((2 * k) * (2 * k + 1));
      sum += term;
    }
    t[i] = static_cast<float>(sum);
  }
  return t;
}
inline constexpr auto kSineTable = MakeSineTable();

// Sine of a 32-bit phase (one cycle = 2^32) from a table with linear interpolation.
inline float SineOf(uint32_t phase) {
  uint32_t i = phase >> (32 - kSineBits);
  float frac = static_cast<float>(phase & ((1u << (32 - kSineBits)) - 1)) * (1.0f / (1u << (32 - kSineBits)));
  return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * frac;
}

// A 32-bit phase accumulator.
struct Phasor {
  uint32_t phase = 0;
  uint32_t inc = 0;
  void SetFreq(double hz, double rate);
  uint32_t Next() {
    uint32_t p = phase;
    phase += inc;
    return p;
  }
  float Sine() { return SineOf(Next()); }
};

// Repeatable white noise in [-1, 1).
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
    if (state == 0) state = 1;
  }
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
  }
};

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Band-limited sawtooth and pulse (polyBLEP). `t` runs 0..1.
struct BlepOsc {
  double t = 0, dt = 0;
  void SetFreq(double hz, double rate) { dt = hz / rate; }
  static float Blep(double t, double dt) {
    if (t < dt) {
      double x = t / dt;
      return static_cast<float>(x + x - x * x - 1.0);
    }
    if (t > 1.0 - dt) {
      double x = (t - 1.0) / dt;
      return static_cast<float>(x * x + x + x + 1.0);
    }
    return 0.0f;
  }
  float Saw() {
    float v = static_cast<float>(2.0 * t - 1.0) - Blep(t, dt);
    t += dt;
    if (t >= 1.0) t -= 1.0;
    return v;
  }
  float Pulse(float width) {
    float v = t < width ? 1.0f : -1.0f;
    v += Blep(t, dt);
    double t2 = t + 1.0 - width;
    if (t2 >= 1.0) t2 -= 1.0;
    v -= Blep(t2, dt);
    t += dt;
    if (t >= 1.0) t -= 1.0;
    return v;
  }
};

// ADSR: linear attack, exponential decay to the sustain level, exponential release after
// the gate. Times are time constants in seconds.
class Envelope {
 public:
  Envelope(double rate, double attack, double decay, double sustain, double release,
           double gateSeconds);
  float Next() {
    if (done_) return 0.0f;
    if (n_ < gate_) {
      if (attacking_) {
        level_ += attackStep_;
        if (level_ >= 1.0) {
          level_ = 1.0;
          attacking_ = false;
        }
      } else {
        level_ = sustain_ + (level_ - sustain_) * decayMul_;
      }
    } else {
      level_ *= releaseMul_;
      if (level_ < 1e-3) done_ = true;
    }
    ++n_;
    return static_cast<float>(level_);
  }
  bool Done() const { return done_; }
  // Samples until the release has fallen below -60 dB.
  static size_t Length(double rate, double attack, double release, double gateSeconds);

 private:
  double level_ = 0, attackStep_, decayMul_, sustain_, releaseMul_;
  size_t n_ = 0, gate_;
  bool attacking_ = true, done_ = false;
};

// Zero-delay-feedback state-variable filter.
class Svf {
 public:
  void Set(double cutoff, double q, double rate);
  struct Out {
    float low, band, high;
  };
  Out Process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }
  float Low(float x) { return Process(x).low; }

 private:
  float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

struct OnePoleLow {
  float a = 0, z = 0;
  void Set(double cutoff, double rate);
  float Process(float x) { return z += a * (x - z); }
};

// Stereo reverb: eight damped combs and four allpasses per side (Schroeder/Moorer).
class Reverb {
 public:
  Reverb(double rate, float roomSize, float damping, float width);
  void Process(const float* inL, const float* inR, float* outL, float* outR, size_t n);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  Comb combs_[2][8];
  Allpass alls_[2][4];
  float feedback_, damp_, wet1_, wet2_;
};

// Stereo ping-pong echo with a low-pass in the feedback path.
class Echo {
 public:
  Echo(double rate, double seconds, float feedback, double toneHz);
  void Process(const float* inL, const float* inR, float* outL, float* outR, size_t n);

 private:
  std::vector<float> l_, r_;
  size_t pos_ = 0;
  float feedback_;
  OnePoleLow toneL_, toneR_;
};

}  // namespace synth
