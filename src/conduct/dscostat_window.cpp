#include "conduct/dscostat_window.h"

#include "basedata/clmarksel_widgets.h"
#include "conduct/printwindow_parts.h"
#include "lib/settings.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "shell/app_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::conduct {

ApplyRunTerm runningApplyRunTerm() {
    return [](const lib::TermKeys& term) {
        text::Result<lib::Settings> s = lib::readSettings();
        const QString title =
            s ? s->textOrDefault(QStringLiteral("s_ttl")).value_or(QString()) : QString();
        shell::applyTerm(term, title, true);
    };
}

DisciplineStatsWindow::DisciplineStatsWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                             QWidget* parent, ApplyRunTerm apply)
    : ClassListWindow(dscostatText::kCaption, std::move(selector), parent),
      apply_(std::move(apply)) {
    const lib::TermKeys& term = lib::session().term;
    auto* termRow = new QHBoxLayout;
    termRow->addWidget(new QLabel(dscostatText::kYear, this));
    year_ = new QSpinBox(this);
    year_->setRange(text::kFirstFullRocYear, text::kLastFullRocYear);
    year_->setValue(term.year);
    termRow->addWidget(year_);
    termRow->addWidget(new QLabel(dscostatText::kSemester, this));
    auto* semesters = new QButtonGroup(this);
    semester_[0] = new QRadioButton(dscostatText::kFirstSemester, this);
    semester_[1] = new QRadioButton(dscostatText::kSecondSemester, this);
    for (QRadioButton* b : semester_) {
        semesters->addButton(b);
        termRow->addWidget(b);
    }
    semester_[term.semester == 2 ? 1 : 0]->setChecked(true);
    update_ = new QPushButton(dscostatText::kUpdate, this);
    update_->setAutoDefault(false);
    termRow->addWidget(update_);
    termRow->addStretch();
    body()->addLayout(termRow);

    auto* box = new QGroupBox(dscostatText::kCounting, this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const QString captions[] = {dscostatText::kTimes, dscostatText::kPercent, dscostatText::kPeople};
    for (int i = 0; i < 3; ++i) {
        counting_[i] = new QRadioButton(captions[i], box);
        group->addButton(counting_[i]);
        row->addWidget(counting_[i]);
    }
    counting_[0]->setChecked(true);
    body()->addWidget(box);
    addFixedCheck(body(), QStringLiteral("僅列印不及格"), false, this);
    addFixedCheck(body(), QStringLiteral("學年學分制格式"), true, this);
    print_ = addButton(QStringLiteral("列印(&P)"));
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(update_, &QPushButton::clicked, this, [this] { update(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void DisciplineStatsWindow::update() {
    text::Result<lib::TermKeys> term = termOfUpdate(year_->value(), semester_[1]->isChecked() ? 2 : 1);
    if (!term) {
        lib::showFailure(term.status());
        return;
    }
    apply_(*term);
    // The class list shows the new term's marked classes.
    if (text::Status s = selector().setLimit(basedata::ClassLimit::Opening); !s.ok()) {
        lib::showFailure(s);
    }
    selectorWidget()->list()->redraw();
}

lib::PrintEnd DisciplineStatsWindow::print() {
    engine::Workspace& ws = lib::workspace();
    text::Result<std::vector<engine::RecNo>> rows = selector().rows();
    if (!rows) {
        lib::showFailure(rows.status());
        return lib::PrintEnd::Failed;
    }
    text::Result<std::vector<RunClass>> classes = classesAt(ws, *rows);
    if (!classes) {
        lib::showFailure(classes.status());
        return lib::PrintEnd::Failed;
    }
    const Counting c = counting_[1]->isChecked()   ? Counting::Percent
                       : counting_[2]->isChecked() ? Counting::People
                                                   : Counting::Times;
    const lib::PrintEnd end = printDisciplineStats(ws, *classes, c);
    selectorWidget()->list()->redraw();
    return end;
}

}  // namespace lumhold::conduct
