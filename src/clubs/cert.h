// The certificate family, without its widgets: the class cadre certificates
// `stutask_lst` ("班級幹部資料列印"), the club cadre and club participation certificates
// `grptask_lst` ("社團幹部資料列印") and `grp_lst` ("社團參與證明列印"), and the learning
// passport `learn_lst` ("學習護照列印"). All four choose classes with the class-mark
// selector and students by their mark, gather the rows to print into a fixed-name work
// table of the data folder (rebuilt when "重新整理" is ticked, else the last run's rows
// with their marks redone), mark the chosen students' rows "A", and show a layout over
// the marked rows, each student's rows together in class-code order (which begins with
// the school year).
//
// The work tables: `tasktmp` and `learntmp` are made afresh by a rebuild and held by the
// run from its build (or the clearing of its marks) until its preview closes;
// `grptktmp`, shared by the two club forms, is made when missing and held by the form
// from its opening to its closing, so those forms run on one workstation at a time.
//
// A run sets no filter on the seat lists, `class` or `award`: it reads their rows and
// leaves them as the other forms see them, but for `class`, which it puts back on the
// term's marked classes, as the class list opens.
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

namespace lumhold::clubs {

enum class CertKind { ClassCadre, ClubCadre, ClubParticipation, Passport };

namespace certText {
inline const QString kRebuild = QStringLiteral("重新整理");
inline const QString kNoWorkTable = QStringLiteral("您可能要勾選【重新整理】選項");
inline const QString kClassPostTip = QStringLiteral("指派選定學生幹部職務");
inline const QString kClubPostTip = QStringLiteral("指派選定學生社團幹部職務");
inline const QString kClearPost = QStringLiteral("C");
inline const QString kClearPostTip = QStringLiteral("清除幹部");
inline const QString kPostTitles = QStringLiteral("幹部");
inline const QString kPostTitlesTip = QStringLiteral("按我可以編輯幹部代碼名稱");
inline const QString kAllClassesTip = QStringLiteral("空白表示所有班級");
inline const QString kClassListHeading = QStringLiteral("[學年班級表]");
inline const QString kStudentListHeading = QStringLiteral("[編班]");
// The box of a work table another workstation holds.
QString heldElsewhere(const QString& table);
}  // namespace certText

// What tells the four forms apart.
struct CertForm {
    CertKind kind;
    QString name;       // the form's name
    QString caption;
    QString workTable;  // tasktmp, grptktmp, learntmp
    QString layout;     // task_lst, grptk_lst, grp_lst, learn_lst
    QString markField;  // the student mark: sc_mark, or sc_mark1 for the club forms
    QString postField;  // the cadre code the title box writes; empty for the passport
};
const CertForm& certForm(CertKind kind);

// The work table's fields.
std::vector<engine::FieldDef> workFields(CertKind kind);

// The club cadre title of a code, eight bytes wide: the fixed table of codes "1" to "9"
// and "A" to "L"; any other code, blank included, gives eight blanks.
QByteArray fixedClubPostTitle(QByteArrayView code);

class Certificates {
  public:
    // Opens the form's tables on `ws`; for the club forms also `grptktmp`, made when
    // missing and held for this form. An error (a held work table among them) is returned
    // after a box.
    static text::Result<std::unique_ptr<Certificates>> open(engine::Workspace& ws, lib::Ui& ui,
                                                            CertKind kind);
    ~Certificates();
    Certificates(const Certificates&) = delete;
    Certificates& operator=(const Certificates&) = delete;

    const CertForm& form() const { return form_; }
    engine::Workspace& workspace() const { return ws_; }
    basedata::ClassMarkSelector& selector() { return *selector_; }
    basedata::StudentMarks& marks() { return marks_; }
    // The semester of the seat list and view shown (`gvarul` at each use).
    static QString semester();
    // The alias of the student list's view: the seat view, or the club seat view.
    QString viewAlias() const;
    // The student list's view asked again for the class the list stands on.
    text::Result<engine::Cursor*> showClass();

    // "作記" (or its right click, `clear`) on the students of the shown class.
    text::Status markStudents(const std::vector<QByteArray>& numbers, const QString& box, bool clear);
    // "消記": asks, then blanks the student mark on every row of the semester's seat list.
    text::Result<bool> clearStudentMarks();
    // The title box (a code) and "C" (a blank): the cadre code of the selected students.
    text::Status setPost(const std::vector<QByteArray>& numbers, QByteArrayView code);
    // The title box's posts: code and title of each row of the form's title table.
    text::Result<std::vector<std::pair<QByteArray, QByteArray>>> posts();

    std::function<void(const QString&)> progress;

    // The run's work table: rebuilt, or the last run's with its marks blanked (the stop
    // box kNoWorkTable and nothing when there is none); then the chosen students' rows
    // marked "A" (the passport first drops and gathers again their award rows). Returns
    // the marked rows in the report's order, or nothing when the run ended at the box.
    text::Result<std::optional<std::vector<engine::RecNo>>> gather(bool rebuild,
                                                                   const QString& classMarkBox,
                                                                   const QString& studentMarkBox);
    // "列印(P)": the gathering, then the layout shown by `how` over the marked rows with
    // `t_ttl` and the look-ups; the work table let go afterwards (the club forms keep
    // holding theirs) and the class list back on the term's marked classes. False when
    // nothing was shown.
    bool run(bool rebuild, const QString& classMarkBox, const QString& studentMarkBox,
             output::ReportOutput how = output::ReportOutput::Preview, const QString& path = {});
    // The work table, while a run or the club form holds it; null otherwise.
    engine::Cursor* workTable() const;

  private:
    Certificates(engine::Workspace& ws, lib::Ui& ui, CertKind kind);
    text::Result<engine::Cursor*> holdWorkTable(bool rebuild);
    text::Status rebuild(engine::Cursor& work);
    text::Status chooseStudents(engine::Cursor& work, const QString& classMarkBox,
                                const QString& studentMarkBox);
    void letGo();
    output::ReportFunctions lookups();
    void say(const QString& text) const;

    engine::Workspace& ws_;
    lib::Ui& ui_;
    const CertForm& form_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
};

}  // namespace lumhold::clubs
