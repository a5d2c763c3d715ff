/*
 * Shows a read-only three-column table, one row per stage the record reaches, holding the stage
 * number, fewest steps and fastest time as produced by StageRows. Captions and headers come from
 * the chosen language's text set, and right-to-left languages mirror the layout.
 */
#include "tools/settings/info_dialog.h"

#include <QHeaderView>
#include <QTableWidget>

#include "tools/settings/settings_model.h"
#include "tools/settings/tuner_texts.h"
#include "tools/settings/tuner_ui.h"

CInfo::CInfo(const SaveData& record, int language, QWidget* parent) : QDialog(parent) {
  const TunerTexts& t = TunerTextsFor(language);
  setFont(DialogFont("MS Shell Dlg", 8));
  setLayoutDirection(IsRightToLeft(language) ? Qt::RightToLeft : Qt::LeftToRight);
  setWindowTitle(Text(t.infoCaption));

  auto* list = new QTableWidget(this);
  list->setObjectName(QStringLiteral("stageList"));
  list->setColumnCount(3);
  list->setHorizontalHeaderLabels({Text(t.infoColumns[0]), Text(t.infoColumns[1]), Text(t.infoColumns[2])});
  list->verticalHeader()->hide();
  // Lowering the minimum section size lets the default row height of font height plus 4 take
  // effect even when it is below Qt's own minimum.
  list->verticalHeader()->setMinimumSectionSize(1);
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(true);
  const int widths[3] = {100, 80, 150};
  // Stage numbers line up left and the two numeric columns right; each header uses the same
  // alignment as its cells.
  const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
  for (int c = 0; c < 3; ++c) {
    list->setColumnWidth(c, widths[c]);
    list->horizontalHeaderItem(c)->setTextAlignment(align[c] | Qt::AlignVCenter);
  }

  const std::vector<StageRow> rows = StageRows(record);
  list->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::string* cells[3] = {&rows[r].stage, &rows[r].steps, &rows[r].time};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(Text(*cells[c]));
      item->setTextAlignment(align[c] | Qt::AlignVCenter);
      list->setItem(r, c, item);
    }
  }
  // Minimum width is the column sum, 100 + 80 + 150 = 330, plus 24 more pixels, giving 354.
  list->setMinimumSize(widths[0] + widths[1] + widths[2] + 24, 380);

  StackWithOkButton(this, {list});
}
