// abs_over: the window of the exam disqualification list (學生缺曠扣考作業), and the
// controls it shares with the semester absence totals (abs_over1_window.h): the class box,
// the two date boxes, the code boxes, the status line and the two buttons. Nothing here
// reads or writes a table but through the logic of abs_over.h.
#pragma once

#include "attendreports/abs_over.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lumhold::attendreports {

// The class box, the dates, the code boxes, the status line and the buttons.
class AbsOverControls : public QWidget {
    Q_OBJECT
  public:
    // The code boxes in the order given, each with its default and whether it may be
    // changed; `tip` on every box that may.
    struct CodeBox {
        const char* word;
        bool ticked;
        bool enabled;
    };
    AbsOverControls(const std::vector<TermClass>& classes, const std::vector<CodeBox>& boxes,
                    const QString& tip, QWidget* parent = nullptr);

    QComboBox* classBox() const { return class_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QCheckBox* codeBox(const QString& word) const;
    QLabel* statusLine() const { return status_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exitButton() const { return exit_; }
    // The row the form's own number boxes go in.
    QGridLayout* numbers() const { return numbers_; }

    // The boxes' choices; a date that is no date is told in a stop box and gives false.
    bool readCommon(QString& classCode, std::optional<QDate>& from, std::optional<QDate>& to,
                    CountedKinds& kinds) const;
    void say(const QString& text);

  private:
    QComboBox* class_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    std::vector<QCheckBox*> codes_;
    QLabel* status_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QGridLayout* numbers_ = nullptr;
};

class AbsOverWindow : public QWidget {
    Q_OBJECT
  public:
    AbsOverWindow(engine::Workspace& ws, const std::vector<TermClass>& classes,
                  QWidget* parent = nullptr);
    // The window over the program's workspace and term, or null after a stop box.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    AbsOverControls* controls() const { return controls_; }
    QSpinBox* weeksBox() const { return weeks_; }
    QLineEdit* ratioBox() const { return ratio_; }
    // "列印(P)": returns whether the preview was shown.
    bool print();

  private:
    engine::Workspace& ws_;
    AbsOverControls* controls_ = nullptr;
    QSpinBox* weeks_ = nullptr;
    QLineEdit* ratio_ = nullptr;
};

}  // namespace lumhold::attendreports
