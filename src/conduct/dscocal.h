// The conduct score computation dialog `dscocal` ("德育成績計算模組"), without its
// widgets: the weights and limits from the settings, the run's options, and the run
// over the worksheet rows of one class or of the listed classes (computation.h holds
// the scores of one row).
//
// The rows of a class are those whose trimmed mark `ds_mark` equals the trimmed student
// mark (an empty mark takes only rows without one). A row whose remark contains "退" is
// passed over and keeps its scores.
//
// Probation: a remark containing "留" marks a student on probation, but a student whose
// probation has been reformed (every probation row of the reward record has a reform
// date) is computed as any other. With "條件入學模式" only what happened after the
// probation counts: the probation date is the fact date of the student's probation row
// entered last in the term under the class, and the rewards and punishments of the
// term under the class and the attendance records dated after it are counted (periods 1
// to `s_pind`, flag lowering always).
//
// The second semester reads the first semester's scores from the student's `dscou`
// row of the same school year (in whatever class; the first by class code), else from
// the registrar's "A2" score of the grade's first semester, else takes this semester's.
#pragma once

#include "conduct/computation.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace lumhold::conduct {

namespace dscocalText {
inline const QString kCaption = QStringLiteral("德育成績計算模組");
inline const QString kSettingsTip = QStringLiteral("要修正參數請至公用變數設定");
inline const QString kExcellence = QStringLiteral("優等限制：");
inline const QString kExcellenceTip = QStringLiteral("限制德育成績90分以上必需全勤且無任記過記錄");
inline const QString kCredit = QStringLiteral("學分制：");
inline const QString kCreditTip =
    QStringLiteral("學年學分制會將德育成績加上群育(社團)成績的百分等第成為德行成績");
inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");
inline const QString kProbation = QStringLiteral("[留察處理]");
inline const QString kProbationNone = QStringLiteral("無");
inline const QString kProbationSixty = QStringLiteral("留查德育60分");
inline const QString kProbationConditional = QStringLiteral("條件入學模式");
inline const QString kLikeMoral = QStringLiteral("德行比照德育計算");
inline const QString kLikeMoralTip = QStringLiteral("比照德育上學期55以上，下學期60分，學年以60分計。");
inline const QString kPercent = QStringLiteral("百分制算法");
inline const QString kPercentTip = QStringLiteral("這是採用德育和群育百分比的算法!");
inline const QString kMoralPercent = QStringLiteral("[德育%]");
inline const QString kGroupPercent = QStringLiteral("[群育%]");
inline const QString kPassLimit = QStringLiteral("[學年平均及格限制]");
inline const QString kPassLimitTip = QStringLiteral("下學期60，上學期需達幾分，學年平均及格");
inline const QString kStudentMark = QStringLiteral("學生記號：");
inline const QString kClassMark = QStringLiteral("班級記號");
inline const QString kClassCode = QStringLiteral("班級代碼：");
inline const QString kStart = QStringLiteral("開始計算");
inline const QString kEnd = QStringLiteral("結束");
inline const QString kHelpButton = QStringLiteral("說明");
inline const QString kComputing = QStringLiteral("計算中!");
extern const QString kHelp;
extern const QString kNote;
}  // namespace dscocalText

// The weights and limits of the settings file, read afresh.
Weights weightsFromSettings();
// The run's options as the dialog opens them: s_pcent and s_a2u_lim from the settings.
Options optionsFromSettings();

// The run over the classes (cl_no each). `progress` is told each class before it is
// computed. The number of rows computed. Every write ends with one flush.
text::Result<int> computeClasses(engine::Workspace& ws, const data::Term& term,
                                 const std::vector<QByteArray>& classes,
                                 const QString& studentMark, const Options& options,
                                 const Weights& weights,
                                 const std::function<void(const QByteArray&)>& progress = {});

}  // namespace lumhold::conduct
