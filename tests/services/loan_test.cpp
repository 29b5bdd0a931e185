// The loan form's work on a small school: the term's applications, a new one, the fill
// from the student's data and register row, the copy from the previous term, the
// full-width addresses, and the export run's seven files compared byte for byte with
// records built by hand from their layouts.
#include "services/loan.h"

#include "data/minbank.h"
#include "engine/support/engine_fixtures.h"
#include "gate_fixture.h"
#include "lib/templates.h"
#include "output/recording_spreadsheet.h"
#include "services/loan_export.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lumhold::services {
namespace {

using testing::Row;

// For texts known to exist in Big5; expected file contents are bytes, so they are built with this
// and not compared as QString.
QByteArray b5(const QString& s) {
    return text::encodeBig5(s).value();
}

// Big5 text of exactly `width` bytes.
QByteArray pad(const QString& s, int width) {
    // A Chinese character takes two bytes, so 國立桐林高工 is 12 bytes and gets 8 blanks for a width of
    // 20.
    return text::fitBytes(b5(s), width);
}

// Adds to the gate's small school one student with everything the fill needs, 115010, and one
// without an ID number, 115011. The tests add their own loan records with rows() and then call
// open(), since the form chooses its applications while opening.
class LoanTest : public testing::GateSchool {
  protected:
    // The base set-up comes first, because the settings changed here are read from the school it
    // makes. They are written back before any test opens the form: s_ttlno becomes the school
    // number in a1 and in the file names, and s_ttl_m the name in the summary files.
    void SetUp() override {
        GateSchool::SetUp();
        lib::Settings settings = *lib::Settings::read(lib::settingsPath());
        settings.set(QStringLiteral("s_ttl"), QStringLiteral("國立桐林高級工商職業學校"));
        settings.set(QStringLiteral("s_ttlno"), QStringLiteral("031401"));
        settings.set(QStringLiteral("s_ttl_m"), QStringLiteral("國立桐林高工"));
        settings.set(QStringLiteral("s_dir"), 3.0);
        ASSERT_TRUE(settings.write(lib::settingsPath()).ok());
        // 115010 has different values for the two addresses and the two phones, so a fill that
        // mixed them up would show. 115011 exists but has no p_id, which tells "no ID number"
        // apart from "not found".
        rows(u"perdata", {{{"p_no", "115010"},
                           {"p_name", "歐陽美玲"},
                           {"p_id", "A223456789"},
                           {"p_padd", "台北縣板橋市文化路1段12-3號"},
                           {"p_add", "桃園市中壢區中央路100號"},
                           {"p_ptel", "22223333"},
                           {"p_tel", "0912345678"},
                           {"p_pname", "歐陽正雄"},
                           {"p_rela", "父女"}},
                          {{"p_no", "115011"}, {"p_name", "沒證號"}}});
        rows(u"studata", {{{"st_no", "115010"}, {"st_dept", "301"}, {"st_year", "13"}}});
        rows(u"deptno", {{{"dp_no", "301"}, {"dp_name", "機械科"}}});
    }

    // Reports the reason and returns null when the form does not open, so a test should check the
    // pointer before using it. The caller owns the form; the workspace stays with the fixture.
    std::unique_ptr<Loan> open() {
        auto l = Loan::open(*ws_, ui_);
        EXPECT_TRUE(l.ok()) << l.status().message().toStdString();
        return l.ok() ? std::move(*l) : nullptr;
    }

    // Reads the record the form stands on now, so the result changes with each move or new
    // application. The text comes back at the field's full width with its blanks, which is why
    // most callers trim it.
    QString field(Loan& loan, const char* name) {
        return text::decodeBig5(loan.applications().current().field(QString::fromLatin1(name)))
            .value();
    }
};

// Both the year and the semester must match: of the four records 115001 and 115004 are in 115/1,
// while 115002 is in the second semester and 115003 in the year before.
TEST_F(LoanTest, OpensOnTheTermsApplicationsWithOneSummaryRecord) {
    rows(u"minbank", {{{"a31", "115001"}, {"a33", "115"}, {"a34", "1"}, {"a3", "A1"}},
                      {{"a31", "115002"}, {"a33", "115"}, {"a34", "2"}},
                      {{"a31", "115003"}, {"a33", "114"}, {"a34", "1"}},
                      {{"a31", "115004"}, {"a33", "115"}, {"a34", "1"}}});
    auto loan = open();
    ASSERT_TRUE(loan);
    EXPECT_EQ(loan->loanYear(), QStringLiteral("115"));
    EXPECT_EQ(loan->applications().count().value(), 2u);
    EXPECT_EQ(field(*loan, "a31").trimmed(), QStringLiteral("115004"));  // the last
    EXPECT_EQ(loan->summary().count().value(), 1u);
    // The work table is this form's alone.
    engine::Workspace other(dataFolder());
    engine::UseOptions shared;
    // A shared open from a second workspace must fail while the form is open, which shows that the
    // form holds its work table exclusively.
    EXPECT_FALSE(other.use(data::minbank::workTable(), QString(), shared).ok());

    ASSERT_TRUE(loan->addApplication().ok());
    // The new application gets the term's year and semester at once. Without them it would fall
    // outside the form's own choice of records and the count would not reach 3.
    EXPECT_EQ(field(*loan, "a33"), QStringLiteral("115"));
    EXPECT_EQ(field(*loan, "a34"), QStringLiteral("1"));
    EXPECT_EQ(loan->applications().count().value(), 3u);
}

// The year is text of three digits: 91 becomes "091", so that years compare and sort correctly as
// text across the change to 100.
TEST_F(LoanTest, LoanYearCarriesTheFullYear) {
    EXPECT_EQ(data::minbank::loanYear(91), QStringLiteral("091"));
    EXPECT_EQ(data::minbank::loanYear(115), QStringLiteral("115"));
}

// Goes through the results of lookUp on one new application: not found, no ID number, filled, and
// nothing when it is filled already. A second application then gives AlreadyHas. The refusals must
// leave a3 empty.
TEST_F(LoanTest, StudentNumberFillsTheApplicationOnce) {
    auto loan = open();
    ASSERT_TRUE(loan->addApplication().ok());
    EXPECT_EQ(*loan->lookUp(QStringLiteral("999999")), Loan::Filled::NotFound);
    // The message shows the number padded to eight characters, hence the two blanks after 999999.
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("查不到您所輸入的學號!-999999  ")});
    EXPECT_TRUE(field(*loan, "a3").trimmed().isEmpty());

    // The scripted UI collects its calls; clearing them lets the next comparison see the messages
    // of one look-up alone.
    ui_.calls.clear();
    EXPECT_EQ(*loan->lookUp(QStringLiteral("115011")), Loan::Filled::NoId);
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("此學生沒有身份證字號，不能填入：115011")});

    ui_.calls.clear();
    // Blanks around the typed number are ignored. A successful fill shows no message, which the
    // empty call list checks.
    EXPECT_EQ(*loan->lookUp(QStringLiteral(" 115010 ")), Loan::Filled::Filled);
    EXPECT_TRUE(ui_.calls.empty());
    // The values come from several places: a1 from the settings, a3 to a6 and the phones from
    // perdata, and the department from studata, whose code 301 is stored in a3031 and looked up in
    // deptno for the name in a30. The parent's phone 22223333 goes into both a8 and a20, the
    // student's own into a11.
    const std::map<const char*, QString> expected = {
        {"a31", "115010"},
        {"a1", "031401"},
        {"a4", "歐陽美玲"},
        {"a3", "A223456789"},
        {"a35", "11"},
        {"a2", "1"},
        {"a0", "F"},
        {"a5", "台北縣板橋市文化路1段12-3號"},
        {"a6", "桃園市中壢區中央路100號"},
        {"a8", "22223333"},
        {"a18", "歐陽正雄"},
        {"a20", "22223333"},
        {"a22", "父女"},
        {"a11", "0912345678"},
        {"a39", "0"},
        {"a30", "機械科"},
        {"a3031", "301"},
        {"a13", "11506"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(field(*loan, name).trimmed(), value) << name;
    }
    // case is a numeric field, so it is read as a number and not through the text helper.
    EXPECT_EQ(*loan->applications().current().number(loan->applications().fieldIndex(u"case")), 1);

    // Leaving the box again changes nothing; a second application of the student is
    // told and not filled.
    EXPECT_EQ(*loan->lookUp(QStringLiteral("115010")), Loan::Filled::Nothing);
    ASSERT_TRUE(loan->addApplication().ok());
    // The new application is the current one now, so this look-up meets the student's first
    // application of the term as another record.
    EXPECT_EQ(*loan->lookUp(QStringLiteral("115010")), Loan::Filled::AlreadyHas);
    EXPECT_EQ(ui_.messageTexts().back(),
              QStringLiteral("此學生本學期已有助學貸款資料，不再填入：115010"));
    EXPECT_TRUE(field(*loan, "a3").trimmed().isEmpty());
}

// A number of eight characters with the two blanks after it was longer than the student
// number, so the look-up found no student of such a school.
TEST_F(LoanTest, EightCharacterNumberFindsTheStudent) {
    rows(u"perdata", {{{"p_no", "116B0007"}, {"p_name", "李淑芬"}, {"p_id", "F223456789"}}});
    auto loan = open();
    ASSERT_TRUE(loan->addApplication().ok());
    EXPECT_EQ(*loan->lookUp(QStringLiteral("116B0007")), Loan::Filled::Filled);
    EXPECT_EQ(field(*loan, "a3"), QStringLiteral("F223456789"));
    // a31 is ten bytes wide, so eight characters are stored with two blanks after them. The
    // comparison is made without trimming to keep that visible.
    EXPECT_EQ(field(*loan, "a31"), QStringLiteral("116B0007  "));
}

TEST_F(LoanTest, GraduationMonthNeedsFiveCharacters) {
    auto loan = open();
    // " 092 " has five characters as typed but three once trimmed, and is refused like the empty
    // text and "0920".
    for (const QString& typed : {QString(), QStringLiteral("0920"), QStringLiteral(" 092 ")}) {
        EXPECT_FALSE(loan->checkGraduation(typed));
    }
    EXPECT_TRUE(loan->checkGraduation(QStringLiteral("09206")));
    // One message for each refusal and none for 09206, which leaves three.
    EXPECT_EQ(ui_.messageTexts().size(), 3);
    EXPECT_EQ(ui_.messageTexts()[0], QStringLiteral("正確格式範例：【09206】"));
}

// Only digits, the dash and the comma change. The blank and the letter A in the second text stay
// as they are, as do the Chinese characters.
TEST(FullWidth, DigitsDashAndComma) {
    EXPECT_EQ(fullWidth(u"12-3,4"), QStringLiteral("１２－３，４"));
    EXPECT_EQ(fullWidth(u"台北市0號 A棟"), QStringLiteral("台北市０號 A棟"));
    EXPECT_EQ(fullWidth(u""), QString());
}

TEST_F(LoanTest, FullWidthAddressesOfTheTermRefusingWhatWouldNotFit) {
    // 25 characters of two bytes and nine digits make 59 bytes. Full-width digits take two bytes
    // each, so the converted text would need 50 + 18 = 68 and no longer fit the field; the address
    // must then stay whole, not be cut.
    const QString tooLong = QString(25, QChar(u'路')) + QStringLiteral("123456789");  // 59 bytes
    rows(u"minbank",
         {{{"a31", "115001"}, {"a33", "115"}, {"a34", "1"}, {"a5", "12-3,4"}, {"a6", "中山路5號"}},
          {{"a31", "115002"}, {"a33", "115"}, {"a34", "1"}, {"a5", tooLong}},
          {{"a31", "115003"}, {"a33", "114"}, {"a34", "2"}, {"a5", "7號"}}});
    auto loan = open();
    ASSERT_TRUE(loan->fullWidthAddresses().ok());
    // Opens the table file itself, so the test sees what was written to disk and can also reach
    // the record of the other term, which the form does not show. Records are numbered from 1 in
    // the order rows() gave them.
    auto t = engine::Table::open(QDir(dataFolder()).filePath(QStringLiteral("minbank.dbf")));
    const auto address = [&](engine::RecNo n, const char* f) {
        return text::decodeBig5((*t)->record(n).field(QString::fromLatin1(f))).value().trimmed();
    };
    EXPECT_EQ(address(1, "a5"), QStringLiteral("１２－３，４"));
    EXPECT_EQ(address(1, "a6"), QStringLiteral("中山路５號"));
    EXPECT_EQ(address(2, "a5"), tooLong);
    EXPECT_EQ(address(3, "a5"), QStringLiteral("7號"));  // another term
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_TRUE(ui_.messageTexts()[0].contains(QStringLiteral("115002")));
    // The run passes over the whole term and must then return to the record the form stood on,
    // here the last one.
    EXPECT_EQ(field(*loan, "a31").trimmed(), QStringLiteral("115002"));  // where it was
}

// The term before 115/1 is 114/2. Of its three records 115001 graduates in 11506 and is passed
// over without a word, 115002 is copied, and 115003 is named in a message because it already has
// an application. 115004 belongs to 114/1 and is not considered.
TEST_F(LoanTest, CopyTakesThePreviousTermSkippingGraduatesAndStudentsWhoHaveOne) {
    rows(u"minbank", {{{"a31", "115001"},
                       {"a33", "114"},
                       {"a34", "2"},
                       {"a13", "11506"},
                       {"a3", "A1"}},  // graduates now
                      {{"a31", "115002"},
                       {"a33", "114"},
                       {"a34", "2"},
                       {"a13", "11606"},
                       {"a3", "A2"},
                       {"a14", "30000"},
                       {"a15", "1"}},
                      {{"a31", "115003"}, {"a33", "114"}, {"a34", "2"}, {"a3", "A3"}},
                      {{"a31", "115004"}, {"a33", "114"}, {"a34", "1"}, {"a3", "A4"}},
                      {{"a31", "115003"}, {"a33", "115"}, {"a34", "1"}, {"a3", "A3"}}});
    auto loan = open();
    ui_.answers = {lib::Answer::No};
    // The outer result says whether the work succeeded, the optional inside whether the copy was
    // made. Answering No is a success without a count, which differs from the count 0 of a copy
    // that found nobody.
    EXPECT_FALSE(loan->copyPreviousTerm()->has_value());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("您確定將114學年度下學期的資料複製一份至本學期")});

    ui_.calls.clear();
    ui_.answers = {lib::Answer::Yes};
    EXPECT_EQ(**loan->copyPreviousTerm(), 1);
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("您確定將114學年度下學期的資料複製一份至本學期"),
                           QStringLiteral("共複製1筆資料!"),
                           QStringLiteral("下列學生本學期已有助學貸款資料，未複製：115003")}));
    EXPECT_EQ(loan->applications().count().value(), 2u);
    EXPECT_EQ(field(*loan, "a31").trimmed(), QStringLiteral("115002"));  // the first
    EXPECT_EQ(field(*loan, "a14").trimmed(), QStringLiteral("30000"));
    // The amount a14 is taken over, but a15 is emptied in the copy although the old record had
    // "1".
    EXPECT_EQ(field(*loan, "a15").trimmed(), QString());
    // A second copy copies nobody twice.
    ui_.answers = {lib::Answer::Yes};
    // 115002 now has an application of this term from the first copy, so it is skipped like
    // 115003.
    EXPECT_EQ(**loan->copyPreviousTerm(), 0);
    EXPECT_EQ(loan->applications().count().value(), 2u);
}

// --- the export run ---

class LoanExport : public LoanTest {
  protected:
    // Two interest-free applications (one with full-width text and a name of twelve
    // bytes, one with the largest amount), one of case 2, one whose case was never set,
    // one without ID number, and one of last term.
    void SetUp() override {
        // The records must be in the table before open(), and the summary fields are set after it
        // because the form provides the summary record. 115002 is stored ahead of 115001 so that
        // the files can show they are sorted.
        LoanTest::SetUp();
        rows(u"minbank",
             {{{"a31", "115002"},
               {"a33", "115"},
               {"a34", "1"},
               {"a3", "B123456789"},
               {"a1", "031401"},
               {"a2", "1"},
               {"a4", "王小明"},
               {"a5", "中山路１２號"},
               {"a14", "999999"},
               {"case", "1"},
               {"fid", "離"},
               {"mid", "B200000001"},
               {"memo", "2單親"}},
              {{"a31", "115001"},
               {"a33", "115"},
               {"a34", "1"},
               {"a3", "A123456789"},
               {"a1", "031401"},
               {"a2", "1"},
               {"a4", "歐陽司馬美玲"},
               {"a7", "02"},
               {"a8", "22223333"},
               {"a14", "35000"},
               {"case", "1"},
               {"fid", "A100000001"},
               {"mid", "A200000002"},
               {"memo", "1"}},
              {{"a31", "115003"},
               {"a33", "115"},
               {"a34", "1"},
               {"a3", "C123456789"},
               {"a4", "陳志強"},
               {"a14", "1000"},
               {"case", "2"}},
              {{"a31", "115004"},
               {"a33", "115"},
               {"a34", "1"},
               {"a3", "D123456789"},
               {"a4", "張家豪"},
               {"a14", "20000"}},
              {{"a31", "115005"}, {"a33", "115"}, {"a34", "1"}, {"a14", "5000"}, {"case", "1"}},
              {{"a31", "115006"},
               {"a33", "114"},
               {"a34", "2"},
               {"a3", "E123456789"},
               {"case", "1"}}});
        loan_ = open();
        ASSERT_TRUE(loan_);
        // s1 and s2 begin the line of each summary file: the code of three characters, then the
        // bank's name in 30 bytes.
        ASSERT_TRUE(loan_->summary().replaceText(u"s1", "812").ok());
        ASSERT_TRUE(loan_->summary().replaceText(u"s2", pad("台灣銀行", 30)).ok());
        disk_ = std::make_unique<QTemporaryDir>();
    }

    // Returns the whole file as bytes. A file that cannot be opened is reported here and gives an
    // empty array, so a missing halfbank.txt still fails although its expected content is empty.
    QByteArray file(const QString& folder, const QString& name) {
        QFile f(QDir(folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    // A bank line from its 38 fields as the layout gives them.
    static QByteArray bank(std::map<std::string, QByteArray> set) {
        // Walks the layout's fields in order: numbers are set to the right, text to the left, and
        // a field not in the set becomes blanks. A value longer than its field is not cut, so it
        // would lengthen the line and fail the comparison. A name unknown to the layout is ignored
        // without notice.
        QByteArray line;
        for (const engine::FieldDef& f : data::minbank::bankFields()) {
            auto it = set.find(f.name.toStdString());
            QByteArray v = it == set.end() ? QByteArray() : it->second;
            line += f.type == engine::FieldType::Numeric ? v.rightJustified(f.width, ' ')
                                                         : v.leftJustified(f.width, ' ');
        }
        return line + "\r\n";
    }

    std::unique_ptr<Loan> loan_;
    std::unique_ptr<QTemporaryDir> disk_;
};

TEST_F(LoanExport, WritesTheSevenFilesByteForByte) {
    // Yes to both disk questions (each followed by the insert-disk box), the folder for A:.
    ui_.answers = {lib::Answer::Yes, lib::Answer::Yes, lib::Answer::Ok,
                   lib::Answer::Yes, lib::Answer::Ok,  lib::Answer::Ok};
    // The folder is asked for once for each of the two disks, so the same temporary folder is
    // given twice.
    ui_.folders = {disk_->path(), disk_->path()};
    ASSERT_EQ(*runExport(*loan_), ExportEnd::Written);

    const QByteArray a = bank({{"a1", "031401"},
                               {"a2", "1"},
                               {"a3", "A123456789"},
                               {"a4", b5(QStringLiteral("歐陽司馬美玲"))},
                               {"a7", "02"},
                               {"a8", "22223333"},
                               {"a14", "35000"},
                               {"a31", "115001"},
                               {"a33", "115"},
                               {"a34", "1"}});
    const QByteArray b = bank({{"a1", "031401"},
                               {"a2", "1"},
                               {"a3", "B123456789"},
                               {"a4", b5(QStringLiteral("王小明"))},
                               {"a5", b5(QStringLiteral("中山路１２號"))},
                               {"a14", "999999"},
                               {"a31", "115002"},
                               {"a33", "115"},
                               {"a34", "1"}});
    const QByteArray c = bank({{"a3", "C123456789"},
                               {"a4", b5(QStringLiteral("陳志強"))},
                               {"a14", "1000"},
                               {"a31", "115003"},
                               {"a33", "115"},
                               {"a34", "1"}});
    // Checks the expected line itself: 394 bytes of fields and the two of the line end, with the
    // Chinese name counted in bytes.
    EXPECT_EQ(a.size(), 396);
    const QByteArray head = "812" + pad(QStringLiteral("台灣銀行"), 30) + "031401" +
                            pad(QStringLiteral("國立桐林高工"), 20) + "1151";
    // Case 1 goes to minbank.txt and case 2 to twobank.txt, each with a summary of head, count in
    // 5 places and amount in 10: 35000 + 999999 = 1034999. No application falls to halfbank.txt,
    // yet the empty file and its summary of zeros are still written. The F file lists all four
    // applications with an ID number, including the one without a case.
    const std::map<QString, QByteArray> expected = {
        {"minbank.txt", a + b},
        {"sumbank.txt", head + "    2   1034999\r\n"},
        {"twobank.txt", c},
        {"stwbank.txt", head + "    1      1000\r\n"},
        {"halfbank.txt", ""},
        {"shfbank.txt", head + "    0         0\r\n"},
        {"F031401.115",
         "F10314011510000"
         "1A123456789" +
             pad(QStringLiteral("歐陽司馬美玲"), 12) +
             "          A100000001A2000000021 35000\r\n"
             "F1031401151000"
             "02B123456789" +
             pad(QStringLiteral("王小明"), 12) + QByteArray(10, ' ') +
             pad(QStringLiteral("離"), 10) +
             "B2000000012999999\r\n"
             "F 031401151000"
             "03C123456789" +
             pad(QStringLiteral("陳志強"), 12) + QByteArray(31, ' ') + "  1000\r\n" +
             "F 031401151000"
             "04D123456789" +
             pad(QStringLiteral("張家豪"), 12) + QByteArray(31, ' ') + " 20000\r\n"},
    };
    for (const auto& [name, bytes] : expected) {
        EXPECT_EQ(file(dataFolder(), name), bytes) << name.toStdString();
        // The fiscal file's extension is one digit and the year's last two. The digit is 1 both in
        // the data folder and on the disk in this term, so the two names are the same.
        const QString onDisk = name.startsWith(u'F') ? QStringLiteral("F031401.115") : name;
        EXPECT_EQ(file(disk_->path(), onDisk), bytes) << name.toStdString();
        // The files hold ID numbers, so neither the group nor others may read them in the data
        // folder.
        EXPECT_EQ(QFileInfo(QDir(dataFolder()).filePath(name)).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions())
            << name.toStdString();
    }
    // The totals of the whole term, the application without ID number gone.
    EXPECT_EQ(*loan_->summary().current().number(loan_->summary().fieldIndex(u"s7")), 4);
    // 35000 + 999999 + 1000 + 20000 = 1055999. The 5000 of the deleted application is not in it,
    // nor is the application of 114/2.
    EXPECT_EQ(*loan_->summary().current().number(loan_->summary().fieldIndex(u"s8")), 1055999);
    EXPECT_EQ(loan_->applications().count().value(), 4u);
    EXPECT_EQ(loan_->applications().order(), QStringLiteral("st_no"));
    EXPECT_EQ(
        ui_.messageTexts()[0],
        QStringLiteral("本學期有1筆助學貸款資料沒有身份證字號，輸出時將刪除這些資料，要繼續嗎?"));
}

TEST_F(LoanExport, DriveAIsTheDriveMapsFolderWhenItHasOne) {
    {
        // The inner block closes the map file before the export runs; until then its line could
        // still be in the buffer and drive A: would have no folder.
        QFile map(QDir(root_.path()).filePath(QStringLiteral("drives")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(QStringLiteral("A=%1\n").arg(disk_->path()).toUtf8());
    }
    ui_.answers = {lib::Answer::Yes, lib::Answer::Yes, lib::Answer::Ok,
                   lib::Answer::Yes, lib::Answer::Ok,  lib::Answer::Ok};
    ASSERT_EQ(*runExport(*loan_), ExportEnd::Written);
    // With A: in the map nobody is asked for a folder, and none was scripted. The files found in
    // disk_ afterwards show that the map's path was used.
    EXPECT_TRUE(ui_.callsOf<lib::FolderRequest>().empty());
    for (const char* name : {"minbank.txt", "sumbank.txt", "shfbank.txt", "F031401.115"}) {
        EXPECT_EQ(file(disk_->path(), QString::fromLatin1(name)),
                  file(dataFolder(), QString::fromLatin1(name)))
            << name;
    }
}

TEST_F(LoanExport, FilesReadBackThroughCp950) {
    LUMHOLD_NEED_PYTHON_MODULE("json");
    // Yes to deleting the application without ID number, No to both disks, and Ok to the closing
    // box.
    ui_.answers = {lib::Answer::Yes, lib::Answer::No, lib::Answer::No, lib::Answer::Ok};
    ASSERT_EQ(*runExport(*loan_), ExportEnd::Written);
    // The first 26 bytes are ASCII, so characters and bytes agree up to the name, which is 12
    // bytes or six full characters. After it they no longer agree, and the amount is therefore cut
    // from the bytes 69 to 75 before decoding. The last piece of the split is the empty one after
    // the final line end and is dropped.
    const char* const reader = R"PY(
import json, sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
out = []
for l in lines[:-1]:
    t = l.decode("cp950")
    out.append([len(l), t[16:26], t[26:32].rstrip(), l[69:75].decode("cp950")])
print(json.dumps(out))
)PY";
    const QJsonArray got =
        QJsonDocument::fromJson(engine::testing::runPython(
                                    QString::fromUtf8(reader),
                                    {QDir(dataFolder()).filePath(QStringLiteral("F031401.115"))}))
            .array();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].toArray(), QJsonArray({75, "A123456789", "歐陽司馬美玲", " 35000"}));
    // The largest amount fills all six places, with no blank before it.
    EXPECT_EQ(got[1].toArray()[3].toString(), QStringLiteral("999999"));
}

// The question about the application without ID number comes before any work. After No, the
// application is still there, so the count stays 5, and no bank file exists.
TEST_F(LoanExport, RefusedDeletionWritesNothing) {
    ui_.answers = {lib::Answer::No};
    EXPECT_EQ(*runExport(*loan_), ExportEnd::Refused);
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("minbank.txt"))));
    EXPECT_EQ(loan_->applications().count().value(), 5u);
}

TEST_F(LoanExport, ListsFollowTheFilesUntilATemplateIsNotFound) {
    // The third list's template is left out on purpose. The fourth is present, so its absence from
    // the results shows that the lists stop at the third instead of skipping it.
    for (const char* name : {"minbank1.xltx", "minbank2.xltx", "minbank4.xltx"}) {
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromLatin1(name),
                        QDir(root_.path()).filePath(QString::fromLatin1(name))));
    }
    // Has to exist before the export starts, so that the spreadsheets it creates are recorders
    // kept in made.
    lib::ScopedSpreadsheetRecorder recorder;
    ui_.answers = {lib::Answer::Yes, lib::Answer::No, lib::Answer::No, lib::Answer::Ok};
    ui_.files = {std::nullopt};  // minbank3.xltx is not picked
    // The bank files are complete before the lists begin, so the end is still Written although two
    // lists were not made.
    ASSERT_EQ(*runExport(*loan_), ExportEnd::Written);
    ASSERT_EQ(recorder.made.size(), 2u) << ui_.messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(recorder.made[0]->templatePath().endsWith(QStringLiteral("minbank1.xltx")));
    EXPECT_TRUE(recorder.made[1]->templatePath().endsWith(QStringLiteral("minbank2.xltx")));
    EXPECT_EQ(recorder.made[0]->text("Sheet1", "A7"), QStringLiteral("F103140115100001"));
    // Row 8 is the second application, 115002, whose fid is the single character 離; the list
    // writes it out as 離婚.
    EXPECT_EQ(recorder.made[0]->text("Sheet1", "F8"), QStringLiteral("離婚"));
    // The count: the sum of the one page's count cell Q27.
    EXPECT_EQ(recorder.made[0]->text("Sheet1", "Q11"), QStringLiteral("=SUM(R[16]C)"));
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
    // The form's state again.
    EXPECT_EQ(loan_->applications().order(), QStringLiteral("st_no"));
    EXPECT_EQ(loan_->applications().count().value(), 4u);
}

// The extension is the given digit followed by the two-digit year: "1" and "91" give .191, "2" and
// "15" give .215. Blanks around the school number are removed, since a stored field may carry
// them.
TEST(FiscalFileName, DivisionInTheDataFolderSemesterOnTheDisk) {
    EXPECT_EQ(fiscalFileName(QStringLiteral(" 031401 "), QStringLiteral("1"), QStringLiteral("91")),
              QStringLiteral("F031401.191"));
    EXPECT_EQ(fiscalFileName(QStringLiteral("031401"), QStringLiteral("2"), QStringLiteral("15")),
              QStringLiteral("F031401.215"));
}

}  // namespace
}  // namespace lumhold::services
