// Marrowvale3: the game. Arguments are not used.
#include <QApplication>

#include "game/main_frame.h"
#include "game/marrowvale3_app.h"
#include "game/qt_frame_desktop.h"
#include "game/qt_startup_shell.h"
#include "render/dxsystem_dx11.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  RegisterRendererExitHooks();
  QtStartupShell shell;
  CMarrowvale3App app(shell, [](SaveData& record) { return std::make_unique<CMainFrame>(record, QtFrameDesktop()); });
  app.InitInstance();
  return app.exitCode();
}
