// The window of the settings form `pubvar`: one control per setting of the form, bound to the
// working copies of Pubvar, and the buttons "存儲", "暫存" and "放棄". Closing the window by its
// close box drops the changes like "放棄".
#pragma once

#include "shell/pubvar.h"

#include <QWidget>

#include <map>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lumhold::shell {

class PubvarWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PubvarWindow(Pubvar form, QWidget* parent = nullptr);

    // Opens the form: reads the settings file, or shows why it cannot in a stop box and
    // gives null.
    static std::unique_ptr<QWidget> create(ApplyTerm applyTerm = runningApplyTerm());

    Pubvar& form() { return form_; }

    // The controls, by setting: a line edit for text, number and date boxes, the spinner
    // for the year, a button group for the option groups.
    QLineEdit* lineEdit(const QString& setting) const;
    QSpinBox* yearBox() const { return year_; }
    QButtonGroup* options(const QString& setting) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* dropButton() const { return drop_; }

  private:
    QWidget* makeControl(const PubvarField& field);
    void dateEdited(const QString& setting);

    Pubvar form_;
    std::map<QString, QLineEdit*> edits_;
    std::map<QString, QButtonGroup*> groups_;
    std::map<QString, QString> dateShown_;
    QSpinBox* year_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* drop_ = nullptr;
};

}  // namespace lumhold::shell
