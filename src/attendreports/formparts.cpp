#include "attendreports/formparts.h"

#include "lib/inputmask.h"
#include "lib/settings.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace lumhold::attendreports {

QGroupBox* optionGroup(QWidget* parent, const QString& title, const QStringList& captions,
                       const QStringList& tips, int checked, QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        if (i < tips.size()) {
            b->setToolTip(tips[i]);
        }
        group->addButton(b, i);
        row->addWidget(b);
        b->setChecked(i == checked);
    }
    return box;
}

QLineEdit* shortBox(QWidget* parent, const QString& mask, int chars, const QString& tip,
                    bool plain) {
    auto* box = new QLineEdit(parent);
    if (!mask.isEmpty()) {
        box->setInputMask(lib::qtInputMask(mask, lib::MaskPositions::Optional));
    }
    box->setToolTip(tip);
    if (plain) {
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    const QFontMetrics m(box->font());
    box->setFixedWidth(m.horizontalAdvance(QString(chars + 2, QLatin1Char('0'))) + 12);
    return box;
}

QString continuousCaption() {
    return QStringLiteral("9x11\"(連續報表)");
}

QString schoolName(const lib::Settings& settings) {
    const QString shortName =
        settings.textOrDefault(QStringLiteral("s_ttle3c")).value_or(QString()).trimmed();
    return shortName.isEmpty()
               ? settings.textOrDefault(QStringLiteral("s_ttl")).value_or(QString()).trimmed()
               : shortName;
}

int boxNumber(const QLineEdit* box, int otherwise) {
    const QString t = box->text().trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) {
        ++n;
    }
    return n == 0 ? otherwise : t.left(n).toInt();
}

}  // namespace lumhold::attendreports
