// The two repair forms that compare the attendance records with the semester's seat list
// for the classes a class list shows, without their widgets:
//   `n_admit` ("出缺勤不認帳作業"): deletes a student's records stored under another class
//     or seat than the seat list gives the student, asking per student (a right-click
//     deletes without asking and reports how many students it took);
//   `abstran` ("特殊出缺勤轉換作業"): rewrites the keys of records, the student number from
//     class and seat ("開始1") or class and seat from the student number ("開始2").
//
// Both walk every class the list shows at that moment, whatever its mark, in `gradept`
// order, and within it every seat row of the class by student number; drop-out flags are
// not looked at. The class list is the class-mark selector without a mark box: at opening
// it shows the term's classes that carry a mark, running or not, and after "消記" every
// class of the term.
//
// A student who stands in the seat lists of two classes of the term is left alone by the
// deletion (the records under one class would otherwise be deleted while the other class
// is taken, and the other way round); the run names such students in a note at its end.
#pragma once

#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

namespace lumhold::attendance {

namespace reconcileText {
inline const QString kDeleteTitle = QStringLiteral("出缺勤不認帳作業");
inline const QString kRekeyTitle = QStringLiteral("特殊出缺勤轉換作業");
inline const QString kListLabel = QStringLiteral("[學年班級表]");
inline const QString kStart = QStringLiteral("開始");
inline const QString kStartTip = QStringLiteral("將個人出缺紀錄中不正確的座號紀錄刪除");
inline const QString kStart1 = QStringLiteral("開始1");
inline const QString kStart1Tip =
    QStringLiteral("以目前的班級編班表的班號與座號為篩選，將正確的學號填入出缺資料中。");
inline const QString kStart2 = QStringLiteral("開始2");
inline const QString kStart2Tip =
    QStringLiteral("以目前的班級編班表的學號為篩選，將正確的班號與座號填入出缺資料中。");
inline const QString kExit = QStringLiteral("離開");
inline const QString kExitTip = QStringLiteral("結束離開");
// "學號：" + number + "有" + count + "筆學號和班級代碼(座號)不一致!" + line break +
// "是否要將這些錯誤刪除".
QString askDelete(const QString& number, std::size_t count);
// "共處理" + students in five places + "位有錯誤資料的學生".
QString studentsReport(std::size_t students);
// "共更正" + count in four places + "筆資料".
QString fieldsReport(std::size_t fields);
// The note naming the students in two classes' seat lists, whom the deletion left alone.
QString twoClassesNote(const QStringList& numbers);
}  // namespace reconcileText

enum class Asking { PerStudent, Never };

class RosterReconcile {
  public:
    // Opens `absence`, `class` (through the class-mark selector, its opening limitation)
    // and the semester's seat list on `ws`, which must outlive it.
    static text::Result<std::unique_ptr<RosterReconcile>> open(engine::Workspace& ws, lib::Ui& ui);

    basedata::ClassMarkSelector& selector() { return *selector_; }

    // "開始" (PerStudent) or its right-click (Never). Returns the students whose records
    // were deleted.
    text::Result<std::size_t> deleteMismatches(Asking asking);
    // "開始1": the student number from class and seat. Returns the fields changed.
    text::Result<std::size_t> rekeyBySeat();
    // "開始2": class and seat from the student number. Returns the fields changed.
    text::Result<std::size_t> rekeyByStudent();

    // "離開": the class list's limitation lifted, `class` on its first record.
    text::Status close();

  private:
    RosterReconcile(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
};

}  // namespace lumhold::attendance
