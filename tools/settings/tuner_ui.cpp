/*
 * Small Qt helpers for the settings tool: turning UTF-8 table texts into Qt strings, a modal
 * message box with the tool's caption and dialog font, a 32 x 32 icon painted at run time, a
 * right-to-left test, and a dialog layout that stacks widgets above a default OK button.
 */
#include "tools/settings/tuner_ui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "formats/save_data.h"
#include "platform/d2d/text_rules.h"
#include "tools/settings/tuner_texts.h"

#ifndef MARV3_SCORE_HOST
// Used only when the build defines no score host.
#define MARV3_SCORE_HOST "score.invalid"
#endif
const char* const kScoreHost = MARV3_SCORE_HOST;

// Forwards to the `const char*` overload, so both overloads give the same line breaks.
QString Text(const std::string& utf8) { return Text(utf8.c_str()); }

QString Text(const char* utf8) {
  QString s = QString::fromUtf8(utf8);
  // Each "\r\n" pair becomes one "\n", so a line break shows once and not as a doubled break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

void ShowTunerMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, Text(kMessageCaption), text, QMessageBox::Ok, parent);
  box.setFont(DialogFont(kDialogFace, 10));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // the address or path can be copied
  box.exec();
}

QIcon TunerIcon() {
  // Three slider rails with their knobs on a dark tile.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 48, 64));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  const int knobs[3] = {9, 20, 14};
  for (int i = 0; i < 3; ++i) {
    // The three rails sit at y 8, 16 and 24.
    const int y = 8 + 8 * i;
    p.setBrush(QColor(150, 160, 175));
    p.drawRect(QRectF(5, y - 1, 22, 2));
    // The middle knob is (0xF0, 0xC0, 0x30) and the other two are (0x40, 0xC0, 0x60).
    p.setBrush(QColor(i == 1 ? 0xF0 : 0x40, i == 1 ? 0xC0 : 0xC0, i == 1 ? 0x30 : 0x60));
    p.drawEllipse(QPointF(knobs[i], y), 3.5, 3.5);
  }
  return QIcon(pixmap);
}

bool IsRightToLeft(int language) { return language == LANGUAGE_ARABIC || language == LANGUAGE_URDU; }

void StackWithOkButton(QDialog* dialog, std::initializer_list<QWidget*> widgets) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(dialog);
  // Only the widget equal to the list's last pointer gets stretch 1, so it takes all spare height.
  for (QWidget* w : widgets) layout->addWidget(w, w == *(widgets.end() - 1) ? 1 : 0);
  layout->addWidget(buttons);
}
