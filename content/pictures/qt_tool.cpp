/*
 * Points Qt at its offscreen platform, sets the process clock to UTC and installs a handler that
 * drops QStandardPaths notes and debug messages, printing everything else to stderr.
 */
#include "content/pictures/qt_tool.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace {
void Filter(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
  if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
}  // namespace

void PrepareQtTool() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TZ", "UTC");
  tzset();
  qInstallMessageHandler(Filter);
}
