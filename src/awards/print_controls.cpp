#include "awards/print_controls.h"

#include "lib/inputmask.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace lumhold::awards::printControls {

QLineEdit* sheetBox(const QString& tip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setInputMask(lib::qtInputMask(u"999999", lib::MaskPositions::Optional));
    box->setToolTip(tip);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    return box;
}

QLineEdit* markBox(const QString& tip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setInputMask(lib::qtInputMask(u"!", lib::MaskPositions::Optional));
    box->setToolTip(tip);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    return box;
}

void centreOnParent(QWidget* form) {
    QWidget* parent = form->parentWidget();
    if (parent == nullptr || !form->isWindow()) {
        return;
    }
    form->adjustSize();
    const QRect over = parent->window()->frameGeometry();
    QRect mine = form->frameGeometry();
    mine.moveCenter(over.center());
    form->move(mine.topLeft());
}

QGroupBox* optionGroup(const QString& title, const QStringList& captions,
                       std::vector<QRadioButton*>& buttons, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    buttons.clear();
    for (const QString& c : captions) {
        auto* b = new QRadioButton(c, group);
        row->addWidget(b);
        buttons.push_back(b);
    }
    return group;
}

}  // namespace lumhold::awards::printControls
