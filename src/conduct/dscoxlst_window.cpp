#include "conduct/dscoxlst_window.h"

#include "conduct/wkcnt_window.h"
#include "lib/ui.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

QLineEdit* markCharacterBox(const QString& start, QWidget* parent) {
    auto* box = new QLineEdit(start, parent);
    box->setMaxLength(1);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
        }
    });
    return box;
}

ReturnSlipDialog::ReturnSlipDialog(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                   QWidget* parent, std::function<int(QWidget*)> askWeek)
    : ClassListWindow(dscoxlstText::kCaption, std::move(selector), parent),
      askWeek_(askWeek ? std::move(askWeek) : [](QWidget* p) { return WeekDialog::ask(p); }) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(dscoxlstText::kGirlMark, this));
    girlMark_ = markCharacterBox(QStringLiteral("*"), this);
    row->addWidget(girlMark_);
    row->addStretch();
    body()->addLayout(row);
    withCounts_ = new QCheckBox(dscoxlstText::kWithCounts, this);
    body()->addWidget(withCounts_);
    print_ = addButton(QStringLiteral("列印(&P)"));
    print_->setToolTip(dscoxlstText::kPrintTip);
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd ReturnSlipDialog::print() {
    SlipOptions o;
    o.markBox = mark();
    o.girlMark = girlMark_->text();
    if (withCounts_->isChecked()) {
        const int week = askWeek_(this);
        if (week == 0) {
            return lib::PrintEnd::Cancelled;
        }
        const lib::Session& s = lib::session();
        text::Result<std::optional<QDate>> saturday =
            weekSaturday(lib::workspace(), {s.gvaryear(), s.gvarul()}, week);
        if (!saturday) {
            lib::showFailure(saturday.status());
            return lib::PrintEnd::Failed;
        }
        if (!*saturday) {
            lib::ui().stop(lib::kBoxTitle, dscoxlstText::kNoCalendar);
            return lib::PrintEnd::Cancelled;
        }
        o.countsUpTo = **saturday;
    }
    const lib::PrintEnd end = printReturnSlips(lib::workspace(), o);
    afterRun();
    return end;
}

}  // namespace lumhold::conduct
