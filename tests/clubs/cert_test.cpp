// The certificate family on the small school: what each form gathers (posts of every
// year and both semesters, club posts, participation of the last three years, the
// passport's three kinds of row), a second run with and without "重新整理", the work
// table missing or held elsewhere, the cadre codes the title box writes, the look-ups
// the layouts call, and each layout laid out once.
#include "awards/award_school.h"

#include "clubs/cert.h"
#include "data/award.h"
#include "lib/reports.h"
#include "lib/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::clubs;
using namespace lumhold::awards::testing;
using lib::Answer;

namespace {

const QString kForms = QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form");

class CertTest : public lumhold::awards::testing::AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        ASSERT_TRUE(data::award::createIfMissing(data_).ok());
        ASSERT_TRUE(lib::changeSettings([](lib::Settings& s) {
                        s.set(QStringLiteral("s_ttl"), QStringLiteral("示範高級工業職業學校"));
                    }).ok());
        const QByteArray a1 = student(kClassA, 1);
        // Student A 01: posts of earlier years in both semesters, and now.
        school_->addSeat("14301111", 1, a1);
        school_->addSeat("14301112", 1, a1, u"2");
        school_->addSeat("13301111", 1, a1);
        school_->addSeat("12301111", 1, a1);
        setSeat("scou", "14301111", a1, {{"sc_task", "1"}});
        setSeat("scol", "14301112", a1, {{"sc_task", "2"}, {"sc_grpno", "005"}, {"sc_grpclno", "1"}});
        setSeat("scou", "13301111", a1, {{"sc_grpno", "007"}});
        setSeat("scou", "12301111", a1, {{"sc_grpno", "009"}});
        setSeat("scou", "15301111", a1, {{"sc_task", "3"}});
        setSeat("scou", "15301111", student(kClassA, 2), {{"sc_grpno", "001"}, {"sc_grpclno", "K"}});
        // The withdrawn student B 03 holds a post but is never printed.
        setSeat("scou", "15301121", student(kClassB, 3), {{"sc_task", "1"}});
        markClass("15301111", "1");
        markClass("15301121", "1");
        addTitle("1", "班長");
        addTitle("2", "副班長");
        addTitle("3", "風紀股長");
        addClub("142", "005", "熱舞社");
        addClub("151", "001", "吉他社");
        addAward("151001", a1, "30111", "英語演講比賽", "第一名");
        addAward("142003", a1, "30111", "書法比賽", "佳作");
        addAward("151002", student(kClassB, 1), "30112", "科展", "優等");
    }

    void setSeat(const char* table, const QByteArray& clNo, const QByteArray& stno,
                 std::initializer_list<std::pair<const char*, const char*>> values) {
        auto t = school_->table(table);
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"sc_no") == clNo && r.view().field(u"sc_stno") == stno) {
                for (const auto& [f, v] : values) {
                    ASSERT_TRUE(r.setText(QString::fromLatin1(f), QByteArray(v)).ok());
                }
                ASSERT_TRUE(t->update(n, r).ok());
                return;
            }
        }
        FAIL() << "no seat row " << clNo.constData() << " " << stno.constData();
    }
    void markClass(const QByteArray& clNo, const QByteArray& mark) {
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", mark).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    void addTitle(const char* code, const char* title) {
        auto t = table("stutask");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"tk_no", QByteArray(code)).ok());
        ASSERT_TRUE(r.setText(u"tk_name", big5(QString::fromUtf8(title))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void addClub(const char* yrul, const char* no, const char* name) {
        auto t = table("grpbase");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(yrul)).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void addAward(const QByteArray& sheet, const QByteArray& stno, const QByteArray& class5,
                  const char* item, const char* order) {
        auto t = table("award");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"aw_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"aw_cl_no", class5).ok());
        ASSERT_TRUE(r.setText(u"aw_clno", "01").ok());
        ASSERT_TRUE(r.setText(u"aw_item", big5(QString::fromUtf8(item))).ok());
        ASSERT_TRUE(r.setText(u"aw_order", big5(QString::fromUtf8(order))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    std::unique_ptr<Certificates> open(CertKind kind) {
        auto f = Certificates::open(*ws_, ui_, kind);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }

    // The marked rows of a run as "student class code what", what being the post code,
    // the club and its post, or the award by kind.
    QStringList gathered(Certificates& f, bool rebuild, const QString& classMark = QStringLiteral("1"),
                         const QString& studentMark = {}) {
        auto rows = f.gather(rebuild, classMark, studentMark);
        EXPECT_TRUE(rows.ok()) << rows.status().toString().toStdString();
        QStringList out;
        if (!rows.ok() || !*rows) {
            return out;
        }
        const engine::Table& t = f.workTable()->table();
        const auto text = [&](engine::RecNo n, const char* field) {
            return t.fieldIndex(QString::fromLatin1(field)) < 0 ? QString() : fieldText(t.record(n), field);
        };
        for (engine::RecNo n : **rows) {
            QString what;
            switch (f.form().kind) {
                case CertKind::ClassCadre:
                    what = text(n, "sc_task");
                    break;
                case CertKind::ClubCadre:
                case CertKind::ClubParticipation:
                    what = text(n, "sc_grpno") + u'/' + text(n, "sc_grpclno");
                    break;
                case CertKind::Passport:
                    what = text(n, "kind") + u':' + text(n, "sc_task") + text(n, "sc_grpclno") +
                           text(n, "aw_item");
                    break;
            }
            out << text(n, "sc_stno") + u' ' + text(n, "cl_no") + u' ' + what;
        }
        return out;
    }
};

TEST_F(CertTest, ClassCadrePostsOfEveryYearAndBothSemesters) {
    auto f = open(CertKind::ClassCadre);
    ASSERT_NE(f, nullptr);
    // Without a work table of an earlier run the box says to rebuild.
    EXPECT_TRUE(gathered(*f, false).isEmpty());
    EXPECT_EQ(ui_.messageTexts(), QStringList{certText::kNoWorkTable});
    const QStringList a1 = {"15S11001 14301111 1", "15S11001 14301112 2", "15S11001 15301111 3"};
    EXPECT_EQ(gathered(*f, true), a1);
    // A second run without a rebuild redoes the marks: only this run's students.
    EXPECT_EQ(gathered(*f, false, QStringLiteral("1"), QStringLiteral("Z")), QStringList{});
    EXPECT_EQ(gathered(*f, false), a1);
    // The title box and "C" write the post of the selected students of the shown class.
    ASSERT_TRUE(f->setPost({student(kClassA, 5)}, "2").ok());
    EXPECT_EQ(gathered(*f, false), a1) << "a reused table does not see the new post";
    EXPECT_EQ(gathered(*f, true).size(), 4);
    ASSERT_TRUE(f->setPost({student(kClassA, 5)}, {}).ok());
    EXPECT_EQ(gathered(*f, true), a1);
}

TEST_F(CertTest, ClubCadreAndParticipationShareTheirWorkTable) {
    {
        auto f = open(CertKind::ClubCadre);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(gathered(*f, true),
                  (QStringList{"15S11001 14301112 005/1", "15S11002 15301111 001/K"}));
        // The club forms' student mark is sc_mark1 (sc_mark, the other forms', is left).
        ASSERT_TRUE(f->markStudents({student(kClassA, 2)}, QStringLiteral("c"), false).ok());
        const auto seat = [&](const char* field) {
            for (const engine::Record& r : school_->rows("scou")) {
                if (r.view().field(u"sc_no") == "15301111" && r.view().field(u"sc_stno") == student(kClassA, 2)) {
                    return fieldText(r, field);
                }
            }
            return QStringLiteral("?");
        };
        EXPECT_EQ(seat("sc_mark1"), QStringLiteral("C"));
        EXPECT_EQ(seat("sc_mark"), QString());
        EXPECT_EQ(gathered(*f, false, QStringLiteral("1"), QStringLiteral("C")),
                  QStringList{"15S11002 15301111 001/K"});
        ui_.answers = {Answer::Yes};
        ASSERT_TRUE(f->clearStudentMarks().valueOr(false));
        EXPECT_EQ(seat("sc_mark1"), QString());
    }
    {
        auto f = open(CertKind::ClubParticipation);
        ASSERT_NE(f, nullptr);
        // Without a rebuild it prints what the club cadre form gathered.
        EXPECT_EQ(gathered(*f, false).size(), 2);
        const QStringList rows = gathered(*f, true, QStringLiteral("1"), QString());
        EXPECT_TRUE(rows.contains(QStringLiteral("15S11001 13301111 007/"))) << rows.join(u'|').toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("15S11001 14301111 /")));
        EXPECT_FALSE(rows.contains(QStringLiteral("15S11001 12301111 009/"))) << "three school years only";
        // The form holds the work table: another workstation's form does not open.
        engine::Workspace other(data_);
        lib::ScriptedUi otherUi;
        EXPECT_FALSE(Certificates::open(other, otherUi, CertKind::ClubCadre).ok());
        EXPECT_EQ(otherUi.messageTexts(), QStringList{certText::heldElsewhere(QStringLiteral("grptktmp"))});
    }
    // Closed, it lets the table go.
    engine::Workspace other(data_);
    lib::ScriptedUi otherUi;
    EXPECT_TRUE(Certificates::open(other, otherUi, CertKind::ClubCadre).ok());
}

// A passport run without "重新整理" appended the chosen students' awards again, so each
// award stood twice in the passport.
TEST_F(CertTest, PassportRowsOfThreeKindsAndNoAwardTwice) {
    auto f = open(CertKind::Passport);
    ASSERT_NE(f, nullptr);
    const QStringList a1 = {
        "15S11001 14301111 1:1",          "15S11001 14301112 1:2", "15S11001 14301112 2:1",
        "15S11001 14301112 3:書法比賽",   "15S11001 15301111 1:3", "15S11001 15301111 3:英語演講比賽",
        "15S11002 15301111 2:K",          "15S12001 15301121 3:科展"};
    EXPECT_EQ(gathered(*f, true), a1);
    EXPECT_EQ(gathered(*f, false), a1);
    // Awards of students not chosen are not gathered.
    EXPECT_EQ(gathered(*f, true, QStringLiteral("1"), QStringLiteral("Q")), QStringList{});
}

// The participation certificates compared two-digit school years, so a seat row of year
// 99 was taken as one of the last three years in year 115.
TEST_F(CertTest, ParticipationYearsComparedAsFullRocYears) {
    school_->addSeat("99301111", 1, student(kClassA, 1));
    auto f = open(CertKind::ClubParticipation);
    ASSERT_NE(f, nullptr);
    const QStringList rows = gathered(*f, true);
    EXPECT_FALSE(rows.contains(QStringLiteral("15S11001 99301111 /"))) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("15S11001 13301111 007/")));
}

TEST_F(CertTest, ClubPostTitlesOfTheFixedTable) {
    const struct {
        const char* code;
        const char* title;
    } cases[] = {{"I", "美術指導"}, {"K", "指揮    "}, {"1", "社長    "}, {"M", "        "},
                 {" ", "        "}, {"0", "        "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(fixedClubPostTitle(c.code), big5(QString::fromUtf8(c.title)));
    }
}

TEST_F(CertTest, EachLayoutLaysOutACertificate) {
    const struct {
        CertKind kind;
        QString layout;
        QStringList texts;
    } cases[] = {
        {CertKind::ClassCadre, QStringLiteral("task_lst"),
         {QStringLiteral("班 級 幹 部 證 明 書"), QStringLiteral("114學年度第2學期"), QStringLiteral("副班長"),
          nameOf(kClassA, 1)}},
        {CertKind::ClubCadre, QStringLiteral("grptk_lst"),
         {QStringLiteral("熱舞社"), QStringLiteral("社長"), QStringLiteral("指揮")}},
        {CertKind::ClubParticipation, QStringLiteral("grp_lst"),
         {QStringLiteral("吉他社"), QStringLiteral("?(007)"), QStringLiteral("113學年度第1學期")}},
        {CertKind::Passport, QStringLiteral("learn_lst"),
         {QStringLiteral("學 習 護 照"), QStringLiteral("書法比賽 佳作"), QStringLiteral("風紀股長")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        auto f = open(c.kind);
        ASSERT_NE(f, nullptr);
        lib::ScopedReportWriter writer(kForms);
        ASSERT_TRUE(f->run(true, QStringLiteral("1"), QString()));
        ASSERT_EQ(writer.runs.size(), 1u);
        EXPECT_EQ(writer.runs[0].layout, c.layout);
        QString all;
        for (const QStringList& page : writer.runs[0].pages) {
            all += page.join(u'\n') + u'\n';
        }
        for (const QString& t : c.texts) {
            EXPECT_TRUE(all.contains(t)) << t.toStdString() << " in\n" << all.toStdString();
        }
    }
}

TEST_F(CertTest, ClassCadreCertificateToPdf) {
    ASSERT_TRUE(QDir().mkpath(QDir(root_).filePath(QStringLiteral("form"))));
    ASSERT_TRUE(QFile::copy(kForms + QStringLiteral("/task_lst.layout"),
                            QDir(root_).filePath(QStringLiteral("form/task_lst.layout"))));
    auto f = open(CertKind::ClassCadre);
    ASSERT_NE(f, nullptr);
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("task.pdf"));
    ASSERT_TRUE(f->run(true, QStringLiteral("1"), QString(), output::ReportOutput::Pdf, pdf));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("示範高級工業職業學校"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("風紀股長"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("中華民國115年10月6日"))) << text.toStdString();
}

}  // namespace
