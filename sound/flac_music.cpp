/*
 * Plays high-resolution music through libFLAC's stream decoder with callbacks over a file
 * descriptor. Reads are unscrambled by their file offset and stop at `end`. The write callback,
 * StoreFrame, stores each decoded block as interleaved bytes straight into the caller's buffer,
 * with any overflow going into the carry. Read alternates between draining the carry and
 * FLAC__stream_decoder_process_single. OpenFlacBgm installs the reader as the active one and takes
 * the loop points from the file's trailer. FillPcmFlac and RewindFlac form kFlacSource for the
 * ring fill, and go through DeliverLoopBytes. Once a read or seek fails, flacHealthy 0 keeps the
 * track silent until the next open.
 */
#include "sound/flac_music.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "archive/libarc.h"
#include "platform/dsound/mixer.h"
#include "sound/ogg_pages.h"
#include "sound/scramble.h"
#include "sound/sound_state.h"

namespace {

// Sets the carry's size, in frames, when STREAMINFO's largest block is under 16.
constexpr uint32_t kLargestBlock = 65535;

FlacReader* Self(void* client) { return static_cast<FlacReader*>(client); }

FLAC__StreamDecoderReadStatus FlacScrambledRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                void* client) {
  FlacReader* r = Self(client);
  // A request for zero bytes is reported as the end of the stream.
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  const off_t p = lseek(r->fd, 0, SEEK_CUR);
  // Never reads past end. For example, at end − 100 a request for 4096 bytes reads 100.
  const ssize_t got = p < 0 || static_cast<uint64_t>(p) >= r->end
                          ? 0
                          : read(r->fd, buffer, std::min<uint64_t>(*bytes, r->end - static_cast<uint64_t>(p)));
  if (got <= 0) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  *bytes = static_cast<size_t>(got);
  BgmStream.fileBytesRead += *bytes;
  // Unscrambled by file offset p, so the bytes come out the same however the decoder splits its
  // reads.
  ScrambleMusicBytes(kFlacMusicKey, static_cast<uint64_t>(p), buffer, *bytes);
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus FlacSeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
  return lseek(Self(client)->fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR
                                                                           : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
  const off_t p = lseek(Self(client)->fd, 0, SEEK_CUR);
  if (p < 0) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  *offset = static_cast<FLAC__uint64>(p);
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
  *length = Self(client)->end;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacEof(const FLAC__StreamDecoder*, void* client) {
  const off_t p = lseek(Self(client)->fd, 0, SEEK_CUR);
  // A failed lseek counts as end of file.
  return p < 0 || static_cast<uint64_t>(p) >= Self(client)->end;
}

FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* client) {
  return Self(client)->StoreFrame(frame, buffer);
}

void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* client) {
  // Only STREAMINFO is kept; streamInfoSeen tells StartDecoder that it came.
  if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacReader* r = Self(client);
  const auto& s = m->data.stream_info;
  r->minBlockSize = s.min_blocksize;
  r->maxBlockSize = s.max_blocksize;
  r->minFrameSize = s.min_framesize;
  r->maxFrameSize = s.max_framesize;
  r->sampleRate = s.sample_rate;
  r->channels = s.channels;
  r->bitsPerSample = s.bits_per_sample;
  r->totalSamples = s.total_samples;
  std::memcpy(r->md5, s.md5sum, sizeof r->md5);
  r->streamInfoSeen = true;
}

// Decoder error reports are dropped; DecodeFlac judges a failure by the decoder's state and by
// `failure`.
void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// One sample in the stored width: 16 and 24 bits as their low bytes, 8 bits offset to unsigned.
uint8_t* PutSample(uint8_t* p, FLAC__int32 v, uint32_t bits) {
  // For example, 16-bit −2 is stored as FE FF, and 8-bit −128 as 0. The default case serves 24
  // bits.
  switch (bits) {
    case 8:
      *p++ = static_cast<uint8_t>(v + 128);
      break;
    case 16:
      *p++ = static_cast<uint8_t>(v);
      *p++ = static_cast<uint8_t>(v >> 8);
      break;
    default:
      *p++ = static_cast<uint8_t>(v);
      *p++ = static_cast<uint8_t>(v >> 8);
      *p++ = static_cast<uint8_t>(v >> 16);
      break;
  }
  return p;
}

}  // namespace

FlacReader* FlacReader::Create(const std::string& fileName, FlacStreamInfo& info, std::string* why) {
  auto* reader = new FlacReader();
  // On a failed Open the reader is deleted here; its destructor's Close has already run.
  if (!reader->Open(fileName, info, why)) {
    delete reader;
    return nullptr;
  }
  return reader;
}

FlacReader::~FlacReader() { Close(); }

bool FlacReader::StartDecoder(bool ogg, uint64_t fileSize) {
  // A second attempt, as Ogg FLAC, replaces the decoder left by the first.
  if (decoder != nullptr) {
    FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
  }
  // Reset so that the flag reflects this attempt's metadata only.
  streamInfoSeen = false;
  decoder = FLAC__stream_decoder_new();
  end = ogg ? static_cast<uint64_t>(OggStreamEnd(fd, fileSize, kFlacMusicKey)) : fileSize;
  // Each attempt reads from file offset 0. An Ogg end of 0 fails the attempt.
  if (decoder == nullptr || end == 0 || lseek(fd, 0, SEEK_SET) != 0) return false;
  const auto init = ogg ? FLAC__stream_decoder_init_ogg_stream : FLAC__stream_decoder_init_stream;
  if (init(decoder, FlacScrambledRead, FlacSeekCallback, FlacTell, FlacLength, FlacEof, FlacWrite, FlacMetadata,
           FlacError, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return false;
  }
  // A stream without STREAMINFO is not one this reader can play.
  return FLAC__stream_decoder_process_until_end_of_metadata(decoder) && streamInfoSeen;
}

bool FlacReader::Open(const std::string& fileName, FlacStreamInfo& info, std::string* why) {
  info = FlacStreamInfo{};
  if (why != nullptr) why->clear();
  path = fileName;
  failure.clear();
  uint64_t size = 0;
  fd = OpenMusicFile(fileName, size);
  if (fd < 0) return false;
  auto refuse = [&](const std::string& problem) {
    if (why != nullptr) *why = problem;
    Close();
    return false;
  };
  // Native FLAC is tried first, then Ogg FLAC.
  if (!StartDecoder(false, size) && !StartDecoder(true, size))
    return refuse("it is not a FLAC stream with its STREAMINFO");
  // Clamped rather than narrowed, so that, for example, 65538 channels cannot wrap around to a
  // playable 2.
  const dsound::WaveFormat format{static_cast<uint16_t>(std::min<uint32_t>(channels, 65535)), sampleRate,
                                  static_cast<uint16_t>(std::min<uint32_t>(bitsPerSample, 65535))};
  if (!dsound::IsPlayableFormat(format))
    return refuse("its STREAMINFO gives " + std::to_string(channels) + " channels of " +
                  std::to_string(bitsPerSample) + " bits at " + std::to_string(sampleRate) +
                  " Hz; the mixer plays 1 or 2 channels of 8, 16 or 24 bits at 1 to 384000 Hz");
  // For example, 24-bit stereo gives 3 × 2 = 6 bytes per frame.
  bytesPerFrame = static_cast<int32_t>(bitsPerSample / 8 * channels);
  const uint32_t block = maxBlockSize >= 16 ? maxBlockSize : kLargestBlock;
  // The carry holds one largest block; for example, 4096 frames × 6 bytes = 24576 bytes.
  carry.assign(size_t(block) * bytesPerFrame, 0);
  info.sampleRate = static_cast<int32_t>(sampleRate);
  info.channels = static_cast<int32_t>(channels);
  info.bitsPerSample = static_cast<int32_t>(bitsPerSample);
  // For example, 4,800,000 samples at 96000 Hz give 50,000 ms.
  info.lengthMs = static_cast<int64_t>(totalSamples * 1000 / sampleRate);
  info.valid = 1;
  return true;
}

// Can run again: the decoder becomes null and fd becomes -1.
void FlacReader::Close() {
  if (decoder != nullptr) {
    FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
    decoder = nullptr;
  }
  if (fd >= 0) close(fd);
  fd = -1;
}

FLAC__StreamDecoderWriteStatus FlacReader::StoreFrame(const FLAC__Frame* frame, const FLAC__int32* const buffer[]) {
  const uint32_t block = frame->header.blocksize;
  // A frame of another layout aborts decoding and records why in `failure`.
  if (frame->header.channels != channels || frame->header.bits_per_sample != bitsPerSample) {
    failure = "a frame of " + std::to_string(frame->header.channels) + " channels of " +
              std::to_string(frame->header.bits_per_sample) + " bits in a stream of " + std::to_string(channels) +
              " channels of " + std::to_string(bitsPerSample) + " bits";
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  if (maxBlockSize >= 16 && block > maxBlockSize) {
    failure = "a frame of " + std::to_string(block) + " samples, larger than the largest its STREAMINFO declares (" +
              std::to_string(maxBlockSize) + ")";
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  // Only whole frames go to out. For example, 1000 bytes free at 6 bytes per frame take 166
  // frames, and the other 3930 of a 4096-frame block go to the carry. With outCapacity 0, as
  // during a seek, all frames go to the carry.
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(outCapacity / bytesPerFrame), block);
  // A remainder larger than the carry aborts, with no text in `failure`.
  if (size_t(block - count) * bytesPerFrame > carry.size()) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  uint8_t* p = out;
  uint8_t* c = carry.data();
  for (uint32_t i = 0; i < block; ++i) {
    // dst refers to p or to c, switching from the output to the carry at frame count.
    uint8_t*& dst = i < count ? p : c;
    for (uint32_t ch = 0; ch < channels; ++ch) dst = PutSample(dst, buffer[ch][i], bitsPerSample);
  }
  outProduced = size_t(count) * bytesPerFrame;
  // The carry is replaced, not appended to. Read empties it before it asks the decoder for another
  // frame.
  carryFilled = carryLeft = size_t(block - count) * bytesPerFrame;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

bool FlacReader::Seek(uint64_t frame) {
  out = nullptr;
  // With no output window, the seek's target frame lands in the carry.
  outCapacity = outProduced = carryFilled = carryLeft = 0;
  return decoder != nullptr && FLAC__stream_decoder_seek_absolute(decoder, frame);
}

size_t FlacReader::Read(uint8_t* dst, size_t n) {
  size_t got = 0;
  while (got < n) {
    if (carryLeft > 0) {
      const size_t take = std::min(carryLeft, n - got);
      std::memcpy(dst + got, carry.data() + (carryFilled - carryLeft), take);
      carryLeft -= take;
      got += take;
      if (got == n) break;
    }
    // Nothing more can come after the end of the stream; got stays short.
    if (FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM) break;
    out = dst + got;
    outCapacity = n - got;
    outProduced = 0;
    const bool ok = FLAC__stream_decoder_process_single(decoder);
    // Cleared so that a later callback, during a seek, cannot write into this call's dst.
    out = nullptr;
    outCapacity = 0;
    if (!ok) break;
    // The rest of the block waits in the carry for the next loop round or the next Read.
    got += outProduced;
  }
  return got;
}

void DeleteFlacReader() {
  FlacReader*& reader = ActiveFlacReader();
  delete reader;
  reader = nullptr;
}

void OpenFlacBgm(const std::string& fileName, std::string* why) {
  // The old reader goes first and the loop becomes start 0, length 0, so a failed open leaves no
  // reader and an empty loop.
  DeleteFlacReader();
  SetLoopPoints(0, 0, 0);
  FlacReader* reader = FlacReader::Create(fileName, ActiveFlacInfo(), why);
  ActiveFlacReader() = reader;
  if (reader == nullptr) return;
  BgmStream.channels = static_cast<int32_t>(reader->channels);
  BgmStream.sampleRate = static_cast<int32_t>(reader->sampleRate);
  BgmStream.bitsPerSample = static_cast<int32_t>(reader->bitsPerSample);
  LoopPoints loop;  // no trailer: the whole stream
  struct stat st;
  uint8_t trailer[kFlacLoopTrailerSize];
  // pread leaves the descriptor's offset alone, so the decoder's read position is not disturbed.
  if (fstat(reader->fd, &st) == 0 && st.st_size >= static_cast<off_t>(kFlacLoopTrailerSize) &&
      pread(reader->fd, trailer, sizeof trailer, st.st_size - static_cast<off_t>(sizeof trailer)) ==
          static_cast<ssize_t>(sizeof trailer)) {
    loop = ReadFlacLoopTrailer(trailer);
  }
  // A stream of unknown length takes the trailer as it is.
  const int64_t total = reader->totalSamples > 0 ? static_cast<int64_t>(reader->totalSamples) : INT64_MAX / 8;
  SetLoopPoints(loop.start, loop.length, total);
}

namespace {

size_t DecodeFlac(uint8_t* dst, size_t n) {
  FlacReader* reader = ActiveFlacReader();
  size_t got = 0;
  if (BgmStream.flacHealthy.load() == 1 && reader != nullptr) got = reader->Read(dst, n);
  if (got < n) {  // the stream failed or ended early: silent until the next track
    if (BgmStream.flacHealthy.load() == 1 && reader != nullptr) {
      // The reader's own failure text comes first, then an early end of stream, then undecodable
      // frames.
      const std::string why = !reader->failure.empty() ? reader->failure
                              : FLAC__stream_decoder_get_state(reader->decoder) == FLAC__STREAM_DECODER_END_OF_STREAM
                                  ? "it ends before its loop does"
                                  : "its frames cannot be decoded";
      // Reported once per track, since flacHealthy is 0 from here on.
      ReportDamagedFile(reader->path, reader->path.substr(reader->path.find_last_of('/') + 1), why);
    }
    BgmStream.flacHealthy = 0;
    BgmStream.loopMemoryHeld = 0;  // no lap of sound comes back from memory either
    // All n bytes are zeroed and n is returned. FillSegment therefore sees a full fill and does
    // not rewind into the broken stream.
    std::memset(dst, 0, n);
  }
  return n;
}

}  // namespace

size_t FillPcmFlac(uint8_t* dst, size_t n) {
  // An empty request returns before DeliverLoopBytes.
  if (n == 0) return 0;
  FlacReader* reader = ActiveFlacReader();
  return DeliverLoopBytes(dst, n, reader != nullptr ? reader->bytesPerFrame : 6, DecodeFlac);
}

bool RewindFlac() {
  FlacReader* reader = ActiveFlacReader();
  // No reader, or a failed stream: false, so FillSegment writes silence for the rest.
  if (reader == nullptr || BgmStream.flacHealthy.load() != 1) return false;
  // The count goes back to the loop start before either kind of jump.
  RestartLoopCount(reader->bytesPerFrame);
  if (LoopHeldInMemory(reader->bytesPerFrame)) return true;
  if (reader->Seek(static_cast<uint64_t>(BgmStream.loopStart))) return true;
  // A failed seek silences the track until the next open.
  BgmStream.flacHealthy = 0;
  return false;
}

void FillRingFlac(uint32_t offset, uint32_t first, uint32_t second) { FillRing(kFlacSource, offset, first, second); }
