// The editing model: cells under the mouse, painting and strokes, stamps, save, load and clear.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>

#include "archive/failpoint.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"
#include "tools/stage_editor/map_editor.h"
#include "tools/stage_editor/window_fit.h"

namespace {

std::vector<uint8_t> Bytes(const StageImage& s) { return {s.bytes(), s.bytes() + kStageFileSize}; }

// Pixel position of the centre of a cell.
int At(int index) { return index * kCellPixels + 10; }

TEST(MapEditor, CellUnderMouseClampsToTheGrid) {
  struct Case {
    int x, y, column, row;
  } cases[] = {{0, 0, 0, 0},        {19, 20, 0, 1},         {1199, 1199, 59, 59}, {1200, 5, 59, 0},
               {5, 30000, 0, 59},   {-1, -25, 0, 0},        {-500, 610, 0, 30},   {419, 0, 20, 0}};
  for (const Case& c : cases) {
    GridCell cell = CellUnderMouse(c.x, c.y);
    EXPECT_EQ(cell.column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
  }
}

TEST(MapEditor, ClickPaintsTheLayerOfTheMode) {
  struct Case {
    int mode;
    int8_t (StageImage::*layer)[kGridSize][kGridSize];
  } cases[] = {{MODE_FLOOR, &StageImage::floor},   {MODE_WALL, &StageImage::wall},
               {MODE_BAGGAGE, &StageImage::baggage}, {MODE_LAYER1, &StageImage::block1},
               {MODE_LAYER2, &StageImage::block2}, {MODE_LAYER3, &StageImage::block3},
               {MODE_GROUND, &StageImage::ground}};
  for (const Case& c : cases) {
    MapEditor e;
    e.controls = DialogControls{};
    e.controls.modeList = c.mode;
    e.controls.floorList = 18;
    e.controls.wallList = 3;
    e.controls.baggageList = 2;
    e.controls.blockList = 1;
    const int8_t want = c.mode == MODE_FLOOR ? 18 : c.mode == MODE_WALL ? 3 : c.mode == MODE_BAGGAGE ? 2 : 1;
    StageImage expected = e.stage;
    (expected.*c.layer)[7][41] = want;
    e.OnLButtonDown(At(41), At(7));
    EXPECT_EQ(Bytes(e.stage), Bytes(expected)) << "mode " << c.mode;
    EXPECT_EQ(e.mode, c.mode);
    EXPECT_EQ(e.stroke, 1);
    EXPECT_EQ(e.cursorColumn, 41);
    EXPECT_EQ(e.cursorRow, 7);
  }
}

TEST(MapEditor, PersonSetsTheStartCellAndEtcStamps) {
  MapEditor e;
  EXPECT_EQ(e.stage.startColumn, 0);
  EXPECT_EQ(e.stage.startRow, 0);
  e.controls.modeList = MODE_PERSON;
  e.OnLButtonDown(At(12), At(34));
  EXPECT_EQ(e.stage.startColumn, 12);
  EXPECT_EQ(e.stage.startRow, 34);
  EXPECT_EQ(e.stroke, 1);
  e.OnMouseMove(At(20), At(20), true);  // moves do not drag the start cell
  EXPECT_EQ(e.stage.startColumn, 12);
  e.OnLButtonUp();

  e.controls.modeList = MODE_ETC;
  e.controls.etcList = 0;
  e.OnLButtonDown(At(5), At(5));
  EXPECT_EQ(e.stage.block1[5][4], 1);
  EXPECT_EQ(e.stage.block2[5][5], 1);
  e.OnMouseMove(At(9), At(5), true);  // nor stamp again
  EXPECT_EQ(e.stage.block2[5][9], 0);
}

TEST(MapEditor, StrokePaintsWhileTheButtonIsHeld) {
  MapEditor e;
  e.controls.modeList = MODE_WALL;
  e.controls.wallList = WALL_SOLID;
  e.OnMouseMove(At(1), At(3), false);  // hovering paints nothing
  EXPECT_EQ(e.stage.wall[3][1], 0);
  EXPECT_EQ(e.cursorColumn, 1);

  e.OnLButtonDown(At(2), At(3));
  for (int c = 3; c <= 6; ++c) e.OnMouseMove(At(c), At(3), true);
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(e.stage.wall[3][c], WALL_SOLID) << c;

  // The Mode list is read on every painted move.
  e.controls.modeList = MODE_LAYER2;
  e.controls.blockList = 1;
  e.OnMouseMove(At(7), At(3), true);
  EXPECT_EQ(e.stage.block2[3][7], 1);
  EXPECT_EQ(e.stage.wall[3][7], 0);

  e.OnLButtonUp();
  e.OnMouseMove(At(8), At(3), true);
  EXPECT_EQ(e.stage.block2[3][8], 0);

  // A release that never arrived: the next move without the button ends the stroke.
  e.OnLButtonDown(At(10), At(10));
  e.OnMouseMove(At(11), At(10), false);
  EXPECT_EQ(e.stroke, 0);
  e.OnMouseMove(At(12), At(10), true);
  EXPECT_EQ(e.stage.block2[10][11], 0);
  EXPECT_EQ(e.stage.block2[10][12], 0);
}

TEST(MapEditor, ItemListsSwitchTheMode) {
  MapEditor e;
  e.controls.modeList = MODE_GROUND;
  EXPECT_EQ(e.OnFloorListChange(), MODE_FLOOR);
  EXPECT_EQ(e.OnWallListChange(), MODE_WALL);
  EXPECT_EQ(e.OnBaggageListChange(), MODE_BAGGAGE);
  EXPECT_EQ(e.OnEtcListChange(), MODE_ETC);
  EXPECT_EQ(e.controls.modeList, MODE_ETC);
}

using Cells = std::set<std::tuple<int, int, int>>;  // layer 1..3, column, row

Cells BlockCells(const StageImage& s) {
  Cells out;
  const int8_t(*layers[3])[kGridSize] = {s.block1, s.block2, s.block3};
  for (int l = 0; l < 3; ++l)
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c)
        if (layers[l][r][c] != 0) out.insert({l + 1, c, r});
  return out;
}

TEST(MapEditor, ArchStamps) {
  struct Case {
    int stamp, column, row;
    Cells cells;
  } cases[] = {
      {0, 10, 20, {{1, 9, 20}, {1, 11, 20}, {2, 9, 20}, {2, 10, 20}, {2, 11, 20}}},
      {1, 10, 20, {{1, 10, 19}, {1, 10, 21}, {2, 10, 19}, {2, 10, 20}, {2, 10, 21}}},
      {2, 10, 20, {{1, 8, 20}, {1, 12, 20}, {2, 8, 20}, {2, 9, 20}, {2, 11, 20}, {2, 12, 20},
                   {3, 9, 20}, {3, 10, 20}, {3, 11, 20}}},
      {3, 10, 20, {{1, 10, 18}, {1, 10, 22}, {2, 10, 18}, {2, 10, 19}, {2, 10, 21}, {2, 10, 22},
                   {3, 10, 19}, {3, 10, 20}, {3, 10, 21}}},
      // At the edges only the cells inside the grid are written.
      {2, 0, 5, {{1, 2, 5}, {2, 1, 5}, {2, 2, 5}, {3, 0, 5}, {3, 1, 5}}},
      {3, 4, 59, {{1, 4, 57}, {2, 4, 57}, {2, 4, 58}, {3, 4, 58}, {3, 4, 59}}},
      {1, 59, 0, {{1, 59, 1}, {2, 59, 0}, {2, 59, 1}}},
  };
  for (const Case& c : cases) {
    StageImage s{};
    ApplyArchStamp(s, c.stamp, c.column, c.row);
    EXPECT_EQ(BlockCells(s), c.cells) << "stamp " << c.stamp << " at " << c.column << "," << c.row;

    // The erase stamp clears exactly the same cells of a full stage.
    StageImage full{};
    std::memset(full.block1, 1, sizeof full.block1);
    std::memset(full.block2, 1, sizeof full.block2);
    std::memset(full.block3, 1, sizeof full.block3);
    ApplyArchStamp(full, c.stamp + 4, c.column, c.row);
    EXPECT_EQ(BlockCells(full).size(), size_t(3 * kGridCells) - c.cells.size());
    for (const auto& cell : c.cells) EXPECT_FALSE(BlockCells(full).count(cell));
  }
}

TEST(MapEditor, SaveNormalisation) {
  StageImage s{};
  s.floor[10][10] = FLOOR_ICE;
  s.floor[40][40] = FLOOR_HOLE;
  s.floor[0][30] = FLOOR_FILLED_HOLE;  // outer row: stays
  s.floor[1][30] = FLOOR_FILLED_HOLE;  // interior: becomes ice
  s.ground[20][20] = 1;                // interior ground is recomputed
  s.ground[59][3] = 1;                 // outer ground is kept
  NormaliseForSave(s, true, 6);

  EXPECT_EQ(s.floor[0][30], FLOOR_FILLED_HOLE);
  EXPECT_EQ(s.floor[1][30], FLOOR_ICE);
  EXPECT_EQ(s.world, 6);
  std::set<std::pair<int, int>> ground;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (s.ground[r][c] != 0) ground.insert({r, c});
  std::set<std::pair<int, int>> expected = {{59, 3}};
  for (int d = -1; d <= 1; ++d)
    for (int e = -1; e <= 1; ++e) {
      expected.insert({10 + d, 10 + e});
      expected.insert({40 + d, 40 + e});
      if (1 + d >= 1) expected.insert({1 + d, 30 + e});  // around the new ice, interior rows only
    }
  EXPECT_EQ(ground, expected);

  // A second save writes the same bytes.
  const auto once = Bytes(s);
  NormaliseForSave(s, true, 6);
  EXPECT_EQ(Bytes(s), once);

  // Without automatic ground the ground layer is left alone.
  StageImage t{};
  t.floor[10][10] = FLOOR_ICE;
  t.ground[30][30] = 1;
  NormaliseForSave(t, false, 0);
  EXPECT_EQ(t.ground[30][30], 1);
  EXPECT_EQ(t.ground[10][10], 0);
}

TEST(MapEditor, ClearKeepsTheWorld) {
  MapEditor e;
  std::memset(e.stage.bytes(), 1, kStageFileSize);
  e.stage.world = WORLD_DARK_ZONE;
  e.OnClearStage();
  StageImage expected{};
  expected.startColumn = expected.startRow = NO_START;
  expected.world = WORLD_DARK_ZONE;
  EXPECT_EQ(Bytes(e.stage), Bytes(expected));
}

// The editor's window on the smallest screen (1600 x 900) and others, with and without a frame.
TEST(WindowFit, TheFrameStaysInsideTheFreeArea) {
  const FrameMargins none{}, openbox{1, 21, 1, 5};
  const ScreenRect small{0, 0, 1600, 900}, panel{0, 0, 1600, 860}, large{0, 0, 2560, 1440};
  struct Case {
    const char* what;
    ScreenRect client;
    FrameMargins frame;
    ScreenRect area, fit;
  } cases[] = {
      {"no frame, the screen's height", {0, 0, 1485, 900}, none, small, {0, 0, 1485, 900}},
      {"framed: shorter by the frame and moved down by it", {0, 0, 1485, 900}, openbox, small, {1, 21, 1485, 874}},
      {"placed too low", {57, 300, 1485, 874}, openbox, small, {57, 21, 1485, 874}},
      {"a panel below", {0, 0, 1485, 900}, openbox, panel, {1, 21, 1485, 834}},
      {"off the left and top", {-40, -10, 1485, 700}, openbox, small, {1, 21, 1485, 700}},
      {"a large screen: as large as wanted", {300, 100, 1485, 1200}, openbox, large, {300, 100, 1485, 1200}},
      {"never larger than wanted", {0, 40, 2000, 1400}, openbox, large, {1, 40, 1485, 1200}},
  };
  for (const Case& c : cases) {
    const ScreenRect r = FitWindow(c.client, 1485, 1200, c.frame, c.area);
    EXPECT_EQ(std::tie(r.x, r.y, r.width, r.height), std::tie(c.fit.x, c.fit.y, c.fit.width, c.fit.height)) << c.what;
    EXPECT_GE(r.x - c.frame.left, c.area.x) << c.what;
    EXPECT_LE(r.y + r.height + c.frame.bottom, c.area.y + c.area.height) << c.what;
  }
}

class MapEditorFiles : public ::testing::Test {
 protected:
  TempExeFolder dir;
  std::string path() const { return dir.data() + "stagexxx.map"; }
};

TEST_F(MapEditorFiles, SaveAndLoadTheHomeStage) {
  EXPECT_EQ(HomeStagePath(), path());
  MapEditor e;
  e.stage.floor[1][1] = FLOOR_FILLED_HOLE;
  e.stage.startColumn = e.stage.startRow = NO_START;
  e.controls.worldList = 7;
  ASSERT_TRUE(e.OnSaveStage().ok);
  const auto saved = ReadBytes(path());
  ASSERT_EQ(saved, Bytes(e.stage));
  EXPECT_EQ(e.stage.floor[1][1], FLOOR_ICE);  // the normalisation shows in the editor too
  EXPECT_EQ(saved[14400], 255);
  EXPECT_EQ(saved[25202], 7);
  ASSERT_TRUE(e.OnSaveStage().ok);
  EXPECT_EQ(ReadBytes(path()), saved);

  // Loading takes the file's world and shows the stage normalised, as a save will write it; the
  // file itself stays as it is.
  StageImage other{};
  other.floor[5][5] = FLOOR_FILLED_HOLE;
  other.world = WORLD_ABANDONED_HOUSES;
  other.startColumn = other.startRow = NO_START;
  WriteBytes(path(), Bytes(other));
  MapEditor f;
  ASSERT_TRUE(f.OnLoadStage().ok);
  EXPECT_EQ(f.controls.worldList, 3);
  EXPECT_EQ(f.stage.floor[5][5], FLOOR_ICE);
  EXPECT_EQ(f.stage.ground[4][4], 1);
  EXPECT_EQ(f.stage.startColumn, NO_START);
  EXPECT_EQ(ReadBytes(path()), Bytes(other));
  ASSERT_TRUE(f.OnSaveStage().ok);
  EXPECT_EQ(ReadBytes(path()), Bytes(f.stage));

  // A stage the game refuses to play (baggage on the start cell) loads too, to be mended.
  other.startColumn = other.startRow = 5;
  other.baggage[5][5] = BAGGAGE_PLAIN;
  WriteBytes(path(), Bytes(other));
  MapEditor g;
  ASSERT_TRUE(g.OnLoadStage().ok);
  EXPECT_EQ(g.stage.baggage[5][5], BAGGAGE_PLAIN);
  EXPECT_EQ(g.stage.startRow, 5);
}

// A stage the game refuses to play is saved all the same, so that it can be mended, and the save
// says why the game refuses it, as the developer tool's from-text does.
TEST_F(MapEditorFiles, SavingAStageTheGameRefusesSaysWhy) {
  struct Case {
    const char* what;
    int8_t start;
    int8_t baggageOnStart;
    const char* said;
  } cases[] = {
      {"baggage on the start cell", 5, BAGGAGE_PLAIN, " has baggage on its start cell."},
      {"arrow baggage on the start cell", 5, BAGGAGE_ARROW_UP, " has baggage on its start cell."},
      {"no start cell", NO_START, BAGGAGE_NONE, " has no start cell inside the grid."},
      {"a stage the game plays", 5, BAGGAGE_NONE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapEditor e;
    e.stage.startColumn = e.stage.startRow = c.start;
    e.stage.baggage[5][5] = c.baggageOnStart;
    const FileResult r = e.OnSaveStage();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, c.said == nullptr ? std::string()
                                           : path() + c.said + " The game does not play it.\nThe stage has been saved.");
    EXPECT_EQ(ReadBytes(path()), Bytes(e.stage));
  }
}

TEST_F(MapEditorFiles, SaveCreatesTheDataFolder) {
  ASSERT_EQ(rmdir(dir.data().c_str()), 0);
  MapEditor e;
  ASSERT_TRUE(e.OnSaveStage().ok);
  EXPECT_EQ(ReadBytes(path()).size(), kStageFileSize);
}

TEST_F(MapEditorFiles, FailuresAreReportedAndChangeNothing) {
  MapEditor e;
  e.stage.floor[3][3] = FLOOR_GOAL;
  e.controls.worldList = 2;
  const auto before = Bytes(e.stage);

  // A missing file, and a folder in the file's place: the system's reason is named.
  FileResult missing = e.OnLoadStage();
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find(path() + " cannot be opened: " + std::strerror(ENOENT)), std::string::npos)
      << missing.message;
  ASSERT_EQ(mkdir(path().c_str(), 0755), 0);
  FileResult folder = e.OnLoadStage();
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.message.find(path() + " cannot be opened: " + std::strerror(EISDIR)), std::string::npos)
      << folder.message;
  EXPECT_EQ(Bytes(e.stage), before);
  EXPECT_EQ(FolderEntries(path()), std::vector<std::string>{});
  ASSERT_EQ(rmdir(path().c_str()), 0);
  // A FIFO is refused at once (no writer is waited for), as what it is.
  ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
  FileResult fifo = e.OnLoadStage();
  EXPECT_FALSE(fifo.ok);
  EXPECT_NE(fifo.message.find(path() + " cannot be opened: it is not a regular file."), std::string::npos)
      << fifo.message;
  EXPECT_EQ(Bytes(e.stage), before);
  ASSERT_EQ(unlink(path().c_str()), 0);

  StageImage bad{};
  bad.world = kWorldCount;
  // A file longer than a stage whose first 25,203 bytes would load: not one byte of it is lost.
  StageImage good{};
  good.world = WORLD_SKY;
  std::vector<uint8_t> longer = Bytes(good), oneMore = Bytes(good);
  const std::vector<uint8_t> tail = Pattern(4000, 9);
  longer.insert(longer.end(), tail.begin(), tail.end());
  oneMore.push_back(7);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"short", std::vector<uint8_t>(25202, 1)}, {"world", Bytes(bad)}, {"empty", {}},
      {"longer", longer},                         {"one byte more", oneMore}};
  for (const auto& [what, bytes] : files) {
    WriteBytes(path(), bytes);
    FileResult r = e.OnLoadStage();
    EXPECT_FALSE(r.ok) << what;
    EXPECT_FALSE(r.message.empty()) << what;
    EXPECT_EQ(Bytes(e.stage), before) << what;
    EXPECT_EQ(e.controls.worldList, 2) << what;
    EXPECT_EQ(ReadBytes(path()), bytes) << what;  // not written back
    EXPECT_NE(r.message.find("left as it is"), std::string::npos) << r.message;
  }
  EXPECT_NE(e.OnLoadStage().message.find("longer than a stage file"), std::string::npos);

  // No data folder and none can be made: "data" is a file.
  ASSERT_EQ(unlink(path().c_str()), 0);
  ASSERT_EQ(rmdir(dir.data().c_str()), 0);
  WriteBytes(dir.path() + "data", {1, 2, 3});
  FileResult save = e.OnSaveStage();
  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.message.find("data"), std::string::npos) << save.message;
  EXPECT_FALSE(e.OnLoadStage().ok);
  EXPECT_EQ(ReadBytes(dir.path() + "data"), (std::vector<uint8_t>{1, 2, 3}));

  // The file's place is taken by a folder: the write fails.
  EXPECT_FALSE(e.SaveStage(dir.path()).ok);
}

// Saving through a symbolic link writes the file the link leads to; the links stay links and the
// file keeps its permission bits.
TEST_F(MapEditorFiles, SaveThroughALinkUpdatesItsTarget) {
  const std::string mine = dir.path() + "mine/";
  ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string target;
  } cases[] = {
      {"absolute", {{path(), mine + "a.map"}}, mine + "a.map"},
      {"relative", {{path(), "../mine/b.map"}}, mine + "b.map"},
      {"chain", {{path(), mine + "link"}, {mine + "link", "c.map"}}, mine + "c.map"},
  };
  for (const Case& c : cases) {
    for (bool targetThere : {true, false}) {
      unlink(c.target.c_str());
      if (targetThere) WriteBytes(c.target, std::vector<uint8_t>(kStageFileSize, 0));
      for (const auto& [link, to] : c.links) {
        unlink(link.c_str());
        ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0) << link;
      }
      if (targetThere) {
        ASSERT_EQ(chmod(c.target.c_str(), 0600), 0);  // the player's own, kept so
      }
      MapEditor e;
      e.stage.floor[2][2] = FLOOR_GOAL;
      e.controls.worldList = 5;
      ASSERT_TRUE(e.OnSaveStage().ok) << c.what;
      EXPECT_EQ(ReadBytes(c.target), Bytes(e.stage)) << c.what << targetThere;
      struct stat saved;
      ASSERT_EQ(stat(c.target.c_str(), &saved), 0);
      if (targetThere) {
        EXPECT_EQ(saved.st_mode & 0777, 0600u) << c.what;
      }
      for (const auto& [link, to] : c.links) {
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what << " " << link;
      }
      // A load reads through the link.
      MapEditor f;
      ASSERT_TRUE(f.OnLoadStage().ok) << c.what;
      EXPECT_EQ(f.controls.worldList, 5);
      struct stat st;
      ASSERT_EQ(lstat(path().c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what;
    }
  }
  // A loop of links cannot be saved through, and says why.
  unlink(path().c_str());
  ASSERT_EQ(symlink(path().c_str(), path().c_str()), 0);
  FileResult loop = MapEditor{}.OnSaveStage();
  EXPECT_FALSE(loop.ok);
  EXPECT_NE(loop.message.find(std::strerror(ELOOP)), std::string::npos) << loop.message;
}

// Loading leaves the file byte for byte as it was, the same file with the same time; the editor
// shows what a save will write, and only a save changes the file: here the automatic ground
// clears three hand-painted ground cells (bytes 11106, 12041 and 12631).
TEST_F(MapEditorFiles, LoadNeverWritesOnlySavingChangesTheFile) {
  StageImage s{};
  s.floor[10][10] = FLOOR_ICE;
  for (int r = 9; r <= 11; ++r)
    for (int c = 9; c <= 11; ++c) s.ground[r][c] = 1;  // the automatic ground of the ice
  s.ground[5][6] = s.ground[20][41] = s.ground[30][31] = 1;
  s.startColumn = s.startRow = 2;
  s.world = WORLD_ICE_AND_SNOW;
  const std::vector<uint8_t> file = Bytes(s);
  WriteBytes(path(), file);
  const timespec longAgo[2] = {{1000000000, 5}, {1000000000, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, path().c_str(), longAgo, 0), 0);
  struct stat before;
  ASSERT_EQ(stat(path().c_str(), &before), 0);

  MapEditor e;
  ASSERT_TRUE(e.OnLoadStage().ok);
  struct stat after;
  ASSERT_EQ(stat(path().c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(path()), file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(after.st_mtim.tv_nsec, 5);
  EXPECT_EQ(FolderEntries(dir.data()), std::vector<std::string>{"stagexxx.map"});
  EXPECT_EQ(e.stage.ground[5][6], 0);  // as the save will write it
  EXPECT_EQ(e.stage.ground[10][10], 1);

  ASSERT_TRUE(e.OnSaveStage().ok);
  const std::vector<uint8_t> saved = ReadBytes(path());
  ASSERT_EQ(saved.size(), file.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < file.size(); ++i)
    if (saved[i] != file[i]) changed.push_back(i);
  EXPECT_EQ(changed, (std::vector<size_t>{11106, 12041, 12631}));

  // Without the automatic ground the painted cells show, and a save keeps them.
  WriteBytes(path(), file);
  MapEditor f;
  f.controls.autoGround = false;
  ASSERT_TRUE(f.OnLoadStage().ok);
  EXPECT_EQ(f.stage.ground[20][41], 1);
  ASSERT_TRUE(f.OnSaveStage().ok);
  EXPECT_EQ(ReadBytes(path()), file);
}

// A failed save names the system's reason and leaves the saved stage as it was.
TEST_F(MapEditorFiles, SaveFailuresSayWhy) {
  StageImage old{};
  old.world = WORLD_ICE_AND_SNOW;
  const std::vector<uint8_t> before = Bytes(old);
  auto save = [&] {
    MapEditor e;
    e.stage.floor[4][4] = FLOOR_PLAIN;
    return e.OnSaveStage();
  };
  auto noTemporaryFiles = [&] {
    for (const std::string& name : FolderEntries(dir.data()))
      if (name.find(".tmp-") != std::string::npos) return false;
    return true;
  };

  // The disk fills up while the stage is written.
  WriteBytes(path(), before);
  SetFailPointHandler([](const char* point) {
    if (std::strcmp(point, "stage.write") != 0) return false;
    errno = ENOSPC;
    return true;
  });
  const FileResult full = save();
  SetFailPointHandler(nullptr);
  EXPECT_FALSE(full.ok);
  EXPECT_NE(full.message.find(std::strerror(ENOSPC)), std::string::npos) << full.message;
  EXPECT_NE(full.message.find(path()), std::string::npos) << full.message;
  EXPECT_EQ(ReadBytes(path()), before);
  EXPECT_TRUE(noTemporaryFiles());

  // A folder stands where the stage goes.
  ASSERT_EQ(unlink(path().c_str()), 0);
  ASSERT_EQ(mkdir(path().c_str(), 0755), 0);
  const FileResult folder = save();
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.message.find("it is a folder"), std::string::npos) << folder.message;
  EXPECT_TRUE(noTemporaryFiles());
  ASSERT_EQ(rmdir(path().c_str()), 0);

  // A FIFO stands there (reached through a link): refused unopened, so nothing waits for a reader.
  const std::string fifo = dir.path() + "stage.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink(fifo.c_str(), path().c_str()), 0);
  const FileResult piped = save();
  EXPECT_FALSE(piped.ok);
  EXPECT_NE(piped.message.find("it is a FIFO, not a regular file"), std::string::npos) << piped.message;
  EXPECT_NE(piped.message.find(fifo), std::string::npos) << piped.message;
  EXPECT_TRUE(noTemporaryFiles());
  ASSERT_EQ(unlink(path().c_str()), 0);
  ASSERT_EQ(unlink(fifo.c_str()), 0);

  // The data folder may be read but not written (as a player without root meets it).
  WriteBytes(path(), before);
  ASSERT_EQ(chmod(dir.data().c_str(), 0555), 0);
  const bool refused = FinishesWithin(20000, [&] {
    if (!DropFileAccessCapabilities()) _exit(2);
    const FileResult r = save();
    std::fprintf(stderr, "%s\n", r.message.c_str());
    _exit(!r.ok && r.message.find(std::strerror(EACCES)) != std::string::npos ? 0 : 1);
  });
  chmod(dir.data().c_str(), 0755);
  EXPECT_TRUE(refused);
  EXPECT_EQ(ReadBytes(path()), before);
  EXPECT_TRUE(noTemporaryFiles());
}

}  // namespace
