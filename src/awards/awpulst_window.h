// The window of the announcement `awpulst` ("學生獎懲公告列印"), bound to AwPuLst.
#pragma once

#include "awards/awpulst.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::awards {

class AwPuLstWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create(const QString& startSheet = {});
    explicit AwPuLstWindow(std::unique_ptr<AwPuLst> logic);

    AwPuLst& logic() const { return *logic_; }
    // Takes the controls into the options and runs.
    void print();

    QLineEdit* startBox() const { return start_; }
    QLineEdit* endBox() const { return end_; }
    QLineEdit* markBox() const { return mark_; }
    QCheckBox* dateModeBox() const { return dateMode_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QCheckBox* perClassBox() const { return perClass_; }
    QCheckBox* pagePerClassBox() const { return pagePerClass_; }
    QCheckBox* reformedBox() const { return reformed_; }
    QRadioButton* paperButton(AnnouncementPaper paper) const { return papers_[int(paper)]; }
    QCheckBox* mergeOnlyBox() const { return mergeOnly_; }
    basedata::ClassMarkSelectorWindow* classList() const { return classes_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void syncStates();

    std::unique_ptr<AwPuLst> logic_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* mark_ = nullptr;
    QCheckBox* dateMode_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* perClass_ = nullptr;
    QCheckBox* pagePerClass_ = nullptr;
    QCheckBox* reformed_ = nullptr;
    QRadioButton* papers_[3] = {nullptr, nullptr, nullptr};
    QCheckBox* mergeOnly_ = nullptr;
    basedata::ClassMarkSelectorWindow* classes_ = nullptr;
};

// A date box of the print forms: the ROC date typed as year/month/day (the full year or
// two digits); the date it holds, a null date when empty, nothing when it is no date.
QLineEdit* rocDateBox(const QString& tip, QWidget* parent);
// The stop box of a date box holding no date.
inline const QString kNoDate = QStringLiteral("日期不正確，請以 年/月/日 輸入，例如 115/09/01");
std::optional<QDate> rocDateOf(const QLineEdit* box);

}  // namespace lumhold::awards
