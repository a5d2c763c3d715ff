// Marrowvale3: the game. Arguments are not used.
#include <QApplication>

#include "game/marrowvale3_app.h"
#include "game/pending_frame.h"
#include "game/qt_startup_shell.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QtStartupShell shell;
  CMarrowvale3App app(shell, [](SaveData&) { return MakePendingFrame(ShowStartMessage); });
  app.InitInstance();
  return app.exitCode();
}
