#pragma once
// The texts of one language's player's manual: a UTF-8 file of "key = text" lines ("#" starts a
// comment line). An entry "label | text" is a name with its explanation.
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Pages each language fills: the controls, the cells, then the pause menu, worlds and tools.
inline constexpr int kManualPagesPerPart = 3;

struct ManualText {
  std::string source;  // file name, for messages
  std::map<std::string, std::string> values;

  // The text of a key; empty when it is missing.
  const std::string& Get(const std::string& key) const;
};

struct ManualEntry {
  std::string label, text;
};

// Splits "label | text"; without a bar the whole value is the text.
ManualEntry SplitEntry(const std::string& value);

// False with "name:line: what" in `error` for a line that is not "key = text", an empty key or
// text, or a key given twice.
bool ParseManualText(std::string_view text, const std::string& source, ManualText& out, std::string& error);

// Every key the manual's layout reads, in page order. "linespacing" (percent of the font's own
// line height, for scripts that need more room) may be given as well.
const std::vector<std::string>& ManualKeys();

// Keys of ManualKeys() that `text` lacks, and keys it has that no page reads; both empty when the
// file is complete. Entries ("label | text" keys) without their bar count as missing.
std::vector<std::string> MissingKeys(const ManualText& text);
std::vector<std::string> UnknownKeys(const ManualText& text);

// Whether a key holds a "label | text" entry.
bool IsEntryKey(const std::string& key);
