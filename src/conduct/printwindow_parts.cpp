#include "conduct/printwindow_parts.h"

#include "lib/session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace lumhold::conduct {

void addFixedOutputChoice(QBoxLayout* to, const QString& toWorkbook, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    auto* row = new QHBoxLayout(box);
    for (const QString& caption : {QStringLiteral("直接輸出"), QStringLiteral("預覽列印")}) {
        auto* b = new QRadioButton(caption, box);
        b->setEnabled(false);
        row->addWidget(b);
    }
    auto* file = new QRadioButton(toWorkbook, box);
    file->setChecked(true);
    file->setEnabled(false);
    row->addWidget(file);
    to->addWidget(box);
}

QCheckBox* addFixedCheck(QBoxLayout* to, const QString& caption, bool checked, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setChecked(checked);
    c->setEnabled(false);
    to->addWidget(c);
    return c;
}

QString termOptionCaption() {
    const lib::TermKeys& t = lib::session().term;
    return QString::number(t.year) + QStringLiteral("學年度") + t.gvarul + QStringLiteral("學期");
}

ScopeOptions addScopeOptions(QBoxLayout* to, QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("[統計方式]"), parent);
    auto* row = new QHBoxLayout(box);
    ScopeOptions o;
    o.term = new QRadioButton(termOptionCaption(), box);
    o.sinceEntry = new QRadioButton(QStringLiteral("入學至今"), box);
    o.term->setChecked(true);
    row->addWidget(o.term);
    row->addWidget(o.sinceEntry);
    auto* group = new QButtonGroup(box);
    group->addButton(o.term);
    group->addButton(o.sinceEntry);
    to->addWidget(box);
    return o;
}

}  // namespace lumhold::conduct
