// Marv3_map: the stage editor. One dialog that edits data/stagexxx.map beside the program.
#include <QApplication>

#include "tools/stage_editor/map_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Marv3_map");
  CMarv3mapDlg dialog;
  dialog.exec();
  return 0;
}
