#include "sound/tests/test_tracks.h"

#include <FLAC/stream_encoder.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/support/temp_folder.h"

std::vector<int16_t> Tone(size_t frames, double hz, double amplitude, int rate) {
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
    pcm[2 * i] = pcm[2 * i + 1] = v;
  }
  return pcm;
}

namespace {

void AppendPage(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

std::string TempPath(const char* suffix) {
  char tmpl[] = "/tmp/marv3-track-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  unlink(tmpl);
  return std::string(tmpl) + suffix;
}

}  // namespace

Bytes EncodeVorbis(const std::vector<int16_t>& pcm, int rate, const std::vector<std::string>& comments) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, rate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& c : comments) vorbis_comment_add(&vc, c.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  Bytes out;
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const size_t frames = pcm.size() / 2;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t chunk = std::min<size_t>(1024, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i) {
        buf[0][i] = pcm[2 * (done + i)] / 32768.0f;
        buf[1][i] = pcm[2 * (done + i) + 1] / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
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
  while ((r = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
    const auto* s = reinterpret_cast<const int16_t*>(buf);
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
  FLAC__stream_encoder_set_total_samples_estimate(enc, samples.size() / channels);
  const auto status = ogg ? FLAC__stream_encoder_init_ogg_file(enc, path.c_str(), nullptr, nullptr)
                          : FLAC__stream_encoder_init_file(enc, path.c_str(), nullptr, nullptr);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) throw std::runtime_error("FLAC encoder init");
  const uint32_t frames = static_cast<uint32_t>(samples.size() / channels);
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
      out.push_back(static_cast<uint8_t>(s + 128));
    } else {
      for (int k = 0; k < bits / 8; ++k) out.push_back(static_cast<uint8_t>(s >> (8 * k)));
    }
  }
  return out;
}

Bytes EffectWav(const std::vector<int16_t>& pcm) {
  static const char kHead[] = "RIFF\0\0\0\0WAVELIST\4\0\0\0INFOdata";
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
  return n > 0 ? std::sqrt(sum / n) : 0.0;
}
