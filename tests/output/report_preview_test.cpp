// The report preview on the offscreen platform: it opens on the first page of a long
// run having drawn only that page, pages through by its buttons and keys, saves and
// prints the report, and returns when closed so that the next layout's preview follows.
#include "output/report_preview.h"

#include "report_fixture.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace lumhold::output;
using lumhold::engine::FieldDef;
using lumhold::testing::pdfPageTexts;
using lumhold::testing::ReportFixture;
using lumhold::testing::S;
using lumhold::text::Status;

namespace {

// Searches the whole widget tree and compares the full caption, so the "&" of a shortcut belongs
// in it. A missing button is recorded as a test failure before null is returned.
QPushButton* button(QWidget& w, const QString& caption) {
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == caption) {
            return b;
        }
    }
    ADD_FAILURE() << "no button " << S(caption);
    return nullptr;
}

class ReportPreviewTest : public ReportFixture {
  protected:
    void SetUp() override {
        // Two bands of 100 mm would fit on A4, so it is newpage that gives a page to each of the
        // 3000 rows. The mailing layout has no newpage and fills its pages with 8 mm lines.
        layout(QStringLiteral("letter"), QStringLiteral("paper A4-SIZE\nband detail 100 newpage\n"
                                                        "text 0 0 100 10 \"{p_name} 同學家長\"\n"));
        layout(QStringLiteral("mailing"),
               QStringLiteral("paper A4-SIZE\nband detail 8\n"
                              "text 0 0 100 8 \"{zip} {p_name}\"\n"
                              "band summary 8\ntext 0 0 100 8 \"共 {#count} 封\"\n"));
        std::vector<QStringList> rows;
        for (int i = 1; i <= 3000; ++i) {
            rows.push_back({QStringLiteral("學生%1").arg(i), QStringLiteral("100")});
        }
        students = cursor({FieldDef::text(QStringLiteral("p_name"), 10),
                           FieldDef::text(QStringLiteral("zip"), 5)},
                          rows);
    }

    std::shared_ptr<lumhold::engine::Cursor> students;
};

// preview() does not return while its window is open, so the clicks and checks on the window run
// inside the opened callback, which must end by closing it.
TEST_F(ReportPreviewTest, PagesThroughClosesAndTheMailingListFollows) {
    QStringList opened;
    const QString saved = file(QStringLiteral("saved.pdf"));
    PreviewServices services;
    // Stands in for the file dialog. The letter preview never saves, so the suggested name is
    // always that of the mailing list.
    services.askPdfPath = [&](QWidget*, const QString& suggestion) -> std::optional<QString> {
        EXPECT_EQ(suggestion, QStringLiteral("mailing.pdf"));
        return saved;
    };
    const QString printed = file(QStringLiteral("printed.pdf"));
    // Sends the print job to a PDF file, so that the printed pages can be read back like the saved
    // ones.
    services.askPrinter = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    services.showFailure = [](QWidget*, const Status& s) { ADD_FAILURE() << S(s.message()); };
    services.opened = [&](ReportPreview& p) {
        opened << p.windowTitle();
        EXPECT_TRUE(p.isVisible());
        // The first window is the letter, the second the mailing list.
        if (opened.size() == 1) {
            EXPECT_EQ(p.pageCount(), 3000);
            EXPECT_EQ(p.page(), 0);
            // Painting is forced here, since the count of drawn pages means nothing before the
            // widget has been rendered.
            p.grab();  // draws what is on the screen
            EXPECT_LE(p.pagesDrawn(), 2) << "only the page shown is drawn";
            QTest::mouseClick(button(p, QStringLiteral("下一頁")), Qt::LeftButton);
            EXPECT_EQ(p.page(), 1);
            // Page indexes start at 0, so the last of 3000 pages is 2999, where the next-page
            // button must be disabled.
            QTest::keyClick(&p, Qt::Key_End);
            EXPECT_EQ(p.page(), 2999);
            EXPECT_FALSE(button(p, QStringLiteral("下一頁"))->isEnabled());
            QTest::keyClick(&p, Qt::Key_PageUp);
            EXPECT_EQ(p.page(), 2998);
            QTest::mouseClick(button(p, QStringLiteral("第一頁")), Qt::LeftButton);
            EXPECT_EQ(p.page(), 0);
            p.setZoom(2.0);
            p.grab();
            // The visits were to pages 0, 1, 2999, 2998 and 0 again, then a redraw at double zoom.
            // The bound leaves some slack but fails if the run is drawn as a whole.
            EXPECT_LE(p.pagesDrawn(), 8);
        } else {
            // 88 full pages take 88 x 34 = 2992 rows. The last 8 rows and the summary line make
            // page 89.
            EXPECT_EQ(p.pageCount(), 89);  // 34 lines of 8 mm a page, and the count
            p.savePdf();
            QTest::mouseClick(button(p, QStringLiteral("列印(&P)")), Qt::LeftButton);
        }
        // Without this click preview() would wait on and the test would hang.
        QTest::mouseClick(button(p, QStringLiteral("關閉(&X)")), Qt::LeftButton);
    };
    QtReportWriter writer(forms(), services);
    ASSERT_TRUE(writer.preview(run(QStringLiteral("letter"), *students)).ok());
    EXPECT_EQ(opened.size(), 1) << "the preview returns only when closed";
    ASSERT_TRUE(writer.preview(run(QStringLiteral("mailing"), *students)).ok());
    // The titles, in this order, show that each layout opened one window and that the second
    // followed the first.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("預覽列印 - letter"),
                                   QStringLiteral("預覽列印 - mailing")}));
    const QStringList pages = pdfPageTexts(saved);
    ASSERT_EQ(pages.size(), 89);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("共 3000 封"))) << S(pages.last());
    // Saving and printing must give the same text page by page.
    EXPECT_EQ(pdfPageTexts(printed), pages);
}

TEST_F(ReportPreviewTest, AFaultyLayoutOpensNoPreview) {
    layout(QStringLiteral("letter"),
           QStringLiteral("paper A4-SIZE\nband detail 10\ntext 0 0 10 10 \"{p_nam}\"\n"));
    int opened = 0;
    PreviewServices services;
    services.opened = [&](ReportPreview& p) {
        ++opened;
        // Closes the window if one opens after all, so that a regression fails the count below
        // instead of blocking the test.
        p.accept();
    };
    const Status s =
        QtReportWriter(forms(), services).preview(run(QStringLiteral("letter"), *students));
    EXPECT_EQ(s.message(), QStringLiteral("報表格式 letter 第 3 行：欄位不存在：p_nam"));
    EXPECT_EQ(opened, 0);
}

}  // namespace
