// The attendance tests' small school (term 115/1) with what the reward forms read
// besides: the students' names in `perdata` (but for seat 04 of the first class, who is
// missing from it), a withdrawn student (seat 03 of the second class), the option
// 留察警告 in the settings file, the "awlst" template in the suite root, and rows of
// `awrec` written as another workstation would.
#pragma once

#include "attendance/school_fixture.h"
#include "attendance/settings_file.h"
#include "data/awrec.h"
#include "lib/templates.h"
#include "support/big5.h"

#include <QFile>

namespace lumhold::awards::testing {

using attendance::testing::kClassA;
using attendance::testing::kClassB;
using attendance::testing::kClassC;
using attendance::testing::kToday;
using attendance::testing::studentOf;

inline QByteArray student(const QByteArray& class5, int seat) {
    return studentOf(class5, seat).toLatin1();
}
// The name the fixture gives a student: 甲生, 乙生 or 丙生 by class, and the seat.
inline QString nameOf(const QByteArray& class5, int seat) {
    const QString word = class5 == kClassA ? QStringLiteral("甲生")
                         : class5 == kClassB ? QStringLiteral("乙生")
                                             : QStringLiteral("丙生");
    return word + QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0'));
}

using testsupport::big5;

class AwardSchool : public attendance::testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        writeStudents();
        withdraw(kClassB, 3);
        attendance::testing::writeSettings({{"s_lsch_wy", 0}});
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/awlst.xltx"),
                                QDir(root_).filePath(QStringLiteral("awlst.xltx"))));
        // The boxes of the prints and of the forms' own logic go to one script.
        lib::setUi(&ui_);
    }

    void TearDown() override {
        lib::setUi(nullptr);
        SchoolFixture::TearDown();
    }

    void writeStudents() {
        auto t = table("perdata");
        ASSERT_NE(t, nullptr);
        const auto add = [&](const QByteArray& class5, int seat) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"p_no", student(class5, seat)).ok());
            ASSERT_TRUE(r.setText(u"p_name", big5(nameOf(class5, seat))).ok());
            ASSERT_TRUE(t->append(r).ok());
        };
        for (int n : {1, 2, 3, 5, 105}) {
            add(kClassA, n);  // seat 04 is missing from the register
        }
        for (int n : {1, 2, 3}) {
            add(kClassB, n);
        }
        add(kClassC, 1);
    }

    void withdraw(const QByteArray& class5, int seat) {
        auto t = table("scou");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"sc_stno") == student(class5, seat)) {
                ASSERT_TRUE(r.setText(u"sc_quit", "Y").ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    // A row of awrec as another workstation writes it; counts are 大功 小功 嘉獎 大過 小過
    // 警告, one character each.
    void addAw(const QByteArray& sheet, const QByteArray& stno, const char* counts = "      ",
               char lsch = ' ', const QDate& date = QDate(2026, 10, 1), const QDate& cancel = {},
               const QByteArray& class5 = kClassA, const QString& reason = {},
               const QDate& entered = QDate(2026, 10, 1)) {
        auto t = table("awrec");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"a_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"a_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"a_clnano", class5).ok());
        ASSERT_TRUE(r.setDate(u"a_date", date).ok());
        ASSERT_TRUE(r.setDate(u"a_ddate", entered).ok());
        ASSERT_TRUE(r.setDate(u"a_cancel", cancel).ok());
        const auto& items = data::awrec::items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_TRUE(r.setText(QString::fromLatin1(items[i].field),
                                  QByteArray(1, counts[i])).ok());
        }
        ASSERT_TRUE(r.setText(u"a_lsch", QByteArray(1, lsch)).ok());
        ASSERT_TRUE(r.setText(u"a_beca", big5(reason)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    // Empties awrec (the workspace's tables are closed first).
    void clearAwrec() {
        ws_->closeAll();
        auto t = table("awrec", true);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->zap().ok());
    }

    // Every live row of awrec in stored order.
    std::vector<engine::Record> awRows() { return school_->rows("awrec"); }

    // A field of a row, decoded and blank-trimmed.
    static QString fieldText(const engine::Record& r, const char* field) {
        return text::trimBlanks(
            text::decodeBig5(r.view().field(QString::fromLatin1(field))).valueOr(QString()));
    }
    static QString fieldText(const engine::RecordView& r, const char* field) {
        return text::trimBlanks(
            text::decodeBig5(r.field(QString::fromLatin1(field))).valueOr(QString()));
    }
};

}  // namespace lumhold::awards::testing
