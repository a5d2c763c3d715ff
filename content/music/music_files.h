#pragma once
// Encoding a rendered track into the game's music files: Ogg Vorbis with the loop in its
// comments, or 24-bit FLAC with the loop trailer; both scrambled.
#include <cstdint>
#include <string>
#include <vector>

#include "content/synth/song.h"

namespace music {

// Ogg Vorbis (stereo, VBR `quality` -0.1..1) whose only user comments are the loop points.
// `serial` is the Ogg stream's serial number, fixed so that builds are repeatable.
std::vector<uint8_t> EncodeVorbis(const synth::RenderedSong& song, int rate, int serial, float quality);
// The same for any two channels, with `comments` as the user comments.
std::vector<uint8_t> EncodeVorbisStereo(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                        int serial, float quality, const std::vector<std::string>& comments);

// Native FLAC, stereo, 24 bits.
std::vector<uint8_t> EncodeFlac24(const synth::RenderedSong& song, int rate);

// The whole "BGM%04d.Marv3" / "BGM%04d.Marv3H" file.
std::vector<uint8_t> MakeNormalTrack(const synth::RenderedSong& song, int number);
std::vector<uint8_t> MakeHiResTrack(const synth::RenderedSong& song);

inline constexpr int kNormalRate = 44100;
inline constexpr int kHiResRate = 96000;

}  // namespace music
