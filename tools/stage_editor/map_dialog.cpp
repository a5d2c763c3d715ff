/*
 * Builds the stage editor's dialog and passes its events to `MapEditor`. On the left is a
 * scrollable grid widget that paints from a back buffer. On the right is a panel of lists, buttons
 * and check boxes whose handlers write straight into `editor_.controls` through pointers, above a
 * fixed OK/cancel footer. A 10 ms timer compares what the grid shows with what was last drawn,
 * redraws only the changed region into the back buffer and repaints only that part of the widget.
 * Mouse signals from the grid go to the editor, and file results are reported through
 * `showMessage`. The window is fitted to the screen when shown and once more after the window
 * manager adds its frame.
 */
#include "tools/stage_editor/map_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "tools/stage_editor/window_fit.h"

namespace {

// The dialog's layout is given in dialog units of a 9-point UI font (6 x 12 base units):
// 1.5 pixels per unit both ways. The panel starts at unit 440, left of the OK button.
constexpr int kPanelLeftUnits = 440;
constexpr int kPanelMargin = 8;
// Integer division truncates: UnitsX(559) = (119 * 3) / 2 + 8 = 178 + 8 = 186, and UnitsY(37) =
// 55.
int UnitsX(int x) { return (x - kPanelLeftUnits) * 3 / 2 + kPanelMargin; }
int UnitsY(int y) { return y * 3 / 2; }
int Units(int v) { return v * 3 / 2; }

constexpr int kListColumnUnits = 559;
constexpr int kListHeight = 22;
// 174 units, the panel's least width.
constexpr int kPanelMinWidthUnits = 614 - kPanelLeftUnits;

}  // namespace

QIcon MapToolIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  const QColor cells[4][4] = {
      {QColor(0, 255, 0), QColor(0, 255, 0), QColor(0, 0, 128), QColor(0, 255, 0)},
      {QColor(0, 255, 0), QColor(62, 43, 181), QColor(0, 255, 0), QColor(0, 255, 190)},
      {QColor(0, 255, 255), QColor(0, 255, 0), QColor(0, 255, 0), QColor(0, 255, 0)},
      {QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 0, 255), QColor(0, 255, 0)}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) p.fillRect(c * 8, r * 8, 7, 7, cells[r][c]);
  return QIcon(pixmap);
}

GridWidget::GridWidget(const QImage& buffer, QWidget* parent) : QWidget(parent), buffer_(buffer) {
  setFixedSize(kGridPixels, kGridPixels);
  setMouseTracking(true);
  // Every exposed pixel is copied from the buffer in paintEvent, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void GridWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Copies only the exposed rectangle, which matches the region that OnTimer passes to update.
  painter.drawImage(event->rect(), buffer_, event->rect());
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  // Widget coordinates are grid pixels, because the widget is fixed at the grid's 1200 x 1200
  // size.
  if (event->button() == Qt::LeftButton) emit leftPressed(event->position().toPoint());
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking is on, so moves arrive with or without a button held, and the flag tells the
  // editor which case it is.
  emit moved(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The press grabs the mouse, so the release arrives here wherever the pointer is.
  if (event->button() == Qt::LeftButton) emit leftReleased();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Marv3_map について"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* icon = new QLabel(this);
  icon->setPixmap(MapToolIcon().pixmap(32, 32));
  auto* text = new QLabel(QString::fromUtf8("Marv3_map、バージョン 1.0"), this);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addWidget(ok, 0, Qt::AlignRight);
  // At least 255 x 93 pixels.
  setMinimumSize(Units(170), Units(62));
}

CMarv3mapDlg::CMarv3mapDlg(QWidget* parent) : QDialog(parent) {
  // Set before OnInitDialog, because every later file result is reported through it.
  showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  OnInitDialog();
}

QComboBox* CMarv3mapDlg::AddList(const char* objectName, const char* label, const char* const* texts, int count,
                                 int y, int* selection) {
  auto* list = new QComboBox(panel_);
  list->setObjectName(objectName);
  for (int i = 0; i < count; ++i) list->addItem(QString::fromUtf8(texts[i]));
  // The list and its value in the controls start together at entry 0.
  list->setCurrentIndex(0);
  *selection = 0;
  // The pointer targets a field of `editor_.controls`, which the dialog owns. An index of -1, as
  // Qt reports for an emptied list, is stored as 0.
  connect(list, &QComboBox::currentIndexChanged, this, [selection](int i) { *selection = std::max(i, 0); });
  QLabel* caption = label != nullptr ? new QLabel(QString::fromUtf8(label), panel_) : nullptr;
  // Only recorded here. PlaceLists sets the position later, once every list is known and the
  // shared width can be found.
  lists_.push_back({list, caption, y});
  return list;
}

void CMarv3mapDlg::PlaceLists() {
  // One column of lists, wide enough for the longest item; labels end just before it.
  int width = Units(48);
  for (const PlacedList& p : lists_) width = std::max(width, p.list->sizeHint().width());
  const int x = UnitsX(kListColumnUnits);
  for (const PlacedList& p : lists_) {
    const int y = UnitsY(p.y);
    p.list->setGeometry(x, y, width, kListHeight);
    if (p.label != nullptr) {
      p.label->adjustSize();
      // Each label ends 6 pixels left of its list and is centred in the 22-pixel row.
      p.label->move(x - 6 - p.label->width(), y + (kListHeight - p.label->height()) / 2);
    }
  }
}

QCheckBox* CMarv3mapDlg::AddCheck(const char* objectName, const char* text, int x, int y, int w, int h, bool* value) {
  auto* box = new QCheckBox(QString::fromUtf8(text), panel_);
  box->setObjectName(objectName);
  box->setChecked(*value);
  const QSize hint = box->sizeHint();
  // The dialog-unit size is grown to the size hint so the text is never cut off.
  box->setGeometry(UnitsX(x), UnitsY(y), std::max(Units(w), hint.width()), std::max(Units(h), hint.height()));
  // A layer check box changes `controls.show`. ChangedRegion then sees a different visibility, and
  // the next tick redraws the whole grid.
  connect(box, &QCheckBox::toggled, this, [value](bool on) { *value = on; });
  return box;
}

void CMarv3mapDlg::OnInitDialog() {
  setWindowTitle("Map Tool");
  setWindowIcon(MapToolIcon());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setFont(QFont("Noto Sans CJK JP", 9));

  auto* about = new QAction(QString::fromUtf8("Marv3_mapについて(&A)..."), this);
  connect(about, &QAction::triggered, this, &CMarv3mapDlg::OnAbout);
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // The grid, beside the controls so that every cell can be reached.
  grid_ = new GridWidget(backBuffer_, this);
  gridArea_ = new QScrollArea(this);
  gridArea_->setFrameShape(QFrame::NoFrame);
  gridArea_->setBackgroundRole(QPalette::Dark);
  gridArea_->setWidget(grid_);
  connect(grid_, &GridWidget::leftPressed, this, &CMarv3mapDlg::OnLButtonDown);
  connect(grid_, &GridWidget::moved, this, &CMarv3mapDlg::OnMouseMove);
  connect(grid_, &GridWidget::leftReleased, this, &CMarv3mapDlg::OnLButtonUp);

  panel_ = new QWidget(this);
  DialogControls& c = editor_.controls;
  modeList_ = AddList("modeList", "Mode", kModeTexts.data(), int(kModeTexts.size()), 37, &c.modeList);
  QComboBox* floor = AddList("floorList", "floor", kFloorTexts.data(), int(kFloorTexts.size()), 54, &c.floorList);
  QComboBox* wall = AddList("wallList", "wall", kWallTexts.data(), int(kWallTexts.size()), 73, &c.wallList);
  QComboBox* baggage =
      AddList("baggageList", "baggage", kBaggageTexts.data(), int(kBaggageTexts.size()), 92, &c.baggageList);
  QComboBox* etc = AddList("etcList", "etc.", kArchStampTexts.data(), int(kArchStampTexts.size()), 111, &c.etcList);
  QComboBox* block = AddList("blockList", nullptr, kBlockTexts.data(), int(kBlockTexts.size()), 130, &c.blockList);
  worldList_ = AddList("worldList", "Stage Type", kWorldTexts.data(), int(kWorldTexts.size()), 235, &c.worldList);
  PlaceLists();
  auto* blockCaption = new QLabel("Layer 1,2,3, ground surface", panel_);
  blockCaption->adjustSize();
  // The caption goes at unit 143, or 3 pixels below the block list when the list reaches lower.
  blockCaption->move(UnitsX(526), std::max(UnitsY(143), block->geometry().bottom() + 3));

  // Wraps an editor method that returns the mode to show. The mode list's signals are blocked
  // while it is set, so AddList's handler does not write `modeList` again and the value stays as
  // the editor method left it.
  auto switchMode = [this](int (MapEditor::*change)()) {
    return [this, change] {
      const QSignalBlocker block(modeList_);
      modeList_->setCurrentIndex((editor_.*change)());
    };
  };
  // `activated` fires only when the user picks an entry, not on setCurrentIndex, so loading or
  // setting lists here never switches the mode.
  connect(floor, &QComboBox::activated, this, switchMode(&MapEditor::OnFloorListChange));
  connect(wall, &QComboBox::activated, this, switchMode(&MapEditor::OnWallListChange));
  connect(baggage, &QComboBox::activated, this, switchMode(&MapEditor::OnBaggageListChange));
  connect(etc, &QComboBox::activated, this, switchMode(&MapEditor::OnEtcListChange));

  auto button = [this](QWidget* parent, const char* objectName, const char* text, int x, int y,
                       void (CMarv3mapDlg::*slot)()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Without this, a button that has focus would take Enter from the default OK button.
    b->setAutoDefault(false);
    b->setGeometry(UnitsX(x), UnitsY(y), Units(50), std::max(Units(14), b->sizeHint().height()));
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  button(panel_, "saveButton", "Save", 557, 172, &CMarv3mapDlg::OnSaveStage);
  button(panel_, "loadButton", "Load", 557, 192, &CMarv3mapDlg::OnLoadStage);
  button(panel_, "clearButton", "clear", 557, 291, &CMarv3mapDlg::OnClearStage);

  LayerVisibility& show = c.show;
  AddCheck("showGround", "ground surface", 555, 330, 60, 10, &show.ground);
  AddCheck("showFloor", "floor", 555, 348, 29, 10, &show.floor);
  AddCheck("showBaggage", "baggage", 555, 365, 40, 10, &show.baggage);
  AddCheck("showWall", "wall", 555, 382, 28, 10, &show.wall);
  AddCheck("showLayer1", "Layer 1", 555, 400, 39, 10, &show.layer1);
  AddCheck("showLayer2", "Layer 2", 555, 417, 39, 10, &show.layer2);
  AddCheck("showLayer3", "Layer 3", 555, 433, 39, 10, &show.layer3);
  AddCheck("autoGround", "Automatic addition\n of ground surface\n during ice", 532, 455, 75, 36, &c.autoGround);

  // The panel is as wide as the dialog's right part, or as its widest control, and as high as
  // its lowest control.
  int panelWidth = UnitsX(kPanelLeftUnits + kPanelMinWidthUnits), panelHeight = 0;
  // Only direct children are measured: every list, label, button and check box is created with
  // `panel_` as parent.
  for (const QWidget* child : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    panelWidth = std::max(panelWidth, child->geometry().right() + 1 + kPanelMargin);
    panelHeight = std::max(panelHeight, child->geometry().bottom() + 1 + kPanelMargin);
  }
  panel_->setFixedSize(panelWidth, panelHeight);

  // The panel scrolls when the window is shorter than it.
  auto* panelArea = new QScrollArea(this);
  panelArea->setFrameShape(QFrame::NoFrame);
  panelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panelArea->setWidget(panel_);
  // Room is kept for a vertical scroll bar, so its appearing does not cover the panel's right edge
  // while horizontal scrolling is off.
  const int panelAreaWidth = panelWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent);

  // OK and cancel stay at the bottom right, below the panel, however short the window is.
  auto* footer = new QWidget(this);
  QPushButton* ok = button(footer, "okButton", "OK", 448, 0, &QDialog::accept);
  ok->setDefault(true);
  QPushButton* cancel = button(footer, "cancelButton", "cancel", 557, 0, &QDialog::reject);
  for (QPushButton* b : {ok, cancel}) b->move(b->x(), kPanelMargin);
  const int footerHeight = ok->height() + 2 * kPanelMargin;
  footer->setFixedHeight(footerHeight);

  auto* controls = new QWidget(this);
  auto* column = new QVBoxLayout(controls);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(panelArea, 1);
  column->addWidget(footer);
  controls->setFixedWidth(panelAreaWidth);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(gridArea_, 1);
  layout->addWidget(controls);

  // As large as the grid and the controls, but no larger than the screen; both scroll. Once
  // shown, the window manager's frame is kept on the screen too (FitOnScreen).
  const QSize full(kGridPixels + panelAreaWidth, std::max(kGridPixels, panelHeight + footerHeight));
  QSize size = full;
  // With no primary screen, the full size is kept.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableGeometry().size());
  // The window cannot grow past its content, and FitOnScreen passes these same limits on.
  setMaximumSize(full);
  resize(size);

  connect(&timer_, &QTimer::timeout, this, &CMarv3mapDlg::OnTimer);
  // Every 10 ms. Edits made by mouse handlers reach the screen only through these ticks.
  timer_.start(10);
  // The back buffer is filled completely before the dialog is first shown.
  OnTimer();
}

void CMarv3mapDlg::FitOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect outer = frameGeometry(), inner = geometry();
  // Margins of the window manager's frame on each side, found from the outer and inner rectangles.
  const FrameMargins frame{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom()};
  const QRect a = screen->availableGeometry();
  const ScreenRect fit = FitWindow({inner.x(), inner.y(), inner.width(), inner.height()}, maximumWidth(),
                                   maximumHeight(), frame, {a.x(), a.y(), a.width(), a.height()});
  const QRect target(fit.x, fit.y, fit.width, fit.height);
  // Setting the geometry only when it differs avoids a move event that would do nothing.
  if (target != inner) setGeometry(target);
}

void CMarv3mapDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitOnScreen();
}

void CMarv3mapDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // The frame is known once the window manager has framed the window: fit it once more then.
  if (!framedFit_ && frameGeometry() != geometry()) {
    framedFit_ = true;
    FitOnScreen();
  }
}

void CMarv3mapDlg::OnTimer() {
  const GridState now{editor_.stage, editor_.controls.show, editor_.cursorColumn, editor_.cursorRow};
  // The first tick draws the whole grid. Later ticks draw only pixels that the change can alter.
  const QRegion changed = everDrawn_ ? ChangedRegion(drawn_, now) : QRegion(0, 0, kGridPixels, kGridPixels);
  // An unchanged tick neither draws nor repaints.
  if (changed.isEmpty()) return;
  DrawGrid(backBuffer_, now, changed);
  drawn_ = now;
  everDrawn_ = true;
  // While minimised, only the buffer and `drawn_` are brought up to date, so they stay current for
  // the next paint.
  if (!isMinimized()) grid_->update(changed);
}

void CMarv3mapDlg::OnLButtonDown(QPoint at) { editor_.OnLButtonDown(at.x(), at.y()); }

void CMarv3mapDlg::OnMouseMove(QPoint at, bool leftHeld) { editor_.OnMouseMove(at.x(), at.y(), leftHeld); }

void CMarv3mapDlg::OnLButtonUp() { editor_.OnLButtonUp(); }

void CMarv3mapDlg::Report(const FileResult& result) {
  // An empty message means there is nothing to tell.
  if (!result.message.empty()) showMessage(QString::fromStdString(result.message));
}

void CMarv3mapDlg::OnSaveStage() { Report(editor_.OnSaveStage()); }

void CMarv3mapDlg::OnLoadStage() {
  FileResult result = editor_.OnLoadStage();
  {
    const QSignalBlocker block(worldList_);
    // Blocked so the loaded value is shown without AddList's handler writing it back.
    worldList_->setCurrentIndex(editor_.controls.worldList);
  }
  // Reported after the world list is updated, so the message appears over the loaded state.
  Report(result);
}

// The cleared grid is drawn by the next timer tick.
void CMarv3mapDlg::OnClearStage() { editor_.OnClearStage(); }

void CMarv3mapDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}
