#include "tools/settings/about_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "tools/settings/about_text.h"
#include "tools/settings/tuner_texts.h"
#include "tools/settings/tuner_ui.h"

namespace {
QByteArray Resource(const QString& name) {
  QFile f(QStringLiteral(":/licences/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

QString CAboutDlg::LicenceText() {
  // index.txt: one "library<TAB>package" line per copyright file, in display order.
  std::vector<LicenceSection> sections;
  for (const QByteArray& line : Resource(QStringLiteral("index.txt")).split('\n')) {
    QList<QByteArray> parts = line.split('\t');
    // Skips blank lines, including the empty piece after a final newline, and any line with more
    // or fewer than one tab.
    if (parts.size() != 2) continue;
    QByteArray text = Resource(QString::fromUtf8(parts[1]) + QStringLiteral(".txt"));
    sections.push_back({parts[0].toStdString(), "Debian package " + parts[1].toStdString(), text.toStdString()});
  }
  return Text(AboutText(sections));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text(kAboutCaption));
  setFont(DialogFont("MS UI Gothic", 9));
  setWindowIcon(TunerIcon());
  // The icon at the top left, the version and the year lines beside it.
  auto* header = new QWidget(this);
  auto* icon = new QLabel(header);
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(TunerIcon().pixmap(32, 32));
  auto* version = new QLabel(Text(kAboutVersion), header);
  auto* years = new QLabel(Text(kAboutYears), header);
  auto* lines = new QVBoxLayout;
  lines->addWidget(version);
  lines->addWidget(years);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(icon, 0, Qt::AlignTop);
  // Stretch 1 gives the text column the spare width while the icon keeps its 32 by 32 size at the
  // top.
  row->addLayout(lines, 1);
  auto* edit = new QPlainTextEdit(this);
  edit->setObjectName(QStringLiteral("licenceText"));
  edit->setReadOnly(true);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setPlainText(LicenceText());
  edit->setMinimumSize(640, 260);

  StackWithOkButton(this, {header, edit});
}
