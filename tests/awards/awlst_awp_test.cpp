// The personal competition record print on the small school: which classes and students
// a run takes, every award of every term of each, the marks of "作記" and "消記", the
// entry form's sheet left as it was, and the layout laid out and written to PDF.
#include "award_school.h"

#include "awards/award.h"
#include "awards/awlst_awp.h"
#include "data/award.h"
#include "lib/reports.h"
#include "lib/settings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::Answer;

namespace {

const QString kForms = QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form");

class AwlstAwpTest : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        ASSERT_TRUE(data::award::createIfMissing(data_).ok());
        ASSERT_TRUE(lib::changeSettings([](lib::Settings& s) {
                        s.set(QStringLiteral("s_ttl"), QStringLiteral("示範高級工業職業學校"));
                    }).ok());
        // In stored order: students of classes A and B, one withdrawn (B 03), one of an
        // unmarked class (C 01); A 01 has awards of two terms.
        addAward("151002", kClassA, 2, "科展");
        addAward("151001", kClassA, 1, "演講比賽");
        addAward("151002", kClassB, 3, "科展");
        addAward("151003", kClassC, 1, "書法");
        addAward("142003", kClassA, 1, "作文比賽", "30111");
        addAward("151002", kClassB, 1, "科展");
        markClass("15301111", "1");
        markClass("15301121", "1");
        markStudent(kClassA, 2, "X");
        markStudent(kClassB, 3, "X");
    }

    void addAward(const QByteArray& sheet, const QByteArray& class5, int seat, const char* item,
                  const QByteArray& storedClass = {}) {
        auto t = table("award");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"aw_stno", student(class5, seat)).ok());
        ASSERT_TRUE(r.setText(u"aw_name", big5(nameOf(class5, seat))).ok());
        ASSERT_TRUE(r.setText(u"aw_cl_no", storedClass.isEmpty() ? class5 : storedClass).ok());
        ASSERT_TRUE(r.setText(u"aw_item", big5(QString::fromUtf8(item))).ok());
        ASSERT_TRUE(r.setDate(u"aw_sdate", QDate(2026, 10, 1)).ok());
        ASSERT_TRUE(r.setMemo(u"aw_memo", big5(QStringLiteral("備註"))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void markClass(const QByteArray& clNo, const QByteArray& mark) {
        auto t = table("class");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", mark).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    void markStudent(const QByteArray& class5, int seat, const QByteArray& mark) {
        auto t = table("scou");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"sc_stno") == student(class5, seat)) {
                ASSERT_TRUE(r.setText(u"sc_mark", mark).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    QString seatMark(const QByteArray& class5, int seat) {
        for (const engine::Record& r : school_->rows("scou")) {
            if (r.view().field(u"sc_stno") == student(class5, seat)) {
                return fieldText(r, "sc_mark");
            }
        }
        return QStringLiteral("?");
    }

    std::unique_ptr<AwlstAwp> open() {
        auto f = AwlstAwp::open(*ws_, ui_);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }

    // The gathered rows as "student item".
    QStringList gathered(AwlstAwp& f, const QString& classMark, const QString& studentMark) {
        auto c = f.gather(classMark, studentMark);
        EXPECT_TRUE(c.ok()) << c.status().toString().toStdString();
        QStringList out;
        if (!c.ok()) {
            return out;
        }
        const engine::Table& t = (*c)->table();
        for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
            out << fieldText(t.record(n), "aw_stno") + u' ' + fieldText(t.record(n), "aw_item");
        }
        return out;
    }
};

TEST_F(AwlstAwpTest, GathersTheChosenStudentsAwardsOfEveryTerm) {
    auto f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* name;
        const char* classMark;
        const char* studentMark;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"every student of the marked classes, by class code then number; every term",
         "1", "",
         {"15S11001 演講比賽", "15S11001 作文比賽", "15S11002 科展", "15S12001 科展"}},
        {"the student mark; a withdrawn student is never printed", "1", "x",
         {"15S11002 科展"}},
        {"a blank class mark takes blank-marked classes, which the list does not show", "", "",
         {}},
        {"no class carries the mark", "2", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gathered(*f, QString::fromUtf8(c.classMark), QString::fromUtf8(c.studentMark)), c.rows);
    }
    // Unticked, the list shows every running class: a blank box then takes the blank ones.
    ASSERT_TRUE(f->selector().setTicked(false).ok());
    EXPECT_EQ(gathered(*f, QString(), QString()), QStringList{"15S21001 書法"});
    // The work table has the award's fields but the mark, the remark included.
    auto c = f->gather(QStringLiteral("1"), QString());
    ASSERT_TRUE(c.ok());
    EXPECT_EQ((*c)->layout().fieldCount(), 13);
    EXPECT_EQ(text::decodeBig5((*c)->table().memo(1, (*c)->fieldIndex(u"aw_memo")).valueOr({})).valueOr({}),
              QStringLiteral("備註"));
}

TEST_F(AwlstAwpTest, MarksOfTheStudentList) {
    auto f = open();
    ASSERT_NE(f, nullptr);
    // The selector stands on the first marked class in gradept order: class A.
    const std::vector<QByteArray> two = {student(kClassA, 1), student(kClassA, 3), "15S99999"};
    ASSERT_TRUE(f->markStudents(two, QStringLiteral("b"), false).ok());
    EXPECT_EQ(seatMark(kClassA, 1), QStringLiteral("B"));
    EXPECT_EQ(seatMark(kClassA, 3), QStringLiteral("B"));
    ASSERT_TRUE(f->markStudents({student(kClassA, 1)}, QStringLiteral("b"), true).ok());
    EXPECT_EQ(seatMark(kClassA, 1), QString()) << "the right click clears";
    ASSERT_TRUE(f->markStudents({student(kClassA, 3)}, QString(), false).ok());
    EXPECT_EQ(seatMark(kClassA, 3), QString()) << "an empty box clears";
    // 消記 asks, then clears the whole semester's seat list.
    ui_.answers = {Answer::No};
    EXPECT_FALSE(f->clearStudentMarks().valueOr(true));
    EXPECT_EQ(seatMark(kClassB, 3), QStringLiteral("X"));
    ui_.answers = {Answer::Yes};
    EXPECT_TRUE(f->clearStudentMarks().valueOr(false));
    EXPECT_EQ(seatMark(kClassB, 3), QString());
    EXPECT_EQ(seatMark(kClassA, 2), QString());
}

// A print left `award` without the entry form's restriction, so the form's grid and
// "全部刪除" then acted on every stored row.
TEST_F(AwlstAwpTest, PrintLeavesTheEntryFormsSheetRestriction) {
    auto entry = AwardEntry::open(*ws_, ui_);
    ASSERT_TRUE(entry.ok());
    ASSERT_TRUE((*entry)->findSheet(QStringLiteral("151001")).ok());
    const auto before = (*entry)->award().rows().valueOr({});
    ASSERT_EQ(before.size(), 1u);
    auto f = open();
    ASSERT_NE(f, nullptr);
    lib::ScopedReportWriter writer;
    ASSERT_TRUE(f->run(QStringLiteral("1"), QString()));
    ASSERT_EQ(writer.runs.size(), 1u);
    EXPECT_EQ(writer.runs[0].rows.size(), 4u);
    EXPECT_EQ((*entry)->award().rows().valueOr({}), before);
    EXPECT_EQ((*entry)->award().recno(), before.front());
}

TEST_F(AwlstAwpTest, LayoutLaysOutEachStudentsRecord) {
    auto f = open();
    ASSERT_NE(f, nullptr);
    {
        lib::ScopedReportWriter writer(kForms);
        ASSERT_TRUE(f->run(QStringLiteral("1"), QString()));
        ASSERT_EQ(writer.runs.size(), 1u);
        const output::RecordedReport& r = writer.runs[0];
        EXPECT_EQ(r.layout, QStringLiteral("aw_awp"));
        EXPECT_EQ(r.values.value(QStringLiteral("t_ttl")), QStringLiteral("示範高級工業職業學校"));
        ASSERT_EQ(r.pages.size(), 3u) << "one page a student";
        const QString first = r.pages[0].join(u'\n');
        EXPECT_TRUE(first.contains(nameOf(kClassA, 1))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("115學年度第1學期"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("114學年度第2學期"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("以上共 2 項獲獎紀錄"))) << first.toStdString();
    }
    // The same through the program's writer into a PDF, read back with pdftotext.
    ASSERT_TRUE(QDir().mkpath(QDir(root_).filePath(QStringLiteral("form"))));
    ASSERT_TRUE(QFile::copy(kForms + QStringLiteral("/aw_awp.layout"),
                            QDir(root_).filePath(QStringLiteral("form/aw_awp.layout"))));
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("awp.pdf"));
    ASSERT_TRUE(f->run(QStringLiteral("1"), QStringLiteral("X"), output::ReportOutput::Pdf, pdf));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
             QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("示範高級工業職業學校"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15S11002"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("科展"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("15S11001"))) << "only the marked student";
}

}  // namespace
