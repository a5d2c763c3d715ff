#pragma once
// What the player reads when the record of progress and settings cannot be read or written; the
// game and the settings tool show the same windows. Each text is in the player's language followed by the
// English line; while the language is not known yet (an index outside 0 to 11) it is Japanese and
// English.
#include <functional>
#include <string>
#include <vector>

#include "formats/save_data.h"

// The record could not be read and was moved aside to `kept` ("\r\n" breaks lines).
std::string DamagedRecordMessage(int language, const std::string& kept);

// The record at `path` could not be read nor moved aside: it is left unchanged, and nothing is
// saved while it stays ("\r\n" breaks lines).
std::string RecordLeftInPlaceMessage(int language, const std::string& path);

// Moves a packed record that cannot be read aside now (KeepDamagedRecordAside) and returns the
// window's text: the kept copy named, or the record left as it is (which also tells that nothing
// is saved: the game's next failed write says nothing more). "" when there was nothing to move
// (the record reads, or is missing).
std::string KeepDamagedRecordAsideMessage(int language);

// The record could not be written to `path` for `reason` ("\r\n" breaks lines).
std::string RecordNotSavedMessage(int language, const std::string& path, const std::string& reason);

// The game's writes of the record (WriteSaveData keeping the home-made stage's entries). When one
// fails, `tell` receives RecordNotSavedMessage in the record's language, but only at the first
// failure since the run began or since a write last succeeded: a write repeated at every frame or
// change that keeps failing tells once. False when the record was not written.
bool WriteGameRecord(const SaveData& record, const std::function<void(const std::string&)>& tell);
// A new run of the game: the next failed write tells again.
void ForgetRecordWriteFailures();

// The lines of a table of twelve texts to show in `language`: that language's, then English;
// Japanese and English while the language is not known.
std::vector<const char*> PlayerLanguageLines(const char* const (&texts)[kLanguageCount], int language);
