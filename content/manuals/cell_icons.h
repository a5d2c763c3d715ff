#pragma once
// Small vector drawings for the manual: the cells seen from above, a mouse and a joystick.
#include <QRectF>
#include <string>

class QPainter;

// Draws the cell of a manual key ("cell.floor", "cell.belt", ...) into a square; false for a key
// without a drawing.
bool DrawCellIcon(QPainter& p, const QRectF& box, const std::string& key);

void DrawMouseIcon(QPainter& p, const QRectF& box);
void DrawPadIcon(QPainter& p, const QRectF& box);
