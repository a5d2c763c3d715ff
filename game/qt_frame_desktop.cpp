#include "game/qt_frame_desktop.h"

#include <QMessageBox>
#include <QTimer>

#include "game/qt_startup_shell.h"
#include "game/start_dialogs.h"

int ExecKeepingWindowAlive(QDialog& dialog, const std::function<void()>& idle) {
  QTimer timer;
  timer.setInterval(kDialogIdleMs);
  if (idle) {
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&idle] { idle(); });
    timer.start();
  }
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
