// The wish-collection name lists of the club choice form on a small school: one sheet per
// marked class of the term with the titles, the seats and names, "退學" in column M, the
// head count with its closing words, a class longer than the sheet going on below the
// totals line, and the dialog's girl mark.
#include "clubs/scoxlstp_window.h"

#include "basedata/classlists.h"
#include "basedata/clmarksel.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace lumhold::clubs {
namespace {

using testsupport::big5;

class WishStrips : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_.path());
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(89, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        QFile t(QDir(root_.path()).filePath(basedata::classListFiles::kWishStrips));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.close();
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    void klass(const char* clNo, const char16_t* name, const char* mark) {
        school_->addClass(clNo, name, 40);
        auto t = school_->table("class");
        const engine::RecNo n = t->recordCount();
        engine::Record r = t->copyRecord(n);
        ASSERT_TRUE(r.setText(u"cl_mark2", QByteArray(mark)).ok());
        ASSERT_TRUE(t->update(n, r).ok());
    }
    void student(const char* clNo, int seat, const char* number, const char16_t* name, int sex,
                 bool quit = false) {
        school_->addSeat(clNo, seat, number);
        if (quit) {
            auto t = school_->table("scou");
            const engine::RecNo n = t->recordCount();
            engine::Record r = t->copyRecord(n);
            ASSERT_TRUE(r.setText(u"sc_quit", QByteArray("Y")).ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
        if (name == nullptr) {
            return;
        }
        auto p = school_->table("perdata");
        engine::Record pr = p->blankRecord();
        ASSERT_TRUE(pr.setText(u"p_no", QByteArray(number)).ok());
        ASSERT_TRUE(pr.setText(u"p_name", big5(name)).ok());
        ASSERT_TRUE(pr.setNumber(u"p_sex", sex).ok());
        ASSERT_TRUE(p->append(pr).ok());
    }

    QTemporaryDir root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
    lib::ScopedSpreadsheetRecorder recorder_{
        output::RecordingSpreadsheet::Options{{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                                               QStringLiteral("Sheet3")},
                                              0, false, {}}};
};

TEST_F(WishStrips, ASheetPerMarkedClassWithTheWishColumnsLeftBlank) {
    klass("89301111", u"資一甲", "W");
    klass("89301121", u"資一乙", "W");  // no seat rows: still its sheet
    klass("88301111", u"舊資甲", "W");  // another term's class with the mark
    student("89301111", 1, "S01", u"王小明", 1);
    student("89301111", 2, "S02", u"林小華", 2, true);  // a withdrawn girl: in no total
    student("89301111", 3, "S03", nullptr, 1);           // no personal data: in no total
    student("89301111", 4, "S04", u"陳美美", 2);
    basedata::StripOptions o;
    o.markBox = QStringLiteral("W");
    o.girlMark = QStringLiteral("#");
    o.wishSheet = true;
    ASSERT_EQ(basedata::printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    const output::RecordingSpreadsheet& xl = *recorder_.last();
    EXPECT_TRUE(xl.templatePath().endsWith(QStringLiteral("scoxlstP.xltx")));
    EXPECT_EQ(xl.sheetNames(), (QStringList{QStringLiteral("資一甲  "), QStringLiteral("資一乙  "),
                                            QStringLiteral("Sheet3")}));
    const QString s = QStringLiteral("資一甲  ");
    EXPECT_EQ(xl.text(s, "A1"), QStringLiteral("八十九學年度第　一學期  班級選填社團志願表"));
    EXPECT_EQ(xl.text(s, "A2"), QStringLiteral("班級：<資一甲  >"));
    EXPECT_EQ(xl.text(s, "B5"), QStringLiteral(" 王小明"));
    EXPECT_EQ(xl.text(s, "B6"), QStringLiteral("#林小華"));
    EXPECT_EQ(xl.text(s, "M6"), QStringLiteral("退學"));
    EXPECT_EQ(xl.text(s, "C6"), QString());
    EXPECT_EQ(xl.text(s, "B7"), QStringLiteral("?\?--?\?"));
    EXPECT_EQ(xl.text(s, "A60"),
              QStringLiteral("合計人數： 2 男： 1 女： 1 請依社團參加志願填入代碼"));
    EXPECT_EQ(xl.text(QStringLiteral("資一乙  "), "A60"),
              QStringLiteral("合計人數： 0 男： 0 女： 0 請依社團參加志願填入代碼"));
}

// A class of more than 55 students wrote its 56th row into row 60 over the totals.
TEST_F(WishStrips, ClassLongerThanTheSheetGoesOnBelowTheTotalsLine) {
    klass("89301111", u"資一甲", "W");
    for (int n = 1; n <= 57; ++n) {
        student("89301111", n, QByteArray("S").append(QByteArray::number(100 + n)).constData(),
                u"王小明", 1);
    }
    basedata::StripOptions o;
    o.markBox = QStringLiteral("W");
    o.wishSheet = true;
    ASSERT_EQ(basedata::printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    const output::RecordingSpreadsheet& xl = *recorder_.last();
    const QString s = QStringLiteral("資一甲  ");
    EXPECT_EQ(xl.text(s, "A59"), QStringLiteral("55 "));
    EXPECT_TRUE(xl.text(s, "A60").startsWith(QStringLiteral("合計人數：57")));
    EXPECT_EQ(xl.text(s, "A61"), QStringLiteral("56 "));
    EXPECT_EQ(xl.text(s, "A62"), QStringLiteral("57 "));
}

TEST_F(WishStrips, DialogPrintsWithItsGirlMark) {
    klass("89301111", u"資一甲", "A");
    student("89301111", 1, "S01", u"林小華", 2);
    {
        auto selector = basedata::ClassMarkSelector::open(lib::workspace());
        ASSERT_TRUE(selector.ok());
        ScoxlstpDialog d(std::move(*selector));
        EXPECT_EQ(d.windowTitle(), kWishStripsCaption);
        EXPECT_EQ(d.girlMarkBox()->text(), QStringLiteral("*"));
        d.markBox()->setText(QStringLiteral("A"));
        ASSERT_EQ(d.print(), lib::PrintEnd::Shown);
        EXPECT_EQ(recorder_.last()->text(QStringLiteral("資一甲  "), "B5"), QStringLiteral("*林小華"));
    }
    EXPECT_TRUE(lib::closeWorkspace().ok());
}

}  // namespace
}  // namespace lumhold::clubs
