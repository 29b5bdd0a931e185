// grpsco: the special group-education score ("特殊群育成績處理作業"), without its widgets.
// For one class at a time the three parts of a student's 群育, the club score (社團), the
// homeroom teacher's (導師) and the military instructor's (教官) addition, are typed in
// the grid over the seat list, and "計算" makes the special group-education score
// `sc_grpsco3` of every seat row of the class from them: the parts whose box is unticked
// are averaged as scores, those whose box is ticked are added as corrections, and the
// result is capped at `s_dhsco` when "最高分限制" is ticked.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lumhold::conduct {

namespace grpscoText {
inline const QString kCaption = QStringLiteral("特殊群育成績處理作業");
inline const QString kClassList = QStringLiteral("[學年班級表]");
inline const QString kClasses = QStringLiteral("[編班]");
inline const QString kClub = QStringLiteral("社團加減7");
inline const QString kClubTip = QStringLiteral("勾選表示社團的加減分併入群育成績，不勾選表示平均成績為群育");
inline const QString kTeacher = QStringLiteral("導師加減7");
inline const QString kTeacherTip = QStringLiteral("勾選表示導師的加減分併入群育成績，不勾選表示平均成績為群育");
inline const QString kInstructor = QStringLiteral("教官加減7");
inline const QString kInstructorTip = QStringLiteral("勾選表示教官的加減分併入群育成績，不勾選表示平均成績為群育");
inline const QString kCap = QStringLiteral("最高分限制");
inline const QString kCapTip = QStringLiteral("勾選表示群育有最高分數限制，與德行成績最高限制相同");
inline const QString kCompute = QStringLiteral("計算");
inline const QString kPrint = QStringLiteral("列印");
inline const QString kExit = QStringLiteral("離開");
inline const QString kExitTip = QStringLiteral("結束離開");
// The grid's headings.
inline const QString kHeadings[] = {
    QStringLiteral("記"),   QStringLiteral("學號"), QStringLiteral("座"),
    QStringLiteral("姓名(*女)"), QStringLiteral("社團"), QStringLiteral("導師"),
    QStringLiteral("教官"), QStringLiteral("群育"), QStringLiteral("退")};
}  // namespace grpscoText

// The four boxes, at their opening values.
struct GroupBoxes {
    bool clubCorrection = false;       // "社團加減7"
    bool teacherCorrection = true;     // "導師加減7"
    bool instructorCorrection = true;  // "教官加減7"
    bool cap = true;                   // "最高分限制"
};

// The three parts of a student; nothing for an empty field.
struct GroupParts {
    std::optional<double> club;
    std::optional<double> teacher;
    std::optional<double> instructor;
};

// The special group-education score: the unticked parts averaged (rounded to a whole
// number, halves up), the ticked ones added; with no part averaged 80 + the corrections;
// capped at `cap` when the box says so. An empty club score that would be averaged is
// left out of the average (a stored 0 counts); empty corrections and empty teacher or
// instructor scores count 0.
double groupScore(const GroupParts& parts, const GroupBoxes& boxes, double cap);

// The parts of a seat row (`sc_grpsco`, `sc_grpsco1`, `sc_grpsco2`).
GroupParts partsOf(const engine::RecordView& seat);

// "計算": `sc_grpsco3` of every seat row of the class in the semester's seat list, from
// its parts, with `s_dhsco` read from the settings file (98 without one). Returns the
// number of rows written.
text::Result<int> computeGroupScores(engine::Workspace& ws, QByteArrayView clNo,
                                     const GroupBoxes& boxes);

}  // namespace lumhold::conduct
