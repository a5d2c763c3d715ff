/*
 * Builds audio for the tests: tones, Vorbis and FLAC encodings, stored sample bytes and a minimal
 * effect WAV. It also edits Ogg and FLAC headers at the byte level. Encoders and the decoder go
 * through a file named by TempPath and unlink it afterwards. OggPageStarts walks the page headers
 * so that GranuleBeforeLastPage and WithLastGranule can read or rewrite a page's 8-byte granule
 * field at offset 6. The rewrite recomputes that page's checksum with libogg.
 */
#include "sound/tests/test_tracks.h"

#include <FLAC/stream_encoder.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "content/music/music_files.h"
#include "tests/support/temp_folder.h"

std::vector<int16_t> Tone(size_t frames, double hz, double amplitude, int rate) {
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // Both channels get the same sample; amplitude 1 peaks at 32767.
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
    pcm[2 * i] = pcm[2 * i + 1] = v;
  }
  return pcm;
}

namespace {

std::string TempPath(const char* suffix) {
  char tmpl[] = "/tmp/marv3-track-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  // Only the unique name is kept: the empty file mkstemp made is closed and removed, and the
  // suffixed path names a different file.
  unlink(tmpl);
  return std::string(tmpl) + suffix;
}

}  // namespace

Bytes EncodeVorbis(const std::vector<int16_t>& pcm, int rate, const std::vector<std::string>& comments) {
  std::vector<float> left(pcm.size() / 2), right(pcm.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) {
    // Samples become floats in [-1, 1) by dividing by 32768.
    left[i] = pcm[2 * i] / 32768.0f;
    right[i] = pcm[2 * i + 1] / 32768.0f;
  }
  return music::EncodeVorbisStereo(left, right, rate, 1234, 0.4f, comments);
}

std::vector<int16_t> DecodeVorbis(const Bytes& ogg) {
  const std::string path = TempPath(".ogg");
  WriteBytes(path, ogg);
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("ov_fopen");
  std::vector<int16_t> pcm;
  char buf[4096];
  int section = 0;
  long r;
  // ov_read is asked for little-endian (0), 16-bit (2), signed (1) samples. It returns the bytes
  // read, 0 at the end and a negative value on error; both of the last two end the loop.
  while ((r = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
    const auto* s = reinterpret_cast<const int16_t*>(buf);
    // Two bytes per sample, so r / 2 samples.
    pcm.insert(pcm.end(), s, s + r / 2);
  }
  ov_clear(&vf);
  unlink(path.c_str());
  return pcm;
}

Bytes EncodeFlac(const std::vector<int32_t>& samples, int channels, int bits, int rate, bool ogg) {
  const std::string path = TempPath(ogg ? ".oga" : ".flac");
  FLAC__StreamEncoder* enc = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(enc, channels);
  FLAC__stream_encoder_set_bits_per_sample(enc, bits);
  FLAC__stream_encoder_set_sample_rate(enc, rate);
  FLAC__stream_encoder_set_compression_level(enc, 5);
  // The estimate counts frames, that is, samples per channel.
  FLAC__stream_encoder_set_total_samples_estimate(enc, samples.size() / channels);
  // ogg selects an Ogg FLAC container instead of native FLAC; either way the encoder writes to the
  // temporary path.
  const auto status = ogg ? FLAC__stream_encoder_init_ogg_file(enc, path.c_str(), nullptr, nullptr)
                          : FLAC__stream_encoder_init_file(enc, path.c_str(), nullptr, nullptr);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) throw std::runtime_error("FLAC encoder init");
  const uint32_t frames = static_cast<uint32_t>(samples.size() / channels);
  // Finish flushes and closes the file, and only then is the file read back whole.
  if (!FLAC__stream_encoder_process_interleaved(enc, samples.data(), frames) || !FLAC__stream_encoder_finish(enc)) {
    throw std::runtime_error("FLAC encoding");
  }
  FLAC__stream_encoder_delete(enc);
  Bytes out = ReadBytes(path);
  unlink(path.c_str());
  return out;
}

Bytes StoredBytes(const std::vector<int32_t>& samples, int bits) {
  Bytes out;
  for (int32_t s : samples) {
    if (bits == 8) {
      // 8-bit samples are stored unsigned with 128 added: -128 becomes 0.
      out.push_back(static_cast<uint8_t>(s + 128));
    } else {
      // Wider samples take bits / 8 bytes each, low byte first: 16-bit -2 gives FE FF.
      for (int k = 0; k < bits / 8; ++k) out.push_back(static_cast<uint8_t>(s >> (8 * k)));
    }
  }
  return out;
}

Bytes EffectWav(const std::vector<int16_t>& pcm) {
  static const char kHead[] = "RIFF\0\0\0\0WAVELIST\4\0\0\0INFOdata";
  // sizeof minus one drops only the literal's final zero; the embedded zeros, the RIFF size and
  // the LIST size, are kept.
  Bytes b(kHead, kHead + sizeof kHead - 1);
  const uint32_t size = static_cast<uint32_t>(pcm.size() * 2);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(size >> (8 * i)));
  const auto* p = reinterpret_cast<const uint8_t*>(pcm.data());
  b.insert(b.end(), p, p + size);
  return b;
}

double Rms(const float* samples, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
  // No samples give 0 rather than a division by zero.
  return n > 0 ? std::sqrt(sum / n) : 0.0;
}

namespace {

// Start of each page of a plain Ogg stream, in order.
std::vector<size_t> OggPageStarts(const Bytes& ogg) {
  std::vector<size_t> starts;
  // Stops once fewer bytes remain than a page header's fixed 27.
  for (size_t p = 0; p + 27 <= ogg.size();) {
    if (std::memcmp(ogg.data() + p, "OggS", 4) != 0) throw std::runtime_error("not an Ogg page");
    // The length is 27 header bytes, one lacing byte per segment (the count is at byte 26), plus
    // the lacing values. Two segments of 255 and 10 give 29 + 265 = 294.
    size_t length = 27 + ogg[p + 26];
    for (size_t i = 0; i < ogg[p + 26]; ++i) length += ogg[p + 27 + i];
    starts.push_back(p);
    p += length;
  }
  return starts;
}

int64_t GranuleAt(const Bytes& ogg, size_t page) {
  uint64_t v = 0;
  // The granule is bytes 6 to 13, little-endian, so reading from byte 13 down builds the value.
  for (int i = 7; i >= 0; --i) v = v << 8 | ogg[page + 6 + i];
  return static_cast<int64_t>(v);
}

}  // namespace

int64_t GranuleBeforeLastPage(const Bytes& ogg) {
  const std::vector<size_t> starts = OggPageStarts(ogg);
  if (starts.size() < 2) throw std::runtime_error("one page");
  return GranuleAt(ogg, starts[starts.size() - 2]);
}

Bytes WithLastGranule(Bytes ogg, int64_t granule) {
  const size_t p = OggPageStarts(ogg).back();
  for (int i = 0; i < 8; ++i) ogg[p + 6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i));
  // The checksum field, bytes 22 to 25, must be zero while libogg computes the new CRC.
  std::memset(ogg.data() + p + 22, 0, 4);
  const long header = 27 + ogg[p + 26];
  long body = 0;
  for (size_t i = 0; i < ogg[p + 26]; ++i) body += ogg[p + 27 + i];
  ogg_page page{ogg.data() + p, header, ogg.data() + p + header, body};
  // Writes the CRC into the page's bytes in place.
  ogg_page_checksum_set(&page);
  return ogg;
}

Bytes WithFlacStreamInfo(Bytes flac, uint32_t rate, uint16_t largestBlock) {
  // STREAMINFO is the first block: after "fLaC" and its 4-byte block header.
  if (flac.size() < 42 || std::memcmp(flac.data(), "fLaC", 4) != 0) throw std::runtime_error("not native FLAC");
  // STREAMINFO's body begins after 4 bytes of "fLaC" and the 4-byte block header.
  uint8_t* info = flac.data() + 8;
  if (largestBlock != 0) {
    info[0] = info[2] = static_cast<uint8_t>(largestBlock >> 8);  // smallest and largest block
    info[1] = info[3] = static_cast<uint8_t>(largestBlock);
  }
  if (rate != 0) {
    // The rate is 20 bits from body byte 10. 44100 (0xAC44) gives 0x0A, 0xC4 and a 4 in the top
    // half of byte 12. Byte 12's low half belongs to the channel and sample-size fields and is
    // kept.
    info[10] = static_cast<uint8_t>(rate >> 12);
    info[11] = static_cast<uint8_t>(rate >> 4);
    info[12] = static_cast<uint8_t>((rate & 15) << 4 | (info[12] & 15));
  }
  return flac;
}
