// The two layouts drawn for real: each print's rows and values written to a PDF by the
// program's report writer and read back with pdftotext.
#include "absover_school.h"

#include "attendreports/abs_over.h"
#include "attendreports/abs_over1.h"
#include "data/absover.h"
#include "output/report_source.h"
#include "output/report_writer.h"
#include "support/office.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

class AbsOverPdf : public AbsOverSchool {
  protected:
    // The last recorded run again, over `rows`, into a PDF; its text.
    QString drawn(const std::shared_ptr<const output::ReportSource>& rows,
                  output::ReportFunctions functions = {}) {
        const output::RecordedReport& recorded = writer_->runs.back();
        output::QtReportWriter real(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
        const QString pdf = QDir(root_).filePath(recorded.layout + QStringLiteral(".pdf"));
        const text::Status s =
            real.writePdf({recorded.layout, rows, recorded.values, std::move(functions)}, pdf);
        EXPECT_TRUE(s.ok()) << s.toString().toStdString();
        return testsupport::pdfText(pdf);
    }
};

TEST_F(AbsOverPdf, TheDisqualificationListPrintsItsOfferingsStudents) {
    attendance::testing::writeSettings({{"s_pind", 8}});
    offer("15301111", "10001", QStringLiteral("國文"), "1", {"11"});
    enrol("15301111", "10001", kClassA, 1);
    absent(day(0), kClassA, 1, {"A "});
    AbsOverOptions o;
    o.weeks = 1;
    o.ratio = QStringLiteral("1");
    ASSERT_TRUE(printAbsOver(*ws_, o));
    engine::Cursor* absN = ws_->cursor(QString::fromLatin1(data::absover::kResultCursor));
    ASSERT_NE(absN, nullptr);
    auto rows = output::cursorRows(*absN);
    ASSERT_TRUE(rows.ok());
    const QString text = drawn(*rows);
    EXPECT_TRUE(text.contains(QStringLiteral("學生缺課扣考名單"))) << text.toStdString();
    EXPECT_TRUE(text.contains(nameOf(kClassA, 1)));
    EXPECT_TRUE(text.contains(QStringLiteral("國文")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 頁／共 1 頁")));
}

TEST_F(AbsOverPdf, TheSemesterTotalsPrintAClassGroupWithItsRowTotals) {
    AbsOver1Options o;
    o.limit = 1;
    absent(day(0), kClassA, 1, {"A ", "AC", "AD"});
    ASSERT_TRUE(printAbsOver1(*ws_, o));
    auto table = ws_->use(data::absover::totalsTable());
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->setOrder(QString::fromLatin1(data::absover::kTotalsTag)).ok());
    auto rows = output::cursorRows(**table);
    ASSERT_TRUE(rows.ok());
    output::ReportFunctions f;
    f.insert(QStringLiteral("total"), [](const QStringList& a) -> text::Result<QString> {
        int t = 0;
        for (const QString& s : a) {
            t += s.toInt();
        }
        return QString::number(t);
    });
    const QString text = drawn(*rows, f);
    EXPECT_TRUE(text.contains(QStringLiteral("學生缺課統計表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(nameOf(kClassA, 1)));
    EXPECT_TRUE(text.contains(QStringLiteral("本班 1 人")));
}

}  // namespace
