#pragma once
// The settings dialog: shows the model's record and writes the player's choices back on Save.
#include <QDialog>
#include <QPointer>

#include "tools/settings/settings_model.h"
#include "tools/settings/test_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;


class CMarv3tunerDlg : public QDialog {
  Q_OBJECT

 public:
  CMarv3tunerDlg(TunerModel& model, QWidget* parent = nullptr);
  ~CMarv3tunerDlg() override;

  // Sets every text of `language`, refills the filtering and star lists and re-selects what the
  // controls hold, so choices made before a language change stay.
  void SetLanguage(int language);

  void OnSave();
  void OnLanguageChange(int index);
  void OnScoreSite();
  void OnStageInfo();
  void OnTestResolution();
  void OnAbout();

  CTest* testWindow() const { return testWindow_; }

  // Ends the dialog; an open test window goes with it.
  void done(int result) override;

 private:
  void FillLists();
  void Select(QComboBox* list, int index);
  void CloseTestWindow();

  TunerModel& model_;
  bool filling_ = false;  // list changes made by the dialog itself are not the player's
  QPointer<CTest> testWindow_;

  QPushButton *saveButton_, *notSavedButton_, *testButton_, *stageInfoButton_, *scoreButton_, *aboutButton_;
  QLabel *resolutionLabel_, *languageLabel_, *bgmLabel_, *seLabel_, *effectsLabel_, *anisotropyLabel_, *starsLabel_;
  QComboBox *resolutionList_, *languageList_, *bgmList_, *seList_, *effectsList_, *anisotropyList_, *starsList_;
  QCheckBox *motionCheck_, *hiResCheck_, *swayCheck_, *hdrCheck_;
};
