// The real settings dialog, driven offscreen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "archive/failpoint.h"
#include "formats/record_messages.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/instance_lock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"
#include "tools/settings/tests/stored_record.h"
#include "tools/settings/test_window.h"
#include "tools/settings/tuner_app.h"
#include "tools/settings/tuner_dialog.h"
#include "tools/settings/tuner_texts.h"
#include "tools/settings/tuner_ui.h"

namespace {

// The default environment is a 1920 x 1080 screen with x16 filtering; de_DE would fall back to
// English if the record had no chosen language.
TunerEnvironment Env() {
  TunerEnvironment e;  // a 1920 x 1080 screen, x16 filtering
  e.localeName = "de_DE";
  return e;
}

// Calls `open`, which shows a modal window; `inspect` sees that window, which is then closed.
// Runs `open` while the first modal window that it opens is inspected and closed. Without
// `open`, waits a minute at most for a message box that opens by itself.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect) {
  // `open` blocks inside the modal window's own event loop, so only a timer firing in that nested
  // loop, every 5 ms, can reach the window; `seen` limits the inspection to the first one.
  bool seen = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // When waiting without `open`, only a message box counts, so some other modal window is not
    // mistaken for it.
    if (w == nullptr || seen || (!open && qobject_cast<QMessageBox*>(w) == nullptr)) return;
    seen = true;
    inspect(w);
    // Closing the window ends its nested event loop, which lets `open` return.
    w->close();
  });
  timer.start();
  if (open) open();
  // Only without `open`: waits up to 6000 times 10 ms, one minute, for the message box to show up
  // by itself.
  for (int i = 0; i < 6000 && !open && !seen; ++i) QTest::qWait(10);
  timer.stop();
  EXPECT_TRUE(seen) << "no modal window";
}

// Windows that are not message boxes give an empty text, so a comparison with one fails instead of
// crashing.
QString ModalText(QWidget* w) {
  auto* box = qobject_cast<QMessageBox*>(w);
  return box != nullptr ? box->text() : QString();
}

class TunerDialog : public ::testing::Test {
 protected:
  // One QApplication serves every test of the process; an already set QT_QPA_PLATFORM is kept
  // because setenv is told not to overwrite.
  static void SetUpTestSuite() {
    if (QApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // argc and argv are static because QApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tuner_dialog_tests";
    static char* argv[] = {name, nullptr};
    // The application object is kept for the rest of the process, and the check at the top lets
    // later suites reuse it.
    new QApplication(argc, argv);
  }
  void SetUp() override {
    // Each test starts from the game-written stored record; packed_ keeps its exact bytes for the
    // checks that nothing was written.
    ASSERT_TRUE(WriteSaveData(StoredRecord()));
    packed_ = ReadBytes(PackedPath());
    model_.Load();
    dialog_ = std::make_unique<CMarv3tunerDlg>(model_);
    dialog_->show();
  }
  // The fail point handler is cleared even when a test stops early, so a later test does not fail
  // on leftover fail points.
  void TearDown() override { SetFailPointHandler(nullptr); }

  std::string PackedPath() const { return dir_.path() + "savedata.Marv3data"; }
  template <class T>
  T* Find(const char* name) {
    // Widgets are found by object name, and a missing one is reported with its name.
    T* w = dialog_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  SaveData OnDisk() {
    SaveData r{};
    EXPECT_TRUE(LoadSaveData(r, SaveDataLoad::StartUp));
    return r;
  }

  // Members are built in declaration order, so the temporary folder exists before model_, and
  // dialog_, declared last, is destroyed before the model it was built on.
  TempExeFolder dir_;
  std::vector<uint8_t> packed_;
  TunerModel model_{Env()};
  std::unique_ptr<CMarv3tunerDlg> dialog_;
};

struct ControlEdit {
  const char* control;
  int listIndex;  // -1: toggle the check box
  void (*expect)(SaveData&);
};

TEST_F(TunerDialog, SaveWritesExactlyTheChangedControl) {
  const ControlEdit edits[] = {
      {"resolutionList", 0, [](SaveData& r) { r.screenWidth = 1600, r.screenHeight = 900; }},
      {"bgmVolumeList", 5, [](SaveData& r) { r.bgmVolumeIndex = 5; }},
      {"seVolumeList", 9, [](SaveData& r) { r.seVolumeIndex = 9; }},
      {"effectsList", 0, [](SaveData& r) { r.effects = 0; }},
      {"anisotropyList", 4, [](SaveData& r) { r.anisotropyIndex = 4; }},
      {"starsList", 6, [](SaveData& r) { r.starAmountIndex = 6; }},
      {"languageList", 4, [](SaveData& r) { r.language = 4; }},
      {"motionCheck", -1, [](SaveData& r) { r.motion = 0; }},
      {"hiResCheck", -1, [](SaveData& r) { r.hiResBgm = 1; }},
      {"swayCheck", -1, [](SaveData& r) { r.underwaterSway = 1; }},
      {"hdrCheck", -1, [](SaveData& r) { r.hdr = 0; }},
  };
  // Each edit rewrites the stored record and builds a new dialog, so the previous edit's save is
  // overwritten and exactly one control differs.
  for (const ControlEdit& e : edits) {
    ASSERT_TRUE(WriteSaveData(StoredRecord()));
    model_.Load();
    dialog_ = std::make_unique<CMarv3tunerDlg>(model_);
    dialog_->show();
    if (e.listIndex >= 0) Find<QComboBox>(e.control)->setCurrentIndex(e.listIndex);
    else QTest::mouseClick(Find<QCheckBox>(e.control), Qt::LeftButton, {}, QPoint(6, 6));
    Click("saveButton");
    EXPECT_EQ(dialog_->result(), QDialog::Accepted) << e.control;
    SaveData want = StoredRecord();
    e.expect(want);
    EXPECT_TRUE(SameRecord(OnDisk(), want)) << e.control;
    // The folder must hold just its two entries afterwards: no temporary, backup or kept copy is
    // left by a save.
    EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
  }
}

TEST_F(TunerDialog, LeavingWithoutSavingKeepsTheFileByteIdentical) {
  // Three ways to leave without saving: the "not saved" button, Escape and the close box.
  const std::function<void(CMarv3tunerDlg&)> ways[] = {
      [](CMarv3tunerDlg& d) { QTest::mouseClick(d.findChild<QPushButton*>("notSavedButton"), Qt::LeftButton); },
      [](CMarv3tunerDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](CMarv3tunerDlg& d) { d.close(); },  // the close box
  };
  for (const auto& leave : ways) {
    model_.Load();
    dialog_ = std::make_unique<CMarv3tunerDlg>(model_);
    dialog_->show();
    // Both a volume and the language are changed first, so discarding must also drop edits that
    // change the dialog's texts.
    Find<QComboBox>("bgmVolumeList")->setCurrentIndex(9);
    Find<QComboBox>("languageList")->setCurrentIndex(0);
    leave(*dialog_);
    EXPECT_FALSE(dialog_->isVisible());
    // Each way ends the dialog as rejected, with the file byte for byte as the game wrote it.
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(PackedPath()), packed_);
    EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
  }
}

// The failure names the record and the system's reason (the fail points stand for a full disk).
TEST_F(TunerDialog, AFailedSaveKeepsTheOldRecordAndTheDialog) {
  // Static so the handler lambda, which captures nothing, can still read which point should fail.
  static std::string failing;
  for (const char* point : {"pack.write", "pack.rename"}) {
    failing = point;
    // The handler fails only the named step and sets errno to ENOSPC, so the saver sees the same
    // failure as a full disk.
    SetFailPointHandler([](const char* p) {
      if (failing != p) return false;
      errno = ENOSPC;
      return true;
    });
    Find<QComboBox>("starsList")->setCurrentIndex(6);
    // The message speaks the language chosen in the dialog.
    const int language = failing == "pack.write" ? 3 : 1;
    Find<QComboBox>("languageList")->setCurrentIndex(language);
    WithModal([&] { Click("saveButton"); },
              [&](QWidget* w) {
                const std::string want = RecordNotSavedMessage(language, PackedPath(), std::strerror(ENOSPC));
                EXPECT_EQ(ModalText(w), Text(want)) << point;
              });
    // After a failed save the dialog stays open and not accepted, the record keeps its old bytes,
    // and no partial file is left.
    EXPECT_TRUE(dialog_->isVisible()) << point;
    EXPECT_NE(dialog_->result(), QDialog::Accepted) << point;
    EXPECT_EQ(ReadBytes(PackedPath()), packed_) << point;
    EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"data", "savedata.Marv3data"})) << point;
  }
  SetFailPointHandler(nullptr);
  // The stars and language edits made during the failed attempts are still in the dialog and are
  // saved once the fail points are gone.
  Click("saveButton");  // once the disk works again the same edits are saved
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(OnDisk().starAmountIndex, 6);
}

TEST_F(TunerDialog, ChangingTheLanguageKeepsTheEdits) {
  Find<QComboBox>("anisotropyList")->setCurrentIndex(4);
  Find<QComboBox>("starsList")->setCurrentIndex(6);
  Find<QComboBox>("effectsList")->setCurrentIndex(0);
  Find<QCheckBox>("motionCheck")->setChecked(false);
  Find<QCheckBox>("hiResCheck")->setChecked(true);

  // Index 8 is Arabic, which also turns the layout right to left.
  Find<QComboBox>("languageList")->setCurrentIndex(8);
  const TunerTexts& ar = TunerTextsFor(8);
  EXPECT_EQ(dialog_->windowTitle(), Text(ar.title));
  EXPECT_EQ(dialog_->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Find<QPushButton>("saveButton")->text(), Text(ar.save));
  EXPECT_EQ(Find<QLabel>("starsLabel")->text(), Text(ar.starAmount));
  // The anisotropy list is rebuilt in the new language with index 4 (x16) still selected.
  EXPECT_EQ(Find<QComboBox>("anisotropyList")->currentText(), Text(AnisotropyText(16, 8)));
  EXPECT_EQ(Find<QComboBox>("starsList")->currentText(), Text(ar.stars[6]));
  EXPECT_EQ(Find<QComboBox>("effectsList")->currentIndex(), 0);
  EXPECT_FALSE(Find<QCheckBox>("motionCheck")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("hiResCheck")->isChecked());

  // Going back to Japanese restores left to right, and the save writes every edit made before
  // either language change.
  Find<QComboBox>("languageList")->setCurrentIndex(0);
  EXPECT_EQ(dialog_->windowTitle(), Text("環境設定"));
  EXPECT_EQ(dialog_->layoutDirection(), Qt::LeftToRight);
  Click("saveButton");
  SaveData want = StoredRecord();
  want.language = LANGUAGE_JAPANESE;
  want.anisotropyIndex = 4;
  want.starAmountIndex = 6;
  want.effects = 0;
  want.motion = 0;
  want.hiResBgm = 1;
  EXPECT_TRUE(SameRecord(OnDisk(), want));
}

// Closed test windows are deleted through deleteLater, so pending deferred deletions are run first
// or a closed window would still be counted.
int LiveTestWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QWidget*>(w) && w->objectName() == "testWindow";
  return n;
}

TEST_F(TunerDialog, OneTestWindowOfTheNewestSizeGoneWithTheDialog) {
  Find<QComboBox>("resolutionList")->setCurrentIndex(0);
  Click("testResolutionButton");
  // Entry 0 gives a 1600 x 900 client area, titled in the dialog's English.
  ASSERT_NE(dialog_->testWindow(), nullptr);
  EXPECT_EQ(dialog_->testWindow()->size(), QSize(1600, 900));
  EXPECT_EQ(dialog_->testWindow()->windowTitle(), Text("Test Resolution"));

  // A second test replaces the first window instead of adding one, so only one stays live.
  Find<QComboBox>("resolutionList")->setCurrentIndex(20);  // the screen's own width: top left
  Click("testResolutionButton");
  EXPECT_EQ(LiveTestWindows(), 1);
  CTest* test = dialog_->testWindow();
  ASSERT_NE(test, nullptr);
  EXPECT_TRUE(test->isVisible());
  // For the entry as wide as the screen the frame sits at the top left corner, and the client
  // keeps its full 1920 x 1080.
  EXPECT_EQ(test->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(test->size(), QSize(1920, 1080));  // the client, not squeezed by the frame

  // Closing it from outside must clear the dialog's pointer, so the dialog's own later close does
  // not reach a deleted window.
  test->close();  // the player closes it; the dialog's later close must not touch it
  EXPECT_EQ(LiveTestWindows(), 0);
  EXPECT_EQ(dialog_->testWindow(), nullptr);
  Click("testResolutionButton");
  EXPECT_EQ(LiveTestWindows(), 1);
  // Closing the dialog also closes a test window that is still open.
  dialog_->close();
  EXPECT_EQ(LiveTestWindows(), 0);
  EXPECT_EQ(ReadBytes(PackedPath()), packed_);  // testing a size saves nothing
}

// Escape in the test window closes it and leaves the dialog open.
TEST_F(TunerDialog, EscapeClosesTheTestWindow) {
  Click("testResolutionButton");
  CTest* test = dialog_->testWindow();
  ASSERT_NE(test, nullptr);
  // Keys other than Escape go to the base handler and leave the window open.
  QTest::keyClick(test, Qt::Key_A);  // other keys do nothing
  EXPECT_EQ(LiveTestWindows(), 1);
  QTest::keyClick(test, Qt::Key_Escape);
  // Escape only asks for deletion, so the deferred delete is run before counting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LiveTestWindows(), 0);
  EXPECT_EQ(dialog_->testWindow(), nullptr);
  EXPECT_TRUE(dialog_->isVisible());
}

// Tab visits the controls in the order they are laid out, top to bottom and left to right.
TEST_F(TunerDialog, TabFollowsTheLayout) {
  // Only these named widgets are recorded; labels and any other widgets in the focus chain are
  // skipped.
  const std::vector<std::string> order = {
      "testResolutionButton", "resolutionList", "languageList", "bgmVolumeList", "seVolumeList",
      "stageInfoButton",      "motionCheck",    "hiResCheck",   "swayCheck",     "hdrCheck",
      "effectsList",          "scoreSiteButton", "anisotropyList", "starsList",  "saveButton",
      "aboutButton",          "notSavedButton"};
  const std::set<std::string> named(order.begin(), order.end());
  std::vector<std::string> visited;
  QWidget* first = Find<QWidget>("testResolutionButton");
  QWidget* w = first;
  // The walk starts at the first button and stops when the chain returns there, or after twice the
  // list length if it never does.
  do {
    if (named.count(w->objectName().toStdString()) != 0) visited.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != first && visited.size() < 2 * order.size());
  EXPECT_EQ(visited, order);
}

// Counts the mouse presses a widget is given.
struct PressCounter : QObject {
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    presses += e->type() == QEvent::MouseButtonPress;
    // Returning false lets the press go on to the window.
    return false;
  }
};

// The dialog run as the program runs it (exec): the player's input, and so the close box, still
// reach the test window.
TEST_F(TunerDialog, TheTestWindowAnswersWhileTheDialogRuns) {
  // The fixture's dialog is hidden, so only the running one is shown while exec is in progress.
  dialog_->hide();
  CMarv3tunerDlg running(model_);
  int presses = -1;
  bool closedByPlayer = false;
  // A zero-delay single shot runs once exec has started its event loop, so everything in it
  // happens while the dialog runs as in the program.
  QTimer::singleShot(0, [&] {
    running.findChild<QPushButton*>("testResolutionButton")->click();
    CTest* test = running.testWindow();
    // If no test window appeared, the dialog is rejected so exec returns; presses stays -1 and the
    // test fails.
    if (test == nullptr || test->windowHandle() == nullptr) return running.reject();
    PressCounter counter;
    test->installEventFilter(&counter);
    // The click goes through the window handle, the path a player's click takes at window level,
    // where a modal dialog could block it.
    QTest::mouseClick(test->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    presses = counter.presses;
    test->removeEventFilter(&counter);
    // Closing it as the player would must clear the running dialog's pointer once the deferred
    // delete has run.
    test->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closedByPlayer = running.testWindow() == nullptr;
    running.reject();
  });
  // exec blocks until the single shot rejects the dialog.
  running.exec();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(closedByPlayer);
  EXPECT_EQ(LiveTestWindows(), 0);
}

TEST_F(TunerDialog, StageInformationAndLicences) {
  WithModal([&] { Click("stageInfoButton"); },
            [](QWidget* w) {
              EXPECT_EQ(w->windowTitle(), Text("Stage Information"));
              auto* list = w->findChild<QTableWidget*>("stageList");
              ASSERT_NE(list, nullptr);
              // The stored record has progress 110, so 111 rows, the last one showing stage "111".
              EXPECT_EQ(list->rowCount(), 111);
              EXPECT_EQ(list->horizontalHeaderItem(1)->text(), Text("steps"));
              EXPECT_EQ(list->item(110, 0)->text(), Text("111"));
            });
  WithModal([&] { Click("aboutButton"); },
            [](QWidget* w) {
              EXPECT_EQ(w->windowTitle(), Text(kAboutCaption));
              auto* edit = w->findChild<QPlainTextEdit*>("licenceText");
              ASSERT_NE(edit, nullptr);
              const QString text = edit->toPlainText();
              // The licence text must start with the first BSD text, followed later by the
              // zstandard one.
              EXPECT_TRUE(text.startsWith("License\n\nOgg Vorbis BSD Licence\n\nCopyright (c) 2002-2020 Xiph.org"));
              qsizetype at = text.indexOf("zstandard BSD Licence\n\nBSD Licensen\n\nFor Zstandard software\n\n");
              EXPECT_GT(at, 0);
              // Each library heading must come after a blank line and after the previous heading,
              // keeping this order after the two BSD texts.
              for (const char* library :
                   {"zstd (", "libogg (", "libvorbis (", "libFLAC (", "SDL2 (", "libepoxy (", "Qt 6 (",
                    "libjpeg-turbo (", "stb_image (", "tinygltf (", "JSON for Modern C++ (", "Noto fonts (",
                    "Noto CJK fonts ("}) {
                qsizetype next = text.indexOf(QString::fromLatin1("\n\n") + library);
                EXPECT_GT(next, at) << library;  // each in this order, after the two BSD texts
                at = next;
              }
              EXPECT_TRUE(text.contains("SIL Open Font License"));
            });
}

TEST_F(TunerDialog, TheIconAndTheAboutEntryInEveryLanguageShownInFull) {
  EXPECT_FALSE(dialog_->windowIcon().isNull());
  auto* about = Find<QPushButton>("aboutButton");
  auto* language = Find<QComboBox>("languageList");
  std::set<QString> texts;
  // All 12 languages in turn; the layout is activated so the button's width reflects the new text
  // before it is compared with its size hint.
  for (int i = 0; i < 12; ++i) {
    language->setCurrentIndex(i);
    dialog_->layout()->activate();
    EXPECT_EQ(about->text(), Text(AboutEntryText(i)));
    EXPECT_GE(about->width(), about->sizeHint().width()) << i;  // nothing cut off
    texts.insert(about->text());
  }
  // Twelve distinct texts: no language shares another's About entry.
  EXPECT_EQ(texts.size(), 12u);
  EXPECT_TRUE(texts.count(Text("Marrowvale 3/Marrowvale 3設定 / ライセンスについて(&A)...")));

  // The test window and the About box both carry the tool's icon, and the box shows it as a
  // picture too.
  Click("testResolutionButton");
  ASSERT_NE(dialog_->testWindow(), nullptr);
  EXPECT_FALSE(dialog_->testWindow()->windowIcon().isNull());
  WithModal([&] { Click("aboutButton"); },
            [](QWidget* w) {
              EXPECT_FALSE(w->windowIcon().isNull());
              auto* icon = w->findChild<QLabel*>("aboutIcon");
              ASSERT_NE(icon, nullptr);
              EXPECT_FALSE(icon->pixmap().isNull());
            });
}

TEST_F(TunerDialog, ScoreSiteOpensTheAddressThroughTheDesktop) {
  const std::string bin = dir_.path() + "bin/";
  mkdir(bin.c_str(), 0755);
  std::ofstream(bin + "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > " << bin << "opened\n";
  chmod((bin + "xdg-open").c_str(), 0755);
  const std::string oldPath = getenv("PATH");
  // PATH holds only that folder, so no other opener can be started.
  setenv("PATH", bin.c_str(), 1);

  Find<QComboBox>("languageList")->setCurrentIndex(0);
  Click("scoreSiteButton");
  // The opener runs outside the dialog, so the file is polled for up to 6000 times kTestTimeScale
  // waits of 10 ms.
  for (int i = 0; i < 6000 * kTestTimeScale && ReadBytes(bin + "opened").empty(); ++i) QTest::qWait(10);
  auto opened = ReadBytes(bin + "opened");
  EXPECT_EQ(std::string(opened.begin(), opened.end()), "https://" + std::string(kScoreHost) + "/m3score");

  // With no opener on PATH the address cannot be opened, and a message box shows it to the player.
  setenv("PATH", "/nonexistent", 1);  // no opener: the player gets the address
  WithModal([&] { Click("scoreSiteButton"); },
            [](QWidget* w) { EXPECT_TRUE(ModalText(w).endsWith(QString::fromLatin1(kScoreHost) + "/m3score")); });
  setenv("PATH", oldPath.c_str(), 1);
}

// An opener that finds no browser ends with a failure (xdg-open: 3); the player is told, with the
// address, once it has ended.
TEST_F(TunerDialog, ScoreSiteSaysWhenNoBrowserTookTheAddress) {
  const std::string bin = dir_.path() + "bin/";
  mkdir(bin.c_str(), 0755);
  // This opener writes an error and exits with 3, as it does when no browser takes the address.
  std::ofstream(bin + "xdg-open") << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
  chmod((bin + "xdg-open").c_str(), 0755);
  const std::string oldPath = getenv("PATH");
  setenv("PATH", bin.c_str(), 1);
  // The dialog is in English, so the address is the "m3scoree" page.
  Click("scoreSiteButton");  // English: the other page
  // The message comes only after the opener has ended, not during the click, so WithModal waits
  // for a message box that opens by itself.
  WithModal(nullptr, [](QWidget* w) {
    EXPECT_TRUE(ModalText(w).startsWith(Text(OpenFailedText(1))));
    EXPECT_TRUE(ModalText(w).endsWith(QString::fromLatin1(kScoreHost) + "/m3scoree")) << ModalText(w).toStdString();
  });
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(dialog_->isVisible());
}

// A record that cannot be read is kept aside as the tool starts, and a window names the kept
// copy, in the language the tool starts with, before the dialog opens.
TEST_F(TunerDialog, ADamagedRecordIsNamedBeforeTheDialogOpens) {
  // The fixture's dialog is dropped so only the windows RunTuner opens are seen; the runtime
  // folder points into the temporary folder for the instance lock.
  dialog_.reset();
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  // 300 bytes that do not form a readable record, under the packed name.
  const std::vector<uint8_t> damaged = Pattern(300, 8);
  WriteBytes(PackedPath(), damaged);
  std::vector<std::string> shown;  // the modal windows in order
  QTimer timer;
  timer.setInterval(5);
  // Each visible modal window is noted in the order it appears and then closed; closing the dialog
  // leaves it without saving.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible()) return;
    shown.push_back(qobject_cast<QMessageBox*>(w) != nullptr ? "message " + ModalText(w).toStdString()
                                                             : "dialog " + w->windowTitle().toStdString());
    w->close();
  });
  timer.start();
  // The startup reports AVX as present and gives an es_ES environment, so the tool starts in
  // Spanish (6).
  TunerStartup startup{[] { return true; }, [] {
                         TunerEnvironment e = Env();
                         e.localeName = "es_ES";
                         return e;
                       }};
  EXPECT_EQ(RunTuner(startup), 0);
  timer.stop();
  std::string kept;
  for (const std::string& n : FolderEntries(dir_.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept = dir_.path() + n;
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(ReadBytes(kept), damaged);
  // The message naming the kept copy must come first, then the dialog, both in Spanish.
  EXPECT_EQ(shown, (std::vector<std::string>{"message " + Text(DamagedRecordMessage(6, kept)).toStdString(),
                                             "dialog " + std::string(TunerTextsFor(6).title)}));
  // The damaged file was moved aside and the dialog closed unsaved, so there is no record at the
  // packed path.
  EXPECT_FALSE(Exists(PackedPath()));  // closed without saving: nothing written
}

TEST_F(TunerDialog, StartUpMessagesForTheLockAndTheProcessor) {
  dialog_.reset();
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  // `ready` carries the child's lock result to the parent; `hold` keeps the child holding the lock
  // until the parent closes its end.
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  pid_t holder = fork();
  // The child takes the instance lock and sends 'y' only when it got it.
  if (holder == 0) {  // another program holding the lock until told to end
    close(hold[1]);
    InstanceLock lock;
    char c = lock.Acquire() == InstanceLockResult::Acquired ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    (void)!read(hold[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char c = 0;
  // The parent waits until the child really holds the lock before starting the tool.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  TunerStartup startup{[] { return true; }, [] { return Env(); }};
  int code = 99;
  // With the lock held elsewhere, RunTuner shows the Japanese notice and returns 0.
  WithModal([&] { code = RunTuner(startup); },
            [](QWidget* w) { EXPECT_EQ(ModalText(w), Text("Marrowvale3の本体か設定が開いています。\n閉じてから実行して下さい。")); });
  EXPECT_EQ(code, 0);
  // Closing the write end gives the child end of file, so it exits; waitpid reaps it before the
  // next run.
  close(hold[1]);
  waitpid(holder, nullptr, 0);
  close(ready[0]);

  // With the lock free again, a processor without AVX gets its message and the return value 1.
  startup.cpuHasAvx = [] { return false; };
  WithModal([&] { code = RunTuner(startup); },
            [](QWidget* w) { EXPECT_EQ(ModalText(w), Text(kNoAvxMessage)); });
  EXPECT_EQ(code, 1);

  // No lock file can be made (no runtime folder, the private folder's name taken by a file): -1,
  // with the reason said.
  unsetenv("XDG_RUNTIME_DIR");
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", dir_.path().c_str(), 1);
  const std::string taken = dir_.path() + "Marrowvale3-" + std::to_string(getuid());
  WriteBytes(taken, {1});
  std::vector<std::string> lines;  // the developer's line goes through the diagnostic sink
  // The sink gathers the diagnostic lines, and the previous sink is put back after the run.
  const auto previous = SetDebugOutputSink([&](const std::string& line) { lines.push_back(line); });
  WithModal([&] { code = RunTuner(startup); },
            [&](QWidget* w) { EXPECT_EQ(ModalText(w), Text(kLockFailedMessage + taken + ": not a folder")); });
  SetDebugOutputSink(previous);
  EXPECT_EQ(code, -1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot make the lock file: " + taken), std::string::npos) << lines[0];
  unlink(taken.c_str());
  // TMPDIR goes back to how it was, including being unset.
  if (oldTmp != nullptr) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  // None of the three start-ups touched the record.
  EXPECT_EQ(ReadBytes(PackedPath()), packed_);
}

}  // namespace
