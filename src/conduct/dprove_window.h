// dprove: the window of the multi-year conduct summary (dprove.h), beside the menu. It
// holds the work table `dprvtmp` while it is open; when the table is missing or held
// elsewhere a box says so and the window does not open.
#pragma once

#include "conduct/dprove.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lumhold::conduct {

class SummaryWindow : public QWidget {
    Q_OBJECT
  public:
    // `studentNumber`: the optional start value of "學號" (the menu gives none).
    static std::unique_ptr<SummaryWindow> create(const QString& studentNumber = {},
                                                 QWidget* parent = nullptr);
    ~SummaryWindow() override;

    QLineEdit* entryYearBox() const { return year_; }
    QComboBox* deptBox() const { return dept_; }
    QLineEdit* classBox() const { return class_; }
    QLineEdit* markBox() const { return mark_; }
    QLineEdit* numberBox() const { return number_; }
    QCheckBox* exceptLeftBox() const { return exceptLeft_; }
    QCheckBox* withoutReformedBox() const { return withoutReformed_; }
    QCheckBox* regatherBox() const { return regather_; }
    QCheckBox* allBox() const { return all_; }
    QSpinBox* fromBox() const { return from_; }
    QSpinBox* toBox() const { return to_; }
    QRadioButton* continuousOption() const { return continuous_; }
    QRadioButton* b4Option() const { return b4_; }
    QRadioButton* previewOption() const { return preview_; }
    QRadioButton* directOption() const { return direct_; }
    QCheckBox* additionsBox() const { return additions_; }
    QPushButton* printButton() const { return print_; }

    bool print();

  private:
    SummaryWindow(std::unique_ptr<SummaryWorkTable> work, const QString& studentNumber,
                  QWidget* parent);

    std::unique_ptr<SummaryWorkTable> work_;
    QLineEdit* year_;
    QComboBox* dept_;
    QLineEdit* class_;
    QLineEdit* mark_;
    QLineEdit* number_;
    QCheckBox* exceptLeft_;
    QCheckBox* withoutReformed_;
    QCheckBox* regather_;
    QCheckBox* all_;
    QSpinBox* from_;
    QSpinBox* to_;
    QRadioButton* continuous_;
    QRadioButton* b4_;
    QRadioButton* preview_;
    QRadioButton* direct_;
    QCheckBox* additions_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
