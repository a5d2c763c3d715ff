#include "game/start_dialogs.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "formats/save_data.h"
#include "platform/ui/dialog_font.h"

namespace {
struct Placed {
  QPushButton* button;
  DialogRect rect;
};

// The room a button needs: its size hint, and at least the box of its text's glyphs (those of a
// fallback font, as Burmese takes, may reach beyond the dialog font's line) with two dialog units
// beside it and one above and below, inside the button's frame.
QSize ButtonRoom(const QPushButton* button, int baseX, int baseY) {
  const QRect ink = button->fontMetrics().boundingRect(button->text());
  const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  return button->sizeHint().expandedTo(
      QSize(ink.width() + baseX + frame, ink.height() + (baseY + 3) / 4 + frame));
}

// Places buttons by dialog units of the dialog's font (a quarter of the average letter width,
// an eighth of the line height). When a text does not fit its button, every horizontal measure
// grows by the same factor, so the arrangement stays and nothing is cut off.
void PlaceByDialogUnits(QDialog* dialog, const std::vector<Placed>& placed, int width, int height) {
  const QFontMetrics fm(dialog->font());
  static const QString kSample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int baseX = (fm.horizontalAdvance(kSample) / 26 + 1) / 2;
  const int baseY = fm.height();
  double sx = 1.0, sy = 1.0;
  for (const Placed& p : placed) {
    const QSize need = ButtonRoom(p.button, baseX, baseY);
    sx = std::max(sx, need.width() / (p.rect.width * baseX / 4.0));
    sy = std::max(sy, need.height() / (p.rect.height * baseY / 8.0));
  }
  auto px = [&](int units) { return static_cast<int>(units * baseX * sx / 4.0 + 0.5); };
  auto py = [&](int units) { return static_cast<int>(units * baseY * sy / 8.0 + 0.5); };
  for (const Placed& p : placed)
    p.button->setGeometry(px(p.rect.x), py(p.rect.y), px(p.rect.width), py(p.rect.height));
  dialog->setFixedSize(px(width), py(height));
}

QPushButton* NewButton(QDialog* dialog, const char* id) {
  auto* b = new QPushButton(dialog);
  b->setObjectName(QString::fromLatin1(id));
  return b;
}
}  // namespace

CSelect::CSelect(const SaveData& record, QWidget* parent) : QDialog(parent) {
  setFont(DialogFont(kStartDialogFace, kStartScreenPointSize));
  const StartScreenTexts* texts = StartScreenTextsFor(record.language);
  if (texts == nullptr) texts = &kStartScreenTemplate;
  setWindowTitle(QString::fromUtf8(texts->caption));
  std::vector<Placed> placed;
  for (int c = 0; c < kStartControls; ++c) {
    const StartScreenButton& item = kStartScreenButtons[c];
    QPushButton* b = NewButton(this, item.id);
    b->setText(QString::fromUtf8(texts->button[c]));
    const StartChoice result = item.result;
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons_[c] = b;
    placed.push_back({b, item.rect});
  }
  PlaceByDialogUnits(this, placed, kStartScreenWidth, kStartScreenHeight);
  buttons_[kStartIdOk]->setDefault(true);
  buttons_[kStartIdOk]->setFocus();
}

void CSelect::reject() { done(START_OPEN_SETTINGS); }

CLangSelect1::CLangSelect1(SaveData& record, QWidget* parent) : QDialog(parent) {
  setFont(DialogFont(kStartDialogFace, kLanguageDialogPointSize));
  setWindowTitle(QString::fromUtf8(kLanguageDialogCaption));
  std::vector<Placed> placed;
  for (int i = 0; i < kLanguageCount; ++i) {
    const LanguageButton& item = kLanguageDialogButtons[i];
    QPushButton* b = NewButton(this, item.id);
    b->setText(QString::fromUtf8(item.text));
    const int language = item.language;
    connect(b, &QPushButton::clicked, this, [this, &record, language] {
      record.language = static_cast<uint16_t>(language);
      done(0);
    });
    buttons_[i] = b;
    placed.push_back({b, item.rect});
  }
  PlaceByDialogUnits(this, placed, kLanguageDialogWidth, kLanguageDialogHeight);
  buttons_[0]->setDefault(true);
  buttons_[0]->setFocus();
}

void CLangSelect1::reject() { done(0); }

void ShowLanguageDialog(SaveData& record, QWidget* parent) {
  CLangSelect1 dialog(record, parent);
  dialog.exec();
}
