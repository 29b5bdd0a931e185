// The reward transfer `chgaw` ("獎懲資料轉帳"), without its widgets: every reward and
// punishment row of one student number, of every sheet and term, takes another student
// number and that student's name, as when a student's number has changed. The class,
// seat and every other field of the rows stay as they were entered.
//
// Each number box looks its number up in `perdata` when the cursor leaves it; its name
// box holds the name of the last look-up and is emptied when that failed, and a move with
// an empty name box is refused.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace lumhold::attendance {

namespace chgawText {
inline const QString kTitle = QStringLiteral("獎懲資料轉帳");
inline const QString kSourceNumber = QStringLiteral("[請輸入來源學生學號]");
inline const QString kSourceName = QStringLiteral("[原來的學生姓名]");
inline const QString kTargetNumber = QStringLiteral("[請輸入轉入學生學號]");
inline const QString kTargetName = QStringLiteral("[轉入的學生姓名]");
inline const QString kStart = QStringLiteral("開始轉帳");
inline const QString kExit = QStringLiteral("離開");
inline constexpr char16_t kNumberMask[] = u"99!99999";
inline const QString kNoSource = QStringLiteral("原學號不可為空白或錯誤");
inline const QString kNoTarget = QStringLiteral("轉入學號不可為空白或錯誤");
// "查無此學號(" + the number as typed + ")".
QString notFound(const QString& typed);
}  // namespace chgawText

class RewardTransfer {
  public:
    // Opens `awrec` and `perdata` (order `p_no`) on `ws`, which must outlive it.
    static text::Result<std::unique_ptr<RewardTransfer>> open(engine::Workspace& ws, lib::Ui& ui);

    // Leaving a number box with its text: the look-up. Returns whether it was found.
    text::Result<bool> leaveSource(const QString& typed) { return lookUp(0, typed); }
    text::Result<bool> leaveTarget(const QString& typed) { return lookUp(1, typed); }
    QString sourceName() const { return names_[0]; }
    QString targetName() const { return names_[1]; }

    // "開始轉帳": the question, the checks, the move and the count. The rows moved, or
    // nothing when refused or answered No.
    text::Result<std::optional<std::size_t>> transfer();

  private:
    RewardTransfer(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    text::Result<bool> lookUp(int box, const QString& typed);

    engine::Workspace& ws_;
    lib::Ui& ui_;
    QByteArray numbers_[2];
    QString names_[2];
    QByteArray nameBytes_[2];
};

}  // namespace lumhold::attendance
