/*
 * Implements the stage editor's model: the dialog's list texts, mouse handling that turns grid
 * pixels into cell writes, arch stamps, save normalisation, and loading and saving the stage file.
 * A left press reads the Mode list, moves the cursor, acts once and starts a stroke; later moves
 * keep painting the cursor cell while the stroke lasts, and a release ends it. Saving normalises
 * the block, follows links, writes, then warns about an unplayable stage. Loading parses into a
 * copy, so a refused file changes nothing. MapEditor's stage, cursor, mode, stroke and controls
 * are the state that every handler reads and writes.
 */
#include "tools/stage_editor/map_editor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "formats/worlds.h"

const std::array<const char*, 9> kModeTexts = {
    "floor", "wall", "baggage", "person", "etc.", "lay 1", "lay 2", "lay 3", "ground surface"};

const std::array<const char*, 19> kFloorTexts = {
    "None", "floor", "storehouse", "spring", "ice", "↑", "←", "↓", "→", "broken",
    "belt↑", "belt→", "belt↓", "belt←", "hole", "-", "No ground to break",
    "To the starting point", "belt reversal"};

const std::array<const char*, 4> kWallTexts = {"None", "wall", "magnet", "able to pass through"};

const std::array<const char*, 3> kBaggageTexts = {"None", "baggage", "Arrow baggage"};

const std::array<const char*, 8> kArchStampTexts = {
    "1 square arch sideways",         "1 square arch vertical",
    "3 square arch sideways",         "3 square arch vertical",
    "1 square arch horizontal erase", "1 square arch vertical erase",
    "3 square arch horizontal erase", "3 square arch vertical erase"};

// Built once at static initialisation from the world name table, so list item w names world w.
const std::array<const char*, kWorldCount> kWorldTexts = [] {
  std::array<const char*, kWorldCount> texts{};
  for (int w = 0; w < kWorldCount; ++w) texts[size_t(w)] = kWorldNameTable[w].editorText;
  return texts;
}();

const std::array<const char*, 2> kBlockTexts = {"None", "block"};

namespace {

using Layer = int8_t[kGridSize][kGridSize];

// Writes only cells inside the grid, so a stamp centred near the border drops the cells that would
// fall off.
void SetCell(Layer& layer, int column, int row, int8_t value) {
  if (InGrid(row, column)) layer[row][column] = value;
}

// Reads all nine cells of the 3 x 3 block without a bounds check; NormaliseForSave calls it only
// for interior cells, so every index stays inside the grid.
bool IceOrHoleAround(const StageImage& s, int row, int column) {
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = column - 1; c <= column + 1; ++c)
      if (s.floor[r][c] == FLOOR_ICE || s.floor[r][c] == FLOOR_HOLE) return true;
  return false;
}

// Layer that a painting mode writes, or nullptr for "person" and "etc.".
Layer* ModeLayer(StageImage& s, int mode) {
  switch (mode) {
    case MODE_FLOOR: return &s.floor;
    case MODE_WALL: return &s.wall;
    case MODE_BAGGAGE: return &s.baggage;
    case MODE_LAYER1: return &s.block1;
    case MODE_LAYER2: return &s.block2;
    case MODE_LAYER3: return &s.block3;
    case MODE_GROUND: return &s.ground;
    default: return nullptr;
  }
}

// Modes 5 to 8 all take the block list; person and etc. also reach the default, but
// PaintCursorCell writes nothing for them because ModeLayer gives nullptr.
int ModeValue(const DialogControls& c, int mode) {
  switch (mode) {
    case MODE_FLOOR: return c.floorList;
    case MODE_WALL: return c.wallList;
    case MODE_BAGGAGE: return c.baggageList;
    default: return c.blockList;
  }
}

FileResult Failure(std::string message) { return {false, std::move(message)}; }

}  // namespace

GridCell CellUnderMouse(int x, int y) {
  // Division picks the cell and the clamp keeps a drag outside the grid on an edge cell: x = -5
  // divides to 0, and a pixel past the right edge clamps to kGridSize - 1.
  auto index = [](int p) { return std::clamp(p / kCellPixels, 0, kGridSize - 1); };
  return {index(x), index(y)};
}

void ApplyArchStamp(StageImage& stage, int stamp, int column, int row) {
  // Stamps 0-3 draw solid blocks and 4-7 erase; odd stamps run vertically and stamps 2, 3, 6 and 7
  // are wide. Stamp 6, for example, erases a wide horizontal arch.
  if (stamp < 0 || stamp > 7) return;
  const int8_t value = stamp < 4 ? BLOCK_SOLID : BLOCK_NONE;
  const bool vertical = (stamp % 2) == 1;
  const bool wide = (stamp % 4) >= 2;
  // Offsets along the stamp's direction in block layers 1, 2 and 3 (narrow and wide arches).
  struct Offsets {
    int count;
    int d[4];
  };
  // Row 0 holds narrow arches and row 1 wide ones, and each row gives offsets for block1, block2
  // and block3. Stamp 1 at (10, 10) sets block1 rows 9 and 11, sets block2 rows 9 to 11 and leaves
  // block3 alone.
  static const Offsets kOffsets[2][3] = {{{2, {-1, 1}}, {3, {-1, 0, 1}}, {0, {}}},
                                         {{2, {-2, 2}}, {4, {-2, -1, 1, 2}}, {3, {-1, 0, 1}}}};
  Layer* layers[3] = {&stage.block1, &stage.block2, &stage.block3};
  for (int l = 0; l < 3; ++l) {
    const Offsets& o = kOffsets[wide ? 1 : 0][l];
    for (int i = 0; i < o.count; ++i) {
      if (vertical)
        SetCell(*layers[l], column, row + o.d[i], value);
      else
        SetCell(*layers[l], column + o.d[i], row, value);
    }
  }
}

void NormaliseForSave(StageImage& stage, bool autoGround, int world) {
  // Filled holes become ice before the ground pass, so that pass counts them as ice. Border cells
  // are never touched by either pass.
  for (int r = 1; r <= kGridSize - 2; ++r)
    for (int c = 1; c <= kGridSize - 2; ++c)
      if (stage.floor[r][c] == FLOOR_FILLED_HOLE) stage.floor[r][c] = FLOOR_ICE;
  if (autoGround)
    for (int r = 1; r <= kGridSize - 2; ++r)
      for (int c = 1; c <= kGridSize - 2; ++c)
        stage.ground[r][c] = IceOrHoleAround(stage, r, c) ? BLOCK_SOLID : BLOCK_NONE;
  stage.world = static_cast<int8_t>(world);
}

std::string HomeStagePath() { return GetExeDirectory() + "data/" + kHomeStageName; }

void MapEditor::PaintCursorCell() {
  if (Layer* layer = ModeLayer(stage, mode))
    (*layer)[cursorRow][cursorColumn] = static_cast<int8_t>(ModeValue(controls, mode));
}

void MapEditor::OnLButtonDown(int x, int y) {
  mode = static_cast<uint8_t>(controls.modeList);
  GridCell cell = CellUnderMouse(x, y);
  cursorColumn = static_cast<int8_t>(cell.column);
  cursorRow = static_cast<int8_t>(cell.row);
  if (mode == MODE_PERSON) {
    stage.startColumn = cursorColumn;
    stage.startRow = cursorRow;
  } else if (mode == MODE_ETC) {
    ApplyArchStamp(stage, controls.etcList, cursorColumn, cursorRow);
  } else {
    PaintCursorCell();
  }
  // The stroke also starts in person and etc. modes; the moves that follow then paint nothing,
  // because those modes have no layer.
  stroke = 1;
}

void MapEditor::OnMouseMove(int x, int y, bool leftHeld) {
  GridCell cell = CellUnderMouse(x, y);
  cursorColumn = static_cast<int8_t>(cell.column);
  cursorRow = static_cast<int8_t>(cell.row);
  // A move that arrives with the button up ends the stroke before anything is painted.
  if (stroke == 1 && !leftHeld) stroke = 0;
  if (stroke != 1) return;
  // The mode is read again on each move, so a list change during a drag applies to the cells
  // painted after it.
  mode = static_cast<uint8_t>(controls.modeList);
  PaintCursorCell();
}

FileResult MapEditor::SaveStage(const std::string& path) {
  // The block in memory is normalised even when the write that follows fails.
  NormaliseForSave(stage, controls.autoGround, controls.worldList);
  // A link stays a link: the file it leads to is replaced.
  int error = 0;
  const std::string target = FollowLinks(path, &error);
  // An empty target means the link could not be followed, and `error` holds the errno that is
  // named.
  if (target.empty()) return Failure("Cannot save the stage to " + path + ": " + std::strerror(error) + ".");
  std::string why;
  if (!WriteStageFile(target, stage, &why))
    return Failure("Cannot save the stage to " + target + ": " + why + ".\nThe file on disk has not been changed.");
  // Saved all the same, so that it can be mended.
  const std::string warning = UnplayableStageWarning(stage, target);
  // ok stays true: the file was written, and only the warning is passed on.
  if (!warning.empty()) return {true, warning + "\nThe stage has been saved."};
  return {};
}

FileResult MapEditor::LoadStage(const std::string& path) {
  // One byte more than a stage tells a longer file; nothing of a refused file is written back.
  std::vector<uint8_t> bytes;
  int error = 0;
  // Asking for one byte more than a stage lets the size check below tell a longer file from an
  // exact one.
  if (!ReadFilePrefix(path, kStageFileSize + 1, bytes, &error)) {
    // A FIFO, a device or a socket is refused unread (EINVAL): say what it is.
    const std::string reason = error == EINVAL ? "it is not a regular file" : std::strerror(error);
    return Failure(path + " cannot be opened: " + reason + ".\nThe stage was not loaded.");
  }
  if (bytes.size() > kStageFileSize)
    return Failure(path + " is longer than a stage file (25203 bytes).\nThe stage was not loaded and the file "
                          "was left as it is.");
  // Parsing into a copy keeps the stage unchanged when the status is refused; every other status
  // is accepted.
  StageImage loaded = stage;
  const StageStatus status = ReadStageBytes(bytes.data(), bytes.size(), loaded);
  if (status == StageStatus::ShortFile || status == StageStatus::WorldOutOfRange)
    return Failure(StageStatusMessage(status, path) + "\nThe stage was not loaded and the file was left as it is.");
  stage = loaded;
  controls.worldList = stage.world;
  // The editor shows what a save would write; the file changes only when the player saves.
  NormaliseForSave(stage, controls.autoGround, controls.worldList);
  return {};
}

void MapEditor::OnClearStage() {
  for (Layer* layer : {&stage.floor, &stage.wall, &stage.baggage, &stage.ground, &stage.block1,
                       &stage.block2, &stage.block3})
    for (auto& row : *layer) std::fill(std::begin(row), std::end(row), int8_t{0});
  stage.startColumn = NO_START;
  stage.startRow = NO_START;
}

FileResult MapEditor::OnSaveStage() {
  const std::string folder = GetExeDirectory() + "data";
  struct stat st;
  // EEXIST alone is not enough: stat must also confirm that the existing name is a directory and
  // not a file.
  if (mkdir(folder.c_str(), 0755) != 0) {
    const int error = errno;
    if (error != EEXIST) return Failure("Cannot create the folder " + folder + " for the stage: " + std::strerror(error) + ".");
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Failure("Cannot create the folder " + folder + " for the stage: a file of that name is in the way.");
  }
  return SaveStage(HomeStagePath());
}
