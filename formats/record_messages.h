#pragma once
// What the player reads when the record of progress and settings cannot be read; the game and the
// settings tool show the same window. Each text is in the player's language followed by the
// English line; while the language is not known yet (an index outside 0 to 11) it is Japanese and
// English.
#include <string>
#include <vector>

#include "formats/save_data.h"

// The record could not be read and was moved aside to `kept` ("\r\n" breaks lines).
std::string DamagedRecordMessage(int language, const std::string& kept);

// The record at `path` could not be read nor moved aside: it is left unchanged, and nothing is
// saved while it stays ("\r\n" breaks lines).
std::string RecordLeftInPlaceMessage(int language, const std::string& path);

// Moves a packed record that cannot be read aside now (KeepDamagedRecordAside) and returns the
// window's text: the kept copy named, or the record left as it is. "" when there was nothing to
// move (the record reads, or is missing).
std::string KeepDamagedRecordAsideMessage(int language);

// The lines of a table of twelve texts to show in `language`: that language's, then English;
// Japanese and English while the language is not known.
std::vector<const char*> PlayerLanguageLines(const char* const (&texts)[kLanguageCount], int language);
