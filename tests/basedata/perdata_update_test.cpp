// The update of phones and addresses on a copy of the demo school: a downloaded table
// as the web service leaves it (a dBASE III file with the upload's fields), the count of
// changed values, blanks that keep the stored value, a second run, the filter left
// behind, the boxes and their answers, and damaged downloads refused with nothing
// written.
#include "basedata/perdata_update.h"
#include "basedata/perdata_update_dialog.h"
#include "data/catalog.h"
#include "engine/copy.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "support/demo_school.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

namespace lumhold::basedata {
namespace {

using engine::FieldDef;
using engine::RecNo;
using End = UpdateOutcome::End;

using testsupport::big5;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// One downloaded row: number, phone and address as bytes (padded by the table).
struct Row {
    QByteArray no;
    QByteArray tel;
    QByteArray add;
};

class PerdataUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::copyDemoSchool(root_.filePath(QStringLiteral("data")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("web")));
        ws_ = std::make_unique<engine::Workspace>(root_.filePath(QStringLiteral("data")));
        auto per = data::use(*ws_, u"perdata");
        ASSERT_TRUE(per.ok());
        perdata_ = *per;
        ASSERT_TRUE(perdata_->setOrder(u"p_no").ok());
        // What the web service had: every student as the school has them now.
        const engine::Table& t = perdata_->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            rows_.push_back({r.field(u"p_no").toByteArray(), r.field(u"p_tel").toByteArray(),
                             r.field(u"p_add").toByteArray()});
        }
    }

    QString dataPath(const QString& name) const {
        return root_.filePath(QStringLiteral("data/") + name);
    }
    QString webPath() const { return root_.filePath(QStringLiteral("web/perdata")); }

    // The downloaded table: the upload's copy of perdata (number, name, phone, address)
    // in dBASE III, with the rows given. `fields` overrides the fields.
    void writeDownload(const std::vector<Row>& rows, std::vector<FieldDef> fields = {},
                       const std::function<void(engine::Record&)>& extra = {}) {
        if (fields.empty()) {
            fields = {FieldDef::text(QStringLiteral("p_no"), 8),
                      FieldDef::text(QStringLiteral("p_name"), 10),
                      FieldDef::text(QStringLiteral("p_tel"), 15),
                      FieldDef::text(QStringLiteral("p_add"), 60)};
        }
        const QString work = root_.filePath(QStringLiteral("web/work.dbf"));
        {
            auto t = engine::Table::create(work, fields, {.replace = true});
            ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
            for (const Row& row : rows) {
                engine::Record r = (*t)->blankRecord();
                for (auto [name, bytes] :
                     {std::pair{u"p_no", &row.no}, std::pair{u"p_tel", &row.tel},
                      std::pair{u"p_add", &row.add}}) {
                    const int i = r.layout().indexOf(name);
                    if (i >= 0) {
                        // Cut to the field where a test makes it narrower; any other
                        // bytes go in as they are, damage included.
                        const int width = r.layout().field(i).def.width;
                        const QByteArray value =
                            bytes->size() <= width
                                ? *bytes
                                : text::leftBytes(
                                      text::trimBlankBytes(*bytes, text::TrimSide::Right), width);
                        ASSERT_TRUE(r.setRaw(i, value).ok());
                    }
                }
                if (extra) {
                    extra(r);
                }
                ASSERT_TRUE((*t)->append(r).ok());
            }
            ASSERT_TRUE(engine::copyRows(**t, engine::allLiveRows(**t), engine::CopyFormat::Dbase3,
                                         webPath() + QStringLiteral(".dbf"))
                            .ok());
        }
        QFile::remove(work);
    }

    UpdateOutcome run(const QString& typed) {
        return runPerdataUpdate(typed, *ws_, ui_, root_.path());
    }

    // The stored phone and address of a student.
    std::pair<QByteArray, QByteArray> stored(const QByteArray& no) {
        const engine::Table& t = perdata_->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (t.record(n).field(u"p_no") == QByteArrayView(no)) {
                return {t.record(n).field(u"p_tel").toByteArray(),
                        t.record(n).field(u"p_add").toByteArray()};
            }
        }
        ADD_FAILURE() << "no student " << no.toStdString();
        return {};
    }

    QTemporaryDir root_;
    lib::ScriptedUi ui_;
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* perdata_ = nullptr;
    std::vector<Row> rows_;
};

TEST_F(PerdataUpdateTest, WritesChangedPhonesAndAddressesAndCountsValues) {
    std::vector<Row> download = rows_;
    const QByteArray phoneOnly = download[5].no;
    const QByteArray both = download[6].no;
    const QByteArray blankPhone = download[7].no;
    const QByteArray unchanged = download[8].no;
    download[5].tel = "03-5999999";
    download[6].tel = "0912-345678";
    download[6].add = big5(u"竹湖縣湖口鎮中山路1號");
    download[7].tel = "";
    // A student the school does not have is ignored; the school's students missing from
    // the download keep what they have.
    download.push_back({"15Z99999", "02-1", big5(u"無此人")});
    download.erase(download.begin() + 20);
    writeDownload(download);
    const auto before8 = stored(unchanged);
    const auto before7 = stored(blankPhone);
    const auto before20 = stored(rows_[20].no);
    const qsizetype students = perdata_->table().recordCount();

    // A filter a form left on perdata is gone afterwards, and the table stands on its
    // first row in number order.
    perdata_->setFilter([](const engine::RecordView& r) { return r.field(u"p_sex")[0] == '2'; });
    ui_.answers = {lib::Answer::Yes, lib::Answer::Ok};
    const UpdateOutcome out = run(QStringLiteral("  ") + webPath() + QStringLiteral(" "));
    EXPECT_EQ(out.end, End::Updated);
    EXPECT_EQ(out.changed, 3);
    EXPECT_EQ(out.blanksKept, 1);
    ASSERT_EQ(ui_.messages().size(), 2u);
    EXPECT_EQ(ui_.messages()[0],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question, lib::Buttons::YesNo,
                            QStringLiteral("您確定要將") + webPath() +
                                QStringLiteral("的資料轉入更新目前系統的perdata\n確定要麼做嗎?")}));
    EXPECT_EQ(ui_.messages()[1],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question, lib::Buttons::Ok,
                            QStringLiteral("資料轉入更新完畢，共更新     3筆資料\n"
                                           "下載檔空白的電話或地址未轉入，保留原資料：1筆")}));
    EXPECT_EQ(stored(phoneOnly).first, text::fitBytes("03-5999999", 15));
    EXPECT_EQ(stored(both).first, text::fitBytes("0912-345678", 15));
    EXPECT_EQ(stored(both).second, text::fitBytes(big5(u"竹湖縣湖口鎮中山路1號"), 60));
    EXPECT_EQ(stored(blankPhone), before7);
    EXPECT_EQ(stored(unchanged), before8);
    EXPECT_EQ(stored(rows_[20].no), before20);
    EXPECT_EQ(perdata_->table().recordCount(), students);
    EXPECT_FALSE(perdata_->hasFilter());
    EXPECT_EQ(perdata_->order(), QStringLiteral("p_no"));
    EXPECT_EQ(perdata_->recno(), perdata_->rows()->front());

    // What was written is on the disk, for every other workstation.
    auto reread = engine::Table::open(dataPath(QStringLiteral("perdata.dbf")), {.readOnly = true});
    ASSERT_TRUE(reread.ok());
    bool seen = false;
    for (RecNo n = 1; n <= (*reread)->recordCount(); ++n) {
        if ((*reread)->record(n).field(u"p_no") == QByteArrayView(both)) {
            EXPECT_EQ((*reread)->record(n).field(u"p_tel"), text::fitBytes("0912-345678", 15));
            seen = true;
        }
    }
    EXPECT_TRUE(seen);

    // A second run of the same file, in the same opening, changes nothing and says 0.
    ui_.calls.clear();
    ui_.answers = {lib::Answer::Yes, lib::Answer::Ok};
    const QByteArray file = fileBytes(dataPath(QStringLiteral("perdata.dbf")));
    const UpdateOutcome again = run(webPath());
    EXPECT_EQ(again.end, End::Updated);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(ui_.messageTexts().last(),
              QStringLiteral("資料轉入更新完畢，共更新     0筆資料\n"
                             "下載檔空白的電話或地址未轉入，保留原資料：1筆"));
    EXPECT_EQ(fileBytes(dataPath(QStringLiteral("perdata.dbf"))), file);
}

TEST_F(PerdataUpdateTest, AnIdenticalDownloadWritesNothingAndReportsZero) {
    writeDownload(rows_);
    const QByteArray file = fileBytes(dataPath(QStringLiteral("perdata.dbf")));
    ui_.answers = {lib::Answer::Yes, lib::Answer::Ok};
    const UpdateOutcome out = run(webPath());
    EXPECT_EQ(out.end, End::Updated);
    EXPECT_EQ(out.changed, 0);
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("資料轉入更新完畢，共更新     0筆資料"));
    EXPECT_EQ(fileBytes(dataPath(QStringLiteral("perdata.dbf"))), file);
}

TEST_F(PerdataUpdateTest, AMissingFileOrADeclinedQuestionChangesNothing) {
    writeDownload(rows_);
    struct Case {
        const char* name;
        QString typed;
        lib::Answer answer;
        End end;
        int boxes;
    };
    const Case cases[] = {
        {"empty path", QStringLiteral("   "), lib::Answer::Yes, End::NoFile, 1},
        {"no such file", root_.filePath(QStringLiteral("web/nothing")), lib::Answer::No,
         End::NoFile, 1},
        {"extension typed too", webPath() + QStringLiteral(".dbf"), lib::Answer::Yes, End::NoFile,
         1},
        {"a folder", root_.filePath(QStringLiteral("web")), lib::Answer::Yes, End::NoFile, 1},
        {"declined", webPath(), lib::Answer::No, End::Declined, 1},
    };
    const QByteArray file = fileBytes(dataPath(QStringLiteral("perdata.dbf")));
    for (const Case& c : cases) {
        perdata_->setFilter([](const engine::RecordView&) { return true; });
        ASSERT_TRUE(perdata_->goTo(17).ok());
        ui_.calls.clear();
        ui_.answers = {c.answer};
        const UpdateOutcome out = run(c.typed);
        EXPECT_EQ(out.end, c.end) << c.name;
        ASSERT_EQ(ui_.messages().size(), static_cast<std::size_t>(c.boxes)) << c.name;
        if (c.end == End::NoFile) {
            EXPECT_EQ(ui_.messages()[0],
                      (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question,
                                    lib::Buttons::YesNo, QStringLiteral("您必須指定正確的檔案")}))
                << c.name;
        }
        EXPECT_TRUE(perdata_->hasFilter()) << c.name;
        EXPECT_EQ(perdata_->recno(), 17u) << c.name;
        EXPECT_EQ(fileBytes(dataPath(QStringLiteral("perdata.dbf"))), file) << c.name;
    }
}

TEST_F(PerdataUpdateTest, DamagedDownloadsAreRefusedWholeAndNothingIsWritten) {
    const auto c8 = [](const char* n, int w) { return FieldDef::text(QString::fromLatin1(n), w); };
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;  // a part of the stop box's text
    };
    std::vector<Row> changed = rows_;
    changed[3].tel = "0900-000000";  // would be written, were the file good
    auto badRow = [&](int at, Row row) {
        std::vector<Row> r = changed;
        r[static_cast<std::size_t>(at)] = std::move(row);
        return r;
    };
    const Case cases[] = {
        {"no phone field",
         [&] {
             writeDownload(changed, {c8("p_no", 8), c8("p_add", 60)});
         },
         QStringLiteral("沒有欄位 p_tel")},
        {"phone too narrow",
         [&] {
             writeDownload(changed, {c8("p_no", 8), c8("p_tel", 10), c8("p_add", 60)});
         },
         QStringLiteral("欄位 p_tel 寬 10，應為 15")},
        {"address too wide",
         [&] {
             writeDownload(changed, {c8("p_no", 8), c8("p_tel", 15), c8("p_add", 80)});
         },
         QStringLiteral("欄位 p_add 寬 80，應為 60")},
        {"number is a number field",
         [&] {
             writeDownload({}, {FieldDef::number(QStringLiteral("p_no"), 8), c8("p_tel", 15),
                                c8("p_add", 60)});
         },
         QStringLiteral("欄位 p_no 不是文字欄位")},
        {"half a character",
         [&] {
             writeDownload(badRow(9, {rows_[9].no, rows_[9].tel, QByteArray("\xA4\xA4\xA4")}));
         },
         QStringLiteral("第 10 筆的 p_add 不是 Big5 文字")},
        {"no such Big5 character",
         [&] {
             writeDownload(badRow(9, {rows_[9].no, QByteArray("\xA3\xFF"), rows_[9].add}));
         },
         QStringLiteral("第 10 筆的 p_tel 不是 Big5 文字")},
        {"control character",
         [&] {
             writeDownload(badRow(2, {rows_[2].no, QByteArray("03\t5"), rows_[2].add}));
         },
         QStringLiteral("第 3 筆的 p_tel 含有控制字元")},
        {"one number twice, two phones",
         [&] {
             std::vector<Row> r = changed;
             r.push_back({rows_[4].no, "02-7777", rows_[4].add});
             writeDownload(r);
         },
         QStringLiteral("學號 %1 在第 5 筆與第 %2 筆的電話或地址不同")
             .arg(QString::fromLatin1(rows_[4].no))
             .arg(rows_.size() + 1)},
        {"not a table",
         [&] {
             QFile f(webPath() + QStringLiteral(".dbf"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("PK\x03\x04 this is a zip, not a table");
         },
         QStringLiteral("perdata.dbf")},
        {"cut short",
         [&] {
             writeDownload(changed);
             QFile f(webPath() + QStringLiteral(".dbf"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         QStringLiteral("perdata.dbf")},
    };
    const QByteArray file = fileBytes(dataPath(QStringLiteral("perdata.dbf")));
    for (const Case& c : cases) {
        c.make();
        perdata_->setFilter([](const engine::RecordView&) { return true; });
        ASSERT_TRUE(perdata_->goTo(17).ok());
        ui_.calls.clear();
        ui_.answers = {lib::Answer::Yes, lib::Answer::Ok};
        const UpdateOutcome out = run(webPath());
        EXPECT_EQ(out.end, End::Refused) << c.name;
        EXPECT_EQ(out.changed, 0) << c.name;
        ASSERT_EQ(ui_.messages().size(), 2u) << c.name;
        const lib::Message box = ui_.messages()[1];
        EXPECT_EQ(box.icon, lib::Icon::Stop) << c.name;
        EXPECT_EQ(box.title, QStringLiteral("訊息視窗")) << c.name;
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("下載檔") + webPath() +
                                        QStringLiteral("不能轉入：")))
            << c.name << ": " << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.reason)) << c.name << ": " << box.text.toStdString();
        // The workspace is as it was, and so is the table file.
        EXPECT_TRUE(perdata_->hasFilter()) << c.name;
        EXPECT_EQ(perdata_->recno(), 17u) << c.name;
        EXPECT_EQ(fileBytes(dataPath(QStringLiteral("perdata.dbf"))), file) << c.name;
    }
}

TEST_F(PerdataUpdateTest, NulPaddingCountsAsBlanksAndBlankNumbersAreSkipped) {
    std::vector<Row> download = rows_;
    // A writer that pads with NUL bytes: the same phone, so nothing changes.
    download[1].tel = text::trimBlankBytes(rows_[1].tel) +
                      QByteArray(15 - text::trimBlankBytes(rows_[1].tel).size(), '\0');
    download[2].tel = "03-5111111";
    download.push_back({"", "02-1", big5(u"沒有學號")});
    writeDownload(download);
    ui_.answers = {lib::Answer::Yes, lib::Answer::Ok};
    const UpdateOutcome out = run(webPath());
    EXPECT_EQ(out.end, End::Updated);
    EXPECT_EQ(out.changed, 1);
    EXPECT_EQ(stored(rows_[1].no).first, rows_[1].tel);
    EXPECT_EQ(stored(rows_[2].no).first, text::fitBytes("03-5111111", 15));
}

TEST_F(PerdataUpdateTest, ThePathComesFromTheWebFolderSettingAndTheDriveMap) {
    // s_wdir as the settings form keeps it, a Windows path with blanks around it.
    lib::Session s;
    s.rootFolder = root_.path();
    lib::ScopedSession session(s);
    lib::Settings settings;
    settings.set(QStringLiteral("s_wdir"), QStringLiteral(" H:\\Web\\ "));
    ASSERT_TRUE(lib::saveSettings(settings).ok());
    {
        QFile map(root_.filePath(QString::fromLatin1(text::kDriveMapFileName)));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(("H=" + root_.path() + "\n").toUtf8());
    }
    EXPECT_EQ(defaultUpdatePath(), QStringLiteral("H:\\Web\\perdata"));
    writeDownload(rows_);
    // Found without regard to case.
    ASSERT_TRUE(QFile::rename(webPath() + QStringLiteral(".dbf"),
                              root_.filePath(QStringLiteral("web/PERDATA.DBF"))));
    EXPECT_EQ(updateFilePath(QStringLiteral("H:\\Web\\perdata"), root_.path()),
              std::optional<QString>(root_.filePath(QStringLiteral("web/PERDATA.DBF"))));
    EXPECT_EQ(updateFilePath(QStringLiteral("Q:\\Web\\perdata"), root_.path()), std::nullopt);

    // Without a settings file the box holds "perdata" alone, taken in the suite root.
    QFile::remove(lib::settingsPath());
    EXPECT_EQ(defaultUpdatePath(), QStringLiteral("perdata"));

    // The window: the box, "轉入" running the update and staying open, "離開".
    settings.set(QStringLiteral("s_wdir"), QStringLiteral("H:\\Web\\"));
    ASSERT_TRUE(lib::saveSettings(settings).ok());
    lib::ScopedScriptedUi ui;
    ui.answers = {lib::Answer::Yes, lib::Answer::Ok};
    PerdataUpdateDialog d(*ws_);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("個人基本資料轉入更新作業視窗"));
    EXPECT_EQ(d.pathBox()->text(), QStringLiteral("H:\\Web\\perdata"));
    EXPECT_EQ(d.importButton()->text(), QStringLiteral("轉入"));
    EXPECT_EQ(d.exitButton()->text(), QStringLiteral("離開"));
    d.show();
    QTest::mouseClick(d.importButton(), Qt::LeftButton);
    EXPECT_EQ(d.lastOutcome().end, End::Updated);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("資料轉入更新完畢，共更新     0筆資料"));
    QTest::mouseClick(d.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

}  // namespace
}  // namespace lumhold::basedata
