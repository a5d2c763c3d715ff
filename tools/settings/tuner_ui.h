#pragma once
// Small Qt helpers shared by the settings tool's windows.
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QString>

#include <initializer_list>
#include <string>

#include "platform/ui/dialog_font.h"

class QDialog;
class QWidget;

// Host of the score web page (build setting MARV3_SCORE_HOST).
extern const char* const kScoreHost;

// A UTF-8 text of the tables as a Qt string, Windows line breaks made plain.
QString Text(const std::string& utf8);
QString Text(const char* utf8);

inline constexpr const char* kDialogFace = "ＭＳ ゴシック";  // the settings dialog's face

// The tool's icon (resource 128): of the dialog, the test window and the About box.
QIcon TunerIcon();

// A modal message with the tool's caption and an OK button.
void ShowTunerMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

// Right-to-left for Arabic and Urdu.
bool IsRightToLeft(int language);

// Lays out `widgets` top to bottom (the last one taking spare room) above a default OK button.
void StackWithOkButton(QDialog* dialog, std::initializer_list<QWidget*> widgets);
