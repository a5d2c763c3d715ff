#pragma once
// The About box: version and the licence texts of the libraries the programs ship with.
#include <QDialog>

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
  // The text shown: the two BSD licences, then the copyright files embedded at build time.
  static QString LicenceText();
};
