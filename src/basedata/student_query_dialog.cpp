#include "basedata/student_query_dialog.h"

#include "lib/inputmask.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/winpath.h"

#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace lumhold::basedata {

namespace {

// The filter button's picture: filter.bmp of the suite's picture folder, or the
// style's own when the installation has none.
QIcon filterIcon(const QWidget* w) {
    const QString root = lib::session().rootFolder;
    if (!root.isEmpty()) {
        if (std::optional<QString> pict = text::findNoCase(root, u"pict")) {
            if (std::optional<QString> file = text::findNoCase(*pict, u"filter.bmp")) {
                return QIcon(*file);
            }
        }
    }
    return w->style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

}  // namespace

StudentQueryDialog::StudentQueryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(studentQueryText::kCaption);
    setModal(true);
    auto* grid = new QGridLayout(this);
    const QIcon icon = filterIcon(this);
    int row = 0;
    for (QueryBox b : kQueryBoxes) {
        const QueryBoxInfo& info = queryBoxInfo(b);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(info.field);
        if (!info.mask.isEmpty()) {
            // Any part of a number may be looked for, so no position is required.
            edit->setInputMask(lib::qtInputMask(info.mask, lib::MaskPositions::Optional));
        }
        // Number, identity and phone boxes take no Chinese input method; name and
        // address boxes do.
        edit->setAttribute(Qt::WA_InputMethodEnabled, info.chinese);
        auto* button = new QToolButton(this);
        button->setObjectName(info.field + QStringLiteral("_filter"));
        button->setIcon(icon);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QToolButton::clicked, this, [this, b] { pressFilter(b); });
        grid->addWidget(new QLabel(info.caption, this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        boxes_[static_cast<std::size_t>(b)] = edit;
        buttons_[static_cast<std::size_t>(b)] = button;
        ++row;
    }
    resize(360, sizeHint().height());
}

StudentQuery StudentQueryDialog::ask(QWidget* parent) {
    StudentQueryDialog dialog(parent);
    if (parent != nullptr) {
        dialog.move(parent->geometry().center() - dialog.rect().center());
    }
    dialog.exec();
    return dialog.result();
}

void StudentQueryDialog::pressFilter(QueryBox b) {
    text::Result<StudentQuery> r = basedata::pressFilter(b, box(b)->text());
    if (!r) {
        lib::showFailure(r.status());
        box(b)->setFocus();
        return;
    }
    result_ = *r;
    accept();
}

void StudentQueryDialog::reject() {
    result_.reset();
    QDialog::reject();
}

}  // namespace lumhold::basedata
