#include "game/qt_frame_desktop.h"

#include <QMessageBox>
#include <QTimer>

#include "game/qt_startup_shell.h"
#include "game/start_dialogs.h"
#include "platform/sys/termination.h"

int ExecKeepingWindowAlive(QDialog& dialog, const std::function<void()>& idle) {
  QTimer timer;
  timer.setInterval(kDialogIdleMs);
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&idle, &dialog] {
    if (idle) idle();
    // A request to end the process (SIGTERM) closes the dialog as Escape would: the game window
    // then ends as its close box ends it, with the record written, well within the grace period.
    if (TerminationSignal() != 0) dialog.reject();
  });
  timer.start();
  return dialog.exec();
}

FrameDesktop QtFrameDesktop() {
  FrameDesktop d;
  d.showMessage = [](const std::string& text, const FrameDesktop::Idle& idle) {
    ExecKeepingWindowAlive(*MakeStartMessage(text), idle);
  };
  d.askYesNo = [](const std::string& caption, const std::string& text, const FrameDesktop::Idle& idle) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No);
    return ExecKeepingWindowAlive(box, idle) == QMessageBox::Yes;
  };
  d.languageDialog = [](SaveData& record, const FrameDesktop::Idle& idle) {
    CLangSelect1 dialog(record);
    ExecKeepingWindowAlive(dialog, idle);
  };
  return d;
}
