// The personal competition record print `awlst_awp` ("個人競賽資料列印"), without its
// widgets: classes chosen with the class-mark selector and students with the student
// marks of the semester's seat list; the run copies every award of every term that
// `award` holds for each chosen student into the run's own work table `awtmp` and shows
// the layout "aw_awp" over it with the school's full title.
//
// The work table is a cursor private to the run (two workstations printing at once
// share nothing). The run reads `award` without touching its filter or current row, so
// the entry form beside it goes on showing its sheet.
#pragma once

#include "basedata/markedprint.h"
#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "output/report_writer.h"
#include "text/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumhold::awards {

namespace awpText {
inline const QString kCaption = QStringLiteral("個人競賽資料列印");
inline const QString kWorking = QStringLiteral("處理中...");
inline const QString kDone = QStringLiteral("處理完畢!");
inline const QString kLayout = QStringLiteral("aw_awp");
}  // namespace awpText

// The thirteen fields of `awtmp`, taken from `award`.
std::vector<engine::FieldDef> awtmpFields();

class AwlstAwp {
  public:
    // Opens the form's tables on `ws`: the selector over `class` (its opening list),
    // `award` (made when missing), the semester's seat list, `perdata`. An error is
    // returned after a stop box.
    static text::Result<std::unique_ptr<AwlstAwp>> open(engine::Workspace& ws, lib::Ui& ui);

    engine::Workspace& workspace() const { return ws_; }
    basedata::ClassMarkSelector& selector() { return *selector_; }
    basedata::StudentMarks& marks() { return marks_; }
    // The semester whose seat list and seat view the form shows (`gvarul` at each use).
    static QString semester();
    // The seat view of the semester for the class the list stands on, asked again.
    text::Result<engine::Cursor*> showClass();

    // "作記": the box's mark (left click) or a blank (right click, `clear`) on the
    // students of the shown class whose numbers are given.
    text::Status markStudents(const std::vector<QByteArray>& numbers, const QString& box,
                              bool clear);
    // "消記": asks, then blanks the mark of every row of the semester's seat list; true
    // when done.
    text::Result<bool> clearStudentMarks();

    // The progress line: a class's name followed by "處理中...", then "處理完畢!".
    std::function<void(const QString&)> progress;

    // The run's gathering: `awtmp` made afresh (as a private cursor, current) with the
    // awards of the chosen students of the classes taken, classes by class code,
    // students by number, each student's awards in stored order.
    text::Result<engine::Cursor*> gather(const QString& classMarkBox, const QString& studentMarkBox);
    // "列印": the gathering, then the layout previewed over `awtmp` with `t_ttl` (the
    // settings file's `s_ttl`, read now), or printed or written to `path` by `how`. False
    // when it could not be shown (after a box).
    bool run(const QString& classMarkBox, const QString& studentMarkBox,
             output::ReportOutput how = output::ReportOutput::Preview, const QString& path = {});

  private:
    AwlstAwp(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui), marks_(ws) {}
    void say(const QString& text) const;

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
};

}  // namespace lumhold::awards
