#pragma once
// The sound-effect slots and the archive entry each one loads. Header only, so that the puzzle
// rules, the scenes and the content generator name the slots without linking the sound system.

inline constexpr int kSoundSlots = 20;        // 0: music, 1 to 19: effects
inline constexpr int kMusicSlot = 0;
// SetSoundVolume's `which` that sets every effect slot (any value but kMusicSlot does).
inline constexpr int kEveryEffectSlot = 1;

enum SoundEffectSlot : int {
  SE_SLIDE = 1,           // baggage starts sliding on ice; the pause menu's cursor moves by joystick
  SE_SPRING = 2,          // a spring throws baggage
  SE_FLOOR_BREAKS = 3,    // a cracked floor breaks, a crumbling floor vanishes
  SE_LOGO = 4,            // the opening's logo
  SE_TITLE_JINGLE = 5,    // the title intro's jingle
  SE_STAGE_CLEAR = 6,     // a stage is cleared
  SE_SELECT = 7,          // a menu selection changes
  SE_OK = 8,              // a menu choice is confirmed
  SE_CANCEL = 9,          // cancel or back; the pause menu opens or closes
  SE_GOAL_FILLED = 10,    // a goal spot becomes filled
  SE_WARP = 11,           // a warp cell sends the player back to the start
  SE_BELT_REVERSAL = 12,  // every belt reverses
  SE_FALL = 13,           // the player falls
  SE_MAGNET = 14,         // a magnet catches baggage
};
// The effects fill slots SE_SLIDE to kLastEffectSlot.
inline constexpr int kLastEffectSlot = SE_MAGNET;

// Effect file names by slot; entry 0 (the music's slot) is empty.
inline constexpr const char* SoundEffect[kLastEffectSlot + 1] = {
    "",
    "wavsuberu.wav",
    "wavbane.wav",
    "wavbraek.wav",
    "wavcircle.wav",
    "wavMarrowvale3.wav",
    "wavstageclear.wav",
    "wavselect.wav",
    "wavok.wav",
    "wavcancel.wav",
    "wavokiba.wav",
    "wavwarp.wav",
    "wavberuto2.wav",
    "wavrakka.wav",
    "wavji.wav",
};
