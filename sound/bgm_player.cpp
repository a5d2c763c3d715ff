/*
 * Plays background music on its own thread. PlayBgm stops any running stream thread, opens the
 * named track and starts BgmStreamThreadProc, which runs one BgmStreamPass over the music slot's
 * buffer every 30 ms. In high-resolution mode the track is the FLAC variant; without that mode, or
 * without the probe file, it is Ogg at a fixed 2 channels, 44100 Hz and 16 bits. Ending a thread
 * is a handshake through BgmStream.stopState: JoinStreamThread asks for the stop, polls until the
 * thread reports that it has ended, then joins. CurrentBgmName holds the track last started, so
 * that asking again for the same name does nothing.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "sound/flac_music.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "sound/vorbis_music.h"

// Empty after FadeOutBgm or StopBgmThread, so the next PlayBgm of any name, even the last one,
// opens the track again.
std::string CurrentBgmName;

namespace {

constexpr auto kPassInterval = std::chrono::milliseconds(30);
constexpr auto kStopPoll = std::chrono::milliseconds(5);

// True when OpenRegularFile yields a descriptor, which is closed at once.
bool FileReadable(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void BgmStreamThreadProc() {
  // As high a priority as the process may give its threads; refused without the right.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
  // Without a music buffer the thread ends at once with stopState 2, so a joiner's poll loop still
  // finishes.
  dsound::SoundBuffer* buffer = BeginBgmStream();
  if (buffer == nullptr) {
    BgmStream.stopState = 2;
    return;
  }
  // The source is chosen once per thread, so a change of hiResMode takes effect only with the next
  // track.
  const PcmSource& source = ActiveBgmSource();
  uint32_t last = 0;
  for (;;) {
    // The stop request is checked before each sleep, so it is seen within about one 30 ms interval
    // plus one pass.
    if (BgmStream.stopState.load() == 1) {
      BgmStream.stopState = 2;
      return;
    }
    std::this_thread::sleep_for(kPassInterval);
    BgmStreamPass(*buffer, source, BgmVolume(), last);
    BgmStream.passesDone.fetch_add(1);
  }
}

}  // namespace

bool HiResPackInstalled() { return FileReadable(GetExeDirectory() + kHiResProbe); }

bool OpenBgmTrack(const std::string& name) {
  const std::string folder = GetExeDirectory() + "bgm/";
  ChangeDirectory(folder);
  ResetVorbisCarry();
  // The fallback is written back, so ActiveBgmSource also picks Vorbis for this track.
  if (BgmStream.hiResMode.load() == 1 && !HiResPackInstalled()) BgmStream.hiResMode = 0;
  bool opened = false;
  std::string why;  // a file that is there but cannot be played
  // In high-resolution mode a track named T opens the file T followed by "H" in the bgm folder.
  const std::string file = BgmStream.hiResMode.load() == 1 ? name + "H" : name;
  if (BgmStream.hiResMode.load() == 1) {
    OpenFlacBgm(folder + file, &why);
    opened = ActiveFlacReader() != nullptr;
  } else {
    // The Ogg path fixes the stream format here; the FLAC path takes it from the file's STREAMINFO
    // in OpenFlacBgm.
    BgmStream.channels = 2;
    BgmStream.sampleRate = 44100;
    BgmStream.bitsPerSample = 16;
    opened = OpenOggBgm(folder + file, &why) > 0;
  }
  if (!why.empty()) ReportDamagedFile(folder + file, file, why);
  LoadSoundBuffer(kMusicSlot, "");
  SetSoundVolume(BgmVolume(), kMusicSlot);
  // The thread's next pass then primes the ring and starts playback. Full gain with no fade, and a
  // healthy FLAC state, so the new track is audible even after a fade or a failed file.
  BgmStream.restartPending = 1;
  BgmStream.fadeGain = 1.0f;
  BgmStream.fadeStep = 0.0f;
  BgmStream.flacHealthy = 1;
  return opened;
}

const PcmSource& ActiveBgmSource() { return BgmStream.hiResMode.load() == 1 ? kFlacSource : kVorbisSource; }

dsound::SoundBuffer* BeginBgmStream() {
  BgmStream.bytesDelivered = 0;
  BgmStream.restartPending = 1;
  dsound::SoundBuffer* buffer = Sound().SoundBufferSlots[kMusicSlot].get();
  if (buffer != nullptr) buffer->SetCurrentPosition(0);
  return buffer;
}

void PlayBgm(const std::string& name) {
  // Same name as the one playing: the running stream is left alone.
  if (name == CurrentBgmName) return;
  // StopBgmThread clears CurrentBgmName, so the new name is stored only after it.
  if (BgmStream.streamThread.joinable()) StopBgmThread();
  CurrentBgmName = name;
  BgmStream.stopState = 0;
  OpenBgmTrack(name);
  try {
    BgmStream.streamThread = std::thread(BgmStreamThreadProc);
  } catch (const std::system_error&) {
    // No thread: the music stays silent until the next track.
  }
}

void FadeOutBgm() {
  BgmStream.fadeStep = -0.01f;
  CurrentBgmName.clear();
}

namespace {

// Asks the thread to end and waits for it, calling `pump` between polls.
void JoinStreamThread(void (*pump)()) {
  int32_t running = 0;
  // Moves 0 to 1 only; a thread that has already ended (2) keeps its state and the loop below ends
  // at once.
  BgmStream.stopState.compare_exchange_strong(running, 1);
  while (BgmStream.stopState.load() != 2) {
    std::this_thread::sleep_for(kStopPoll);
    if (pump != nullptr) pump();
  }
  BgmStream.streamThread.join();
}

}  // namespace

void StopBgmThread() {
  CurrentBgmName.clear();
  if (BgmStream.streamThread.joinable()) {
    JoinStreamThread(Sound().waitPump);
    // The reader is deleted only after the join, since the thread reads through it until then.
    DeleteFlacReader();
  }
  BgmStream.stopState = 0;
}

SoundSystem::~SoundSystem() {
  // At shutdown the thread is joined with no pump between polls.
  if (BgmStream.streamThread.joinable()) JoinStreamThread(nullptr);
}
