// The personal attendance editor `abs_pedit`, without its widgets: every stored
// attendance record of one student, one row per date, with the codes of periods 1 to 8
// and the four extra slots; rows are edited, stamped, filled a whole day at a time,
// added and deleted, and written back to `absence` when the person leaves ("離開") or
// switches to another student through the number box.
//
// Opened modal with four arguments: class5, student number, seat and name. The rows
// keep the class and seat of the record they came from, so a record stored under
// another class or seat is written back to that same record. Period 9 is neither shown
// nor written, and a save never loses it (see daywrite.h).
//
// Tables on the caller's workspace: `absence` (order `dateclnono`), `perdata` (`p_no`),
// the term's seat list (`sc_stno` while the editor is open, `sc_noclno` when it closes)
// and the timetable work table `clcrtmp`, held exclusively (joined when the caller
// holds it). Settings read: `s_pind` at every load, `s_abs_a` .. `s_abs_d` (a missing
// one is saved as 1) and `s_auto_abcd` (missing: 1); `s_autopind` is read and unused.
#pragma once

#include "attendance/daywrite.h"
#include "attendance/entrycodes.h"
#include "attendance/timetable.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace lumhold::attendance {

namespace peditText {
inline const QString kCaptionStart = QStringLiteral("個人缺曠課登錄作業(");
inline const QString kAdd = QStringLiteral("新增(&A)");
inline const QString kDelete = QStringLiteral("刪除(&E)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kNumberLabel = QStringLiteral("[學號查詢]");
inline const QString kDateHeading = QStringLiteral("日期");
inline const QString kSeatHeading = QStringLiteral("座號");
inline const QString kAskDelete = QStringLiteral("您確定要刪除這筆資料嗎?");
inline const QString kNotOnList = QStringLiteral("在編班表中找不到這個學號：");
inline const QString kNoName = QStringLiteral("?????");
}  // namespace peditText

// One row: a date of the student's, with the record's own class and seat.
struct EditorRow {
    QDate date;
    std::array<QString, kDayCells> cells;
    QByteArray student;
    QByteArray seat;
    QByteArray class5;
};

// What the editor is opened with.
struct EditorStudent {
    QByteArray class5;   // 5
    QByteArray student;  // 8
    QByteArray seat;     // 3
    QString name;        // up to 10 bytes
};

class PersonalEditor {
  public:
    // Opens the editor over `ws` (which must outlive it) and loads the student. Errors
    // opening the tables, the work table held elsewhere or the settings are shown and
    // returned (nothing opens).
    static text::Result<std::unique_ptr<PersonalEditor>> open(engine::Workspace& ws, lib::Ui& ui,
                                                              const EditorStudent& student);
    ~PersonalEditor();
    PersonalEditor(const PersonalEditor&) = delete;
    PersonalEditor& operator=(const PersonalEditor&) = delete;

    QString caption() const { return caption_; }
    lib::Ui& ui() const { return ui_; }
    const EditorStudent& student() const { return student_; }
    const std::vector<EditorRow>& rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    int periodCount() const { return periods_; }
    const QString& stamp() const { return stamp_; }
    void setStamp(const QString& code) { stamp_ = typedCell(code); }
    const QString& numberBox() const { return numberBox_; }
    void setNumberBox(const QString& text) { numberBox_ = text.left(8).toUpper(); }
    // The hidden options as read at opening.
    bool autoAbcd() const { return autoAbcd_; }
    const std::array<bool, 4>& slotOptions() const { return slots_; }

    // --- editing ---
    void setCell(int row, int cell, const QString& text);
    void leaveCell(int row, int cell);
    void rightClick(int row, int cell);
    void setDate(int row, const QDate& date);
    void wholeDay(WholeDay action);
    // "新增": a row with the editor's student, seat and class, no date, no codes.
    void addRow();
    // "刪除": the current row's record, after the question.
    text::Status deleteRow();
    // Leaving the number box.
    text::Status leaveNumberBox();

    text::Status load();
    text::Status save();
    // "離開": saves and leaves the tables as the callers expect them, and the hold on the
    // work table ends. When the save fails (it has said why) nothing else is done and
    // the editor stays open.
    text::Status exit();

  private:
    PersonalEditor(engine::Workspace& ws, lib::Ui& ui, const EditorStudent& student);
    text::Status openTables();
    text::Status readOptions();
    text::Result<engine::Cursor*> absenceCursor();
    text::Result<engine::Cursor*> seatCursor(QAnyStringView order);
    void setCaption(bool withNumber);

    engine::Workspace& ws_;
    lib::Ui& ui_;
    EditorStudent student_;
    std::unique_ptr<WorkTableHold> hold_;
    QString caption_;
    std::vector<EditorRow> rows_;
    int current_ = -1;
    int periods_ = 8;
    QString stamp_ = QStringLiteral("A ");
    QString numberBox_;
    bool autoAbcd_ = true;
    std::array<bool, 4> slots_{true, true, true, true};
};

}  // namespace lumhold::attendance
