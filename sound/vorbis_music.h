#pragma once
// Normal music: scrambled Ogg Vorbis read through unscrambling callbacks, played as 2 channels,
// 44,100 Hz, 16 bits, looping between the points of its comments.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/bgm_stream.h"

inline constexpr size_t kVorbisCarryBytes = 2 * kBgmRingBytes;

// Opens a music file (any path); 1 on success, -1 on failure (the stream is then cleared and
// every fill is silence). The loop points go into BgmStream: those of the comments when they lie
// inside the stream, else the whole stream. `why` (optional) receives what is wrong with a file
// that is there but cannot be played ("" otherwise).
int OpenOggBgm(const std::string& fileName, std::string* why = nullptr);
// Closes the stream and its file.
void ClearVorbisStream();
// Empties the carry of decoded bytes (count and contents).
void ResetVorbisCarry();

// The next bytes of the loop, faded; all n as silence when no stream is open.
size_t FillPcmVorbis(uint8_t* dst, size_t n);
// Back to the loop start: seek, count and carry.
bool RewindVorbis();
void FillRingVorbis(uint32_t offset, uint32_t first, uint32_t second);
inline constexpr PcmSource kVorbisSource{FillPcmVorbis, RewindVorbis};

// True between a successful open and the next clear.
bool VorbisStreamOpen();
