// Marv3_tuner: the settings tool. Arguments are not used.
#include <QApplication>

#include "platform/ui/held_diagnostics.h"
#include "tools/settings/tuner_app.h"

int main(int argc, char** argv) {
  HeldDiagnostics held;  // the libraries' diagnostic lines, shown only when the tool fails
  QApplication app(argc, argv);
  const int code = RunTuner();
  if (code != 0) held.Show();
  return code;
}
