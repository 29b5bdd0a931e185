// The first start in a folder without a settings file: the offer to make an
// installation there and the dialog that asks for the school, the term and the first
// administrator's account and password (nothing is built in).
#pragma once

#include "shell/installation.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace lumhold::shell {

// Asks for the installation's values; nothing when the person cancels.
using AskInstallation =
    std::function<std::optional<InstallationParams>(const InstallationParams& shown)>;

// Offers (Yes/No) to make an installation in `root`; on Yes asks with `ask` until the
// values can make one or the person cancels, showing why values were refused. Returns
// whether an installation was made; a failure to make it is shown in a stop box.
bool offerInstallation(const QString& root, const AskInstallation& ask);
// The same with the dialog below.
bool offerInstallation(const QString& root);

class FirstStartDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FirstStartDialog(const InstallationParams& shown, QWidget* parent = nullptr);
    InstallationParams params() const;

    QLineEdit* fullTitleBox() const { return fullTitle_; }
    QSpinBox* yearBox() const { return year_; }
    QComboBox* semesterBox() const { return semester_; }
    QLineEdit* accountBox() const { return account_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* confirmationBox() const { return confirmation_; }

  private:
    QLineEdit* fullTitle_;
    QSpinBox* year_;
    QComboBox* semester_;
    QLineEdit* account_;
    QLineEdit* password_;
    QLineEdit* confirmation_;
};

}  // namespace lumhold::shell
