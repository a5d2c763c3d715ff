// tuner_capture OUTDIR: PNG pictures of the settings dialog in every language, the stage
// information list and the About box, drawn offscreen, for looking at the layout.
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "formats/save_data.h"  // kLanguageCount, Language
#include "tools/settings/about_dialog.h"
#include "tools/settings/info_dialog.h"
#include "tools/settings/tuner_dialog.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tuner_capture OUTDIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
  TunerEnvironment env;  // a 1920 x 1080 screen
  SaveData record;
  TunerModel::SetToolDefaults(record);
  record.languageChosen = 1;
  record.progress = 12;
  record.bestSteps[3] = 123;
  record.bestTime[3] = 3723004;
  bool ok = true;
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    record.language = static_cast<uint16_t>(lang);
    TunerModel model(env);
    model.Open(record);
    CMarv3tunerDlg dialog(model);
    dialog.show();
    ok = dialog.grab().save(out + QStringLiteral("dialog_%1.png").arg(lang, 2, 10, QChar('0'))) && ok;
    CInfo info(model.record(), lang, &dialog);
    info.show();
    ok = info.grab().save(out + QStringLiteral("info_%1.png").arg(lang, 2, 10, QChar('0'))) && ok;
  }
  CAboutDlg about(nullptr);
  about.show();
  ok = about.grab().save(out + QStringLiteral("about.png")) && ok;
  return ok ? 0 : 1;
}
