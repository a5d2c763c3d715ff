#pragma once
// High-resolution music: scrambled FLAC or Ogg FLAC read through an unscrambling callback, with
// the loop in the file's last 8 bytes. Decoded frames are stored interleaved in the file's own
// width (8-bit unsigned, 16- or 24-bit signed little-endian).
#include <FLAC/stream_decoder.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/flac_stream_info.h"
#include "sound/bgm_stream.h"

class FlacReader {
 public:
  // A reader with its stream information in `info`, or null (info zeroed) when the file cannot
  // be opened or is not FLAC in a format the mixer plays (1 or 2 channels of 8, 16 or 24 bits at
  // a rate it takes). `why` (optional) receives what is wrong with a file that is there but cannot
  // be played ("" otherwise).
  static FlacReader* Create(const std::string& fileName, FlacStreamInfo& info, std::string* why = nullptr);
  ~FlacReader();
  FlacReader(const FlacReader&) = delete;
  FlacReader& operator=(const FlacReader&) = delete;

  bool Open(const std::string& fileName, FlacStreamInfo& info, std::string* why = nullptr);
  void Close();
  // Positions the decoder at a sample frame; the frames from there wait in the carry.
  bool Seek(uint64_t frame);
  // Decodes up to n bytes into dst (the carry first); fewer when the stream ends or fails.
  size_t Read(uint8_t* dst, size_t n);

  // The decoder's write callback: as many whole frames as fit at `out`, the rest into the carry.
  // A frame of another layout, or larger than the stream's largest block, stops the decoder.
  FLAC__StreamDecoderWriteStatus StoreFrame(const FLAC__Frame* frame, const FLAC__int32* const buffer[]);

  int fd = -1;
  std::string path;
  std::string failure;  // why a frame stopped the decoder, "" while none did
  // Where the stream ends as the decoder sees it: the file's end, for Ogg FLAC the end of its last
  // page (the Ogg FLAC seek would search whatever follows for pages again at every jump).
  uint64_t end = 0;
  FLAC__StreamDecoder* decoder = nullptr;
  uint32_t minBlockSize = 0, maxBlockSize = 0;
  uint32_t minFrameSize = 0, maxFrameSize = 0;
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint32_t bitsPerSample = 0;
  uint64_t totalSamples = 0;
  uint8_t md5[16] = {};
  bool streamInfoSeen = false;
  int32_t bytesPerFrame = 0;
  uint8_t* out = nullptr;
  size_t outCapacity = 0;
  size_t outProduced = 0;
  std::vector<uint8_t> carry;  // one block of the stream's largest block size
  size_t carryFilled = 0;
  size_t carryLeft = 0;

 private:
  FlacReader() = default;
  bool StartDecoder(bool ogg, uint64_t fileSize);
};

// Opens the high-resolution file into the game state's reader (replacing any), sets the stream
// format and the loop points. No reader: the track is silent. `why` as for FlacReader::Create.
// A stream that fails or ends before its loop does is silent from there until the next track,
// and reported damaged.
void OpenFlacBgm(const std::string& fileName, std::string* why = nullptr);
void DeleteFlacReader();

size_t FillPcmFlac(uint8_t* dst, size_t n);
bool RewindFlac();
void FillRingFlac(uint32_t offset, uint32_t first, uint32_t second);
inline constexpr PcmSource kFlacSource{FillPcmFlac, RewindFlac};
