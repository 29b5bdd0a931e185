// The window of the notices to parents `awpupost` ("學生獎懲通知單列印"), bound to AwPuPost.
#pragma once

#include "awards/awpupost.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lumhold::awards {

class AwPuPostWindow : public QWidget {
    Q_OBJECT
  public:
    // The form over the program's workspace, the start box holding `startSheet`; null
    // when its tables could not be opened (a stop box said why).
    static std::unique_ptr<QWidget> create(const QString& startSheet = {});
    AwPuPostWindow(engine::Workspace& ws, std::unique_ptr<AwPuPost> logic);

    AwPuPost& logic() const { return *logic_; }
    // Takes the controls into the options and prints.
    void print();

    QLineEdit* startBox() const { return start_; }
    QLineEdit* endBox() const { return end_; }
    QLineEdit* markBox() const { return mark_; }
    QCheckBox* reformedBox() const { return reformed_; }
    QRadioButton* continuousButton() const { return continuous_; }
    QRadioButton* a4Button() const { return a4_; }
    QRadioButton* mailButton(MailClass mail) const;
    QCheckBox* mailingListBox() const { return list_; }
    QLineEdit* officeBox() const { return office_; }
    QCheckBox* specialBox() const { return special_; }
    QPlainTextEdit* specialText() const { return specialText_; }
    QPushButton* printButton() const { return print_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<AwPuPost> logic_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* mark_ = nullptr;
    QCheckBox* reformed_ = nullptr;
    QRadioButton* continuous_ = nullptr;
    QRadioButton* a4_ = nullptr;
    QRadioButton* registered_ = nullptr;
    QRadioButton* printed_ = nullptr;
    QRadioButton* none_ = nullptr;
    QCheckBox* list_ = nullptr;
    QLineEdit* office_ = nullptr;
    QCheckBox* special_ = nullptr;
    QPlainTextEdit* specialText_ = nullptr;
    QPushButton* print_ = nullptr;
};

}  // namespace lumhold::awards
