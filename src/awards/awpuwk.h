// The weekly reward and punishment statistics `awpuwk` ("獎懲週統計表列印"), without its
// widgets: class by class, the rows of the classes the class list shows that were
// entered (輸入日期) or happened (獎懲日期) within a range of school weeks or dates, in
// the layout `awpulst1a` (a page a class) or `awpulst2a` (classes running on).
//
// The week boxes look the week up in the school calendar `weekday` of the current term
// and put its Monday or Saturday into the date boxes, which may also be typed.
#pragma once

#include "awards/noticerows.h"
#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace lumhold::awards {

namespace awpuwkText {
inline const QString kCaption = QStringLiteral("獎懲週統計表列印");
inline const QString kBasisLabel = QStringLiteral("[統計日期方式]");
inline const QString kByEntry = QStringLiteral("輸入日期");
inline const QString kByFact = QStringLiteral("獎懲日期");
inline const QString kWeeksLabel = QStringLiteral("[指定週次範圍]");
inline const QString kStartWeekTip = QStringLiteral("起始週別");
inline const QString kEndWeekTip = QStringLiteral("結束週別");
inline const QString kStartDateTip = QStringLiteral("(週一)可修改日期");
inline const QString kEndDateTip = QStringLiteral("(週六)可修改日期");
inline const QString kPagePerClass = QStringLiteral("分班列印");
inline const QString kPagePerClassTip = QStringLiteral("以班級作為分頁");
inline const QString kNoStart = QStringLiteral("請先填入啟始週次或日期");
inline const QString kNoEnd = QStringLiteral("請先填入截止週次或日期");
// The box of a week the calendar does not hold (both week boxes say it).
QString weekMissing(const QString& yrul, const QString& week);
}  // namespace awpuwkText

enum class DateBasis { Entry, Fact };

struct WeeklyOptions {
    DateBasis basis = DateBasis::Entry;
    QDate from;
    QDate to;
    bool pagePerClass = true;
    bool reformed = true;
    QString office = QStringLiteral("生活輔導組");
};

class AwPuWk {
  public:
    static text::Result<std::unique_ptr<AwPuWk>> open(engine::Workspace& ws, lib::Ui& ui);

    WeeklyOptions options;
    basedata::ClassMarkSelector& selector() const { return *selector_; }

    // Leaving a week box: the typed week (one digit gets a leading zero) sought in the
    // calendar of the current term; the start week gives its Monday, the end week its
    // Saturday. Nothing for an empty box, or after the stop box of a missing week.
    std::optional<QDate> lookUpWeek(const QString& typed, bool start);

    // "列印": the rows and the layout. False when the run stopped.
    bool run();
    bool build();
    engine::Cursor* workCursor() const { return work_.get(); }

  private:
    AwPuWk(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    std::unique_ptr<engine::Cursor> work_;
    prints::ClassNames names_;
};

}  // namespace lumhold::awards
