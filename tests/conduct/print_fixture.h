// The conduct prints' tests: the small conduct school with classes of many students, a
// recording workbook with as many template sheets as a run needs, and the settings the
// prints read.
#pragma once

#include "conduct_fixture.h"
#include "conduct/sheetparts.h"
#include "lib/settings.h"
#include "output/recording_spreadsheet.h"
#include "text/clock.h"

#include <QDate>

#include <memory>

namespace lumhold::testsupport {

inline constexpr char kSecondClass[] = "15301121";  // 機一乙

class PrintFixture : public ConductFixture {
  protected:
    void SetUp() override {
        ConductFixture::SetUp();
        school_->addClass(kSecondClass, u"機一乙", 40);
        markClass(kSecondClass, "A");
        settings_.set(QStringLiteral("s_ttl"), QStringLiteral(" 市立示範高工 "));
        for (auto [name, value] : {std::pair{"s_abs1", 6.0}, {"s_abs2", 2.0}, {"s_abs3", 10.0},
                                   {"s_abs4", 5.0}, {"s_abs7", 4.0}, {"s_abs8", 120.0},
                                   {"s_awpu1", 9.0}, {"s_awpu2", 3.0}, {"s_awpu3", 1.0}}) {
            settings_.set(QString::fromLatin1(name), value);
        }
    }

    // A workbook made from a template with `sheets` sheets "Sheet1" ...
    std::unique_ptr<output::RecordingSpreadsheet> book(int sheets = 4) {
        output::RecordingSpreadsheet::Options o;
        o.templateSheets.clear();
        for (int n = 1; n <= sheets; ++n) {
            o.templateSheets << QStringLiteral("Sheet%1").arg(n);
        }
        auto xl = std::make_unique<output::RecordingSpreadsheet>(o);
        EXPECT_TRUE(xl->start().ok());
        EXPECT_TRUE(xl->addWorkbook(QStringLiteral("template.xltx")).ok());
        return xl;
    }

    // Students 15S2nnnn of the class with worksheet rows in `table`, seats from 1, each
    // with the fields `fields(n)` gives (n from 1).
    void addStudents(const char* table, QByteArrayView clNo, int count,
                     const std::function<Fields(int)>& fields, const char* prefix = "15S2") {
        for (int n = 1; n <= count; ++n) {
            const QByteArray st = QByteArray(prefix) + QByteArray::number(n).rightJustified(4, '0');
            addStudent(*school_, st, QStringLiteral("學生%1").arg(n));
            Fields f = fields(n);
            if (!f.count(QStringLiteral("ds_clno"))) {
                f[QStringLiteral("ds_clno")] = QByteArray::number(n).rightJustified(2, '0') + ' ';
            }
            addWorksheetRow(*school_, table, clNo, st, f);
        }
    }

    std::vector<conduct::RunClass> markedA() {
        auto c = conduct::markedClasses(*ws_, QStringLiteral("A"));
        EXPECT_TRUE(c.ok()) << c.status().toString().toStdString();
        return c ? *c : std::vector<conduct::RunClass>{};
    }

    lib::TermKeys term() const { return lib::session().term; }

    lib::Settings settings_;
    text::PinnedClock clock_{QDate(2026, 12, 26)};
};

}  // namespace lumhold::testsupport
