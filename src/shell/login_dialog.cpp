// The login dialog's widgets. The boxes take no input method (codes and passwords are
// typed in Latin letters), turn pink while they have the focus, and show each password
// character as "*". Enter moves on to the next box, so a half-typed sign-in is never
// sent by accident; Enter on a button presses it.
#include "shell/login_dialog.h"

#include "text/big5.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace lumhold::shell {

namespace {

// A box that is pink while it has the focus.
class FocusBox : public QLineEdit {
  public:
    explicit FocusBox(bool password, QWidget* parent) : QLineEdit(parent), password_(password) {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        if (password) {
            setEchoMode(QLineEdit::Password);
            setMaxLength(4);
        }
        paint(false);
    }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        paint(true);
        QLineEdit::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        paint(false);
        QLineEdit::focusOutEvent(e);
    }

  private:
    void paint(bool focused) {
        QString sheet =
            QStringLiteral("QLineEdit { background: %1; ")
                .arg(focused ? QStringLiteral("rgb(255,128,255)") : QStringLiteral("white"));
        if (password_) {
            sheet += QStringLiteral("lineedit-password-character: 42; ");
        }
        setStyleSheet(sheet + QLatin1Char('}'));
    }

    bool password_;
};

// Ten bytes of Big5, the width of the account field.
class AccountValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return text::byteLength(input) <= 10 ? Acceptable : Invalid;
    }
};

}  // namespace

LoginDialog::LoginDialog(Accounts& accounts, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),  // no close box
      login_(accounts) {
    setWindowTitle(loginText::kCaption);
    setModal(true);

    account_ = new FocusBox(false, this);
    account_->setValidator(new AccountValidator(account_));
    password_ = new FocusBox(true, this);
    newPassword_ = new FocusBox(true, this);
    confirmation_ = new FocusBox(true, this);
    // New passwords are what the 4-character field of the suite can hold.
    const QRegularExpression printable(QStringLiteral("[!-~]{0,4}"));
    newPassword_->setValidator(new QRegularExpressionValidator(printable, newPassword_));
    confirmation_->setValidator(new QRegularExpressionValidator(printable, confirmation_));

    auto* grid = new QGridLayout;
    newPasswordLabel_ = new QLabel(QStringLiteral("新密碼"), this);
    confirmationLabel_ = new QLabel(QStringLiteral("確認"), this);
    grid->addWidget(new QLabel(QStringLiteral("請輸入帳號"), this), 0, 0);
    grid->addWidget(account_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密碼"), this), 1, 0);
    grid->addWidget(password_, 1, 1);
    grid->addWidget(newPasswordLabel_, 2, 0);
    grid->addWidget(newPassword_, 2, 1);
    grid->addWidget(confirmationLabel_, 3, 0);
    grid->addWidget(confirmation_, 3, 1);
    for (QWidget* w :
         {static_cast<QWidget*>(newPasswordLabel_), static_cast<QWidget*>(newPassword_),
          static_cast<QWidget*>(confirmationLabel_), static_cast<QWidget*>(confirmation_)}) {
        w->hide();
    }

    ok_ = new QPushButton(QStringLiteral("確定"), this);
    change_ = new QPushButton(QStringLiteral("變更"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(change_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &LoginDialog::pressOk);
    connect(change_, &QPushButton::clicked, this, &LoginDialog::pressChange);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        result_ = false;
        reject();
    });
    account_->setFocus();
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    // A box hands Enter on to the dialog, which would press its default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginDialog::pressOk() {
    result_ = login_.confirm(account_->text(), password_->text(), newPassword_->text(),
                             confirmation_->text());
    // Nothing typed outlives the dialog's answer.
    for (QLineEdit* box : {password_, newPassword_, confirmation_}) {
        box->clear();
    }
    if (result_) {
        accept();
    } else {
        reject();
    }
}

void LoginDialog::pressChange() {
    login_.startChange();
    for (QWidget* w :
         {static_cast<QWidget*>(newPasswordLabel_), static_cast<QWidget*>(newPassword_),
          static_cast<QWidget*>(confirmationLabel_), static_cast<QWidget*>(confirmation_)}) {
        w->show();
    }
}

bool runLogin(Accounts& accounts, QWidget* parent) {
    LoginDialog dialog(accounts, parent);
    dialog.exec();
    return dialog.signedIn();
}

}  // namespace lumhold::shell
