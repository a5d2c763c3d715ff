/*
 * Builds the settings dialog in code and binds each list and check box directly to a field of the
 * model's controls. The buttons are routed to saving, the score page, the stage-info and about
 * boxes, and a test window of the chosen resolution. The filling_ flag tells list changes the
 * dialog makes itself apart from the player's, so refilling or re-selecting lists never writes
 * into the model. FillLists runs once, and SetLanguage runs at start and on each language change.
 * The test window is closed whenever the dialog ends or is destroyed.
 */
#include "tools/settings/tuner_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <iterator>
#include <memory>

#include "formats/record_messages.h"
#include "platform/window/placement.h"
#include "platform/sys/launch.h"
#include "tools/settings/about_dialog.h"
#include "tools/settings/info_dialog.h"
#include "tools/settings/test_window.h"
#include "tools/settings/tuner_texts.h"
#include "tools/settings/tuner_ui.h"

namespace {
// Creates a widget owned by parent, so Qt deletes it with the dialog, and gives it an object name
// so it can be found by name.
template <class T>
T* Named(QWidget* parent, const char* name) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// AdjustToContents lets a list widen to its longest item, which matters when SetLanguage refills
// it with texts of another length.
QComboBox* List(QWidget* parent, const char* name) {
  auto* c = Named<QComboBox>(parent, name);
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return c;
}
}  // namespace

CMarv3tunerDlg::CMarv3tunerDlg(TunerModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setFont(DialogFont(kDialogFace, 10));
  // Clears the title bar's context-help button flag and keeps the other flags.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Run modally, the dialog blocks only its own parents: the test window beside it (it has no
  // parent) keeps its close box and input.
  setWindowModality(Qt::WindowModal);

  saveButton_ = Named<QPushButton>(this, "saveButton");
  notSavedButton_ = Named<QPushButton>(this, "notSavedButton");
  testButton_ = Named<QPushButton>(this, "testResolutionButton");
  stageInfoButton_ = Named<QPushButton>(this, "stageInfoButton");
  scoreButton_ = Named<QPushButton>(this, "scoreSiteButton");
  aboutButton_ = Named<QPushButton>(this, "aboutButton");
  resolutionLabel_ = Named<QLabel>(this, "resolutionLabel");
  languageLabel_ = Named<QLabel>(this, "languageLabel");
  bgmLabel_ = Named<QLabel>(this, "bgmVolumeLabel");
  seLabel_ = Named<QLabel>(this, "seVolumeLabel");
  effectsLabel_ = Named<QLabel>(this, "effectsLabel");
  anisotropyLabel_ = Named<QLabel>(this, "anisotropyLabel");
  starsLabel_ = Named<QLabel>(this, "starsLabel");
  resolutionList_ = List(this, "resolutionList");
  languageList_ = List(this, "languageList");
  bgmList_ = List(this, "bgmVolumeList");
  seList_ = List(this, "seVolumeList");
  effectsList_ = List(this, "effectsList");
  anisotropyList_ = List(this, "anisotropyList");
  starsList_ = List(this, "starsList");
  motionCheck_ = Named<QCheckBox>(this, "motionCheck");
  hiResCheck_ = Named<QCheckBox>(this, "hiResCheck");
  swayCheck_ = Named<QCheckBox>(this, "swayCheck");
  hdrCheck_ = Named<QCheckBox>(this, "hdrCheck");
  // The default button answers Enter, so pressing Enter in the dialog saves.
  saveButton_->setDefault(true);
  setWindowIcon(TunerIcon());
  // The buddy makes the label's shortcut, when its text has one, move focus to the resolution
  // list.
  resolutionLabel_->setBuddy(resolutionList_);

  // Arranged as the template: size and language, volumes, the four switches, effects and
  // filtering on the left with the score page and stars on the right, Save and Not saved below.
  auto* top = new QHBoxLayout;
  top->addWidget(testButton_);
  top->addStretch(1);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(resolutionLabel_);
  sizeRow->addWidget(resolutionList_);
  sizeRow->addStretch(1);
  sizeRow->addWidget(languageLabel_);
  sizeRow->addWidget(languageList_);
  auto* volumes = new QGridLayout;
  volumes->addWidget(bgmLabel_, 0, 0);
  volumes->addWidget(seLabel_, 0, 1);
  volumes->addWidget(bgmList_, 1, 0);
  volumes->addWidget(seList_, 1, 1);
  // Column 2 is empty and takes all spare width, which pushes the stage-info button in column 3 to
  // the far edge.
  volumes->setColumnStretch(2, 1);
  volumes->setHorizontalSpacing(16);
  volumes->addWidget(stageInfoButton_, 1, 3);
  auto* lower = new QGridLayout;
  lower->addWidget(effectsLabel_, 0, 0);
  lower->addWidget(effectsList_, 1, 0, Qt::AlignLeading);
  lower->addWidget(scoreButton_, 1, 2);
  lower->addWidget(anisotropyLabel_, 2, 0);
  lower->addWidget(starsLabel_, 2, 2);
  lower->addWidget(anisotropyList_, 3, 0, Qt::AlignLeading);
  lower->addWidget(starsList_, 3, 2);
  // Column 1 is an empty gap of at least 24 pixels that takes the spare width, keeping the score
  // button and star list to the far side.
  lower->setColumnStretch(1, 1);
  lower->setColumnMinimumWidth(1, 24);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(saveButton_);
  bottom->addStretch(1);
  bottom->addWidget(aboutButton_);
  bottom->addStretch(1);
  bottom->addWidget(notSavedButton_);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // grows with the texts of each language
  layout->addLayout(top);
  layout->addLayout(sizeRow);
  layout->addLayout(volumes);
  for (QCheckBox* c : {motionCheck_, hiResCheck_, swayCheck_, hdrCheck_}) layout->addWidget(c);
  layout->addLayout(lower);
  layout->addSpacing(8);
  layout->addLayout(bottom);

  // Tab goes through the controls as they are laid out: top to bottom, left to right.
  QWidget* const tabOrder[] = {testButton_,      resolutionList_, languageList_,  bgmList_,    seList_,
                               stageInfoButton_, motionCheck_,    hiResCheck_,    swayCheck_,  hdrCheck_,
                               effectsList_,     scoreButton_,    anisotropyList_, starsList_, saveButton_,
                               aboutButton_,     notSavedButton_};
  // setTabOrder links one pair at a time, so starting at index 1 and linking each entry to the one
  // before it chains all 17 controls in sequence.
  for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // FillLists must run first. SetLanguage selects an entry in the language list, which exists only
  // after FillLists added the names. Both run with filling_ set, so neither writes back to the
  // model.
  FillLists();
  SetLanguage(model_.language());

  TunerControls& c = model_.controls();
  // The field is captured by reference, so the model must outlive the dialog. Index changes made
  // while filling_ is set, such as the -1 a clear() reports, never reach the field.
  auto bind = [this](QComboBox* list, int& field) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, &field](int index) {
      if (!filling_) field = index;
    });
  };
  bind(resolutionList_, c.resolution);
  bind(bgmList_, c.bgmVolume);
  bind(seList_, c.seVolume);
  bind(effectsList_, c.effects);
  bind(anisotropyList_, c.anisotropy);
  bind(starsList_, c.stars);
  // A language change goes through OnLanguageChange rather than into a field, because it also
  // retranslates the whole dialog.
  connect(languageList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) OnLanguageChange(index);
  });
  // The check boxes need no filling_ guard. FillLists sets them from these same fields, so any
  // toggle it causes writes back the value already stored.
  connect(motionCheck_, &QCheckBox::toggled, this, [&c](bool on) { c.motion = on; });
  connect(hiResCheck_, &QCheckBox::toggled, this, [&c](bool on) { c.hiResBgm = on; });
  connect(swayCheck_, &QCheckBox::toggled, this, [&c](bool on) { c.underwaterSway = on; });
  connect(hdrCheck_, &QCheckBox::toggled, this, [&c](bool on) { c.hdr = on; });
  connect(saveButton_, &QPushButton::clicked, this, &CMarv3tunerDlg::OnSave);
  // Rejecting ends the dialog without calling model_.Save. Any edits stay only in the in-memory
  // controls.
  connect(notSavedButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(testButton_, &QPushButton::clicked, this, &CMarv3tunerDlg::OnTestResolution);
  connect(stageInfoButton_, &QPushButton::clicked, this, &CMarv3tunerDlg::OnStageInfo);
  connect(scoreButton_, &QPushButton::clicked, this, &CMarv3tunerDlg::OnScoreSite);
  connect(aboutButton_, &QPushButton::clicked, this, &CMarv3tunerDlg::OnAbout);
}

// Also closes the window here so a dialog destroyed without done() being called leaves no test
// window behind.
CMarv3tunerDlg::~CMarv3tunerDlg() { CloseTestWindow(); }

void CMarv3tunerDlg::Select(QComboBox* list, int index) {
  // An index outside the list shows no selection (-1) rather than keeping an earlier one. For
  // example, a stored resolution 7 in a list of 5 entries leaves the box empty.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CMarv3tunerDlg::FillLists() {
  filling_ = true;
  for (const ResolutionEntry& e : model_.resolutions()) resolutionList_->addItem(Text(ResolutionText(e)));
  // The stored volume is the list index, not the number shown, so index 0 is the loudest level.
  for (int i = 0; i < kVolumeLevels; ++i) {
    bgmList_->addItem(QString::number(kVolumeLevels - i));  // level i is the number 10 - i
    seList_->addItem(QString::number(kVolumeLevels - i));
  }
  // Index 0 is OFF and 1 is ON, so the effects field holds 0 or 1.
  effectsList_->addItems({QStringLiteral("OFF"), QStringLiteral("ON")});
  // The language names are added once and are never retranslated; each is written in its own
  // language.
  for (const char* name : kLanguageNames) languageList_->addItem(Text(name));
  const TunerControls& c = model_.controls();
  // The anisotropy, star and language lists are selected in SetLanguage instead, because the first
  // two are refilled for each language.
  Select(resolutionList_, c.resolution);
  Select(bgmList_, c.bgmVolume);
  Select(seList_, c.seVolume);
  Select(effectsList_, c.effects);
  motionCheck_->setChecked(c.motion);
  hiResCheck_->setChecked(c.hiResBgm);
  swayCheck_->setChecked(c.underwaterSway);
  hdrCheck_->setChecked(c.hdr);
  filling_ = false;
}

void CMarv3tunerDlg::SetLanguage(int language) {
  const TunerTexts& t = TunerTextsFor(language);
  filling_ = true;
  // A right-to-left language mirrors the whole dialog, including which side the grid columns and
  // stretches fall on.
  setLayoutDirection(IsRightToLeft(language) ? Qt::RightToLeft : Qt::LeftToRight);
  setWindowTitle(Text(t.title));
  resolutionLabel_->setText(Text(t.resolution));
  testButton_->setText(Text(t.resolutionCheck));
  bgmLabel_->setText(Text(t.bgmVolume));
  seLabel_->setText(Text(t.seVolume));
  motionCheck_->setText(Text(t.motion));
  hiResCheck_->setText(Text(t.hiResBgm));
  effectsLabel_->setText(Text(t.effects));
  anisotropyLabel_->setText(Text(t.anisotropy));
  starsLabel_->setText(Text(t.starAmount));
  languageLabel_->setText(Text(t.language));
  stageInfoButton_->setText(Text(t.stageInfo));
  scoreButton_->setText(Text(t.scoreSite));
  saveButton_->setText(Text(t.save));
  notSavedButton_->setText(Text(t.notSaved));
  aboutButton_->setText(Text(AboutEntryText(language)));
  swayCheck_->setText(Text(t.underwaterSway));
  hdrCheck_->setText(Text(t.hdr));

  // Clearing and refilling happen under filling_, so the -1 and the new indexes these report do
  // not overwrite the anisotropy and stars fields. Those fields are then re-selected from the
  // model, which keeps the player's choices across languages.
  anisotropyList_->clear();
  // One entry per factor the model offers, so a list index and the model's anisotropy field use
  // the same order.
  for (int factor : model_.anisotropyFactors()) anisotropyList_->addItem(Text(AnisotropyText(factor, language)));
  starsList_->clear();
  for (const char* stars : t.stars) starsList_->addItem(Text(stars));
  const TunerControls& c = model_.controls();
  Select(anisotropyList_, c.anisotropy);
  Select(starsList_, c.stars);
  // Selecting the language list under filling_ keeps this call from re-entering OnLanguageChange
  // through its signal.
  Select(languageList_, c.language);
  filling_ = false;
}

void CMarv3tunerDlg::OnLanguageChange(int index) {
  // A list with no selection reports -1, which is ignored.
  if (index < 0) return;
  // The model changes first, so SetLanguage re-selects the lists from controls that already
  // reflect the new language.
  model_.ChangeLanguage(index);
  SetLanguage(index);
}

void CMarv3tunerDlg::OnSave() {
  std::string why;
  // Only a successful save ends the dialog as accepted. On failure, why holds the reason shown
  // with the record's path.
  if (model_.Save(&why)) {
    accept();
    return;
  }
  // The old record is still in place; the player may try again or leave without saving.
  ShowTunerMessage(this, Text(RecordNotSavedMessage(model_.language(), PackedRecordPath(), why)), QMessageBox::Warning);
}

void CMarv3tunerDlg::OnScoreSite() {
  const std::string address = ScoreAddress(model_.language(), kScoreHost);
  const QString failed = Text(OpenFailedText(model_.language())) + QString::fromStdString(address);
  // Shared between the opener and the timer below, starting as kStillOpening. The opener stores
  // its exit code in it later, and the atomic lets the timer read it while that happens.
  const OpenerStatus status = std::make_shared<std::atomic<int>>(kStillOpening);
  // A false return means the page could not be handed over at all, so the failure is shown at
  // once.
  if (!OpenWithDesktop(address, status)) {
    ShowTunerMessage(this, failed, QMessageBox::Warning);
    return;
  }
  // xdg-open ends with a failure when no browser takes the address (it may also run the browser
  // until that closes): the player is told once it has ended.
  auto* watch = new QTimer(this);
  // The lambda holds its own copy of status, so the shared value lives on after OnScoreSite
  // returns. The timer polls it every 50 ms until the opener has ended.
  connect(watch, &QTimer::timeout, this, [this, watch, status, failed] {
    const int code = status->load();
    if (code == kStillOpening) return;
    watch->stop();
    // deleteLater rather than delete, because the timer is still running its own timeout signal.
    watch->deleteLater();
    // Any exit code other than 0 counts as a failure and shows the same text as a failed start.
    if (code != 0) ShowTunerMessage(this, failed, QMessageBox::Warning);
  });
  watch->start(50);
}

void CMarv3tunerDlg::OnStageInfo() {
  // Shown modally over this dialog with the loaded record and the current language.
  CInfo info(model_.record(), model_.language(), this);
  info.exec();
}

void CMarv3tunerDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMarv3tunerDlg::CloseTestWindow() {
  if (testWindow_ != nullptr) delete testWindow_.data();  // the pointer clears itself
}

void CMarv3tunerDlg::OnTestResolution() {
  // Any earlier test window is closed first, so at most one exists at a time.
  CloseTestWindow();
  const ResolutionEntry size = model_.SelectedSize();
  const TunerEnvironment& env = model_.environment();
  // The frame this window manager gives the dialog stands for the test window's frame; the
  // game window is placed by the same rule.
  win::WindowFrame frame;
  // geometry() is the client area and frameGeometry() includes the decoration, so their offsets
  // give the border sizes. For example, a client at x 8 in a frame at x 0 gives a side of 8.
  frame.side = geometry().x() - frameGeometry().x();
  frame.top = geometry().y() - frameGeometry().y();
  // The bottom border is what remains after the client and the top border. For example, a frame
  // 530 tall with a client 500 tall and a top of 25 gives 5.
  frame.bottom = frameGeometry().height() - geometry().height() - frame.top;
  // Placement uses the screen size taken from the environment and the chosen resolution, not the
  // screen the dialog is on now.
  const win::WindowPlacement p = win::PlaceWindow(size.width, size.height, env.screenWidth, env.screenHeight, frame);
  // Created without a parent, so the window-modal dialog does not block it. The QPointer is the
  // dialog's only handle to it.
  testWindow_ = new CTest(Text(TunerTextsFor(model_.language()).testCaption), p.x, p.y, p.clientWidth,
                          p.clientHeight);
  testWindow_->show();
  // The dialog is raised and activated after the test window is shown, so keyboard focus returns
  // to the settings.
  raise();
  activateWindow();
}

void CMarv3tunerDlg::done(int result) {
  // Closing before QDialog::done removes the test window whether the dialog is accepted, rejected
  // or closed.
  CloseTestWindow();
  QDialog::done(result);
}
