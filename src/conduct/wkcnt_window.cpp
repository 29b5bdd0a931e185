#include "conduct/wkcnt_window.h"

#include "conduct/recount.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::conduct {

WeekDialog::WeekDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wkcnt"));
    setWindowTitle(recountText::kWeekCaption);
    setModal(true);
    spinner_ = new QSpinBox(this);
    spinner_->setObjectName(QStringLiteral("week"));
    spinner_->setRange(recountText::kFirstWeek, recountText::kLastWeek);
    spinner_->setValue(recountText::kStartWeek);
    auto* ok = new QPushButton(recountText::kWeekButton, this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(recountText::kWeekLabel, this));
    row->addWidget(spinner_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, [this] {
        spinner_->interpretText();
        week_ = spinner_->value();
        accept();
    });
}

int WeekDialog::ask(QWidget* parent) {
    WeekDialog d(parent);
    d.exec();
    return d.week();
}

}  // namespace lumhold::conduct
