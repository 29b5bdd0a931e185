// Every layout of the notices, the announcement and the weekly statistics, rendered to
// PDF by the real report writer over a few work rows and read back with pdftotext: the
// fields they are handed are where a reader looks for them, a page where the paging
// says, the full ROC year on the dates.
#include "awards/noticerows.h"
#include "output/report_writer.h"
#include "support/big5.h"
#include "support/office.h"
#include "text/big5.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;

namespace {

prints::WorkRow row(const char* sheet, const char* clNo, const char* seat, const QString& name,
                    const QString& words) {
    prints::WorkRow w;
    w.sheet = sheet;
    w.clNo = clNo;
    w.seat = seat;
    w.studentNumber = "15S11001";
    w.name = testsupport::big5(name);
    w.guardian = testsupport::big5(QStringLiteral("王大同"));
    w.address = testsupport::big5(QStringLiteral("北山市和平路5號"));
    w.zip = "100";
    w.psex = 1;
    w.reason = testsupport::big5(QStringLiteral("熱心服務"));
    w.date = QDate(2026, 10, 1);
    w.words = words;
    return w;
}

output::ReportValues values() {
    return {{"t_ttle3c", "北山高工"},
            {"t_ttl", "市立北山高級工業職業學校"},
            {"t_addc", "北山市中正路一號"},
            {"t_tel", "(02)2345-6789"},
            {"t_today", "中華民國115年10月6日"},
            {"t_office", "生活輔導組"},
            {"t_mail", "掛號"},
            {"t_special", ""},
            {"t_from", "115/09/21"},
            {"t_to", "115/09/26"},
            {"t_basis", "輸入日期"}};
}

QString pdfOf(const QString& layout, const std::vector<engine::FieldDef>& fields,
              const std::vector<prints::WorkRow>& rows, const QString& folder) {
    auto cursor = prints::makeCursor(fields, rows);
    EXPECT_TRUE(cursor.ok());
    auto source = output::cursorRows(**cursor);
    EXPECT_TRUE(source.ok());
    prints::ClassNames names{{"15301111", QStringLiteral("機一甲")},
                             {"15301211", QStringLiteral("機二甲")}};
    output::QtReportWriter writer(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
    const QString path = QDir(folder).filePath(layout + ".pdf");
    const text::Status s =
        writer.writePdf({layout, *source, values(), prints::reportFunctions(names)}, path);
    EXPECT_TRUE(s.ok()) << layout.toStdString() << ": " << s.message().toStdString();
    return testsupport::pdfText(path);
}

TEST(AwardPrintLayouts, LettersAndMailingListsReadBack) {
    QTemporaryDir dir;
    const std::vector<prints::WorkRow> rows = {
        row("151001", "15301111", "01 ", QStringLiteral("王小明"),
            QStringLiteral("記 嘉獎壹次 特此通知家長 鼓勵慰勉")),
        row("151002", "15301211", "12 ", QStringLiteral("陳小華"),
            QStringLiteral("特此通知家長 管束輔導")),
    };
    for (const char* layout : {"awpost", "awpost_n", "awpost_L", "awpost_nL"}) {
        SCOPED_TRACE(layout);
        const QString text =
            pdfOf(QString::fromLatin1(layout), prints::letterFields(80), rows, dir.path());
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2);
        for (const char* want :
             {"北山高工學生獎懲通知單", "100", "北山市和平路5號", "王大同", "先生", "王小明",
              "機一甲", "115/10/01", "熱心服務", "記 嘉獎壹次 特此通知家長 鼓勵慰勉", "生活輔導組",
              "中華民國115年10月6日", "151001"}) {
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(want))) << want << "\n"
                                                                    << pages[0].toStdString();
        }
        EXPECT_TRUE(pages[1].contains(QStringLiteral("陳小華")));
        EXPECT_EQ(pages[0].contains(QStringLiteral("掛號")), QByteArray(layout).indexOf("_n") < 0);
    }
    for (const char* layout : {"awptlst", "awptlst_L"}) {
        SCOPED_TRACE(layout);
        const QString text =
            pdfOf(QString::fromLatin1(layout), prints::letterFields(80), rows, dir.path());
        for (const char* want :
             {"掛號郵寄清單", "北山市和平路5號", "王大同", "王小明", "陳小華", "總計 2 筆"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n"
                                                                << text.toStdString();
        }
    }
}

TEST(AwardPrintLayouts, AnnouncementsAndWeeklyListsPageAsTheyShould) {
    QTemporaryDir dir;
    const std::vector<prints::WorkRow> rows = {
        row("151001", "15301111", "01 ", QStringLiteral("王小明"), QStringLiteral("嘉獎壹次")),
        row("151001", "15301211", "03 ", QStringLiteral("林小美"), QStringLiteral("退    學")),
        row("151002", "15301211", "12 ", QStringLiteral("陳小華"), QStringLiteral("留校察看")),
    };
    struct Case {
        const char* layout;
        int pages;
        const char* heading;
    };
    const Case cases[] = {
        {"awpulst1", 2, "學生獎懲公告"},   {"awpulst2", 1, "學生獎懲公告"},
        {"awpulst", 2, "學生獎懲公告"},    {"awlst1_L", 2, "學生獎懲公告"},
        {"awlst2_L", 1, "學生獎懲公告"},   {"awlst_L", 2, "學生獎懲公告"},
        {"awlst1a4_L", 2, "學生獎懲公告"}, {"awlst2a4_L", 1, "學生獎懲公告"},
        {"awlsta4_L", 2, "學生獎懲公告"},  {"awpulst1a", 2, "獎懲週統計表"},
        {"awpulst2a", 1, "獎懲週統計表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString text =
            pdfOf(QString::fromLatin1(c.layout), prints::listFields(), rows, dir.path());
        EXPECT_EQ(text.split(u'\f', Qt::SkipEmptyParts).size(), c.pages) << text.toStdString();
        for (const char* want : {c.heading, "北山高工", "王小明", "機一甲", "嘉獎壹次", "熱心服務",
                                 "115/10/01", "林小美", "留校察看", "總計 3 筆"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n"
                                                                << text.toStdString();
        }
    }
}

}  // namespace
