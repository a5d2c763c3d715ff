#pragma once
// The start screen and the language dialog (Qt Widgets).
#include <QDialog>

#include "game/start_texts.h"

struct SaveData;
class QPushButton;

// The start screen: exec() returns a StartChoice. Enter presses "exit"; Esc or the close box
// give START_OPEN_SETTINGS.
class CSelect : public QDialog {
  Q_OBJECT
 public:
  explicit CSelect(const SaveData& record, QWidget* parent = nullptr);
  // The button of a control ("IDOK", "1000" ... "1004").
  QPushButton* button(StartScreenControl control) const { return buttons_[control]; }

 public slots:
  void reject() override;

 private:
  QPushButton* buttons_[kStartControls] = {};
};

// The language dialog: a button per language stores its index in SaveData.language; Enter
// presses Japanese; Esc or the close box leave the language as it was. exec() returns 0.
class CLangSelect1 : public QDialog {
  Q_OBJECT
 public:
  explicit CLangSelect1(SaveData& record, QWidget* parent = nullptr);
  QPushButton* button(int index) const { return buttons_[index]; }  // kLanguageDialogButtons order

 public slots:
  void reject() override;

 private:
  QPushButton* buttons_[kLanguageCount] = {};
};

// Shows the language dialog modally (also used by the title scene's options).
void ShowLanguageDialog(SaveData& record, QWidget* parent = nullptr);
