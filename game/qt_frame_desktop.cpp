#include "game/qt_frame_desktop.h"

#include <QMessageBox>

#include "game/qt_startup_shell.h"
#include "game/start_dialogs.h"

FrameDesktop QtFrameDesktop() {
  FrameDesktop d;
  d.showMessage = [](const std::string& text) { ShowStartMessage(text); };
  d.askYesNo = [](const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
  d.languageDialog = [](SaveData& record) { ShowLanguageDialog(record); };
  return d;
}
