// What the conduct print windows share: the controls that are shown but fixed (the
// output choice that always goes to the spreadsheet, the check boxes "僅列印不及格" and
// "學年學分制格式" where they have no effect), the scope options of the lists, and the
// run's end as the class lists leave it. Nothing here reads or writes a table.
#pragma once

#include "basedata/classlists_forms.h"
#include "lib/templates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QString>

class QBoxLayout;

namespace lumhold::conduct {

// "直接輸出" and "預覽列印" disabled, `toWorkbook` ("輸出至DSCOUL.XLS") chosen and disabled.
void addFixedOutputChoice(QBoxLayout* to, const QString& toWorkbook, QWidget* parent);
// A check box shown at a fixed state and disabled.
QCheckBox* addFixedCheck(QBoxLayout* to, const QString& caption, bool checked, QWidget* parent);
// The scope options "[統計方式]": the term (`115學年度1學期`) chosen, and "入學至今".
struct ScopeOptions {
    QRadioButton* term = nullptr;
    QRadioButton* sinceEntry = nullptr;
};
ScopeOptions addScopeOptions(QBoxLayout* to, QWidget* parent);
// The caption of the term option: the full year, "學年度", the semester digit, "學期".
QString termOptionCaption();

}  // namespace lumhold::conduct
