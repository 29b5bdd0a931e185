#include "conduct/additions_window.h"

#include "conduct/additions.h"
#include "lib/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::conduct {

AdditionDialog::AdditionDialog(Kind kind, engine::Workspace& ws, data::Term term, QByteArray clNo,
                               QWidget* parent)
    : QDialog(parent), kind_(kind), ws_(ws), term_(std::move(term)), clNo_(std::move(clNo)) {
    const bool other = kind_ == Kind::Other;
    setObjectName(other ? QStringLiteral("otheradd") : QStringLiteral("gpadd"));
    setWindowTitle(other ? additionsText::kOtherCaption : additionsText::kGroupCaption);
    setModal(true);
    spinner_ = new QSpinBox(this);
    spinner_->setObjectName(QStringLiteral("points"));
    spinner_->setRange(other ? additionsText::kOtherLowest : additionsText::kGroupLowest,
                       other ? additionsText::kOtherHighest : additionsText::kGroupHighest);
    spinner_->setValue(0);
    auto* go = new QPushButton(additionsText::kStart, this);
    go->setObjectName(QStringLiteral("start"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(other ? additionsText::kOtherLabel : additionsText::kGroupLabel, this));
    row->addWidget(spinner_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addWidget(go, 0, Qt::AlignCenter);
    connect(go, &QPushButton::clicked, this, &AdditionDialog::start);
}

void AdditionDialog::start() {
    spinner_->interpretText();
    const int points = spinner_->value();
    const text::Result<int> done = kind_ == Kind::Other ? addOther(ws_, term_, clNo_, points)
                                                        : addGroup(ws_, term_, clNo_, points);
    lib::showFailure(done.status());
    accept();
}

}  // namespace lumhold::conduct
