/*
 * Builds the upload window around an Upwebdata it owns and keeps the two in step. A tick goes
 * straight into the form as it changes; the folder text is copied into the form before a run or on
 * leaving the box, and copied back after the form has changed it. create() opens the form first,
 * so no window exists when the settings cannot be read. While a run is going, `running_` and the
 * disabled buttons keep the window from being closed or a second run from starting, since the
 * run's pauses process events.
 */
#include "shell/upwebdata_widget.h"

#include "lib/caption.h"
#include "lib/session.h"
#include "lib/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::shell {

UpwebdataWindow::UpwebdataWindow(Upwebdata form, QWidget* parent)
    : QWidget(parent), form_(std::move(form)) {
    setObjectName(QStringLiteral("upwebdata"));
    setWindowTitle(upwebdatatext::kCaption);

    folder_ = new QLineEdit(form_.folder, this);
    folder_->installEventFilter(this);
    folderButton_ = new QToolButton(this);
    folderButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    folderButton_->setToolTip(upwebdatatext::kFolderTip);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(upwebdatatext::kFolderLabel, this));
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(folderButton_);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kUploadBoxCount; ++i) {
        const UploadBox& b = uploadBoxes()[static_cast<size_t>(i)];
        auto* check = new QCheckBox(b.caption, this);
        check->setEnabled(b.enabled());
        boxes_[static_cast<size_t>(i)] = check;
        // Boxes fill the grid column by column, eight to a column: box 7 lands in row 7 of column
        // 0, box 8 in row 0 of column 1.
        grid->addWidget(check, i % 8, i / 8);
        connect(check, &QCheckBox::toggled, this,
                [this, i](bool on) { form_.ticked[static_cast<size_t>(i)] = on; });
    }

    const lib::TermKeys& t = lib::session().term;
    term_ = new QGroupBox(upwebdatatext::kTermGroup, this);
    year_ = new QSpinBox(term_);
    year_->setRange(0, 999);
    year_->setValue(t.year);
    semester_ = new QButtonGroup(term_);
    auto* first = new QRadioButton(upwebdatatext::kFirstSemester, term_);
    auto* second = new QRadioButton(upwebdatatext::kSecondSemester, term_);
    // The button ids are the semester numbers 1 and 2 as the session holds them; a session
    // semester other than 2 shows as the first.
    semester_->addButton(first, 1);
    semester_->addButton(second, 2);
    (t.semester == 2 ? second : first)->setChecked(true);
    auto* termRow = new QHBoxLayout(term_);
    termRow->addWidget(new QLabel(upwebdatatext::kYear, term_));
    termRow->addWidget(year_);
    termRow->addWidget(new QLabel(upwebdatatext::kSemester, term_));
    termRow->addWidget(first);
    termRow->addWidget(second);
    // Disabling the group disables its children too: the term is only displayed, and nothing here
    // passes it to the form.
    term_->setEnabled(false);

    progress_ = new QLabel(this);
    run_ = new QPushButton(lib::accessCaption(upwebdatatext::kRun), this);
    close_ = new QPushButton(lib::accessCaption(upwebdatatext::kClose), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(new QLabel(upwebdatatext::kExplanation, this));
    layout->addLayout(grid);
    layout->addWidget(term_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);

    // This is bound on the member `form_`, after `progress_` exists. The captured `this` stays
    // valid because the form lives inside the window.
    form_.progress = [this](const QString& text) { progress_->setText(text); };
    connect(folderButton_, &QToolButton::clicked, this, [this] {
        form_.pickFolder();
        // The box is refreshed whatever pickFolder() returns, as a cancel empties the form's
        // folder and a failed save may still have changed it.
        folder_->setText(form_.folder);
    });
    connect(run_, &QPushButton::clicked, this, &UpwebdataWindow::runUpload);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

std::unique_ptr<QWidget> UpwebdataWindow::create() {
    text::Result<Upwebdata> form = Upwebdata::open();
    if (!form) {
        lib::showFailure(form.status());
        return nullptr;
    }
    return std::make_unique<UpwebdataWindow>(std::move(*form));
}

bool UpwebdataWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == folder_ && event->type() == QEvent::FocusOut) {
        form_.folder = folder_->text();
        // The result can be ignored, since a failed save has already shown its own box; the tidied
        // text is put back either way.
        form_.leaveFolderBox();
        folder_->setText(form_.folder);
    }
    // The event is only observed, not consumed, so the line edit still handles its own loss of
    // focus.
    return QWidget::eventFilter(watched, event);
}

void UpwebdataWindow::closeEvent(QCloseEvent* event) {
    // The disabled close button does not stop the window frame's own close, so the flag is needed
    // as well.
    if (running_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void UpwebdataWindow::runUpload() {
    // The text is read again because a run may start while the box still has the focus, before
    // eventFilter() has passed the text on.
    form_.folder = folder_->text();
    // The flag and the disabled buttons must be set before run(), whose pauses let clicks and
    // close requests through, and are undone only once it has returned.
    running_ = true;
    run_->setEnabled(false);
    close_->setEnabled(false);
    form_.run();
    close_->setEnabled(true);
    run_->setEnabled(true);
    running_ = false;
}

}  // namespace lumhold::shell
