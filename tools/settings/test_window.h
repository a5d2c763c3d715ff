#pragma once
// The resolution test window: an empty black window whose client area has the chosen size.
#include <QWidget>

class CTest : public QWidget {
 public:
  // Client size w x h, its frame placed at (x, y); deletes itself when closed.
  CTest(const QString& caption, int x, int y, int w, int h);
};
