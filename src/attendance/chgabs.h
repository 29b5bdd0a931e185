// The attendance transfer `chgabs` ("缺曠資料轉帳"), without its widgets: every
// attendance record of one class and seat, under any date and whatever student number it
// carries, moves to another class, seat and student number.
//
// Two class lists (every class of the current term, running or not, in `gradept` order)
// and two student lists over the semester's seat view: choosing a class in either class
// list reads the seat view of that class, so both student lists show the students of the
// class chosen last. A chosen class is held as `cl_no` + " " + `cl_name`, a chosen student
// as number (8 bytes) + seat (3 bytes) + name, and the run cuts class5, number and seat
// back out of those texts.
#pragma once

#include "attendance/seatgrid.h"
#include "attendance/studentlist.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::attendance {

namespace chgabsText {
inline const QString kTitle = QStringLiteral("缺曠資料轉帳");
inline const QString kSourceClass = QStringLiteral("[請選擇原來的班級代碼]");
inline const QString kSourceStudent = QStringLiteral("[請選擇原來的學號座號]");
inline const QString kTargetClass = QStringLiteral("[請選擇轉入的班級代碼]");
inline const QString kTargetStudent = QStringLiteral("[請選擇轉入的學號座號]");
inline const QString kStart = QStringLiteral("開始轉帳");
inline const QString kExit = QStringLiteral("離開");
inline const QString kAsk = QStringLiteral("您確定要進行轉帳嗎");
inline const QString kNoSourceClass = QStringLiteral("原班級代碼不可為空白");
inline const QString kNoSourceSeat = QStringLiteral("原班座號不可為空白");
inline const QString kNoTargetClass = QStringLiteral("轉入班級代碼不可為空白");
inline const QString kNoTargetSeat = QStringLiteral("轉入座號不可為空白");
// "共轉帳" + count right-aligned in four characters + "筆資料" (also the reward transfer's).
QString countReport(std::size_t count);
}  // namespace chgabsText

enum class Side { Source, Target };

class AbsenceTransfer {
  public:
    // Opens `absence`, `class` and the seat list on `ws` (which must outlive it) and reads
    // the term's classes. Errors are returned (the caller shows them).
    static text::Result<std::unique_ptr<AbsenceTransfer>> open(engine::Workspace& ws, lib::Ui& ui);

    const std::vector<GridClass>& classes() const { return classes_; }
    // The students of the class chosen last (both lists show them).
    const std::vector<ListedStudent>& students() const { return students_; }

    // Choosing a class of a class list: the seat view of that class is read. Errors are
    // shown and returned.
    text::Status chooseClass(Side side, int index);
    // Choosing a row of a student list.
    void chooseStudent(Side side, int index);

    // The texts the four lists show as chosen.
    QString classText(Side side) const;
    QByteArray studentText(Side side) const;

    // "開始轉帳": the question, the checks in order, the move and the count. Returns the
    // number of records moved, or nothing when the run was refused or answered No.
    text::Result<std::optional<std::size_t>> transfer();

  private:
    AbsenceTransfer(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::vector<GridClass> classes_;
    std::vector<ListedStudent> students_;
    QString classText_[2];
    QByteArray studentText_[2];
};

}  // namespace lumhold::attendance
