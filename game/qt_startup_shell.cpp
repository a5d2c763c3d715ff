/*
 * Carries the start-up's desktop side on Qt: each QtStartupShell method either hands on to a free
 * function of the same task (CPU check, language dialog, program start) or asks Qt directly
 * (primary screen, start dialog). MakeStartMessage builds the OK box with the game's caption, and
 * ShowStartMessage runs it modally and destroys it once exec returns.
 */
#include "game/qt_startup_shell.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "game/start_dialogs.h"
#include "platform/sys/cpu_check.h"
#include "platform/sys/launch.h"

std::unique_ptr<QMessageBox> MakeStartMessage(const std::string& text) {
  QString s = QString::fromStdString(text);
  // CR LF pairs become single LF, so the box text holds only LF line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromUtf8(kStartMessageCaption), s,
                                       QMessageBox::Ok);
}

void ShowStartMessage(const std::string& text) { MakeStartMessage(text)->exec(); }

bool QtStartupShell::CpuHasAvx() { return ::CpuHasAvx(); }

ScreenSize QtStartupShell::PrimaryScreenSize() {
  ScreenSize size;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Geometry is in device-independent units; times devicePixelRatio gives physical pixels, e.g.
    // 1920x1080 at ratio 1.5 gives 2880x1620. Without a primary screen the size stays as
    // ScreenSize starts.
    const QSize s = screen->geometry().size() * screen->devicePixelRatio();  // device pixels
    size.width = s.width();
    size.height = s.height();
  }
  return size;
}

void QtStartupShell::ShowMessage(const std::string& text) { ShowStartMessage(text); }

void QtStartupShell::ShowLanguageDialog(SaveData& record) { ::ShowLanguageDialog(record); }

StartChoice QtStartupShell::ShowStartScreen(const SaveData& record) {
  CSelect dialog(record);
  // The dialog's result code is taken as the StartChoice as it is, so the codes the dialog ends
  // with must match the enum's values.
  return static_cast<StartChoice>(dialog.exec());
}

bool QtStartupShell::StartProgram(const std::string& absolutePath, bool wait) {
  return ::StartProgram(absolutePath, wait);
}

bool QtStartupShell::OpenDocument(const std::string& absolutePath, std::string& why) {
  // An opener that finds no application for a PDF ends within moments; one still running then
  // has handed the file on (or shows it itself).
  constexpr int kOpenerFailsWithinMs = 10000;
  return OpenWithDesktopAndWait(absolutePath, kOpenerFailsWithinMs, why);
}
