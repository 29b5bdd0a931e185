// The window of the term head counts `calaw` ("學生獎懲人數統計表列印窗"), bound to CalAw.
#pragma once

#include "awards/calaw.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumhold::awards {

class CalAwWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create();
    explicit CalAwWindow(std::unique_ptr<CalAw> logic);

    CalAw& logic() const { return *logic_; }
    void print();

    QSpinBox* yearBox() const { return year_; }
    QRadioButton* semesterButton(int semester) const { return semester == 2 ? second_ : first_; }
    QLineEdit* dateBox() const { return date_; }
    QLineEdit* markBox() const { return mark_; }
    QRadioButton* kindButton(SchoolKind kind) const {
        return kind == SchoolKind::General ? general_ : vocational_;
    }
    QLineEdit* codeBox() const { return code_; }
    QLineEdit* natureBox() const { return nature_; }
    QLineEdit* nameBox() const { return name_; }
    QCheckBox* reformedBox() const { return reformed_; }

  private:
    std::unique_ptr<CalAw> logic_;
    QSpinBox* year_ = nullptr;
    QRadioButton* first_ = nullptr;
    QRadioButton* second_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* mark_ = nullptr;
    QRadioButton* vocational_ = nullptr;
    QRadioButton* general_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* nature_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* reformed_ = nullptr;
};

}  // namespace lumhold::awards
