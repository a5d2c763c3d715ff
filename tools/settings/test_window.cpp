/*
 * Builds the black, fixed-size top-level test window and lets Escape close it; with
 * WA_DeleteOnClose set, closing it either way also deletes the widget.
 */
#include "tools/settings/test_window.h"

#include <QKeyEvent>
#include <QPalette>

#include "tools/settings/tuner_ui.h"

CTest::CTest(const QString& caption, int x, int y, int w, int h)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("testWindow"));
  setWindowTitle(caption);
  setWindowIcon(TunerIcon());
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setAutoFillBackground(true);
  setFixedSize(w, h);
  move(x, y);
}

void CTest::keyPressEvent(QKeyEvent* event) {
  // Escape with a modifier held falls through to the base handler.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
