#include "clubs/scoxlstp_window.h"

#include "basedata/classlists.h"
#include "lib/workspace.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::clubs {

ScoxlstpDialog::ScoxlstpDialog(std::unique_ptr<basedata::ClassMarkSelector> selector,
                               QWidget* parent)
    : basedata::ClassListWindow(kWishStripsCaption, std::move(selector), parent) {
    setObjectName(QStringLiteral("scoxlstp"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* form = new QFormLayout;
    girlMark_ = new QLineEdit(QStringLiteral("*"), this);
    girlMark_->setObjectName(QStringLiteral("girlMark"));
    girlMark_->setMaxLength(1);
    girlMark_->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(girlMark_, &QLineEdit::textEdited, girlMark_, [this](const QString& t) {
        if (t != t.toUpper()) {
            girlMark_->setText(t.toUpper());
        }
    });
    form->addRow(basedata::classListsText::kGirlMark, girlMark_);
    body()->addLayout(form);
    print_ = addButton(basedata::classListsText::kPrint);
    QPushButton* exit = addButton(basedata::classListsText::kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd ScoxlstpDialog::print() {
    basedata::StripOptions o;
    o.markBox = mark();
    o.girlMark = girlMark_->text();
    o.wishSheet = true;
    const lib::PrintEnd end = basedata::printNameStrips(lib::workspace(), o);
    afterRun();
    return end;
}

}  // namespace lumhold::clubs
