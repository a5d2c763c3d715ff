#pragma once
// The stage information list: fewest steps and fastest time of every stage the player can reach.
#include <QDialog>

#include "formats/save_data.h"

class CInfo : public QDialog {
 public:
  CInfo(const SaveData& record, int language, QWidget* parent);
};
