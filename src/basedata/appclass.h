// The add-a-class dialog `appclass`, without its widgets: the class roster, term class
// set-up and class cadre forms open it to create a class. Opening appends a blank row to
// the class table, marked "A" in all three marks so every class-mark selector shows it
// at once; every edit goes straight into that row; closing deletes the row again, with
// a stop box, when it has no code or no name.
//
// The code box completes a seven-character code with the semester digit of the settings
// file as it stands when the box is left (not the term the program runs on, which the
// settings form may have changed for this run only).
//
// The dialog works on the workspace's `class` table (opened by the catalog when no form
// has it open) and writes its row without moving the caller's alias: order, filter and
// current row stay as the calling form left them, and the caller refreshes its list.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumhold::basedata {

// The dialog's own words.
namespace appclassText {
inline const QString kCaption = QStringLiteral("新增班級");
inline const QString kCodeLabel = QStringLiteral("班級編碼");
inline const QString kNameLabel = QStringLiteral("班級名稱");
inline const QString kTeacherLabel = QStringLiteral("導師");
inline const QString kRule =
    QStringLiteral("班級編碼原則：[1-2]年度碼，[3-5]科別碼，[6]年級，[7]班級，<8>學期");
inline const QString kBack = QStringLiteral("回到上一個畫面");
inline const QString kNoCode = QStringLiteral("無效作業：班級代碼空白");
inline const QString kNoName = QStringLiteral("無效作業：班級名稱空白");
inline const QString kDuplicate = QStringLiteral("無效作業：班級代碼重複");
QString duplicateWarning(const QString& code);  // "班級代碼已經存在：<code>"
QString tooWide(const QString& label, int width);
}  // namespace appclassText

struct Teacher {
    QString no;    // `sr_no`
    QString name;  // `sr_name`
    bool operator==(const Teacher&) const = default;
};

// Every live teacher of `sir` in code order (equal codes in stored order).
text::Result<std::vector<Teacher>> teacherList(const engine::Table& sir);
// The same from the workspace's `sir` (opened by the catalog when it is not open; its
// alias is not moved), caught up with other workstations' changes first.
text::Result<std::vector<Teacher>> teacherList(engine::Workspace& ws);

// The settings file's semester `s_ul` as one digit, read afresh at each call.
using SemesterDigitSource = std::function<text::Result<QString>()>;
// The source that reads the running installation's settings file (lib::readSettings).
// Its errors as readSettings; InvalidArgument when `s_ul` is not a number.
SemesterDigitSource settingsSemesterDigit();

class AppClass {
  public:
    // Appends the new row to the workspace's `class`. Errors of opening the table or of
    // the append are returned; nothing else is changed then.
    static text::Result<std::unique_ptr<AppClass>> open(engine::Workspace& ws, lib::Ui& ui,
                                                        SemesterDigitSource semesterDigit);

    engine::RecNo row() const { return row_; }
    // The row's fields as stored, trailing blanks removed (`cl_no` keeps what was typed
    // within the field, so a five-character code shows as five).
    QString code() const;
    QString name() const;
    QString teacherName() const;
    QString teacherNo() const;

    // Each edit stores at once. A text Big5 cannot hold, or one wider than the field,
    // is refused with a stop box naming it; the row keeps what it held.
    text::Status setCode(const QString& typed);
    text::Status setName(const QString& typed);
    // Leaving the code box: the completion by the settings file's semester digit. A
    // settings file that cannot be read shows its error and leaves the code as it is.
    // A code that another class already has is told in a stop box (the close refuses it).
    text::Status leaveCode();
    text::Status pickTeacher(const Teacher& t);

    // The dialog closes (its button or the window's close box): the row stays when it
    // has a code and a name and no other class has that code; otherwise the first
    // applicable stop box is shown and the row is deleted. Returns whether it stayed.
    text::Result<bool> close();
    bool closed() const { return closed_; }

  private:
    AppClass(std::shared_ptr<engine::IndexedTable> table, lib::Ui& ui,
             SemesterDigitSource semesterDigit, engine::RecNo row)
        : table_(std::move(table)), ui_(ui), semesterDigit_(std::move(semesterDigit)), row_(row) {}
    const engine::Table& stored() const { return table_->table(); }
    QString field(const char* name) const;
    text::Status store(const char* field, const QString& value, const QString& label);
    bool codeTakenElsewhere() const;

    // Shared with the workspace's aliases over the file, so the tags they order by stay
    // current with every write.
    std::shared_ptr<engine::IndexedTable> table_;
    lib::Ui& ui_;
    SemesterDigitSource semesterDigit_;
    engine::RecNo row_ = 0;
    bool closed_ = false;
};

}  // namespace lumhold::basedata
