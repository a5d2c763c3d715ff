#pragma once
// The worlds by name: each world's file stem, its English name and the stage editor's list text.
#include "formats/stage_file.h"  // kWorldCount, World

struct WorldNames {
  const char* stem;        // the backdrop pictures "contexts_<stem>.png" and ".hdr"
  const char* title;       // English name
  const char* editorText;  // the stage editor's world list
};

inline constexpr WorldNames kWorldNameTable[kWorldCount] = {
    {"brick", "Brick Street", "World of Brick Street"},
    {"yuki", "Ice and Snow", "World of Snow and Ice"},
    {"scrap", "Scrap", "World of Scrap"},
    {"hai", "Abandoned Houses", "World of Abandoned Houses"},
    {"ten", "Sky", "World of the Sky"},
    {"space", "Dark Zone", "World of the Dark Zone"},
    {"crystal", "Crystal Palace", "World of Crystal Palace"},
    {"sea", "Underwater", "World Under the Sea"},
};

inline constexpr WorldNames kNoWorldNames = {"", "", ""};

inline constexpr bool IsWorld(int world) { return world >= 0 && world < kWorldCount; }

// The names of a world; a number outside the worlds gets empty texts.
inline constexpr const WorldNames& NamesOfWorld(int world) {
  return IsWorld(world) ? kWorldNameTable[world] : kNoWorldNames;
}
