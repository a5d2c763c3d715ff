// start_capture OUTDIR: PNG pictures of the start screen in every language (and with a language
// outside the table), the language dialog and the screen-size message, drawn offscreen.
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>

#include "formats/save_data.h"
#include "game/qt_startup_shell.h"
#include "game/start_dialogs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_capture OUTDIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  bool ok = true;
  SaveData record;
  SetSaveDataDefaults(record);
  for (int lang = 0; lang <= kLanguageCount; ++lang) {
    record.language = static_cast<uint16_t>(lang);
    const QString suffix = QStringLiteral("%1.png").arg(lang, 2, 10, QChar('0'));
    CSelect select(record);
    select.show();
    ok = select.grab().save(out + QStringLiteral("start_") + suffix) && ok;
    if (const char* text = ScreenSizeMessage(lang)) {
      auto box = MakeStartMessage(text);
      box->show();
      ok = box->grab().save(out + QStringLiteral("size_message_") + suffix) && ok;
    }
  }
  CLangSelect1 language(record);
  language.show();
  ok = language.grab().save(out + QStringLiteral("language.png")) && ok;
  auto lock = MakeStartMessage(kInstanceLockMessage);
  lock->show();
  ok = lock->grab().save(out + QStringLiteral("lock_message.png")) && ok;
  return ok ? 0 : 1;
}
