// Marv3_map: the stage editor. One dialog that edits data/stagexxx.map beside the program.
#include <QApplication>

#include "platform/ui/held_diagnostics.h"
#include "tools/stage_editor/map_dialog.h"

int main(int argc, char** argv) {
  HeldDiagnostics held;  // the libraries' diagnostic lines; the editor's failures are told in its windows
  QApplication app(argc, argv);
  QApplication::setApplicationName("Marv3_map");
  CMarv3mapDlg dialog;
  dialog.exec();
  return 0;
}
