#pragma once
// The stage editor's dialog: the grid on the left (scrollable when the window is small), the
// lists, buttons and check boxes on the right. A thin layer over MapEditor and DrawGrid.
#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

#include "tools/stage_editor/grid_raster.h"
#include "tools/stage_editor/map_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

// Shows the back buffer one to one and passes the mouse on in grid pixels.
class GridWidget : public QWidget {
  Q_OBJECT
 public:
  GridWidget(const QImage& buffer, QWidget* parent);

 signals:
  void leftPressed(QPoint at);
  void moved(QPoint at, bool leftHeld);
  void leftReleased();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const QImage& buffer_;
};

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent);
};

class CMarv3mapDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMarv3mapDlg(QWidget* parent = nullptr);

  MapEditor& editor() { return editor_; }
  GridWidget* grid() { return grid_; }
  QScrollArea* gridArea() { return gridArea_; }
  // Where failures and warnings are told; a message box unless replaced (tests).
  std::function<void(const QString&)> showMessage;

  // The timer's work: draws what changed since the last tick into the back buffer and schedules
  // a paint of it; nothing when nothing changed.
  void OnTimer();

  // Shrinks and moves the window as far as needed for its frame to lie inside the screen's free
  // area (done when it is shown and once more when the window manager has framed it).
  void FitOnScreen();

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void OnInitDialog();
  void OnLButtonDown(QPoint at);
  void OnMouseMove(QPoint at, bool leftHeld);
  void OnLButtonUp();
  void OnSaveStage();
  void OnLoadStage();
  void OnClearStage();
  void OnAbout();
  void Report(const FileResult& result);

  // A list at dialog-unit row `y`, with its label (or none); PlaceLists lines them up.
  QComboBox* AddList(const char* objectName, const char* label, const char* const* texts, int count, int y,
                     int* selection);
  void PlaceLists();
  QCheckBox* AddCheck(const char* objectName, const char* text, int x, int y, int w, int h, bool* value);

  MapEditor editor_;
  QImage backBuffer_{kGridPixels, kGridPixels, QImage::Format_RGB32};
  GridState drawn_;  // what the back buffer shows
  bool everDrawn_ = false;
  bool framedFit_ = false;  // fitted with the window manager's frame
  QWidget* panel_ = nullptr;
  GridWidget* grid_ = nullptr;
  QScrollArea* gridArea_ = nullptr;
  QComboBox* modeList_ = nullptr;
  QComboBox* worldList_ = nullptr;
  QTimer timer_;
  struct PlacedList {
    QComboBox* list;
    QLabel* label;
    int y;
  };
  std::vector<PlacedList> lists_;
};

// A small icon drawn in code: a few cells of the grid.
QIcon MapToolIcon();
