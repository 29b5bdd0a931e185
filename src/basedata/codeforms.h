// The forms of the code tables, on the shared record-form classes: the department form
// `deptno` (a record form), the reward and punishment phrase pickers `awph` and `puph`,
// the homeroom comment form `comment`, the school calendar `weekday` and the cadre code
// forms `stutask_ph` and `grptask_ph` (grid forms). Each gives its own actions to the
// buttons whose class behaviour it replaces; the rest is the classes'.
#pragma once

#include "basedata/codetables.h"
#include "lib/mirel_widgets.h"
#include "shell/formregistry.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QPushButton;

namespace lumhold::basedata {

// The department form `deptno`: the seven fields of the current department in boxes,
// the navigation and action groups, "看看(V)" and the search box over the code.
class DeptWindow : public lib::BasForm {
    Q_OBJECT
  public:
    // Null after a stop box when `deptno` cannot be opened.
    static std::unique_ptr<DeptWindow> create(engine::Workspace& ws);

    QPushButton* viewButton() const { return view_; }
    lib::FieldEdit* box(const QString& field) const;

    // "看看(V)": the browse window over every department; the current row shown again.
    void viewAll();

  private:
    explicit DeptWindow(engine::Workspace& ws);
    QPushButton* view_;
};

// The phrase pickers `awph` and `puph`: modal, no close box; 離開 takes the phrase of
// the current row and closes the form, which hands it back.
class PhraseWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    static std::unique_ptr<PhraseWindow> create(engine::Workspace& ws, PhraseKind kind);

    PhraseKind kind() const { return kind_; }
    lib::CursorGrid* grid() const { return grid_; }
    // The phrase handed back: set by 離開 (blank-filled to the field's width; blanks for
    // an empty table); blanks until then.
    const QByteArray& result() const { return result_; }
    // Called with the phrase when 離開 hands it back (before the form closes).
    std::function<void(const QByteArray&)> onResult;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    PhraseWindow(engine::Workspace& ws, PhraseKind kind);
    void leave();

    PhraseKind kind_;
    lib::CursorGrid* grid_;
    QByteArray result_;
    bool leaving_ = false;
};

// Runs the phrase picker of `kind` modal over `parent` and returns the phrase it hands
// back (as stored, blank-filled); blanks when the table cannot be opened.
QByteArray pickPhrase(engine::Workspace& ws, PhraseKind kind, QWidget* parent = nullptr);

// The homeroom comment form `comment`: a grid on `comment`, no search box.
class CommentWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    static std::unique_ptr<CommentWindow> create(engine::Workspace& ws);
    lib::CursorGrid* grid() const { return grid_; }

  private:
    explicit CommentWindow(engine::Workspace& ws);
    lib::CursorGrid* grid_;
};

// The school calendar form `weekday`: the current term's weeks in a grid of eleven
// columns, 新增 of its own and "自動編曆".
class CalendarWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    static std::unique_ptr<CalendarWindow> create(engine::Workspace& ws);
    lib::CursorGrid* grid() const { return grid_; }
    QPushButton* fillButton() const { return fill_; }

    // 新增: a week of the term, current and shown; the form stays in its mode.
    void addWeek();
    // "自動編曆".
    void fill();

  private:
    explicit CalendarWindow(engine::Workspace& ws);
    lib::CursorGrid* grid_;
    QPushButton* fill_;
    lib::TermKeys term_;
};

// The cadre code forms `stutask_ph` (class posts, over `stutask`) and `grptask_ph`
// (club posts, over `grptask`): modal, no close box, a grid of code and title, the
// search box over the code.
class CadreCodeWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    enum class Kind { Class, Club };
    static std::unique_ptr<CadreCodeWindow> create(engine::Workspace& ws, Kind kind);
    lib::CursorGrid* grid() const { return grid_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    CadreCodeWindow(engine::Workspace& ws, Kind kind);
    lib::CursorGrid* grid_;
    bool leaving_ = false;
};

// Registers `deptno`, `awph`, `puph`, `comment`, `weekday` and the class cadre form
// `stutask` over the program's workspace.
void registerCodeForms(shell::FormRegistry& registry);

}  // namespace lumhold::basedata
