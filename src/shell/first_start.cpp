/*
 * Offers to make an installation in a folder and collects the values for it. The outer function
 * holds the loop and takes the asking step as a callback, so it works without the dialog; the
 * short overload supplies the dialog. Values travel in InstallationParams: defaults go into the
 * dialog, and what was typed comes back, is tried by createInstallation and, when refused, is
 * shown again.
 */
#include "shell/first_start.h"

#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/clock.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::shell {

bool offerInstallation(const QString& root, const AskInstallation& ask) {
    using lib::ui;
    if (!ui().askYesNo(lib::kBoxTitle, installText::offer(root))) {
        return false;
    }
    InstallationParams shown;
    // Read once, so that year and semester come from the same day. In September 2024 they are 113
    // and 1, in January 2025 still 113 and 1, and in March 2025 113 and 2.
    const QDate today = text::Clock::today();
    shown.schoolYear = schoolYearOf(today);
    shown.semester = semesterOf(today);
    for (;;) {
        std::optional<InstallationParams> p = ask(shown);
        if (!p) {
            return false;
        }
        const text::Status made = createInstallation(root, *p);
        if (made.ok()) {
            return true;
        }
        lib::showFailure(made);
        // Only refused values are worth asking again. Another kind, such as a folder that cannot
        // be written or a settings file already there, would not be cured by typing, so the offer
        // ends.
        if (made.kind() != text::Status::Kind::InvalidArgument) {
            return false;
        }
        shown = *p;
        // The other answers are kept for the next round, but both passwords must be typed anew.
        shown.adminPassword.clear();
        shown.adminConfirmation.clear();
    }
}

bool offerInstallation(const QString& root) {
    return offerInstallation(
        root, [](const InstallationParams& shown) -> std::optional<InstallationParams> {
            // Each round builds a new dialog, filled from the values it is given; closing it in
            // any way but OK counts as cancelling.
            FirstStartDialog dialog(shown);
            if (dialog.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return dialog.params();
        });
}

FirstStartDialog::FirstStartDialog(const InstallationParams& shown, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(installText::kCaption);
    fullTitle_ = new QLineEdit(shown.fullTitle, this);
    year_ = lib::fullYearSpinner(this);
    year_->setValue(shown.schoolYear);
    semester_ = new QComboBox(this);
    // Each item carries the semester number as its data, which params() reads back, so the result
    // does not depend on the item's position or wording.
    semester_->addItem(QStringLiteral("上學期"), 1);
    semester_->addItem(QStringLiteral("下學期"), 2);
    semester_->setCurrentIndex(shown.semester == 2 ? 1 : 0);
    account_ = new QLineEdit(shown.adminAccount, this);
    account_->setAttribute(Qt::WA_InputMethodEnabled, false);
    password_ = new QLineEdit(this);
    confirmation_ = new QLineEdit(this);
    // Up to four visible ASCII characters, from "!" to "~", so no spaces. An empty box also
    // matches; OK does not check anything, and the values are judged when the installation is
    // made.
    const QRegularExpression printable(QStringLiteral("[!-~]{0,4}"));
    for (QLineEdit* box : {password_, confirmation_}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(4);
        box->setValidator(new QRegularExpressionValidator(printable, box));
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("學校全銜"), fullTitle_);
    form->addRow(QStringLiteral("學年度"), year_);
    form->addRow(QStringLiteral("學期"), semester_);
    form->addRow(QStringLiteral("管理者帳號"), account_);
    form->addRow(QStringLiteral("密碼"), password_);
    form->addRow(QStringLiteral("確認"), confirmation_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

InstallationParams FirstStartDialog::params() const {
    InstallationParams p;
    p.fullTitle = fullTitle_->text();
    p.schoolYear = year_->value();
    p.semester = semester_->currentData().toInt();
    // The dialog has no box for the exam; a new installation starts at the first.
    p.exam = 1;
    p.adminAccount = account_->text();
    p.adminPassword = password_->text();
    p.adminConfirmation = confirmation_->text();
    return p;
}

}  // namespace lumhold::shell
