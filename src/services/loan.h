// The loan application form's own work, without its widgets: the current term's
// applications in `minbank`, a new application, the fill from the student's personal
// data and register row when the student number is typed, the graduation-month check,
// the copy of the previous term's applications through the work table `minbanktmp`,
// and the full-width conversion of the addresses.
//
// It works on the shared tables of the workspace: `minbank` (limited to the current
// term, order `st_no`, while the form is open), `sumbank` (one record), `minbanktmp`
// (held exclusively while the form is open), `perdata` (`p_no`), `studata` (`studata`),
// `deptno` (`deptno`), `class` (`gradept`), `scou` and `scol` (`scoul`). Boxes go to the
// lib::Ui it is given.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumhold::services {

namespace loanText {
inline const QString kNoStudent = QStringLiteral("查不到您所輸入的學號!-");
inline const QString kHasApplication = QStringLiteral("此學生本學期已有助學貸款資料，不再填入：");
inline const QString kNoId = QStringLiteral("此學生沒有身份證字號，不能填入：");
inline const QString kGraduationExample = QStringLiteral("正確格式範例：【09206】");
inline const QString kCopied = QStringLiteral("共複製%1筆資料!");
inline const QString kCopySkipped = QStringLiteral("下列學生本學期已有助學貸款資料，未複製：");
inline const QString kAddressTooLong = QStringLiteral("下列地址轉為全型後超過60個字元，未轉換：");
}  // namespace loanText

// The half-width digits, "-" and "," of a text turned into their full-width forms
// (１ to ９, ０, －, ，); every other character stays.
QString fullWidth(QStringView text);

class Loan {
  public:
    // Creates the missing tables (`sumbank` gets its one blank record), opens them and
    // limits `minbank` to the current term on its last application. The engine's error
    // when one cannot be made or opened; Busy when another workstation holds the work
    // table.
    static text::Result<std::unique_ptr<Loan>> open(engine::Workspace& ws, lib::Ui& ui);
    ~Loan();
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

    engine::Workspace& workspace() const { return ws_; }
    lib::Ui& ui() const { return ui_; }
    engine::Cursor& applications() const;
    engine::Cursor& summary() const;

    // The loan year of the current term and the term's test on a row.
    QString loanYear() const;
    bool inTerm(const engine::RecordView& application) const;
    // `minbank` limited to the current term in order `st_no` (the row stays).
    text::Status restrictToTerm();

    // "新增": a blank application of the current term, made current.
    text::Status addApplication();

    enum class Filled { Nothing, NotFound, AlreadyHas, NoId, Filled };
    // Leaving "學號" in edit mode with `typed`: the look-up and fill of the current
    // application (see loan.cpp for the fields).
    text::Result<Filled> lookUp(const QString& typed);

    // Leaving "畢業年度": false, after the box "正確格式範例：【09206】", when the trimmed
    // text is shorter than five characters.
    bool checkGraduation(const QString& typed);

    // "複製一份": asks, then copies the previous term's applications (students who have
    // one this term already skipped and named). The number copied; nothing when the
    // question was not answered Yes.
    text::Result<std::optional<int>> copyPreviousTerm();

    // "全": both addresses of every application of the term in full width; addresses
    // whose converted form would not fit are left and named in one box. The current
    // application stays current.
    text::Status fullWidthAddresses();

  private:
    Loan(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
};

}  // namespace lumhold::services
