// The club choice form `clsltgrp` (班級選填社團作業) without its widgets: what its buttons
// write for the students selected on the club seat view (data/clubseatview.h) — the direct
// placement "直選", the withdrawal "退社", the club cadre box "幹部" and "C" — and the
// club-code dialog `sltgrp`'s look-up. Each finds the student's seat row in the semester's
// seat table by `scoul` (class code and student number), whatever order another form left
// there, and writes it at once.
#pragma once

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>
#include <vector>

namespace lumhold::clubs {

namespace clsltgrpText {
inline const QString kTitle = QStringLiteral("班級選填社團作業視窗");
inline const QString kClassListTitle = QStringLiteral("[學年班級表]");
inline const QString kStudentListTitle = QStringLiteral("[編班]");
inline const QString kClubHeading = QStringLiteral("社團");
inline const QString kNotFound = QStringLiteral("找不到");
inline const QString kNoSuchClub = QStringLiteral("查無社團代碼");
inline const QString kDialogTitle = QStringLiteral("社團代碼輸入視窗");
inline const QString kDialogPrompt = QStringLiteral("請輸入社團代碼");
}  // namespace clsltgrpText

// The 21 club cadre posts of the cadre box, each the code followed by the title.
const QStringList& cadreEntries();

// One student of the view, as the actions and the dialogs take it.
struct ChosenStudent {
    engine::RecNo viewRow = 0;
    QByteArray classCode;  // sc_no
    QByteArray student;    // sc_stno
    QByteArray seat;       // sc_clno
    QByteArray name;       // exp_4 (Big5)
};
// The selected view rows, in list order.
text::Result<std::vector<ChosenStudent>> chosenStudents(engine::Cursor& view,
                                                        const std::vector<engine::RecNo>& rows);

// Writes `value` into `field` of each student's seat row. A student without a seat row is
// passed to `missing` (when given) and the loop goes on.
text::Status writeSeats(engine::Workspace& ws, const lib::TermKeys& term,
                        const std::vector<ChosenStudent>& students, QStringView field,
                        const std::function<QByteArray(const ChosenStudent&)>& value,
                        const std::function<void(const ChosenStudent&)>& missing = {});

// "退社": each student's sc_grpno blanked; a student without a seat row gets "找不到" +
// class code + student number through `missing`.
text::Status withdraw(engine::Workspace& ws, const lib::TermKeys& term,
                      const std::vector<ChosenStudent>& students,
                      const std::function<void(const QString&)>& missing);

// The cadre box and "C": the first character of `entry` (blank for "C") into sc_grpclno.
text::Status setCadre(engine::Workspace& ws, const lib::TermKeys& term,
                      const std::vector<ChosenStudent>& students, QStringView entry);

// `sltgrp`: a typed club code looked up in the term's clubs (tag `grpbase`): the code as
// stored, or nothing when the term has no such club.
text::Result<std::optional<QByteArray>> lookUpClub(engine::Workspace& ws,
                                                   const lib::TermKeys& term, QStringView typed);

// The term's clubs for the dialog's drop-down: number and name in number order.
struct ClubEntry {
    QByteArray number;
    QString name;
};
text::Result<std::vector<ClubEntry>> termClubs(engine::Workspace& ws, const lib::TermKeys& term);

}  // namespace lumhold::clubs
