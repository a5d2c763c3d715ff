/*
 * Builds a Qt font for a dialog face at the given point size, listing the families
 * FontFamiliesForFace gives, in its order, so Qt tries each in turn.
 */
#include "platform/ui/dialog_font.h"

#include <QStringList>

#include "platform/d2d/text_rules.h"

QFont DialogFont(const char* face, int pointSize) {
  QStringList families;
  for (const std::string& family : FontFamiliesForFace(face)) families << QString::fromStdString(family);
  QFont f;
  f.setFamilies(families);
  f.setPointSize(pointSize);
  return f;
}
