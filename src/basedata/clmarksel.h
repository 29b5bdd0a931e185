// The class-mark selector `clmarksel`, without its widgets: how a form chooses the classes
// a run works on. A person types a one-character mark on classes of a list (`cl_mark2`
// of the shared class table), or lets a button mark a whole grade or every running
// class; the run then takes the classes of the term whose mark equals the form's mark
// box.
//
// The selector limits the shared class table: it sets a filter on the workspace's alias
// `class` (order `gradept`), so every list and every run of the form, and every form
// after it, sees only those rows until the limitation changes or a form lifts it. The
// roster, set-up and cadre forms lift it when they close; other forms leave it.
//
// Marks are values: every limitation and every run compares the stored bytes of
// `cl_mark2` and `cl_no` with values captured when it is set; nothing typed ever reaches
// an expression.
//
// A form that carries the selector, with its mark box:
//
//     auto sel = ClassMarkSelector::open(lib::workspace());   // the opening limitation
//     if (!sel) { lib::showFailure(sel.status()); return nullptr; }
//     auto* panel = new ClassMarkSelectorWindow(**sel, {classListColumns(), true}, this);
//     ...
//     // the run: the classes whose mark is the mark box's, in the listing order
//     auto classes = (*sel)->classesMarked(panel->controls()->mark());
//     if (classes) for (engine::RecNo n : *classes) { ... }
//     // closing, on a form that lifts the limitation: (*sel)->lift()
//
// The older variant (kept by the single-student attendance form and the
// perfect-attendance list) differs in the check box and the four marking buttons; see
// SelectorVariant.
//
// The student variant (StudentMarks) does the same on `sc_mark` of the semester's seat
// list through its seat view; the club forms use it on `sc_mark1`.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::basedata {

// The selector's own words.
namespace clmarkselText {
inline const QString kCheck = QStringLiteral("記號");
inline const QString kCheckTip = QStringLiteral("僅顯示作上記號的班級");
inline const QString kClear = QStringLiteral("消記");
inline const QString kAll = QStringLiteral("A");
// The tooltip of the grade button 1, 2 or 3.
QString gradeTip(int grade);  // "選擇一年級" ...
inline const QString kMarkLabel = QStringLiteral("班級記號");
// Column headings of the class list.
inline const QString kMarkHeading = QStringLiteral("記");
inline const QString kCodeHeading = QStringLiteral("班級代碼");
inline const QString kNameHeading = QStringLiteral("班級名稱");
inline const QString kTeacherHeading = QStringLiteral("導師");
inline const QString kNumuHeading = QStringLiteral("(上)");
inline const QString kNumlHeading = QStringLiteral("(下)");
// The student variant.
inline const QString kStudentListTip = QStringLiteral("按兩下可以看見學生個人資料");
inline const QString kStudentClearTip = QStringLiteral("消除所有學生記號");
inline const QString kStudentClearAsk = QStringLiteral("確定要消除所有學生記號");
}  // namespace clmarkselText

// --- marks ---

// What a key typed on a list makes of the mark: "0" to "9" and "A" to "Z" themselves,
// "a" to "z" upper-cased, a space the blank " "; nothing (no change) for any other key,
// for several characters and for none.
std::optional<QByteArray> markOfKey(const QString& keyText);

// The mark box's text as the person types it: its first character that can be a mark
// (see markOfKey; a space is none), upper-cased; empty when there is none.
QString markBoxText(const QString& typed);

// The table read again from the disk and the index of its field `name`, or an error
// naming the table and the missing field.
text::Result<int> refreshedField(engine::IndexedTable& table, QStringView name);

// The stored mark a mark box names: its character, or the blank for an empty box (so an
// empty box matches no class that carries a mark).
QByteArray storedMarkOf(const QString& markBox);

// --- limitations ---

enum class ClassLimit {
    None,      // every row of the table (a form lifted the limitation)
    Opening,   // classes of the term with a non-blank mark
    Ticked,    // classes of the term that run this semester with a non-blank mark
    Unticked,  // classes of the term that run this semester
    Term,      // every class of the term
};

// Whether a row of `class` shows under the limitation in the term.
bool classShows(const engine::RecordView& classRow, ClassLimit limit, const data::Term& term);

enum class SelectorVariant {
    Current,
    // The older selector: the check box limits to marked classes of the term (ticked) or
    // every class of the term (unticked), with no running test; "消記" blanks only the
    // classes under the limitation; "1" to "3" lift the limitation, mark every class of
    // that grade of every term (running or not) without clearing other marks, then show
    // the marked classes of the term; "A" marks every class of the term and shows the
    // marked ones. Marks are set without clearing first.
    Older,
};

// Where the selector takes the term from at each use: the running program's term keys
// by default, so a term applied for the run (the settings form's "暫存") reaches the
// next button.
using TermSource = std::function<data::Term()>;
data::Term runningTerm();

class ClassMarkSelector {
  public:
    // Opens `class` in the workspace (the open alias as it is, or a fresh one), orders it
    // by `gradept`, sets the opening limitation and stands on the first class; the check
    // box is ticked. Errors of opening or reading the table as they are.
    static text::Result<std::unique_ptr<ClassMarkSelector>> open(
        engine::Workspace& ws, SelectorVariant variant = SelectorVariant::Current,
        TermSource term = runningTerm);

    SelectorVariant variant() const { return variant_; }
    engine::Workspace& workspace() const { return ws_; }
    // The shared class table, ordered by `gradept`, under the limitation. It is looked up
    // in the workspace at each call and opened again when a form closed it (the order is
    // set then, and the limitation put back).
    text::Result<engine::Cursor*> classes();
    // The alias classes() opens the shared class table under.
    static QString alias();
    // The limitation last set, and the check box's state.
    ClassLimit limit() const { return limit_; }
    bool ticked() const { return ticked_; }
    data::Term term() const { return term_(); }

    // The rows the list shows, in its order.
    text::Result<std::vector<engine::RecNo>> rows();

    // The check box changed: the ticked or unticked limitation (older variant: opening or
    // term), the cursor on the first class.
    text::Status setTicked(bool ticked);
    // "消記": the term limitation and every class of the term blank (older variant: the
    // classes under the limitation blank, the limitation kept). The cursor on the first
    // class.
    text::Status clearMarks();
    // "1", "2", "3": the term's marks blanked, its running classes of the grade marked
    // with the digit, the ticked limitation whatever the check box says (older variant
    // above). The cursor on the first class. InvalidArgument for a grade outside 1 to 3.
    text::Status markGrade(int grade);
    // "A": as markGrade, every running class of the term marked "A".
    text::Status markAll();
    // A key typed on the list, for the class under the cursor: the mark written at once
    // by the key table of markOfKey; the cursor stays and the list is not filtered again.
    // Nothing happens for another key or at eof. Returns whether a mark was written.
    text::Result<bool> typeKey(const QString& keyText);
    // Sets the mark of class record n (the grid's column "記"), by the same key table.
    text::Result<bool> typeKeyOn(engine::RecNo n, const QString& keyText);

    // Sets a limitation on the shared table and puts the cursor on its first row.
    text::Status setLimit(ClassLimit limit);
    // The closing of the roster, set-up and cadre forms: the limitation lifted and the
    // cursor on the first row of the table.
    text::Status lift();

    // The run: the classes of the term whose `cl_mark2` is exactly the mark box's mark
    // (storedMarkOf), in `gradept` order, whatever the limitation.
    text::Result<std::vector<engine::RecNo>> classesMarked(const QString& markBox);

  private:
    ClassMarkSelector(engine::Workspace& ws, SelectorVariant variant, TermSource term)
        : ws_(ws), variant_(variant), term_(std::move(term)) {}
    // Writes `mark` into `cl_mark2` of every live record for which `which` holds (only
    // where it differs).
    text::Status markWhere(const std::function<bool(const engine::RecordView&)>& which,
                           QByteArrayView mark);
    text::Status markGradeOrAll(int grade);

    engine::Workspace& ws_;
    SelectorVariant variant_;
    TermSource term_;
    ClassLimit limit_ = ClassLimit::Opening;
    bool ticked_ = true;
};

// --- the student variant ---

class StudentMarks {
  public:
    // The variant over the seat view of the semester; `markField` is `sc_mark`, or
    // `sc_mark1` for the club forms (over their own views).
    explicit StudentMarks(engine::Workspace& ws, QString markField = QStringLiteral("sc_mark"))
        : ws_(ws), field_(std::move(markField)) {}

    // A key typed on the student list, for view row n of the cursor `view`: the mark
    // written through the view into the seat row. Returns whether a mark was written.
    text::Result<bool> typeKey(engine::Cursor& view, engine::RecNo n, const QString& keyText);

    // "消記": asks kStudentClearAsk (Yes/No, information icon); on Yes every live row of
    // the semester's seat table (all classes, all years) gets a blank mark, and true is
    // returned; on No nothing changes and false. The caller refreshes its seat view.
    text::Result<bool> clearAll(QStringView semester, lib::Ui& ui);

  private:
    engine::Workspace& ws_;
    QString field_;
};

}  // namespace lumhold::basedata
