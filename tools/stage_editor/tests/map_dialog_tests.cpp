// The real dialog, offscreen: painting with the mouse, the lists, Save, Load and the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"
#include "tools/stage_editor/map_dialog.h"

namespace {

// One application for the whole run, never destroyed (its end at static destruction would crash).
void App() {
  static int argc = 1;
  static char name[] = "map_dialog_tests";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

QPoint CellCentre(int column, int row) { return {column * 20 + 10, row * 20 + 10}; }

// A move with no button held (QTest moves the system cursor for those, which offscreen ignores).
void Hover(QWidget* w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

class MapDialog : public ::testing::Test {
 protected:
  MapDialog() {
    App();
    dialog = std::make_unique<CMarv3mapDlg>();
    dialog->showMessage = [this](const QString& text) { messages << text; };
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 60000 * kTestTimeScale));
  }

  template <typename T>
  T* Child(const char* name) {
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Chooses an item of a list as the player does: keys on the focused list.
  void Choose(const char* list, int index) {
    QComboBox* box = Child<QComboBox>(list);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), index) << list;
  }
  std::vector<uint8_t> Saved() { return ReadBytes(folder.data() + "stagexxx.map"); }

  TempExeFolder folder;
  std::unique_ptr<CMarv3mapDlg> dialog;
  QStringList messages;
};

TEST_F(MapDialog, StartsAsTheDialogSays) {
  EXPECT_EQ(dialog->windowTitle(), "Map Tool");
  EXPECT_EQ(Child<QComboBox>("modeList")->count(), 9);
  EXPECT_EQ(Child<QComboBox>("floorList")->count(), 19);
  EXPECT_EQ(Child<QComboBox>("floorList")->itemText(15), "-");
  EXPECT_EQ(Child<QComboBox>("etcList")->itemText(7), "3 square arch vertical erase");
  const char* const worlds[] = {"World of Brick Street",     "World of Snow and Ice",  "World of Scrap",
                                "World of Abandoned Houses", "World of the Sky",       "World of the Dark Zone",
                                "World of Crystal Palace",   "World Under the Sea"};
  ASSERT_EQ(Child<QComboBox>("worldList")->count(), 8);
  for (int w = 0; w < 8; ++w) EXPECT_EQ(Child<QComboBox>("worldList")->itemText(w), worlds[w]) << w;
  EXPECT_FALSE(Child<QCheckBox>("showGround")->isChecked());
  for (const char* box : {"showFloor", "showBaggage", "showWall", "showLayer1", "showLayer2", "showLayer3", "autoGround"})
    EXPECT_TRUE(Child<QCheckBox>(box)->isChecked()) << box;
  EXPECT_EQ(Child<QCheckBox>("autoGround")->text(), "Automatic addition\n of ground surface\n during ice");
}

TEST_F(MapDialog, ClickAndDragPaintWalls) {
  Choose("modeList", MODE_WALL);
  Choose("wallList", WALL_SOLID);
  GridWidget* grid = dialog->grid();
  QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(2, 3));
  for (int c = 3; c <= 6; ++c) QTest::mouseMove(grid, CellCentre(c, 3));
  // Released far outside the window: the grab delivers it to the grid, and the stroke ends.
  QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(-400, 3000));
  Hover(grid, CellCentre(8, 3));
  const StageImage& s = dialog->editor().stage;
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(s.wall[3][c], WALL_SOLID) << c;
  EXPECT_EQ(s.wall[3][7], 0);
  EXPECT_EQ(s.wall[3][8], 0);
  EXPECT_EQ(dialog->editor().cursorColumn, 8);

  // What the grid shows is the back buffer, one to one.
  dialog->OnTimer();
  const QImage shown = grid->grab().toImage();
  EXPECT_EQ(shown.pixelColor(3 * 20 + 5, 3 * 20 + 5), QColor(62, 43, 181));
  EXPECT_EQ(shown.pixelColor(3 * 20 + 19, 3 * 20 + 19), QColor(0, 0, 0));

  if (const char* shot = std::getenv("MARV3_MAP_SCREENSHOT")) {
    dialog->resize(dialog->maximumSize());
    QApplication::processEvents();
    dialog->grab().save(shot);
  }
}

TEST_F(MapDialog, ItemListsSwitchTheModeButTheBlockListDoesNot) {
  Choose("modeList", MODE_GROUND);
  Choose("blockList", 1);
  EXPECT_EQ(Child<QComboBox>("modeList")->currentIndex(), MODE_GROUND);
  Choose("floorList", FLOOR_ICE);
  EXPECT_EQ(Child<QComboBox>("modeList")->currentIndex(), MODE_FLOOR);
  QTest::mouseClick(dialog->grid(), Qt::LeftButton, {}, CellCentre(59, 59));
  EXPECT_EQ(dialog->editor().stage.floor[59][59], FLOOR_ICE);
  Choose("etcList", 2);
  EXPECT_EQ(Child<QComboBox>("modeList")->currentIndex(), MODE_ETC);
}

TEST_F(MapDialog, SaveWritesTheFileAndLoadReadsItBack) {
  Choose("modeList", MODE_FLOOR);
  Choose("floorList", FLOOR_FILLED_HOLE);
  QTest::mouseClick(dialog->grid(), Qt::LeftButton, {}, CellCentre(10, 10));
  Choose("worldList", 4);
  Click("saveButton");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  std::vector<uint8_t> saved = Saved();
  ASSERT_EQ(saved.size(), kStageFileSize);
  EXPECT_EQ(saved[10 * 60 + 10], FLOOR_ICE);
  EXPECT_EQ(saved[10800 + 9 * 60 + 9], 1);
  EXPECT_EQ(saved[25202], 4);
  // The developer tool reads it back.
  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"stage", "dump", folder.data() + "stagexxx.map"});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["status"], "complete");
  EXPECT_EQ(j["world"], 4);
  EXPECT_EQ(j["layers"]["floor"], nlohmann::json::parse("[[10,10,4]]"));

  // Another stage in the file: Load shows it and its world.
  saved[20 * 60 + 20] = FLOOR_WARP;
  saved[25202] = 6;
  WriteBytes(folder.data() + "stagexxx.map", saved);
  Click("loadButton");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  EXPECT_EQ(dialog->editor().stage.floor[20][20], FLOOR_WARP);
  EXPECT_EQ(Child<QComboBox>("worldList")->currentIndex(), 6);
  EXPECT_EQ(Saved(), saved);

  Click("clearButton");
  EXPECT_EQ(dialog->editor().stage.floor[20][20], 0);
  EXPECT_EQ(uint8_t(dialog->editor().stage.startColumn), 255);
  EXPECT_EQ(Child<QComboBox>("worldList")->currentIndex(), 6);
}

// Baggage put on the start cell is saved, and Save says that the game does not play the stage.
TEST_F(MapDialog, SaveSaysWhenTheGameDoesNotPlayTheStage) {
  Choose("baggageList", 1);
  QTest::mouseClick(dialog->grid(), Qt::LeftButton, {}, CellCentre(0, 0));  // the start cell
  ASSERT_NE(dialog->editor().stage.baggage[0][0], 0);
  Click("saveButton");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].toStdString(), folder.data() + "stagexxx.map has baggage on its start cell. The game does not "
                                                       "play it.\nThe stage has been saved.");
  EXPECT_EQ(Saved()[7200], dialog->editor().stage.baggage[0][0]);
}

TEST_F(MapDialog, FailedLoadIsReported) {
  WriteBytes(folder.data() + "stagexxx.map", std::vector<uint8_t>(100, 1));
  Click("loadButton");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("shorter")) << messages[0].toStdString();
  EXPECT_EQ(dialog->editor().stage.floor[0][0], 0);
}

TEST_F(MapDialog, EveryCellCanBeReached) {
  // The controls lie beside the grid, never over it.
  const QWidget* panel = Child<QPushButton>("saveButton")->parentWidget();
  EXPECT_GE(panel->mapTo(dialog.get(), QPoint(0, 0)).x(), dialog->gridArea()->geometry().right());
  for (const QWidget* w : panel->findChildren<QWidget*>())
    EXPECT_TRUE(panel->rect().contains(w->geometry())) << w->objectName().toStdString();

  // In a small window the grid scrolls to its last cell.
  dialog->resize(700, 500);
  QApplication::processEvents();
  QScrollArea* area = dialog->gridArea();
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  QApplication::processEvents();
  const QPoint lastCell = dialog->grid()->mapTo(area->viewport(), CellCentre(59, 59));
  EXPECT_TRUE(area->viewport()->rect().contains(lastCell));
}

// OK and cancel stay in sight at the bottom right however short the window is; the lists and
// buttons above them scroll.
TEST_F(MapDialog, OkAndCancelStayInSight) {
  EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
  for (const QSize size : {QSize(1485, 874), QSize(900, 500), QSize(700, 300)}) {
    dialog->resize(size);
    QApplication::processEvents();
    for (const char* name : {"okButton", "cancelButton"}) {
      const QPushButton* b = Child<QPushButton>(name);
      const QRect at(b->mapTo(dialog.get(), QPoint(0, 0)), b->size());
      EXPECT_TRUE(b->isVisible()) << name;
      EXPECT_TRUE(dialog->rect().contains(at)) << name << " " << size.height();
      EXPECT_GT(at.x(), dialog->gridArea()->geometry().right()) << name;  // beside the grid
    }
  }
}

}  // namespace
