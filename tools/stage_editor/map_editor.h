#pragma once
// The stage editor's editing model: the stage block, the cell under the mouse, the mode, the
// stroke and the state of the dialog's lists and check boxes. No toolkit: the dialog feeds it
// mouse positions in grid pixels and list selections, and shows what it holds.
#include <array>
#include <cstdint>
#include <string>

#include "formats/stage_file.h"
#include "tools/stage_editor/grid_layout.h"

// Mode list items; the index is the mode.
enum EditMode : uint8_t {
  MODE_FLOOR = 0,
  MODE_WALL = 1,
  MODE_BAGGAGE = 2,
  MODE_PERSON = 3,
  MODE_ETC = 4,
  MODE_LAYER1 = 5,
  MODE_LAYER2 = 6,
  MODE_LAYER3 = 7,
  MODE_GROUND = 8,
};

// List texts in item order.
extern const std::array<const char*, 9> kModeTexts;
extern const std::array<const char*, 19> kFloorTexts;
extern const std::array<const char*, 4> kWallTexts;
extern const std::array<const char*, 3> kBaggageTexts;
extern const std::array<const char*, 8> kArchStampTexts;
extern const std::array<const char*, kWorldCount> kWorldTexts;
extern const std::array<const char*, 2> kBlockTexts;

inline constexpr const char* kHomeStageName = "stagexxx.map";

// The selections and check boxes of the dialog, as it starts.
struct DialogControls {
  int modeList = 0;
  int floorList = 0;
  int wallList = 0;
  int baggageList = 0;
  int etcList = 0;
  int blockList = 0;
  int worldList = 0;
  LayerVisibility show;
  bool autoGround = true;  // "Automatic addition of ground surface during ice"
};

struct GridCell {
  int column;
  int row;
};

// Cell under grid pixel (x, y), each index clamped to 0..59.
GridCell CellUnderMouse(int x, int y);

// Arch stamp 0..7 centred at (column, row); cells outside the grid are left out.
void ApplyArchStamp(StageImage& stage, int stamp, int column, int row);

// Save normalisation: interior filled holes become ice, then (with autoGround) every interior
// cell's ground marks ice or a hole in its 3 x 3 neighbourhood, then the world byte. Converting
// first makes a second save write the same bytes.
void NormaliseForSave(StageImage& stage, bool autoGround, int world);

// Outcome of a save or load; `message` tells the player what went wrong, or (with `ok`) what is
// wrong with a stage that was saved all the same.
struct FileResult {
  bool ok = true;
  std::string message;
};

// The home-made stage: "stagexxx.map" in the data folder beside the executable.
std::string HomeStagePath();

class MapEditor {
 public:
  StageImage stage{};  // start (0, 0), Brick Street
  int8_t cursorColumn = 0;
  int8_t cursorRow = 0;
  uint8_t mode = MODE_FLOOR;
  uint8_t stroke = 0;
  DialogControls controls;

  // Mouse, in grid pixels.
  void OnLButtonDown(int x, int y);
  // `leftHeld`: whether the left button is down now; a stroke whose release was missed ends here.
  void OnMouseMove(int x, int y, bool leftHeld);
  void OnLButtonUp() { stroke = 0; }

  // Item lists that switch the Mode list; they return the new Mode selection.
  int OnFloorListChange() { return controls.modeList = MODE_FLOOR; }
  int OnWallListChange() { return controls.modeList = MODE_WALL; }
  int OnBaggageListChange() { return controls.modeList = MODE_BAGGAGE; }
  int OnEtcListChange() { return controls.modeList = MODE_ETC; }

  // Normalises the block and writes it to `path` (replaced atomically; through a symbolic link,
  // the file it leads to). A failure names the system's reason and leaves the file as it was. A
  // stage the game refuses to play (no start cell, baggage on it) is saved with a warning.
  FileResult SaveStage(const std::string& path);
  // Reads `path`; a file that cannot be opened (the system's reason is named), is not 25,203
  // bytes long or names no world changes nothing. Otherwise the world list follows the file and
  // the block is normalised as a save would write it. Loading never writes: the file stays byte
  // for byte as it was until the player saves.
  FileResult LoadStage(const std::string& path);
  // All layers 0, start cell NO_START; the world stays.
  void OnClearStage();

  // The buttons: the home-made stage, creating the data folder for a save.
  FileResult OnSaveStage();
  FileResult OnLoadStage() { return LoadStage(HomeStagePath()); }

 private:
  // Writes the cursor cell of the current mode's layer from that mode's list (modes 0-2, 5-8).
  void PaintCursorCell();
};
