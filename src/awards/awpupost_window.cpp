#include "awards/awpupost_window.h"

#include "awards/print_controls.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumhold::awards {

namespace T = awpupostText;

std::unique_ptr<QWidget> AwPuPostWindow::create(const QString& startSheet) {
    engine::Workspace& ws = lib::workspace();
    text::Result<std::unique_ptr<AwPuPost>> logic = AwPuPost::open(ws, lib::ui(), startSheet);
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<AwPuPostWindow>(ws, std::move(*logic));
}

AwPuPostWindow::AwPuPostWindow(engine::Workspace&, std::unique_ptr<AwPuPost> logic)
    : logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awpupost"));
    setWindowTitle(T::kCaption);
    const NoticeOptions& o = logic_->options;
    auto* page = new QVBoxLayout(this);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(T::kStartLabel, this));
    start_ = printControls::sheetBox(T::kStartTip, this);
    start_->setText(o.start);
    range->addWidget(start_);
    range->addWidget(new QLabel(T::kEndLabel, this));
    end_ = printControls::sheetBox(T::kEndTip, this);
    range->addWidget(end_);
    range->addSpacing(12);
    range->addWidget(new QLabel(T::kMarkLabel, this));
    mark_ = printControls::markBox(T::kMarkTip, this);
    range->addWidget(mark_);
    range->addStretch(1);
    page->addLayout(range);

    reformed_ = new QCheckBox(T::kReformed, this);
    reformed_->setToolTip(T::kReformedTip);
    reformed_->setChecked(o.reformed);
    page->addWidget(reformed_);

    std::vector<QRadioButton*> papers;
    page->addWidget(
        printControls::optionGroup(T::kPaperLabel, {T::kContinuous, T::kA4}, papers, this));
    continuous_ = papers[0];
    a4_ = papers[1];
    a4_->setToolTip(T::kA4Tip);
    a4_->setChecked(true);

    std::vector<QRadioButton*> mails;
    page->addWidget(printControls::optionGroup(
        QString(), {T::kRegistered, T::kPrinted, T::kNoClass}, mails, this));
    registered_ = mails[0];
    printed_ = mails[1];
    none_ = mails[2];
    none_->setChecked(true);

    list_ = new QCheckBox(T::kMailingList, this);
    list_->setChecked(o.mailingList);
    page->addWidget(list_);

    auto* office = new QHBoxLayout;
    office->addWidget(new QLabel(T::kOfficeLabel, this));
    office_ = new QLineEdit(o.office, this);
    office->addWidget(office_);
    page->addLayout(office);

    special_ = new QCheckBox(T::kSpecial, this);
    page->addWidget(special_);
    specialText_ = new QPlainTextEdit(o.specialText, this);
    specialText_->setMinimumWidth(420);
    specialText_->setMaximumHeight(90);
    specialText_->setVisible(false);
    page->addWidget(specialText_);
    connect(special_, &QCheckBox::toggled, this, [this](bool on) {
        specialText_->setVisible(on);
        adjustSize();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    print_ = new QPushButton(T::kPrint, this);
    print_->setToolTip(T::kPrintTip);
    connect(print_, &QPushButton::clicked, this, &AwPuPostWindow::print);
    buttons->addWidget(print_);
    auto* exit = new QPushButton(T::kExit, this);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit);
    page->addLayout(buttons);
}

QRadioButton* AwPuPostWindow::mailButton(MailClass mail) const {
    switch (mail) {
        case MailClass::Registered:
            return registered_;
        case MailClass::Printed:
            return printed_;
        case MailClass::None:
            break;
    }
    return none_;
}

void AwPuPostWindow::print() {
    NoticeOptions& o = logic_->options;
    o.start = start_->text();
    o.end = end_->text();
    o.mark = mark_->text();
    o.reformed = reformed_->isChecked();
    o.paper = continuous_->isChecked() ? NoticePaper::Continuous : NoticePaper::A4;
    o.mail = registered_->isChecked() ? MailClass::Registered
             : printed_->isChecked()  ? MailClass::Printed
                                      : MailClass::None;
    o.mailingList = list_->isChecked();
    o.office = office_->text();
    o.special = special_->isChecked();
    o.specialText = specialText_->toPlainText();
    (void)logic_->print();
}

void AwPuPostWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    printControls::centreOnParent(this);
}

}  // namespace lumhold::awards
