// The start screen and the language dialog, driven offscreen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "formats/save_data.h"
#include "game/marrowvale3_app.h"
#include "game/qt_frame_desktop.h"
#include "game/qt_startup_shell.h"
#include "game/start_dialogs.h"
#include "platform/sys/termination.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "start_dialog_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

SaveData Record(int language) {
  SaveData r;
  SetSaveDataDefaults(r);
  r.language = static_cast<uint16_t>(language);
  return r;
}

// Shows the dialog, sends a key to the widget that has the focus and returns the result.
int AfterKey(QDialog& dialog, Qt::Key key) {
  dialog.open();
  QApplication::processEvents();
  QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
  EXPECT_FALSE(dialog.isVisible());
  return dialog.result();
}

int AfterClick(QDialog& dialog, QPushButton* button) {
  dialog.open();
  QApplication::processEvents();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  return dialog.result();
}

TEST(StartScreen, TextsByLanguageAndTemplateOutsideTheTable) {
  EnsureApp();
  SaveData english = Record(1);
  CSelect dialog(english);
  EXPECT_EQ(dialog.windowTitle(), "Startup screen");
  const char* want[kStartControls] = {"Exit Game", "Start Game", "Open Settings", "Open Manual", "Open Map Tool",
                                      "Language Change"};
  for (int c = 0; c < kStartControls; ++c) EXPECT_EQ(dialog.button(StartScreenControl(c))->text(), want[c]);
  EXPECT_EQ(dialog.button(kStartIdOk)->objectName(), "IDOK");
  EXPECT_EQ(dialog.button(kStart1004)->objectName(), "1004");

  SaveData khmer = Record(11);
  EXPECT_EQ(CSelect(khmer).windowTitle(), QString::fromUtf8("ស្តារថ្ពាល់"));
  SaveData outside = Record(12);
  CSelect plain(outside);
  EXPECT_EQ(plain.windowTitle(), "Dialog");
  for (int c = 0; c < kStartControls; ++c) EXPECT_EQ(plain.button(StartScreenControl(c))->text(), "Button1");
}

TEST(StartScreen, ButtonsKeysAndCloseBox) {
  EnsureApp();
  SaveData r = Record(1);
  const StartChoice byControl[kStartControls] = {START_EXIT_GAME,     START_PLAY,          START_OPEN_SETTINGS,
                                                 START_OPEN_MANUAL,   START_OPEN_MAP_TOOL, START_CHANGE_LANGUAGE};
  for (int c = 0; c < kStartControls; ++c) {
    CSelect dialog(r);
    EXPECT_EQ(AfterClick(dialog, dialog.button(StartScreenControl(c))), byControl[c]) << c;
  }
  {
    CSelect dialog(r);
    EXPECT_EQ(AfterKey(dialog, Qt::Key_Return), START_EXIT_GAME);
  }
  {
    CSelect dialog(r);
    EXPECT_EQ(AfterKey(dialog, Qt::Key_Escape), START_OPEN_SETTINGS);
  }
  CSelect dialog(r);
  dialog.open();
  QApplication::processEvents();
  dialog.close();
  EXPECT_EQ(dialog.result(), START_OPEN_SETTINGS);
}

// Every text fits its button in every language, and the buttons keep the template's order.
TEST(StartScreen, TextsFitTheirButtons) {
  EnsureApp();
  for (int lang = 0; lang <= kLanguageCount; ++lang) {
    SaveData r = Record(lang);
    CSelect dialog(r);
    for (int c = 0; c < kStartControls; ++c) {
      QPushButton* b = dialog.button(StartScreenControl(c));
      EXPECT_GE(b->width(), b->sizeHint().width()) << lang << " " << c;
      EXPECT_TRUE(dialog.rect().contains(b->geometry())) << lang << " " << c;
    }
    EXPECT_LT(dialog.button(kStart1000)->x(), dialog.button(kStart1001)->x());
    EXPECT_LT(dialog.button(kStart1000)->y(), dialog.button(kStart1002)->y());
    EXPECT_LT(dialog.button(kStart1002)->y(), dialog.button(kStartIdOk)->y());
  }
}

// The glyphs of a label, those of fallback fonts included (Burmese reaches far above and below
// the dialog font's line), keep two dialog units to the button's frame beside them and one above
// and below.
void ExpectRoomAroundTheLabel(const QDialog& dialog, const QPushButton* b, const std::string& what) {
  const QFontMetrics dialogFont(dialog.font());
  const double unitX = dialogFont.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                       52.0 / 4.0;
  const double unitY = dialogFont.height() / 8.0;
  const QRect ink = b->fontMetrics().boundingRect(b->text());
  const int frame = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
  EXPECT_GE(b->width() - frame - ink.width(), static_cast<int>(4 * unitX)) << what;
  EXPECT_GE(b->height() - frame - ink.height(), static_cast<int>(2 * unitY)) << what;
}

TEST(StartDialogs, LabelsKeepRoomToTheirButtonsFrames) {
  EnsureApp();
  SaveData r = Record(10);
  CLangSelect1 language(r);
  for (int i = 0; i < kLanguageCount; ++i)
    ExpectRoomAroundTheLabel(language, language.button(i), "language button " + std::to_string(i));
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    SaveData record = Record(lang);
    CSelect start(record);
    for (int c = 0; c < kStartControls; ++c)
      ExpectRoomAroundTheLabel(start, start.button(StartScreenControl(c)),
                               "start screen " + std::to_string(lang) + " " + std::to_string(c));
  }
}

TEST(LanguageDialog, EachButtonStoresItsLanguage) {
  EnsureApp();
  SaveData r = Record(7);
  CLangSelect1 probe(r);
  EXPECT_EQ(probe.windowTitle(), QString::fromUtf8("Marrowvale 3 言語選択/Language Selection"));
  for (int i = 0; i < kLanguageCount; ++i) {
    r.language = 99;
    CLangSelect1 dialog(r);
    QPushButton* b = dialog.button(i);
    EXPECT_GE(b->width(), b->sizeHint().width()) << i;
    EXPECT_EQ(AfterClick(dialog, b), 0);
    EXPECT_EQ(r.language, kLanguageDialogButtons[i].language) << b->text().toStdString();
  }
  EXPECT_EQ(probe.button(0)->text(), QString::fromUtf8("日本語"));
  EXPECT_EQ(probe.button(11)->text(), QString::fromUtf8("ខ្មែរ"));
}

TEST(GameWindowDialogs, TheirLoopsKeepTheGameWindowGoing) {
  EnsureApp();
  // A loop that never idles fails here instead of hanging: a minute later any dialog is closed.
  QTimer guard;
  guard.setInterval(60000 * kTestTimeScale);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start();
  SaveData r = Record(7);
  CLangSelect1 dialog(r);
  // The third idle call chooses: the loop went on while the dialog was open, however slowly.
  int idles = 0;
  ExecKeepingWindowAlive(dialog, [&] {
    if (++idles == 3) dialog.button(1)->click();
  });
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(r.language, 1);
  // Each service hands its idle to the dialog's loop; the first idle call closes the dialog.
  const FrameDesktop desktop = QtFrameDesktop();
  for (int which = 0; which < 3; ++which) {
    idles = 0;
    const FrameDesktop::Idle idle = [&] {
      if (++idles != 1) return;
      QWidget* w = QApplication::activeModalWidget();
      ASSERT_NE(w, nullptr) << which;
      w->close();
    };
    if (which == 0) desktop.showMessage("m", idle);
    if (which == 1) desktop.askYesNo("c", "q", idle);
    if (which == 2) desktop.languageDialog(r, idle);
    EXPECT_GE(idles, 1) << which;
  }
}

// The child process of GameWindowDialogs.ARequestToEndClosesThem runs that test with this set.
constexpr const char* kDialogChild = "MARV3_DIALOG_SIGTERM_CHILD";

// SIGTERM while a dialog of the game window is open closes it at the next idle call, as Escape
// does (no language chosen, "No" to a question), so that the game ends as its close box ends it
// instead of waiting out the grace period. Counted in idle calls; in a child process, which keeps
// the request.
TEST(GameWindowDialogs, ARequestToEndClosesThem) {
  if (std::getenv(kDialogChild) == nullptr) {
    setenv(kDialogChild, "1", 1);
    const ProgramResult r = RunProgram(std::filesystem::read_symlink("/proc/self/exe"),
                                       {"--gtest_filter=GameWindowDialogs.ARequestToEndClosesThem"});
    unsetenv(kDialogChild);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    return;
  }
  EnsureApp();
  InstallTerminationHandlers(600 * kTestTimeScale);  // the grace is no part of this
  QTimer guard;  // a dialog left open fails here instead of hanging
  guard.setInterval(60000 * kTestTimeScale);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start();
  SaveData r = Record(7);
  const FrameDesktop desktop = QtFrameDesktop();
  int idles = 0;
  // The request arrives during the third idle call of a language dialog.
  desktop.languageDialog(r, [&] {
    if (++idles == 3) kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(r.language, 7);
  ASSERT_EQ(TerminationSignal(), SIGTERM);
  // Asked already: each dialog closes at its first idle call.
  for (int which = 0; which < 3; ++which) {
    idles = 0;
    const FrameDesktop::Idle idle = [&] { ++idles; };
    if (which == 0) desktop.showMessage("damaged", idle);
    if (which == 1) {
      EXPECT_FALSE(desktop.askYesNo("c", "q", idle));
    }
    if (which == 2) desktop.languageDialog(r, idle);
    EXPECT_EQ(idles, 1) << which;
  }
  EXPECT_EQ(r.language, 7);
}

TEST(LanguageDialog, EnterChoosesJapaneseEscapeChangesNothing) {
  EnsureApp();
  SaveData r = Record(7);
  {
    CLangSelect1 dialog(r);
    AfterKey(dialog, Qt::Key_Escape);
    EXPECT_EQ(r.language, 7);
  }
  {
    CLangSelect1 dialog(r);
    dialog.open();
    QApplication::processEvents();
    dialog.close();
    EXPECT_EQ(r.language, 7);
  }
  CLangSelect1 dialog(r);
  AfterKey(dialog, Qt::Key_Return);
  EXPECT_EQ(r.language, 0);
}

// Answers every modal window that appears while `run` runs, once each.
void AnswerModals(const std::function<void()>& run, const std::function<void(QWidget*)>& answer) {
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || w->property("answered").toBool()) return;
    w->setProperty("answered", true);
    answer(w);
  });
  timer.start();
  run();
}

// The real dialogs and launcher: the settings tool (here a script that saves Korean through
// marv3tool, with a size beyond the screen) is started from the executable's folder and waited
// for; the size message follows and the start screen comes back in the language it saved.
TEST(StartUpOnTheDesktop, SettingsToolRoundTrip) {
  EnsureApp();
  TempExeFolder exe;
  SaveData r = Record(1);
  r.languageChosen = 1;
  ASSERT_TRUE(WriteSaveData(r));
  const std::string tool = exe.path() + kSettingsToolName;
  const std::string script = "#!/bin/sh\nexec '" + BuiltBinFolder() + "marv3tool' record set '" + exe.path() +
                             "' language=3 screenWidth=16000 screenHeight=9000 >/dev/null\n";
  WriteBytes(tool, std::vector<uint8_t>(script.begin(), script.end()));
  ASSERT_EQ(chmod(tool.c_str(), 0755), 0);

  QtStartupShell shell;
  const ScreenSize screen = shell.PrimaryScreenSize();
  const bool small = screen.width < 1600 || screen.height < 900;
  CMarrowvale3App app(shell, [](SaveData&) { return std::unique_ptr<GameFrame>(); });
  QStringList seen;
  int startScreens = 0;
  AnswerModals([&] { app.InitInstance(); },
               [&](QWidget* w) {
                 if (auto* box = qobject_cast<QMessageBox*>(w)) {
                   seen << box->text();
                   box->accept();
                 } else if (auto* select = qobject_cast<CSelect*>(w)) {
                   seen << select->windowTitle();
                   select->button(++startScreens == 1 ? kStart1001 : kStartIdOk)->click();
                 } else {
                   w->close();
                 }
               });
  EXPECT_EQ(app.exitCode(), 0);
  QStringList want;
  if (small) want << QString::fromUtf8(ScreenSizeMessage(1));
  want << "Startup screen" << QString::fromUtf8(ScreenSizeMessage(3)) << QString::fromUtf8("시작 화면");
  EXPECT_EQ(seen, want);
  EXPECT_EQ(app.record().language, 3);
  EXPECT_EQ(app.record().screenWidth, 1600);
}

}  // namespace
