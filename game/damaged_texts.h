#pragma once
// What the player reads when files of the game were found damaged: the record of progress and
// settings (kept aside before the language question; its texts are shared with the settings
// tool) and entries of the game's data (after the start-up load). Each text is in the player's
// language followed by the English line; while the language is not known yet (an index outside 0
// to 11) it is Japanese and English.
#include <string>
#include <vector>

#include "archive/libarc.h"
#include "formats/record_messages.h"

// Entries of the game's data were found damaged; the game goes on without them ("\n" breaks lines).
// Each file is named with the entries damaged in it (at most kDamagedNamesShown of them, then how
// many more).
std::string DamagedDataMessage(int language, const std::vector<DamagedEntry>& entries);
inline constexpr size_t kDamagedNamesShown = 12;

// One line per file, every entry named: "<file>: <name>, <name>" (stderr, and the message that
// ends a start-up that cannot go on).
std::vector<std::string> DamagedEntryLines(const std::vector<DamagedEntry>& entries);
