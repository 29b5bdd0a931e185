// The window of the weekly statistics `awpuwk` ("獎懲週統計表列印"), bound to AwPuWk.
#pragma once

#include "awards/awpuwk.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::awards {

class AwPuWkWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create();
    explicit AwPuWkWindow(std::unique_ptr<AwPuWk> logic);

    AwPuWk& logic() const { return *logic_; }
    void print();

    QRadioButton* basisButton(DateBasis basis) const {
        return basis == DateBasis::Entry ? entry_ : fact_;
    }
    QLineEdit* startWeekBox() const { return startWeek_; }
    QLineEdit* endWeekBox() const { return endWeek_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QCheckBox* pagePerClassBox() const { return pagePerClass_; }
    QCheckBox* reformedBox() const { return reformed_; }
    QLineEdit* officeBox() const { return office_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void weekLeft(QLineEdit* week, bool start);

    std::unique_ptr<AwPuWk> logic_;
    QRadioButton* entry_ = nullptr;
    QRadioButton* fact_ = nullptr;
    QLineEdit* startWeek_ = nullptr;
    QLineEdit* endWeek_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* pagePerClass_ = nullptr;
    QCheckBox* reformed_ = nullptr;
    QLineEdit* office_ = nullptr;
    basedata::ClassMarkSelectorWindow* classes_ = nullptr;
};

}  // namespace lumhold::awards
