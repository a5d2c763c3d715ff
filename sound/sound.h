#pragma once
// The game's sound: effects from the data archive and one looping music track streamed from the
// folder "bgm". Without an audio output every call does nothing and the game plays silently.
// Main thread only; the music's streaming thread is internal.
#include <cstdint>
#include <string>

#include "sound/bgm_stream.h"
#include "sound/effect_slots.h"  // SoundEffectSlot, SoundEffect
#include "sound/scramble.h"      // BgmFileName

#include "formats/flac_stream_info.h"

struct SaveData;

inline constexpr int kSoundVolumeLevels = 10;

// Level i is -50 * i * i hundredths of a decibel: 0 loudest, 9 quietest (-40.5 dB).
extern const int32_t SoundVolumeTable[kSoundVolumeLevels];
// The volume of a level, the level clamped to 0..9.
int32_t SoundVolumeForLevel(int level);

// The record whose volume levels the sound uses, and where the FLAC reader and its stream's
// description are kept (the game state's fields). Without them the sound keeps its own (level 0).
void AttachSoundState(SaveData* record, FlacStreamInfo* flacInfo = nullptr, FlacReader** flacReader = nullptr);
// The music thread reads SaveData.bgmVolumeIndex while it runs: change it through this.
void StoreBgmVolumeIndex(SaveData& record, int32_t level);
// Called every 5 ms while the music thread is being stopped, to keep the window responsive. It
// must not run window handlers (SDL_PumpEvents, which only queues events, is right).
void SetBgmWaitPump(void (*pump)());

// The file, under the executable's folder, whose presence says the high-resolution pack is
// installed; without it the normal tracks play.
inline constexpr const char* kHiResProbe = "bgm/BGM0000.Marv3H";
bool HiResPackInstalled();

// Opens the audio output; "" on success, else an English error text.
std::string InitDirectSound(void* window);
// Slot 1 to 19: (re)loads an effect WAV from the archive; slot 0: (re)creates the music buffer.
void LoadSoundBuffer(int slot, const std::string& name);
// Plays an effect from its beginning, once, at the record's effect level.
void PlaySe(int slot);
// which 0: the music buffer; any other value: every effect buffer. Returns the volume.
int32_t SetSoundVolume(int32_t volume, int which);
// Stops the music and releases every buffer and the output.
void ShutdownSound();

// The name last given to PlayBgm; cleared by FadeOutBgm and StopBgmThread (and by scenes that
// want a track to start again).
extern std::string CurrentBgmName;
// Starts a track by file name unless it is CurrentBgmName already.
void PlayBgm(const std::string& name);
// Fades the (Vorbis) music out over 100 fills; the thread then plays silence.
void FadeOutBgm();
// Stops the streaming thread and waits for its end; the buffer keeps its last content.
void StopBgmThread();
