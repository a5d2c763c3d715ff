#pragma once
// The desktop side of the start-up on Qt: message boxes, the two dialogs, the screen size, and
// programs and files started without a shell.
#include <memory>
#include <string>

#include "game/marrowvale3_app.h"

class QtStartupShell : public StartupShell {
 public:
  bool CpuHasAvx() override;
  ScreenSize PrimaryScreenSize() override;
  void ShowMessage(const std::string& text) override;
  void ShowLanguageDialog(SaveData& record) override;
  StartChoice ShowStartScreen(const SaveData& record) override;
  bool StartProgram(const std::string& absolutePath, bool wait) override;
  bool OpenDocument(const std::string& absolutePath, std::string& why) override;
};

class QMessageBox;

// A message box with the game's caption and an OK button, and showing one modally.
std::unique_ptr<QMessageBox> MakeStartMessage(const std::string& text);
void ShowStartMessage(const std::string& text);
