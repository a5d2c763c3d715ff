// Marrowvale3: the game. Arguments are not used.
#include <QApplication>

#include "game/main_frame.h"
#include "game/marrowvale3_app.h"
#include "game/qt_frame_desktop.h"
#include "game/qt_startup_shell.h"
#include "platform/sys/termination.h"
#include "render/dxsystem_dx11.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  RegisterRendererExitHooks();
  QtStartupShell shell;
  CMarrowvale3App app(shell, [](SaveData& record) { return std::make_unique<CMainFrame>(record, QtFrameDesktop()); });
  app.InitInstance();
  // Ended by SIGTERM or SIGINT (the window closed as its close box closes it): say so.
  if (const int signal = TerminationSignal(); signal != 0) return TerminationExitCode(signal);
  return app.exitCode();
}
