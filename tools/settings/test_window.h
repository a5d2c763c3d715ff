#pragma once
// The resolution test window: an empty black window whose client area has the chosen size.
#include <QWidget>

class CTest : public QWidget {
 public:
  // Client size w x h, its frame placed at (x, y); deletes itself when closed.
  CTest(const QString& caption, int x, int y, int w, int h);

 protected:
  // Escape closes it, as the close box does.
  void keyPressEvent(QKeyEvent* event) override;
};
