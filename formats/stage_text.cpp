/*
 * Converts a StageImage to and from a line-based text form in which each layer is a block of '|'
 * rows, one character per cell. The kLayers table ties each layer's name to its grid, through a
 * pointer to member, and to a string in which a character's index is its cell code, so one loop
 * serves all seven layers. ParseStageText reads directives and rows in order, keeping the current
 * layer and row between lines; WriteStageText emits world, start, then only layers holding a
 * non-zero cell.
 */
#include "formats/stage_text.h"

#include <cstring>
#include <sstream>

#include "formats/printable.h"

namespace {

struct Layer {
  const char* name;
  // Pointer to one of StageImage's 60x60 layers, so image.*cells selects the grid for any layer.
  int8_t (StageImage::*cells)[kGridSize][kGridSize];
  const char* chars;  // character of code i at index i; ' ' marks a code without a character
};

// Index = code.
constexpr const char kFloorChars[] = ".-GSI^<v>CurdlHFXWR";
constexpr const char kWallChars[] = ".#MP";
constexpr const char kBaggageChars[] = ".B^<v>";
constexpr const char kBlockChars[] = ".#";

const Layer kLayers[] = {
    {"floor", &StageImage::floor, kFloorChars},     {"wall", &StageImage::wall, kWallChars},
    {"baggage", &StageImage::baggage, kBaggageChars}, {"ground", &StageImage::ground, kBlockChars},
    {"block1", &StageImage::block1, kBlockChars},   {"block2", &StageImage::block2, kBlockChars},
    {"block3", &StageImage::block3, kBlockChars},
};

std::string Strip(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Always returns false, so a caller can report and stop with return Fail(...).
bool Fail(std::string* error, int line, const std::string& what) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole string must be the number; the ±1000 bound keeps the cast to int exact, and callers
  // check the real range afterwards.
  if (*end != '\0' || v < -1000 || v > 1000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool ParseStageText(const std::string& text, StageImage& image, std::string* error) {
  // Cleared first so rows, columns and layers the text leaves out read as code 0.
  std::memset(&image, 0, sizeof image);
  std::istringstream in(text);
  std::string raw;
  const Layer* layer = nullptr;
  int row = 0, lineNo = 0;
  bool haveWorld = false, haveStart = false;
  bool seen[std::size(kLayers)] = {};
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Strip(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '|') {
      if (layer == nullptr) return Fail(error, lineNo, "grid row before a layer name");
      if (row >= kGridSize) return Fail(error, lineNo, "more than 60 rows");
      // Cells are taken from the unstripped line after its first '|', so leading spaces inside the
      // row still count as empty columns.
      std::string cells = raw.substr(raw.find('|') + 1);
      while (!cells.empty() && (cells.back() == ' ' || cells.back() == '\t')) cells.pop_back();
      if (cells.size() > kGridSize) return Fail(error, lineNo, "more than 60 columns");
      for (size_t c = 0; c < cells.size(); ++c) {
        char ch = cells[c] == ' ' ? '.' : cells[c];
        const char* hit = std::strchr(layer->chars, ch);
        // strchr also matches a '\0' at the terminator, which would yield a code one past the last
        // character, so a NUL cell is rejected explicitly.
        if (ch == '\0' || hit == nullptr) {
          std::string what = "'";
          what += PrintableExcerpt(std::string(1, cells[c]));
          what += "' is not a ";
          return Fail(error, lineNo, what + layer->name + " cell");
        }
        (image.*(layer->cells))[row][c] = static_cast<int8_t>(hit - layer->chars);
      }
      // Each '|' line fills the next row of the current layer; row restarts at 0 when a layer name
      // is read.
      ++row;
      continue;
    }
    // A '#' anywhere in a directive starts a trailing comment.
    std::string directive = Strip(line.substr(0, line.find('#')));
    std::istringstream words(directive);
    std::string word;
    words >> word;
    std::string a, b, extra;
    words >> a >> b >> extra;
    if (word == "world") {
      if (haveWorld) return Fail(error, lineNo, "a second world line (the stage has one world)");
      int w;
      if (!ParseInt(a, w) || !b.empty() || w < 0 || w >= kWorldCount)
        return Fail(error, lineNo, "world takes a number 0 to 7");
      image.world = static_cast<int8_t>(w);
      haveWorld = true;
      continue;
    }
    if (word == "start") {
      if (haveStart) return Fail(error, lineNo, "a second start line (the stage has one start)");
      int r, c;
      // Sets both start bytes to NO_START.
      if (a == "none" && b.empty()) {
        image.startRow = image.startColumn = NO_START;
      } else if (ParseInt(a, r) && ParseInt(b, c) && extra.empty() && InGrid(r, c)) {
        image.startRow = static_cast<int8_t>(r);
        image.startColumn = static_cast<int8_t>(c);
      } else {
        return Fail(error, lineNo, "start takes a row and a column 0 to 59, or none");
      }
      haveStart = true;
      continue;
    }
    // Any other line must be a bare layer name; a name followed by a word, such as "floor 2",
    // matches no layer and is reported as unknown.
    layer = nullptr;
    for (size_t i = 0; i < std::size(kLayers); ++i) {
      if (word == kLayers[i].name && a.empty()) {
        if (seen[i]) return Fail(error, lineNo, "layer " + word + " given twice");
        seen[i] = true;
        layer = &kLayers[i];
      }
    }
    if (layer == nullptr) return Fail(error, lineNo, "unknown line \"" + PrintableExcerpt(line) + "\"");
    row = 0;
  }
  // lineNo stays 0 only for text with no lines at all; text of only blank or comment lines gets
  // the missing-world error instead.
  if (lineNo == 0) {
    if (error != nullptr) *error = "the text is empty: a stage needs a world line and a start line";
    return false;
  }
  if (!haveWorld) return Fail(error, lineNo, "no world line");
  if (!haveStart) return Fail(error, lineNo, "no start line");
  return true;
}

bool WriteStageText(const StageImage& image, std::string& text) {
  text = "world " + std::to_string(image.world) + "\n";
  // Any pair outside the grid, not only NO_START, is written as start none, which parses back as
  // -1 for both.
  if (InGrid(image.startRow, image.startColumn))
    text += "start " + std::to_string(image.startRow) + " " + std::to_string(image.startColumn) + "\n";
  else
    text += "start none\n";
  for (const Layer& layer : kLayers) {
    const auto& cells = image.*(layer.cells);
    const int codes = static_cast<int>(std::strlen(layer.chars));
    std::string rows;
    int lastRow = -1;
    for (int r = 0; r < kGridSize; ++r) {
      std::string row;
      for (int c = 0; c < kGridSize; ++c) {
        const int code = cells[r][c];
        // A code without a character, including any negative byte, makes the whole conversion
        // fail.
        if (code < 0 || code >= codes) return false;
        row += layer.chars[code];
      }
      // find_last_not_of returns npos for a row of only '.', and npos + 1 wraps to 0, so the whole
      // row is erased.
      row.erase(row.find_last_not_of('.') + 1);
      if (!row.empty()) lastRow = r;
      rows += "|" + row + "\n";
    }
    if (lastRow < 0) continue;
    size_t end = 0;
    // Steps past lastRow + 1 newlines; with lastRow 2, end lands just after the third row, so
    // trailing empty rows are dropped.
    for (int r = 0; r <= lastRow; ++r) end = rows.find('\n', end) + 1;
    text += std::string(layer.name) + "\n" + rows.substr(0, end);
  }
  return true;
}
