// The login dialog `chkpwd` ("檢查密碼"): the boxes and buttons over the Login steps.
#pragma once

#include "shell/login.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::shell {

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    explicit LoginDialog(Accounts& accounts, QWidget* parent = nullptr);

    // The dialog's result: true when an account signed in.
    bool signedIn() const { return result_; }

    QLineEdit* accountBox() const { return account_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* newPasswordBox() const { return newPassword_; }
    QLineEdit* confirmationBox() const { return confirmation_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void pressOk();
    void pressChange();

    Login login_;
    bool result_ = false;
    QLineEdit* account_;
    QLineEdit* password_;
    QLabel* newPasswordLabel_;
    QLineEdit* newPassword_;
    QLabel* confirmationLabel_;
    QLineEdit* confirmation_;
    QPushButton* ok_;
    QPushButton* change_;
    QPushButton* cancel_;
};

// Shows the dialog modal and returns its result.
bool runLogin(Accounts& accounts, QWidget* parent);

}  // namespace lumhold::shell
