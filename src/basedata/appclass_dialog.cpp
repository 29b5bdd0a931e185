/*
 * Builds the dialog's boxes in code and hands what the person types or picks to the AppClass
 * object, which decides what the row holds; showRow copies the row back into the boxes. run reads
 * the teachers before it opens the logic, so a failed read leaves no new row behind. While the
 * window is up, the code box is also watched for loss of focus, and done closes the logic once
 * before the dialog ends.
 */
#include "basedata/appclass_dialog.h"

#include "lib/window_parts.h"
#include "text/big5.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace lumhold::basedata {

AppClassDialog::AppClassDialog(std::unique_ptr<AppClass> logic, std::vector<Teacher> teachers,
                               QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)), teacherRows_(std::move(teachers)) {
    setWindowTitle(appclassText::kCaption);
    setModal(true);

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setMaxLength(8);
    // Code boxes take no Chinese input method; name boxes do.
    code_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Lets eventFilter see the box lose its focus, which is the moment leaveCode has to run.
    code_->installEventFilter(this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    teacherName_ = new QLineEdit(this);
    teacherName_->setObjectName(QStringLiteral("teacherName"));
    teacherName_->setReadOnly(true);
    teacherNo_ = new QLineEdit(this);
    teacherNo_->setObjectName(QStringLiteral("teacherNo"));
    teacherNo_->setReadOnly(true);
    teacherNo_->setMaximumWidth(70);

    // The teacher drop-down shows two columns, code and name.
    std::vector<QStringList> rows;
    for (const Teacher& t : teacherRows_) {
        rows.push_back({t.no, t.name});
    }
    teachers_ = lib::codeDropDown(rows, 0, this);
    teachers_->setObjectName(QStringLiteral("teachers"));
    teachers_->setCurrentIndex(-1);

    rule_ = new QLabel(appclassText::kRule, this);
    back_ = new QPushButton(appclassText::kBack, this);
    // A button in a dialog is auto-default, so Enter in the code box would also press it and end
    // the dialog.
    back_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(appclassText::kCodeLabel, this), 0, 0);
    grid->addWidget(code_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(appclassText::kNameLabel, this), 1, 0);
    grid->addWidget(name_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(appclassText::kTeacherLabel, this), 2, 0);
    grid->addWidget(teacherName_, 2, 1);
    grid->addWidget(teacherNo_, 2, 2);
    grid->addWidget(teachers_, 3, 1, 1, 2);
    grid->addWidget(rule_, 4, 0, 1, 3);
    grid->addWidget(back_, 5, 0, 1, 3, Qt::AlignCenter);

    // textEdited fires for typing but not for setText, so showRow can rewrite a box without
    // calling back into the logic.
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!logic_->setCode(t).ok()) {
            showRow();
        }
    });
    // Enter moves on, as it leaves the box in the class forms.
    connect(code_, &QLineEdit::returnPressed, this, [this] { name_->setFocus(); });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!logic_->setName(t).ok()) {
            showRow();
        }
    });
    // The rows were added in the order of teacherRows_, so i indexes both. The boxes are refilled
    // from the row whatever pickTeacher returned.
    connect(teachers_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < static_cast<int>(teacherRows_.size())) {
            (void)logic_->pickTeacher(teacherRows_[static_cast<std::size_t>(i)]);
        }
        showRow();
    });
    connect(back_, &QPushButton::clicked, this, &QDialog::accept);
    showRow();
}

AppClassDialog::~AppClassDialog() = default;

void AppClassDialog::run(engine::Workspace& ws, lib::Ui& ui, SemesterDigitSource semesterDigit,
                         QWidget* parent) {
    text::Result<std::vector<Teacher>> teachers = teacherList(ws);
    if (!teachers) {
        lib::showFailure(ui, teachers.status());
        return;
    }
    text::Result<std::unique_ptr<AppClass>> logic =
        AppClass::open(ws, ui, std::move(semesterDigit));
    if (!logic) {
        lib::showFailure(ui, logic.status());
        return;
    }
    AppClassDialog dialog(std::move(*logic), std::move(*teachers), parent);
    dialog.exec();
}

// setText moves the cursor to the end, so a box that already agrees with the row is left alone. A
// typed "12" with a blank after it still matches a row holding "12".
void AppClassDialog::showRow() {
    // The code box keeps what was typed, trailing blanks included, unless the row now
    // holds something else.
    if (text::trimBlanks(code_->text(), text::TrimSide::Right) != logic_->code()) {
        code_->setText(logic_->code());
    }
    if (name_->text() != logic_->name()) {
        name_->setText(logic_->name());
    }
    teacherName_->setText(logic_->teacherName());
    teacherNo_->setText(logic_->teacherNo());
}

// The event is passed on in every case, because the line edit must still handle its own loss of
// focus.
bool AppClassDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == code_ && event->type() == QEvent::FocusOut && !logic_->closed()) {
        (void)logic_->leaveCode();
        code_->setText(logic_->code());
    }
    return QDialog::eventFilter(watched, event);
}

void AppClassDialog::done(int result) {
    // The button and the window's close box both end here; the checks run once.
    if (!logic_->closed()) {
        // The filter goes first, so a focus change while close runs cannot call leaveCode in the
        // middle of it. The result of close is dropped: the dialog ends either way.
        code_->removeEventFilter(this);
        (void)logic_->close();
    }
    QDialog::done(result);
}

}  // namespace lumhold::basedata
