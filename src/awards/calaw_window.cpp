#include "awards/calaw_window.h"

#include "awards/awpulst_window.h"
#include "awards/awpupost.h"
#include "awards/print_controls.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "text/rocdate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::awards {

namespace P = awpupostText;
namespace T = calawText;

std::unique_ptr<QWidget> CalAwWindow::create() {
    text::Result<std::unique_ptr<CalAw>> logic = CalAw::open(lib::workspace(), lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<CalAwWindow>(std::move(*logic));
}

CalAwWindow::CalAwWindow(std::unique_ptr<CalAw> logic) : logic_(std::move(logic)) {
    setObjectName(QStringLiteral("calaw"));
    setWindowTitle(T::kCaption);
    lib::centreInArea(this);
    // Wide enough for the caption.
    setMinimumWidth(fontMetrics().horizontalAdvance(T::kCaption) + 120);
    const HeadCountOptions& o = logic_->options;
    auto* page = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    page->addLayout(form);

    year_ = lib::fullYearSpinner(this);
    year_->setValue(o.year);
    form->addRow(T::kYearLabel, year_);
    std::vector<QRadioButton*> semesters;
    form->addRow(
        printControls::optionGroup(T::kSemesterLabel, {T::kFirst, T::kSecond}, semesters, this));
    first_ = semesters[0];
    second_ = semesters[1];
    (o.semester == 2 ? second_ : first_)->setChecked(true);
    date_ = rocDateBox(T::kDateLabel, this);
    date_->setText(text::dateDisplayText(o.reportDate));
    form->addRow(T::kDateLabel, date_);
    mark_ = printControls::markBox(T::kMarkLabel, this);
    form->addRow(T::kMarkLabel, mark_);
    std::vector<QRadioButton*> kinds;
    form->addRow(
        printControls::optionGroup(T::kKindLabel, {T::kVocational, T::kGeneral}, kinds, this));
    vocational_ = kinds[0];
    general_ = kinds[1];
    vocational_->setChecked(true);
    code_ = new QLineEdit(o.schoolCode, this);
    form->addRow(T::kCodeLabel, code_);
    nature_ = printControls::markBox(T::kNatureLabel, this);
    nature_->setText(o.nature);
    form->addRow(T::kNatureLabel, nature_);
    name_ = new QLineEdit(o.schoolName, this);
    form->addRow(T::kNameLabel, name_);
    reformed_ = new QCheckBox(P::kReformed, this);
    reformed_->setChecked(o.reformed);
    form->addRow(reformed_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* print = new QPushButton(P::kPrint, this);
    connect(print, &QPushButton::clicked, this, &CalAwWindow::print);
    buttons->addWidget(print);
    auto* exit = new QPushButton(P::kExit, this);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit);
    page->addLayout(buttons);
}

void CalAwWindow::print() {
    HeadCountOptions& o = logic_->options;
    const std::optional<QDate> date = rocDateOf(date_);
    if (!date) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, kNoDate});
        return;
    }
    o.year = year_->value();
    o.semester = second_->isChecked() ? 2 : 1;
    o.reportDate = *date;
    o.mark = mark_->text();
    o.kind = general_->isChecked() ? SchoolKind::General : SchoolKind::Vocational;
    o.schoolCode = code_->text();
    o.nature = nature_->text();
    o.schoolName = name_->text();
    o.reformed = reformed_->isChecked();
    (void)logic_->print();
}

}  // namespace lumhold::awards
