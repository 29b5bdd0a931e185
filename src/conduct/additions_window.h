// The dialogs of the class-wide additions `otheradd` and `gpadd`: a spinner and the
// button "開始加分", bound to addOther() and addGroup(). Closed through the title bar
// they change nothing.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"

#include <QByteArray>
#include <QDialog>

class QSpinBox;

namespace lumhold::conduct {

class AdditionDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Other, Group };
    AdditionDialog(Kind kind, engine::Workspace& ws, data::Term term, QByteArray clNo,
                   QWidget* parent = nullptr);

    QSpinBox* spinner() const { return spinner_; }
    void start();

  private:
    Kind kind_;
    engine::Workspace& ws_;
    data::Term term_;
    QByteArray clNo_;
    QSpinBox* spinner_;
};

}  // namespace lumhold::conduct
