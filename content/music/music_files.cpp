/*
 * Turns a rendered stereo song into in-memory Ogg Vorbis or 24-bit FLAC bytes and hands those
 * bytes to MakeVorbisMusicFile or MakeFlacMusicFile. Loop requires the song's loop to end on its
 * last frame and supplies the loop start and length. Vorbis carries them as comment tags, while
 * FLAC passes them beside the encoded bytes. FLAC output goes through a FlacSink with write, seek
 * and tell callbacks, so the encoder can return to its header and rewrite it.
 */
#include "content/music/music_files.h"

#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sound/scramble.h"

namespace music {

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Growable output for the FLAC callbacks; pos is the write cursor and can sit behind the end after
// a seek back.
struct FlacSink {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
};

FLAC__StreamEncoderWriteStatus FlacWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                         uint32_t, uint32_t, void* client) {
  auto* sink = static_cast<FlacSink*>(client);
  // A write after a seek back overwrites bytes already there; the buffer grows only when the write
  // runs past its end.
  if (sink->pos + bytes > sink->bytes.size()) sink->bytes.resize(sink->pos + bytes);
  std::memcpy(sink->bytes.data() + sink->pos, buffer, bytes);
  sink->pos += bytes;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The encoder seeks back to rewrite STREAMINFO (length and MD5) when it finishes.
FLAC__StreamEncoderSeekStatus FlacSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
  auto* sink = static_cast<FlacSink*>(client);
  // Seeking to exactly the end is allowed, but any seek beyond the written bytes fails.
  if (offset > sink->bytes.size()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  sink->pos = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus FlacTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
  *offset = static_cast<const FlacSink*>(client)->pos;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

LoopPoints Loop(const synth::RenderedSong& song) {
  // With 1000 frames and loopStart 200, loopLength 800 passes but 700 throws; the size cap keeps
  // both values within LoopPoints' int32 fields.
  if (song.loopStart + song.loopLength != song.left.size() || song.left.size() > INT32_MAX) {
    throw std::runtime_error("the loop must end where the track ends");
  }
  return {static_cast<int32_t>(song.loopStart), static_cast<int32_t>(song.loopLength)};
}

}  // namespace

std::vector<uint8_t> EncodeVorbis(const synth::RenderedSong& song, int rate, int serial, float quality) {
  // Checked first so a bad loop throws before any encoder state exists.
  LoopPoints loop = Loop(song);
  return EncodeVorbisStereo(song.left, song.right, rate, serial, quality,
                            {std::string(kLoopStartTag) + std::to_string(loop.start),
                             std::string(kLoopLengthTag) + std::to_string(loop.length)});
}

std::vector<uint8_t> EncodeVorbisStereo(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                        int serial, float quality, const std::vector<std::string>& comments) {
  if (left.size() != right.size()) throw std::runtime_error("the two channels differ in length");
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
    // Only vi has been set up at this point, so it is the only thing cleared.
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder refused its settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& comment : comments) vorbis_comment_add(&vc, comment.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<uint8_t> out;
  ogg_packet header, commentHeader, codebooks;
  // The three header packets are flushed onto their own pages before any audio packet enters the
  // stream.
  vorbis_analysis_headerout(&vd, &vc, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &commentHeader);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const size_t frames = left.size();
  const size_t chunk = 4096;
  bool eos = false;
  // The loop runs until the end-of-stream page appears, not until pos reaches frames. Once every
  // frame is fed, n is 0 and wrote(0) marks the end of input; an empty song takes that branch at
  // once.
  for (size_t pos = 0; !eos;) {
    size_t n = std::min(chunk, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy_n(left.data() + pos, n, buf[0]);
      std::copy_n(right.data() + pos, n, buf[1]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        // Page output stops after the end-of-stream page, so nothing is appended after it.
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Teardown runs in the reverse order of setup.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> EncodeFlac24(const synth::RenderedSong& song, int rate) {
  FLAC__StreamEncoder* enc = FLAC__stream_encoder_new();
  if (!enc) throw std::runtime_error("cannot make a FLAC encoder");
  const size_t frames = song.left.size();
  FLAC__stream_encoder_set_channels(enc, 2);
  FLAC__stream_encoder_set_bits_per_sample(enc, 24);
  FLAC__stream_encoder_set_sample_rate(enc, static_cast<uint32_t>(rate));
  FLAC__stream_encoder_set_compression_level(enc, 5);
  // Gives the encoder the total sample count before any audio is written.
  FLAC__stream_encoder_set_total_samples_estimate(enc, frames);
  FlacSink sink;
  if (FLAC__stream_encoder_init_stream(enc, FlacWrite, FlacSeek, FlacTell, nullptr, &sink) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    FLAC__stream_encoder_delete(enc);
    throw std::runtime_error("cannot start the FLAC encoder");
  }
  std::vector<FLAC__int32> buf;
  bool ok = true;
  const size_t chunk = 8192;
  // Every chunk is 8192 frames except possibly the last; a failed chunk ends the loop early.
  for (size_t pos = 0; pos < frames && ok; pos += chunk) {
    size_t n = std::min(chunk, frames - pos);
    buf.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      for (int c = 0; c < 2; ++c) {
        float v = (c == 0 ? song.left : song.right)[pos + i];
        // Clamps to [-1, 1] and scales by 2^23−1. For example, 0.5 gives 4194303.5, which rounds
        // to 4194304, and −1.0 gives −8388607.
        buf[2 * i + c] = static_cast<FLAC__int32>(std::lround(std::clamp(v, -1.0f, 1.0f) * 8388607.0f));
      }
    }
    ok = FLAC__stream_encoder_process_interleaved(enc, buf.data(), static_cast<uint32_t>(n));
  }
  // finish runs even after a failed chunk; it flushes the encoder and may seek back through
  // FlacSeek to rewrite the header.
  ok = FLAC__stream_encoder_finish(enc) && ok;
  FLAC__stream_encoder_delete(enc);
  // The encoder is deleted before throwing, so a failure leaks nothing.
  if (!ok) throw std::runtime_error("the FLAC encoder failed");
  return sink.bytes;
}

std::vector<uint8_t> MakeNormalTrack(const synth::RenderedSong& song, int number) {
  // Adding the track number to a fixed base gives each normal track its own Ogg serial.
  return MakeVorbisMusicFile(EncodeVorbis(song, kNormalRate, 0x4D560000 + number, 0.4f));
}

std::vector<uint8_t> MakeHiResTrack(const synth::RenderedSong& song) {
  // The loop points go to MakeFlacMusicFile beside the FLAC bytes rather than inside them.
  return MakeFlacMusicFile(EncodeFlac24(song, kHiResRate), Loop(song));
}

}  // namespace music
