#include "tools/settings/tuner_ui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/d2d/text_rules.h"
#include "tools/settings/tuner_texts.h"

#ifndef MARV3_SCORE_HOST
#define MARV3_SCORE_HOST "score.invalid"
#endif
const char* const kScoreHost = MARV3_SCORE_HOST;

QString Text(const std::string& utf8) { return Text(utf8.c_str()); }

QString Text(const char* utf8) {
  QString s = QString::fromUtf8(utf8);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

void ShowTunerMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, Text(kMessageCaption), text, QMessageBox::Ok, parent);
  box.setFont(DialogFont(kDialogFace, 10));
  box.exec();
}

bool IsRightToLeft(int language) { return language == 8 || language == 9; }

void StackWithOkButton(QDialog* dialog, std::initializer_list<QWidget*> widgets) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(dialog);
  for (QWidget* w : widgets) layout->addWidget(w, w == *(widgets.end() - 1) ? 1 : 0);
  layout->addWidget(buttons);
}
