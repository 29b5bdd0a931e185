// The certificate window under a display (offscreen): which of the title box, "C",
// "幹部" and "重新整理" each form carries, its lists' headings, and a post given to the
// students selected in the student list.
#include "awards/award_school.h"

#include "clubs/cert_window.h"
#include "data/award.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::clubs;
using namespace lumhold::awards::testing;

namespace {

class CertWindowTest : public lumhold::awards::testing::AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        ASSERT_TRUE(data::award::createIfMissing(data_).ok());
        auto t = table("stutask");
        for (auto [code, title] : {std::pair{"1", "班長"}, std::pair{"2", "副班長"}}) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"tk_no", QByteArray(code)).ok());
            ASSERT_TRUE(r.setText(u"tk_name", big5(QString::fromUtf8(title))).ok());
            ASSERT_TRUE(t->append(r).ok());
        }
        auto c = table("class");
        for (engine::RecNo n = 1; n <= c->recordCount(); ++n) {
            engine::Record r = c->copyRecord(n);
            if (r.view().field(u"cl_no") == "15301111") {
                ASSERT_TRUE(r.setText(u"cl_mark2", "1").ok());
                ASSERT_TRUE(c->update(n, r).ok());
            }
        }
    }
    std::unique_ptr<CertificateWindow> open(CertKind kind) {
        auto logic = Certificates::open(*ws_, ui_, kind);
        EXPECT_TRUE(logic.ok()) << logic.status().toString().toStdString();
        return logic.ok() ? std::make_unique<CertificateWindow>(std::move(*logic)) : nullptr;
    }
    QString seatTask(int seat) {
        for (const engine::Record& r : school_->rows("scou")) {
            if (r.view().field(u"sc_stno") == student(kClassA, seat)) {
                return fieldText(r, "sc_task");
            }
        }
        return QStringLiteral("?");
    }
};

TEST_F(CertWindowTest, ControlsOfEachForm) {
    const struct {
        CertKind kind;
        const char* caption;
        bool posts, titles;
        const char* lastHeading;
    } cases[] = {
        {CertKind::ClassCadre, "班級幹部資料列印", true, true, "幹部"},
        {CertKind::ClubCadre, "社團幹部資料列印", true, true, "幹部"},
        {CertKind::ClubParticipation, "社團參與證明列印", true, false, "幹部"},
        {CertKind::Passport, "學習護照列印", false, false, "幹部"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto w = open(c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->postBox() != nullptr, c.posts);
        EXPECT_EQ(w->clearPostButton() != nullptr, c.posts);
        EXPECT_EQ(w->titlesButton() != nullptr, c.titles);
        EXPECT_FALSE(w->rebuildBox()->isChecked());
        auto* students = w->frame()->students()->model();
        EXPECT_EQ(students->headerData(students->columnCount() - 1, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.lastHeading));
    }
}

TEST_F(CertWindowTest, TitleBoxGivesThePostToTheSelectedStudents) {
    auto w = open(CertKind::ClassCadre);
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->postBox()->count(), 2);
    auto* list = w->frame()->students();
    ASSERT_GE(list->model()->rowCount(), 2);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::vector<QByteArray> chosen = w->frame()->selectedNumbers();
    ASSERT_EQ(chosen.size(), 2u);
    w->postBox()->activated(1);
    for (const QByteArray& number : chosen) {
        const int seat = number.right(3).toInt();
        EXPECT_EQ(seatTask(seat), QStringLiteral("2")) << number.constData();
    }
    // "C" clears the post of the rows selected now.
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::vector<QByteArray> one = w->frame()->selectedNumbers();
    ASSERT_EQ(one.size(), 1u);
    QTest::mouseClick(w->clearPostButton(), Qt::LeftButton);
    EXPECT_EQ(seatTask(one.front().right(3).toInt()), QString());
}

}  // namespace
