// dprove: the multi-year conduct summary ("德行(育)成績總表列印視窗"), without its widgets.
// For each chosen student of the registrar's register the whole school career is
// gathered into the work table `dprvtmp`: per semester of grades 1 to 3 the attendance
// counts, full attendance, teacher's addition, 德行 and comment of the worksheets, the
// year 德行, the average of the six semester scores, the reward and punishment counts
// per semester with their totals, and the student's reward and punishment entries; the
// work table is then printed through the layout `dprove` (9x11" continuous paper) or
// `dprove_L` (B4). The gathering runs only on request; otherwise the stored work table
// is printed again, whole or a range of its rows.
//
// The work table is held exclusively while the form is open (SummaryWorkTable), so only
// one workstation at a time can gather or print it.
#pragma once

#include "engine/workspace.h"
#include "lib/settings.h"
#include "output/report_writer.h"
#include "text/result.h"

#include <QString>

#include <memory>
#include <vector>

namespace lumhold::conduct {

namespace dproveText {
inline const QString kCaption = QStringLiteral("德行(育)成績總表列印視窗");
inline const QString kNote = QStringLiteral(
    "先將指定學號、入學年度、科別等條件的學生資料寫入暫存檔dprvtmp(亦可作為文書處理合併列印"
    "的資料來源)，再依設定預覽或列印。暫存檔於列印後仍保留在資料目錄中。");
inline const QString kEntryYear = QStringLiteral("入學年度");
inline const QString kDept = QStringLiteral("科別");
inline const QString kClass = QStringLiteral("班級");
inline const QString kMark = QStringLiteral("記號");
inline const QString kMarkTip = QStringLiteral("指定學生(學籍資料)記號");
inline const QString kNumber = QStringLiteral("學號");
inline const QString kExceptLeft = QStringLiteral("退學除外");
inline const QString kExceptLeftTip = QStringLiteral("已退學的學生除外");
inline const QString kWithoutReformed = QStringLiteral("不含改過遷善記錄");
inline const QString kWithoutReformedTip = QStringLiteral("不包含改過遷善的紀錄");
inline const QString kRegather = QStringLiteral("重計");
inline const QString kAll = QStringLiteral("全部");
inline const QString kFrom = QStringLiteral("從");
inline const QString kTo = QStringLiteral("筆至");
inline const QString kRows = QStringLiteral("筆");
inline const QString kFormat = QStringLiteral("[證書格式]");
inline const QString kContinuous = QStringLiteral("9x11\"(連續報表)");
inline const QString kB4 = QStringLiteral("B4-SIZE");
inline const QString kB4Tip = QStringLiteral("請選用B4尺寸");
inline const QString kPreview = QStringLiteral("預覽列印");
inline const QString kDirect = QStringLiteral("直接列印");
inline const QString kAdditions = QStringLiteral("【導師加扣分】");
inline const QString kAdditionsTip = QStringLiteral("加印導師加扣分");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
// The box when the work table cannot be held, and the form closes.
QString workTableUnavailable(const QString& reason);
}  // namespace dproveText

inline const QString kContinuousLayout = QStringLiteral("dprove");
inline const QString kB4Layout = QStringLiteral("dprove_L");

// The selection boxes; an empty box sets no condition.
struct SummarySelection {
    QString entryYear;      // st_year, two digits
    QString dept;           // st_dept, three characters
    QString classDigit;     // st_class
    QString mark;           // st_mark
    QString studentNumber;  // st_no
    bool exceptLeft = true;       // "退學除外": st_neano not beginning with s_e_out
    bool withoutReformed = true;  // "不含改過遷善記錄"
};

// The work table held by the form: opened exclusively, closed when it goes.
class SummaryWorkTable {
  public:
    // NotFound when the data folder has no `dprvtmp`; Busy when another workstation (or
    // another form of this program) holds it.
    static text::Result<std::unique_ptr<SummaryWorkTable>> hold(engine::Workspace& ws);
    ~SummaryWorkTable();
    SummaryWorkTable(const SummaryWorkTable&) = delete;
    SummaryWorkTable& operator=(const SummaryWorkTable&) = delete;

    engine::Cursor& cursor() const { return *cursor_; }
    // The rows the work table holds (the range's "筆至" at opening).
    int rowCount() const;

  private:
    SummaryWorkTable(engine::Workspace& ws, engine::Cursor* c) : ws_(ws), cursor_(c) {}
    engine::Workspace& ws_;
    engine::Cursor* cursor_;
};

// The gathering: the work table emptied and filled again for the students of the
// selection, in student-number order. Returns the number of work rows written.
text::Result<int> gatherSummary(engine::Workspace& ws, engine::Cursor& work,
                                const SummarySelection& selection, const lib::Settings& settings);

// The printing's rows: every row, or the rows numbered `from` to `to` (from 1, in the
// order appended).
std::vector<engine::RecNo> summaryRows(const engine::Cursor& work, bool all, int from, int to);

// The run of a layout over the rows, with the named values t_ttl and t_ttlno (the
// school's short name and code) and t_add ("1" when the teacher's additions are printed,
// else empty), and the function rocdate(text) that shows a stored yy/mm/dd date with its
// full year.
output::ReportRun summaryRun(const QString& layout, const engine::Cursor& work,
                             std::vector<engine::RecNo> rows, const lib::Settings& settings,
                             bool additions);

// The department box's choices from `deptno`: code and name.
struct Department {
    QString code;
    QString name;
};
text::Result<std::vector<Department>> departmentChoices(engine::Workspace& ws);

// "列印(P)": gathers first when `regather`, then shows (or prints) the rows of the range
// through the layout. False after a stop box when something failed.
struct SummaryPrint {
    bool regather = false;
    bool all = true;
    int from = 1;
    int to = 0;
    bool continuous = false;  // "9x11\"(連續報表)": dprove; else "B4-SIZE": dprove_L
    bool direct = false;      // "直接列印"; else the preview
    bool additions = false;   // "【導師加扣分】"
};
bool printSummary(engine::Workspace& ws, SummaryWorkTable& work, const SummarySelection& selection,
                  const SummaryPrint& how);

}  // namespace lumhold::conduct
