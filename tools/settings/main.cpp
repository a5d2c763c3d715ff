// Marv3_tuner: the settings tool. Arguments are not used.
#include <QApplication>

#include "tools/settings/tuner_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return RunTuner();
}
