#pragma once
// Short music tracks made in the tests: encoders for Ogg Vorbis and FLAC, and a plain decoder.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Interleaved stereo 16-bit frames of a tone: `hz` at `amplitude` (0..1).
std::vector<int16_t> Tone(size_t frames, double hz, double amplitude, int rate = 44100);

// An Ogg Vorbis stream of interleaved stereo 16-bit PCM with the given user comments.
Bytes EncodeVorbis(const std::vector<int16_t>& pcm, int rate, const std::vector<std::string>& comments);
// The stereo 16-bit PCM of a plain Ogg Vorbis stream.
std::vector<int16_t> DecodeVorbis(const Bytes& ogg);

// A native or Ogg FLAC stream of interleaved samples.
Bytes EncodeFlac(const std::vector<int32_t>& samples, int channels, int bits, int rate, bool ogg);

// The granule position of the page before the last of a plain Ogg stream, and the stream with
// its last page's granule position replaced (the page's checksum made right again).
int64_t GranuleBeforeLastPage(const Bytes& ogg);
Bytes WithLastGranule(Bytes ogg, int64_t granule);

// A native FLAC stream whose STREAMINFO gives another rate and smallest and largest block (0
// keeps what is there).
Bytes WithFlacStreamInfo(Bytes flac, uint32_t rate, uint16_t largestBlock);

// A sound-effect WAV of interleaved stereo 16-bit PCM, with a LIST chunk before its data.
Bytes EffectWav(const std::vector<int16_t>& pcm);

// Root mean square of n samples.
double Rms(const float* samples, size_t n);

// Interleaved samples as the music buffer stores them (8-bit offset, 16/24-bit little-endian).
Bytes StoredBytes(const std::vector<int32_t>& samples, int bits);
