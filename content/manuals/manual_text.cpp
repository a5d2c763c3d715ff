/*
 * Reads one language's manual file of "key = text" lines into a map and checks it against the keys
 * the layout reads. ParseManualText fills a ManualText, SplitEntry splits "label | text" values,
 * and MissingKeys and UnknownKeys compare the map with the fixed list that ManualKeys builds once.
 */
#include "content/manuals/manual_text.h"

#include <algorithm>

#include "formats/stage_file.h"  // kWorldCount

namespace {

// Strips spaces, tabs and carriage returns, so files with CRLF line ends parse the same way; an
// all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Prefixes of entry keys; the pause entries are named in full because "pause" and "pause.intro"
// are plain texts.
const char* const kEntryPrefixes[] = {"mouse.", "pad.", "cell.", "pause.back", "pause.giveup",
                                      "pause.retry", "pause.end", "world.", "tools."};

}  // namespace

const std::string& ManualText::Get(const std::string& key) const {
  // A static empty string lets a missing key return a reference that stays valid.
  static const std::string empty;
  const auto it = values.find(key);
  return it == values.end() ? empty : it->second;
}

ManualEntry SplitEntry(const std::string& value) {
  const auto bar = value.find('|');
  // Splits at the first bar, so "Left | Moves" gives label "Left" and text "Moves"; with no bar,
  // the label stays empty.
  if (bar == std::string::npos) return {"", value};
  return {std::string(Trim(std::string_view(value).substr(0, bar))),
          std::string(Trim(std::string_view(value).substr(bar + 1)))};
}

bool ParseManualText(std::string_view text, const std::string& source, ManualText& out, std::string& error) {
  // `out` is cleared first, so a failed parse leaves only the lines read before the error.
  out = ManualText{source, {}};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  // Every line is counted, blank and comment lines too, so messages give the file's own line
  // numbers.
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    // The line splits at its first '=', so a text may itself contain '='.
    const auto eq = line.find('=');
    auto fail = [&](const std::string& what) {
      error = source + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    if (eq == std::string_view::npos) return fail("expected \"key = text\"");
    const std::string key(Trim(line.substr(0, eq)));
    const std::string value(Trim(line.substr(eq + 1)));
    if (key.empty() || value.empty()) return fail("empty key or text");
    // emplace keeps the first value and reports a repeated key.
    if (!out.values.emplace(key, value).second) return fail("\"" + key + "\" given twice");
  }
  return true;
}

const std::vector<std::string>& ManualKeys() {
  // The list is built once, on the first call; the world keys follow kWorldCount.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"font", "direction", "size", "part", "pageword", "subtitle", "intro",
                                  "controls", "mouse", "mouse.left", "mouse.right", "mouse.wheel", "mouse.middle",
                                  "mouse.esc", "pad", "pad.left", "pad.right", "pad.zoom", "pad.start", "pad.menu",
                                  "menus", "screen", "screen.text", "cells", "cells.intro"};
    for (const char* cell : {"floor", "goal", "baggage", "wall", "ice", "belt", "reversal", "hole", "oneway",
                             "cracked", "crumbling", "spring", "magnet", "passable", "arrow", "warp", "nofloor"})
      k.push_back(std::string("cell.") + cell);
    for (const char* s : {"pause", "pause.intro", "pause.back", "pause.giveup", "pause.retry", "pause.end",
                          "worlds", "worlds.intro"})
      k.push_back(s);
    for (int w = 0; w < kWorldCount; ++w) k.push_back("world." + std::to_string(w));
    for (const char* s : {"tools", "tools.editor", "tools.settings"}) k.push_back(s);
    return k;
  }();
  return keys;
}

bool IsEntryKey(const std::string& key) {
  // rfind from position 0 tests only whether the key starts with the prefix.
  return std::any_of(std::begin(kEntryPrefixes), std::end(kEntryPrefixes),
                     [&](const char* prefix) { return key.rfind(prefix, 0) == 0; });
}

std::vector<std::string> MissingKeys(const ManualText& text) {
  std::vector<std::string> missing;
  for (const std::string& key : ManualKeys()) {
    const std::string& value = text.Get(key);
    // An entry whose value has no bar has an empty label, so it counts as missing.
    if (value.empty() || (IsEntryKey(key) && SplitEntry(value).label.empty())) missing.push_back(key);
  }
  return missing;
}

std::vector<std::string> UnknownKeys(const ManualText& text) {
  std::vector<std::string> unknown;
  const auto& keys = ManualKeys();
  for (const auto& [key, value] : text.values)
    if (std::find(keys.begin(), keys.end(), key) == keys.end() && key != "linespacing") unknown.push_back(key);
  return unknown;
}
