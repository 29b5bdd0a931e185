// absstat1: the club absence detail list (學生(社團)缺曠明細表列印), the club version of
// the student list of absstat.h, opened beside the club attendance form by its "統計".
//
// For the term's clubs whose mark equals the box "社團記號" (a blank box takes no club),
// in club-number order, every member (withdrawn ones too, no student mark) whose count of
// 曠 or of 遲 over the date range reaches the limit is listed with the club's number and
// name, and with every attendance day of the range. The counting rule, the date window,
// the day words, the total-line operations and the layouts are the student list's; the
// page per club is this form's own layout `absstatg`. With "分組列印" a day is left out
// only when every counted period and slot of it is blank.
#pragma once

#include "attendreports/absstat.h"

namespace lumhold::attendreports {

namespace absstat1Text {
inline const QString kTitle = QStringLiteral("學生(社團)缺曠明細表列印");
inline const QString kLimitTip = QStringLiteral("大於或等於限定節數(零表示包含病事喪公假)");
inline const QString kByClassTip = QStringLiteral("以班級作為分頁");
inline const QString kByClubTip = QStringLiteral("以社團分組作為分頁");
}  // namespace absstat1Text

struct ClubDetailOptions {
    QString clubMark;
    // The dates, weekday, periods and limit as the student list takes them; its kind,
    // student mark, paper and "含明細" are not used.
    DetailOptions detail;
    bool late = false;    // "遲到": the 遲 count is compared with the limit, else 曠
    bool byClub = true;   // "分組列印": the layout absstatg
};

// The layout of a run: absstatg with "分組列印", else the student list's 9 by 11 inch
// day-row layouts.
QString clubListLayout(int periodsADay, const ClubDetailOptions& o);

class Absstat1 {
  public:
    Absstat1(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    void setProgress(std::function<void(const QString&)> progress) {
        progress_ = std::move(progress);
    }
    // "列印(P)". Leaves `grpbase` restricted to the term's clubs on the first of them,
    // `absence` without a condition on its first row.
    text::Result<DetailRun> print(const ClubDetailOptions& o);

  private:
    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::function<void(const QString&)> progress_;
};

}  // namespace lumhold::attendreports
