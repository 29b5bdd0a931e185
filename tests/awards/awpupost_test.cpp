// The notices to parents: the wording by status, the guardian's form of address, the
// letters' rows (range, mark, reformed rows, withdrawn and unplaced students, students
// without personal data), the layouts each choice takes, the mail-merge table as an
// independent reader sees it, and the filtered window's letters.
#include "award_print_school.h"

#include "attendance/dbf_reader.h"
#include "awards/awfilter.h"
#include "awards/awpupost.h"
#include "awards/noticerows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;

namespace {

lib::AwPuCounts countsOf(const char* six) {
    lib::AwPuCounts c;
    for (int i = 0; i < 3; ++i) {
        c.rewards[size_t(i)] = QString(QChar::fromLatin1(six[i]));
        c.punishments[size_t(i)] = QString(QChar::fromLatin1(six[i + 3]));
    }
    return c;
}

TEST(NoticeWording, ByStatusAndItems) {
    struct Case {
        const char* lsch;
        const char* counts;
        QString letter;
        QString announcement;
        QString weekly;
        QString filterLetter;
    };
    const QString guide = QStringLiteral("特此通知家長 管束輔導");
    const Case cases[] = {
        {"1", "      ", guide, "留校察看", "留校察看", "留校察看"},
        {"2", "      ", guide, "退    學", "退    學", "退    學"},
        {"3", "      ", guide, "應予退學", "勒令退學", "勒令退學"},
        {"4", "      ", "特此通知家長", "應予轉學", "勒令轉學", "勒令轉學"},
        {"5", "  1   ", "", "", "", ""},
        {"6", "      ", "特此通知家長", "應予休學", "", ""},
        {"7", "   1  ", "", "", "", ""},
        // A punishment row, and a row with a reward and a punishment: the reward words.
        {" ", "    12", "記 小過壹次警告貳次 特此通知家長 管束輔導", "小過壹次警告貳次",
         "小過壹次警告貳次", "記 小過壹次警告貳次"},
        {" ", "  1 1 ", "記 嘉獎壹次 特此通知家長 鼓勵慰勉", "嘉獎壹次", "嘉獎壹次", "記 嘉獎壹次"},
        {" ", "1     ", "記 大功壹次 特此通知家長 鼓勵慰勉", "大功壹次", "大功壹次", "記 大功壹次"},
        // No item at all: "記", two blanks, the guidance words.
        {" ", "      ", "記  特此通知家長 管束輔導", "", "", "記 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lsch) + "/" + c.counts);
        const lib::AwPuCounts k = countsOf(c.counts);
        EXPECT_EQ(prints::letterWording(c.lsch, k), c.letter);
        EXPECT_EQ(prints::listWords(prints::ListWords::Announcement, c.lsch, k), c.announcement);
        EXPECT_EQ(prints::listWords(prints::ListWords::Weekly, c.lsch, k), c.weekly);
        EXPECT_EQ(prints::listWords(prints::ListWords::FilterLetter, c.lsch, k), c.filterLetter);
    }
}

TEST(NoticeWording, FemaleGuardianByTheRelationsFirstCharacter) {
    const std::pair<QString, bool> cases[] = {
        {"母子", true},  {"姊妹", true},  {"姑姪", true}, {"婆孫", true},
        {"父子", false}, {"叔姪", false}, {"", false},    {"  母", true},
    };
    for (const auto& [rela, female] : cases) {
        EXPECT_EQ(prints::femaleGuardian(testsupport::big5(rela)), female) << rela.toStdString();
    }
}

TEST(NoticeLayouts, ByPaperAndMailingClass) {
    EXPECT_EQ(letterLayout(NoticePaper::Continuous, MailClass::Registered), "awpost");
    EXPECT_EQ(letterLayout(NoticePaper::Continuous, MailClass::Printed), "awpost");
    EXPECT_EQ(letterLayout(NoticePaper::Continuous, MailClass::None), "awpost_n");
    EXPECT_EQ(letterLayout(NoticePaper::A4, MailClass::Registered), "awpost_L");
    EXPECT_EQ(letterLayout(NoticePaper::A4, MailClass::Printed), "awpost_L");
    EXPECT_EQ(letterLayout(NoticePaper::A4, MailClass::None), "awpost_nL");
    EXPECT_EQ(mailingListLayout(NoticePaper::Continuous), "awptlst");
    EXPECT_EQ(mailingListLayout(NoticePaper::A4), "awptlst_L");
}

class NoticesTest : public AwardPrintSchool {
  protected:
    void SetUp() override {
        AwardPrintSchool::SetUp();
        setStudent(student(kClassA, 1), {{"p_pname", "王大同"},
                                         {"p_rela", "父子"},
                                         {"p_add", "北山市和平路5號"},
                                         {"zip1", "100"}});
        // The student's own address is empty: the household one, and zip2.
        setStudent(student(kClassA, 2), {{"p_pname", "李美華"},
                                         {"p_rela", "母女"},
                                         {"p_padd", "南港市自由街8號"},
                                         {"zip2", "115"}});
    }
    std::unique_ptr<AwPuPost> open(const QString& start = {}) {
        auto f = AwPuPost::open(*ws_, ui_, start);
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(*f) : nullptr;
    }
};

TEST_F(NoticesTest, LettersOfTheRangeWithTheCurrentClassAndSeat) {
    addAw("151001", student(kClassA, 2), "    12", ' ', QDate(2026, 9, 30), {}, kClassA,
          QStringLiteral("上課遲到屢勸不聽"));
    addAw("151001", student(kClassA, 1), "  2   ", ' ', QDate(2026, 10, 1), {}, kClassA,
          QStringLiteral("熱心服務"));
    addAw("151001", student(kClassB, 3), "  1   ");  // withdrawn: no letter, no box
    addAw("151002", student(kClassA, 4), "     1");  // no personal data
    addAw("151002", "15S99001", "     1");           // in no seat list of the term
    addAw("151003", student(kClassA, 1), "     1");  // past the range
    // An earlier term's sheet stored under another class code: current class and seat.
    addAw("141001", student(kClassA, 1), " 1    ", ' ', QDate(2025, 10, 1), {}, "30199");
    auto f = open();
    f->options.start = QStringLiteral("141001");
    f->options.end = QStringLiteral(" 151002 ");
    ASSERT_TRUE(f->print());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{"找不到學號：15S99001的編班資料，系統會忽略列印此筆資料"});
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    ASSERT_EQ(writer_->layouts(), (QStringList{"awpost_nL", "awptlst_L"}));
    const output::RecordedReport& run = writer_->runs[0];
    EXPECT_EQ(run.fields,
              (QStringList{"zip", "p_add", "p_pname", "p_psex", "sc_stno", "cl_no", "sc_clno",
                           "p_name", "t_case", "a_no", "awpu", "a_beca", "a_date"}));
    EXPECT_EQ(column(run, "a_no"), (QStringList{"141001", "151001", "151001", "151002"}));
    EXPECT_EQ(column(run, "cl_no"), (QStringList{"15301111", "15301111", "15301111", "15301111"}));
    EXPECT_EQ(column(run, "sc_clno"), (QStringList{"01", "02", "01", "04"}));
    EXPECT_EQ(column(run, "sc_stno"),
              (QStringList{student(kClassA, 1), student(kClassA, 2), student(kClassA, 1), ""}));
    EXPECT_EQ(column(run, "p_name"),
              (QStringList{nameOf(kClassA, 1), nameOf(kClassA, 2), nameOf(kClassA, 1), ""}));
    EXPECT_EQ(column(run, "p_pname"), (QStringList{"王大同", "李美華", "王大同", ""}));
    EXPECT_EQ(column(run, "p_add"),
              (QStringList{"北山市和平路5號", "南港市自由街8號", "北山市和平路5號", ""}));
    EXPECT_EQ(column(run, "zip"), (QStringList{"100", "115", "100", ""}));
    EXPECT_EQ(column(run, "p_psex"), (QStringList{"1", "0", "1", "0"}));
    EXPECT_EQ(column(run, "t_case"), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(column(run, "awpu"),
              (QStringList{
                  "記 小功壹次 特此通知家長 鼓勵慰勉", "記 小過壹次警告貳次 特此通知家長 管束輔導",
                  "記 嘉獎貳次 特此通知家長 鼓勵慰勉", "記 警告壹次 特此通知家長 管束輔導"}));
    EXPECT_EQ(column(run, "a_date"), (QStringList{"14/10/01", "15/09/30", "15/10/01", "15/10/01"}));
    EXPECT_EQ(run.values.value("t_ttle3c"), "北山高工");
    EXPECT_EQ(run.values.value("t_addc"), "北山市中正路一號");
    EXPECT_EQ(run.values.value("t_tel"), "(02)2345-6789");
    EXPECT_EQ(run.values.value("t_office"), "生活輔導組");
    EXPECT_EQ(run.values.value("t_mail"), "");
    EXPECT_EQ(run.values.value("t_special"), "");
    EXPECT_EQ(run.values.value("t_today"), "中華民國115年10月6日");
    // A letter a page, with the full ROC year and the guardian's form of address.
    ASSERT_EQ(run.pages.size(), 4u);
    const QString page = run.pages[2].join(u'\n');
    EXPECT_TRUE(page.contains("王大同　先生　台鑒：")) << page.toStdString();
    EXPECT_TRUE(page.contains("115/10/01"));
    EXPECT_TRUE(page.contains("機一甲 01 號"));
    EXPECT_TRUE(run.pages[1].join(u'\n').contains("李美華　女士"));
    // The mailing list follows over the same rows, on one page.
    EXPECT_EQ(writer_->runs[1].rows, run.rows);
    EXPECT_EQ(writer_->runs[1].pages.size(), 1u);
    // The shared awrec keeps the order it had.
    EXPECT_EQ(ws_->cursor(u"awrec")->order(), QString());
}

TEST_F(NoticesTest, EndBoxEmptyTakesTheStartSheetAloneAndTheMarkAndReformDateFilter) {
    addAw("151001", student(kClassA, 1), "  1   ");
    addAw("151001", student(kClassA, 2), "  1   ", ' ', QDate(2026, 10, 1), QDate(2026, 11, 1));
    addAw("151002", student(kClassA, 3), "  1   ");
    {
        auto t = table("awrec");
        for (engine::RecNo n : {1, 2}) {
            engine::Record r = t->copyRecord(n);
            ASSERT_TRUE(r.setText(u"a_mark", "A").ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }
    auto f = open(QStringLiteral("151001"));
    EXPECT_EQ(f->options.start, "151001");
    ASSERT_TRUE(f->build());
    EXPECT_EQ(f->workCursor()->table().recordCount(), 2u);
    f->options.mark = QStringLiteral("a");
    f->options.reformed = false;
    ASSERT_TRUE(f->build());
    ASSERT_EQ(f->workCursor()->table().recordCount(), 1u);
    EXPECT_EQ(f->workCursor()->table().record(1).field(u"sc_stno"), student(kClassA, 1));
}

TEST_F(NoticesTest, EmptyStartSheetStopsBeforeAnything) {
    addAw("151001", student(kClassA, 1), "  1   ");
    auto f = open();
    EXPECT_FALSE(f->print());
    EXPECT_EQ(ui_.messageTexts(), QStringList{"請先填入啟始單號"});
    EXPECT_TRUE(writer_->runs.empty());
    EXPECT_FALSE(QFile::exists(QDir(data_).filePath(QStringLiteral("獎懲通知清單.dbf"))));
}

TEST_F(NoticesTest, ChoicesTakeTheirLayoutsAndTheWordsOfTheMailingClass) {
    addAw("151001", student(kClassA, 1), "  1   ");
    auto f = open(QStringLiteral("151001"));
    f->options.paper = NoticePaper::Continuous;
    f->options.mail = MailClass::Registered;
    f->options.special = true;
    ASSERT_TRUE(f->print());
    f->options.mail = MailClass::Printed;
    f->options.mailingList = false;
    f->options.office = QStringLiteral(" 學務處 ");
    ASSERT_TRUE(f->print());
    EXPECT_EQ(writer_->layouts(), (QStringList{"awpost", "awptlst", "awpost"}));
    EXPECT_EQ(writer_->runs[0].values.value("t_mail"), "掛號");
    EXPECT_EQ(writer_->runs[0].values.value("t_special"), awpupostText::kSpecialText);
    EXPECT_TRUE(writer_->runs[0].pages[0].join("").contains("掛號"));
    EXPECT_EQ(writer_->runs[2].values.value("t_mail"), "印刷");
    EXPECT_EQ(writer_->runs[2].values.value("t_office"), "學務處");
}

TEST_F(NoticesTest, TheMailMergeTableIsReplacedByEachPrintAndReadByDbfread) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    addAw("151001", student(kClassA, 1), "  1   ", ' ', QDate(2026, 10, 1), {}, kClassA,
          QStringLiteral("熱心公益，協助整理校園環境並主動清掃走廊與樓梯，表現優良足為楷模"));
    addAw("151002", student(kClassA, 2), "     1");
    auto f = open(QStringLiteral("151001"));
    f->options.end = QStringLiteral("151002");
    ASSERT_TRUE(f->build());
    QJsonArray rows = attendance::testing::readDbf(data_, QStringLiteral("獎懲通知清單"));
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first.keys().size(), 13);
    EXPECT_EQ(first["SC_STNO"].toString(), QString::fromLatin1(student(kClassA, 1)));
    EXPECT_EQ(first["P_PNAME"].toString(), "王大同");
    EXPECT_EQ(first["AWPU"].toString(), "記 嘉獎壹次 特此通知家長 鼓勵慰勉");
    EXPECT_EQ(first["A_DATE"].toString(), "15/10/01");
    EXPECT_EQ(first["P_PSEX"].toInt(), 1);
    // The reason is cut to the field's 40 bytes.
    EXPECT_EQ(first["A_BECA"].toString(), "熱心公益，協助整理校園環境並主動清掃走廊");
    // The next print replaces it.
    f->options.end.clear();
    ASSERT_TRUE(f->build());
    rows = attendance::testing::readDbf(data_, QStringLiteral("獎懲通知清單"));
    EXPECT_EQ(rows.size(), 1);
    const QJsonArray widths =
        QJsonDocument::fromJson(
            engine::testing::runPython(
                QStringLiteral("import sys,json,dbfread\n"
                               "t=dbfread.DBF(sys.argv[1],encoding='cp950')\n"
                               "print(json.dumps([[f.name,f.type,f.length] for f in t.fields]))\n"),
                {QDir(data_).filePath(QStringLiteral("獎懲通知清單.dbf"))}))
            .array();
    QStringList shape;
    for (const QJsonValue& v : widths) {
        const QJsonArray a = v.toArray();
        shape << QStringLiteral("%1 %2%3").arg(a[0].toString(), a[1].toString()).arg(a[2].toInt());
    }
    EXPECT_EQ(shape, (QStringList{"ZIP C5", "P_ADD C60", "P_PNAME C10", "P_PSEX N1", "SC_STNO C8",
                                  "CL_NO C8", "SC_CLNO C3", "P_NAME C10", "T_CASE N1", "A_NO C6",
                                  "AWPU C80", "A_BECA C40", "A_DATE C8"}));
}

TEST_F(NoticesTest, FilteredWindowLettersKeepWithdrawnAndUnplacedStudents) {
    addAw("151001", student(kClassB, 3), "  1   ");  // withdrawn: still a letter
    addAw("151002", "15S99001", "      ", '5');      // no seat: no class and seat
    addAw("151003", student(kClassA, 1), "      ", '3');
    AwQuery term;
    term.thisTerm = true;
    auto filter = AwFilter::open(*ws_, ui_, term);
    ASSERT_TRUE(filter.ok());
    (*filter)->mailingList = false;
    ASSERT_TRUE((*filter)->printNotices());
    ASSERT_EQ(writer_->layouts(), QStringList{"awpost"});
    const output::RecordedReport& run = writer_->runs[0];
    EXPECT_EQ(column(run, "a_no"), (QStringList{"151001", "151002", "151003"}));
    EXPECT_EQ(column(run, "cl_no"), (QStringList{"15301121", "", "15301111"}));
    EXPECT_EQ(column(run, "awpu"), (QStringList{"記 嘉獎壹次", "", "勒令退學"}));
    EXPECT_EQ(run.values.value("t_mail"), "掛號");
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    // The window shows its own rows again.
    EXPECT_EQ((*filter)->rows()->size(), 3u);
}

}  // namespace
