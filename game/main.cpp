// Marrowvale3: the game. Arguments are not used.
#include <QApplication>

#include "archive/archive_pair.h"
#include "archive/libarc.h"
#include "game/main_frame.h"
#include "game/marrowvale3_app.h"
#include "game/qt_frame_desktop.h"
#include "game/qt_startup_shell.h"
#include "platform/sys/termination.h"
#include "platform/ui/held_diagnostics.h"
#include "render/dxsystem_dx11.h"

int main(int argc, char** argv) {
  // The libraries' diagnostic lines are shown only when the game fails or meets damaged data or an
  // interrupted pack of its archive.
  HeldDiagnostics held;
  QApplication qt(argc, argv);
  RegisterRendererExitHooks();
  QtStartupShell shell;
  CMarrowvale3App app(shell, [](SaveData& record) { return std::make_unique<CMainFrame>(record, QtFrameDesktop()); });
  app.InitInstance();
  // Ended by SIGTERM or SIGINT (the window closed as its close box closes it): say so.
  const int signal = TerminationSignal();
  if ((signal == 0 && app.exitCode() != 0) || !DamagedEntries().empty() || MetInterruptedPack()) held.Show();
  return signal != 0 ? TerminationExitCode(signal) : app.exitCode();
}
