// The student data forms' logic on a copy of the demo school: opening for one student in
// each form, what each leaves on `perdata` when it closes, the query's right-click, the
// mark filter, "同上", the post-code key and pass, and the photo: inserted byte for byte
// (read back by Debian's dbfread too), other files refused, edited in the image program
// through the user-interface services and taken back.
#include "basedata/student_form.h"
#include "data/student.h"
#include "engine/support/engine_fixtures.h"
#include "engine/table.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "student_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

namespace lumhold::basedata {
namespace {

using engine::RecNo;
using testing::big5;

// Adds a form factory, a filter and a scripted user interface to the demo school. The form under
// test and `perdata_` share the workspace `ws_`, so a test can move or filter `perdata_` to set
// the scene, call the form, and then read the outcome from `perdata_` again.
class StudentFormTest : public testing::StudentSchool {
  protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and so do not fit a
    // function that returns one. The pointer is moved out of the result, since a unique_ptr cannot
    // be copied.
    std::unique_ptr<StudentData> make(StudentFormKind kind) {
        auto d = StudentData::make(*ws_, kind);
        EXPECT_TRUE(d.ok()) << d.status().toString().toStdString();
        return std::move(*d);
    }
    // A filter that keeps the girls, as a query might leave it.
    void girlsOnly() {
        // Set straight on the cursor and not through a form, so it can already be in force before
        // a form is made.
        perdata_->setFilter([](const engine::RecordView& r) { return data::isGirl(r); });
    }
    // `rows()` holds the rows the filter lets through, in the cursor's order. After freshSchool()
    // that order is `p_no`, so the last entry is the highest visible number. At least one row must
    // be visible.
    QString lastVisible() {
        auto rows = perdata_->rows();
        return QString::fromLatin1(perdata_->table().record(rows->back()).field(u"p_no"));
    }
    // A boy's number (hidden by girlsOnly()).
    QByteArray aBoy() {
        // Reads the table by record number, so neither a filter nor the cursor's position matters.
        // The loop has no end of its own: the demo school must contain a boy.
        for (RecNo n = 1;; ++n) {
            if (!data::isGirl(perdata_->table().record(n))) {
                return numberOf(n);
            }
        }
    }

    // Shared by all steps of a test: its recorded calls pile up, so loops over cases clear them
    // before each case.
    lib::ScriptedUi ui_;
};

// Each case starts with the girls' filter on. For a hidden student the registrar form drops the
// filter and shows him, while the contact form keeps it and shows nobody. For an unknown number
// the registrar form asks whether to add it; the contact form opens on no student without asking.
TEST_F(StudentFormTest, OpeningForOneStudent) {
    // Taken once for all cases: freshSchool() copies the same demo tables each time, so the number
    // stays valid, and the array owns its bytes when the workspace goes.
    const QByteArray boy = aBoy();
    struct Case {
        const char* name;
        StudentFormKind kind;
        std::optional<QString> number;
        // The replies for the message boxes. An empty list also means that the form must not call
        // the user interface at all.
        std::vector<lib::Answer> answers;
        bool opens;
        QString shows;  // the number shown; empty for no student
        bool filterKept;
        int added;
    };
    const QString boyNo = QString::fromLatin1(boy);
    // The word "last" in `shows` is a marker, not a number: the loop puts the last visible girl's
    // number in its place, which is only known once the filter is set.
    const Case cases[] = {
        {"registrar, hidden by the filter: cleared",
         StudentFormKind::Registrar,
         boyNo,
         {},
         true,
         boyNo,
         false,
         0},
        {"registrar, unknown, No",
         StudentFormKind::Registrar,
         QStringLiteral("15Z99999"),
         {lib::Answer::No},
         false,
         QString(),
         false,
         0},
        {"registrar, unknown, Yes",
         StudentFormKind::Registrar,
         QStringLiteral("15Z99999"),
         {lib::Answer::Yes},
         true,
         QStringLiteral("15Z99999"),
         false,
         1},
        {"contact, hidden by the filter: no student",
         StudentFormKind::Contact,
         boyNo,
         {},
         true,
         QString(),
         true,
         0},
        {"contact, unknown: no student, no question",
         StudentFormKind::Contact,
         QStringLiteral("15Z99999"),
         {},
         true,
         QString(),
         true,
         0},
        {"registrar without a number: last of the filter",
         StudentFormKind::Registrar,
         std::nullopt,
         {},
         true,
         QStringLiteral("last"),
         true,
         0},
        {"contact without a number: last of the filter",
         StudentFormKind::Contact,
         std::nullopt,
         {},
         true,
         QStringLiteral("last"),
         true,
         0},
    };
    for (const Case& c : cases) {
        // A new copy per case is needed because the "Yes" case appends 15Z99999. Without it, the
        // later contact case would find that number and no longer be a test of an unknown student.
        freshSchool();
        girlsOnly();
        // Counted on the table, not the cursor, so the filter does not affect it and only an
        // appended row changes it.
        const RecNo before = perdata_->table().recordCount();
        // Read before the form opens, because opening may clear the filter and the last visible
        // row could then be another student.
        const QString last = lastVisible();
        ui_.calls.clear();
        ui_.answers = {c.answers.begin(), c.answers.end()};
        auto d = make(c.kind);
        auto opened = d->open(c.number, ui_);
        ASSERT_TRUE(opened.ok()) << c.name;
        // Answering No is not an error: the result is ok and holds false, which tells the caller
        // not to show the form.
        EXPECT_EQ(*opened, c.opens) << c.name;
        EXPECT_EQ(perdata_->hasFilter(), c.filterKept) << c.name;
        EXPECT_EQ(perdata_->table().recordCount(), before + c.added) << c.name;
        EXPECT_EQ(perdata_->order(), QStringLiteral("p_no")) << c.name;
        if (c.opens) {
            // Checked only for a form that opened; after No there is no form on screen whose
            // student could be compared.
            EXPECT_EQ(d->currentNumber(), c.shows == QStringLiteral("last") ? last : c.shows)
                << c.name;
        }
        if (!c.answers.empty()) {
            ASSERT_EQ(ui_.messages().size(), 1u) << c.name;
            // Compares title, icon, buttons and text together, so a change in any of them shows
            // here.
            EXPECT_EQ(ui_.messages()[0],
                      (lib::Message{
                          QStringLiteral("訊息視窗"), lib::Icon::Information, lib::Buttons::YesNo,
                          QStringLiteral("查不到指定學號15Z99999的個人基本資料，要新增嗎")}))
                << c.name;
        } else {
            // Looks at all recorded calls, not only messages, so an unexpected file dialog or
            // program start would fail too.
            EXPECT_TRUE(ui_.calls.empty()) << c.name;
        }
        if (c.added == 1) {
            // The new row holds the number and nothing else.
            const RecNo n = rowOf("15Z99999");
            ASSERT_NE(n, 0u);
            // Builds the expected row from a blank record plus the number and compares the raw
            // bytes. A default written to some other field would make them differ.
            engine::Record blank = perdata_->blankRecord();
            ASSERT_TRUE(blank.setText(u"p_no", "15Z99999").ok());
            EXPECT_EQ(perdata_->table().record(n).bytes(), blank.bytes());
        }
    }
}

// Both forms go through the same steps, and only the state left on `perdata` differs: the
// registrar form leaves filter and row as they are, the contact form drops the filter and goes to
// the first row.
TEST_F(StudentFormTest, ClosingLeavesTheFilterToTheRegistrarAndClearsItForTheContactForm) {
    for (StudentFormKind kind : {StudentFormKind::Registrar, StudentFormKind::Contact}) {
        freshSchool();
        auto d = make(kind);
        ASSERT_TRUE(d->open(std::nullopt, ui_).ok());
        ASSERT_TRUE(d->markFilter(QString()).ok());
        ASSERT_TRUE(
            d->query(StudentCondition{QStringLiteral("p_name"), QStringLiteral("林")}).ok());
        // Steps off the first match, so that staying on the row can be told from going back to the
        // top. The query must match at least two students; with one, the cursor would be at the
        // end and `shown` empty.
        ASSERT_TRUE(perdata_->next().ok());
        const QString shown = current();
        ASSERT_FALSE(shown.isEmpty());
        auto closed = d->close();
        ASSERT_TRUE(closed.ok());
        // The number handed back is that of the student shown at closing, also for the contact
        // form, whose cursor has moved elsewhere by the time close() returns.
        EXPECT_EQ(*closed, shown);
        EXPECT_EQ(perdata_->order(), QStringLiteral("p_no"));
        if (kind == StudentFormKind::Registrar) {
            EXPECT_TRUE(perdata_->hasFilter());
            EXPECT_EQ(current(), shown);
        } else {
            EXPECT_FALSE(perdata_->hasFilter());
            // `rows()` is read after the filter is gone, so its front is the first of all students
            // in number order, not the first match of the query.
            EXPECT_EQ(perdata_->recno(), perdata_->rows()->front());
        }
    }
    // A form on no student hands back an empty number.
    freshSchool();
    auto d = make(StudentFormKind::Contact);
    ASSERT_TRUE(d->open(QStringLiteral("15Z99999"), ui_).ok());
    // The contact form did open for the unknown number, but on no student, so close() has to
    // succeed with an empty string and not fail.
    EXPECT_EQ(d->close().value(), QString());
}

TEST_F(StudentFormTest, RightClickOnQueryClearsTheFilterAndGoesToTheLastRow) {
    auto d = make(StudentFormKind::Registrar);
    // A query without a match is still ok; it leaves the filter on and the cursor at the end,
    // where currentNumber() is empty. That is the state clearQuery() must get out of.
    ASSERT_TRUE(d->query(StudentCondition{QStringLiteral("p_name"), QStringLiteral("火星")}).ok());
    EXPECT_TRUE(perdata_->eof());
    EXPECT_EQ(d->currentNumber(), QString());
    ASSERT_TRUE(d->clearQuery().ok());
    EXPECT_FALSE(perdata_->hasFilter());
    EXPECT_EQ(perdata_->recno(), perdata_->rows()->back());
}

// An empty mark or a single blank means no mark filter; other marks keep the rows whose `p_mark`
// equals them. A mark no row has, such as C, gives an empty list and not an error.
TEST_F(StudentFormTest, TheMarkFilterKeepsTheRowsOfTheMarkGivenNow) {
    setField(3, "p_mark", "A");
    setField(9, "p_mark", "A");
    setField(12, "p_mark", "B");
    auto d = make(StudentFormKind::Contact);
    struct Case {
        QString mark;
        std::vector<RecNo> rows;  // empty with all: every row
        bool all;
    };
    const Case cases[] = {
        {QStringLiteral("A"), {3, 9}, false},
        {QStringLiteral("B"), {12}, false},
        {QStringLiteral("C"), {}, false},
        {QStringLiteral("林"), {}, false},  // two bytes never equal the one-byte mark
        {QString(), {}, true},
        {QStringLiteral(" "), {}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d->markFilter(c.mark).ok()) << c.mark.toStdString();
        auto rows = perdata_->rows();
        if (c.all) {
            // The filter must be absent, not merely let all rows through. `rows` is empty in these
            // cases, so the comparison below would not fit them.
            EXPECT_FALSE(perdata_->hasFilter());
            continue;
        }
        std::vector<RecNo> want = c.rows;
        // The case lists record numbers, but `rows()` follows `p_no`. Rows 3 and 9 are expected as
        // 9, 3 if row 9 holds the lower student number.
        std::sort(want.begin(), want.end(),
                  [&](RecNo a, RecNo b) { return numberOf(a) < numberOf(b); });
        EXPECT_EQ(*rows, want) << c.mark.toStdString();
        // The cursor goes to the first match in number order; with no match its record number is
        // 0.
        EXPECT_EQ(perdata_->recno(), want.empty() ? 0u : want.front());
    }
    // The mark is the one given at the click: a row marked with it later shows too, and
    // a later mark in the box does not change the filter.
    ASSERT_TRUE(d->markFilter(QStringLiteral("A")).ok());
    // The filter is tested against the rows as they are now, not as they were when it was set:
    // rows 3 and 9 had the mark then, and row 20 makes three.
    setField(20, "p_mark", "A");
    EXPECT_EQ(perdata_->rows()->size(), 3u);
}

TEST_F(StudentFormTest, SameAboveCopiesTheAddress) {
    auto d = make(StudentFormKind::Contact);
    // Has to come before setField(), which returns to the position it found. Row 15 is therefore
    // still current when copyAddress() works on the current row.
    ASSERT_TRUE(perdata_->goTo(15).ok());
    setField(15, "p_add", big5(u"桐林市北區林森路3號"));
    ASSERT_TRUE(d->copyAddress().ok());
    // The field is read at its full width, so the expected address is fitted to 60 bytes before
    // comparing.
    EXPECT_EQ(field(15, "p_padd"), text::fitBytes(big5(u"桐林市北區林森路3號"), 60));
    // With no current student there is nothing to copy, and the form must report success and not
    // an error.
    perdata_->toEof();
    EXPECT_TRUE(d->copyAddress().ok());
}

// The key is the marker with up to two characters before it, so 高雄市三民區 gives 三民區. 區 is looked for
// first, then 市, then 鎮 and 鄉. A marker with one character before it gives a shorter key, 東區; one
// at the very start gives none.
TEST(PostCodeKey, TakesTwoCharactersBeforeTheFirstMarker) {
    struct Case {
        const char16_t* address;
        const char16_t* key;
    };
    const Case cases[] = {
        {u"高雄市三民區建國路1號", u"三民區"},
        {u"台中縣豐原市中正路2號", u"豐原市"},
        {u"竹湖縣湖口鎮中山路3號", u"湖口鎮"},
        {u"竹湖縣桐溪鄉光復路4號", u"桐溪鄉"},
        // 區 wins over 市 that stands before it; the first 區 counts.
        {u"桐林市東區民生路5號區", u"市東區"},
        // 市 wins over 鎮 and 鄉, wherever they stand.
        {u"某鄉某鎮新市場路", u"鎮新市"},
        {u"東區中正路", u"東區"},
        {u"區公所", u""},
        {u"中正路6號", u""},
        {u"", u""},
        // 什 (A4 B0) then 柜 (CF 40): the bytes B0 CF of 區 across them are no 區.
        {u"什柜路7號", u""},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        // Compared as Big5 bytes, the form in which postCodeKey() takes the address and returns
        // the key.
        EXPECT_EQ(postCodeKey(big5(address)), big5(QString::fromUtf16(c.key)))
            << address.toStdString();
    }
    // A key that cuts a one-byte character before the marker keeps byte positions.
    EXPECT_EQ(postCodeKey(big5(u"A1東區")), QByteArray("A1") + big5(u"東區"));
    // Four bytes are taken before 區: two for 東, one for A, and one that is only the second half of
    // 中. That half character is replaced by a blank, which gives " A東區".
    EXPECT_EQ(postCodeKey(big5(u"中A東區")), QByteArray(" A") + big5(u"東區"));
}

// The pass recomputes `zip1` from `p_add` and `zip2` from `p_padd`. Rows 1 to 3 cover a code
// found, a code blanked and a code filled in; row 4 must keep what it has. The test also checks
// where both cursors stand afterwards.
TEST_F(StudentFormTest, ThePostCodePassSetsBothCodesOfTheRowsTheFilterLetsThrough) {
    // 1: a typed code that no address supports is overwritten with a blank; 2: one with
    // no marker; 3: a district of the zip table; 4 hidden by the filter.
    setField(1, "p_add", big5(u"桐林市南區中正路1號"));
    setField(1, "zip1", "99999");
    setField(1, "p_padd", big5(u"火星市外區1號"));
    setField(1, "zip2", "88888");
    setField(2, "p_add", big5(u"中正路6號"));
    setField(2, "zip1", "12345");
    setField(3, "p_padd", big5(u"竹湖縣湖口鎮中山路3號"));
    setField(3, "zip2", "");
    setField(4, "p_add", big5(u"桐林市西區民生路2號"));
    setField(4, "zip1", "77777");
    const QByteArray hidden = numberOf(4);
    // The filter captures the number by value, because the cursor keeps the function after this
    // statement.
    perdata_->setFilter(
        [hidden](const engine::RecordView& r) { return r.field(u"p_no") != hidden; });
    // A row in the middle of the work, so the later check on `recno()` shows that the pass returns
    // to where it began.
    ASSERT_TRUE(perdata_->goTo(2).ok());

    // The zip table stands elsewhere in another order with a filter, as a form left it.
    auto zip = data::use(*ws_, u"zip");
    ASSERT_TRUE(zip.ok());
    // An empty order name means stored order. Together with the filter that rejects each row, this
    // would make the pass find no area at all if it relied on the table's state.
    ASSERT_TRUE((*zip)->setOrder(QString()).ok());
    (*zip)->setFilter([](const engine::RecordView&) { return false; });
    // Makes `perdata` the current table again after opening `zip`, so the check at the end proves
    // that the pass leaves that choice in place.
    ASSERT_TRUE(ws_->select(u"perdata").ok());

    auto d = make(StudentFormKind::Registrar);
    auto written = d->postCodePass();
    ASSERT_TRUE(written.ok()) << written.status().toString().toStdString();
    // Four codes are known to change: both of row 1, `zip1` of row 2 and `zip2` of row 3. The
    // demo's other rows may add more, hence no exact count.
    EXPECT_GE(*written, 4);
    EXPECT_EQ(field(1, "zip1"), QByteArray("30044"));
    // A cleared code is five blanks, the width of the field, because the field is read without
    // trimming.
    EXPECT_EQ(field(1, "zip2"), QByteArray("     "));
    EXPECT_EQ(field(2, "zip1"), QByteArray("     "));
    EXPECT_EQ(field(3, "zip2"), QByteArray("30366"));
    EXPECT_EQ(field(4, "zip1"), QByteArray("77777"));
    EXPECT_EQ(perdata_->recno(), 2u);
    EXPECT_EQ((*zip)->order(), QStringLiteral("zip_name"));
    EXPECT_FALSE((*zip)->hasFilter());
    ASSERT_NE(ws_->current(), nullptr);
    EXPECT_EQ(ws_->current()->alias(), QStringLiteral("perdata"));

    // A second pass finds nothing to change.
    auto again = d->postCodePass();
    ASSERT_TRUE(again.ok());
    // The count is of codes changed, not rows visited, so it is 0 once the codes agree with the
    // addresses.
    EXPECT_EQ(*again, 0);
}

// The address 桐林市東區中正路1號 gives the key 市東區, which both added names contain. The one stored first
// is 40001, so only a search in name order arrives at 40000.
TEST_F(StudentFormTest, ThePostCodePassTakesTheFirstAreaInNameOrder) {
    // Two areas whose names hold the key: the first in zip_name order wins, not the first
    // stored.
    auto zip = engine::Table::open(root_.filePath(QStringLiteral("data/zip.dbf")));
    ASSERT_TRUE(zip.ok());
    for (auto [no, name] :
         {std::pair{"40001", u"桐林市東區後段"}, std::pair{"40000", u"北桐林市東區"}}) {
        engine::Record r = (*zip)->blankRecord();
        ASSERT_TRUE(r.setText(u"zip_no", no).ok());
        ASSERT_TRUE(r.setText(u"zip_name", big5(name)).ok());
        ASSERT_TRUE((*zip)->append(r).ok());
    }
    // Lets go of this separate handle on the zip table before the form's pass reads the table
    // through the workspace.
    zip->reset();
    setField(1, "p_add", big5(u"桐林市東區中正路1號"));
    auto d = make(StudentFormKind::Contact);
    ASSERT_TRUE(d->postCodePass().ok());
    // In Big5 order 北 (A5 5F) comes before 桐 (AE 42): the new area 北桐林市東區 wins.
    EXPECT_EQ(field(1, "zip1"), QByteArray("40000"));
}

// --- the photo ---

QByteArray imageBytes(const char* format) {
    // Encodes a small real picture in the named format, so the bytes carry that format's true
    // signature. The same format gives the bytes used both as the inserted file and as the
    // expected photo.
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    image.setPixel(3, 4, qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Opening with WriteOnly drops the old content, so a shorter text fully replaces a picture. The
// file is closed when `f` goes out of scope, and the path is returned so that a call can stand
// directly in a list of chosen files.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The content decides, not the name: a text file called notes.png is refused. A refused file must
// leave the photo stored before it untouched.
TEST_F(StudentFormTest, InsertedPhotosAreStoredByteForByteAndOtherFilesRefused) {
    auto d = make(StudentFormKind::Contact);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool stored;
    };
    // The stored pictures come first, so the refused files meet a row that already has the BMP
    // photo. The GIF header contains zero bytes, so its length is given: 6 for GIF89a and 7 after
    // it make 13.
    const Case cases[] = {
        {"photo.png", imageBytes("PNG"), true},
        {"photo.jpg", imageBytes("JPEG"), true},
        {"photo.bmp", imageBytes("BMP"), true},
        {"photo.gif", QByteArray("GIF89a\x18\x00\x20\x00\x80\x00\x00", 13) + QByteArray(20, 'x'),
         false},
        {"notes.png", QByteArray("a text file named like a picture"), false},
        {"empty.png", QByteArray(), false},
    };
    ASSERT_TRUE(perdata_->goTo(40).ok());
    QByteArray kept;
    for (const Case& c : cases) {
        const QString path = writeFile(root_.filePath(QString::fromLatin1(c.name)), c.bytes);
        ui_.calls.clear();
        ui_.files = {path};
        auto done = d->insertPhoto(ui_);
        ASSERT_TRUE(done.ok()) << c.name;
        EXPECT_EQ(*done, c.stored) << c.name;
        const auto request = ui_.callsOf<lib::FileRequest>();
        ASSERT_EQ(request.size(), 1u);
        EXPECT_EQ(request[0].filter, QStringLiteral("圖片檔 (*.png *.jpg *.jpeg *.bmp)"));
        if (c.stored) {
            // Changes only for an accepted file, so the photo check at the end of the loop expects
            // the latest accepted picture after a refusal.
            kept = c.bytes;
            EXPECT_TRUE(ui_.messages().empty()) << c.name;
        } else {
            EXPECT_EQ(ui_.messageTexts(),
                      QStringList{QStringLiteral("照片只能是 PNG、JPEG 或 BMP 圖片檔：") + path})
                << c.name;
        }
        EXPECT_EQ(d->photo().value(), kept) << c.name;
    }
    // A cancelled dialog changes nothing.
    ui_.files = {std::nullopt};
    // Cancelling is a normal outcome: the result holds the value false and no error.
    EXPECT_FALSE(d->insertPhoto(ui_).value());
    EXPECT_EQ(d->photo().value(), kept);

    // Read back from the file by another open, and by an outside reader.
    const QByteArray no = numberOf(40);
    // Closes the workspace so that the photo is read from the file and not from an open table.
    // `perdata_` points into that workspace, which is why the student's number was taken
    // beforehand.
    ws_.reset();
    auto t =
        engine::Table::open(root_.filePath(QStringLiteral("data/perdata.dbf")), {.readOnly = true});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->memo(40, (*t)->fieldIndex(u"pict")).value(), kept);
    t->reset();
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    // The script prints the photo as hex text, so binary bytes pass unchanged through the standard
    // output; trimming removes the line end before decoding.
    const QByteArray hex = engine::testing::runPython(
        QStringLiteral(
            "import dbfread, sys\n"
            "for r in dbfread.DBF(sys.argv[1], encoding='cp950', char_decode_errors='replace'):\n"
            "    if r['P_NO'] == sys.argv[2]:\n"
            "        print(r['PICT'].hex())\n"),
        {root_.filePath(QStringLiteral("data/perdata.dbf")), QString::fromLatin1(no)});
    EXPECT_EQ(QByteArray::fromHex(hex.trimmed()), kept);
}

// The image program: it gets the file as its last argument and, like a person, changes
// the picture (or breaks it) before it ends.
class EditingUi : public lib::ScriptedUi {
  public:
    std::function<void(const QString& path)> edit;
    // The base class records the request and picks the scripted result first. The edit happens
    // only if the program started, and before returning, so the form finds the changed file as it
    // would after waiting for a real program.
    lib::ProgramResult runProgram(const lib::ProgramRequest& r) override {
        lib::ProgramResult out = lib::ScriptedUi::runProgram(r);
        if (out.started && edit && !r.arguments.isEmpty()) {
            edit(r.arguments.back());
        }
        return out;
    }
};

// The cases run in sequence on one student, and the photo left by one is the starting photo of the
// next. Only a changed file that is still an accepted picture is taken back.
TEST_F(StudentFormTest, EditPhotoRunsTheImageProgramAndTakesTheFileBack) {
    auto d = make(StudentFormKind::Registrar);
    ASSERT_TRUE(perdata_->goTo(40).ok());
    const QByteArray png = imageBytes("PNG");
    const QByteArray jpeg = imageBytes("JPEG");
    EditingUi ui;
    // Has an argument of its own, so the test can see that the photo's path is added after it and
    // does not replace it.
    const output::DesktopProgram editor{QStringLiteral("pinta"), {QStringLiteral("--new")}};

    // No photo yet.
    ASSERT_TRUE(d->photo().value().isEmpty());
    // Without a photo the form shows a message and returns false before it starts a program.
    EXPECT_FALSE(d->editPhoto(ui, editor).value());
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("這位學生還沒有照片，請先按「插入照片」")});
    EXPECT_TRUE(ui.callsOf<lib::ProgramRequest>().empty());

    ui.files = {writeFile(root_.filePath(QStringLiteral("p.png")), png)};
    ASSERT_TRUE(d->insertPhoto(ui).value());

    struct Case {
        const char* name;
        std::function<void(const QString&)> edit;
        std::optional<lib::ProgramResult> result;
        bool taken;
        QByteArray after;
        QString box;
    };
    // The order matters: the second case replaces the PNG by a JPEG, so the later ones expect the
    // JPEG to survive. In the last case the edit would write a PNG, but it must not run, since the
    // program did not start.
    const Case cases[] = {
        {"left as it was", [](const QString&) {}, std::nullopt, false, png, QString()},
        {"saved as JPEG", [&](const QString& p) { writeFile(p, jpeg); }, std::nullopt, true, jpeg,
         QString()},
        {"broken", [&](const QString& p) { writeFile(p, "not a picture"); }, std::nullopt, false,
         jpeg, QStringLiteral("照片只能是 PNG、JPEG 或 BMP 圖片檔：")},
        {"removed", [](const QString& p) { QFile::remove(p); }, std::nullopt, false, jpeg,
         QString()},
        {"program missing", [&](const QString& p) { writeFile(p, png); },
         lib::ProgramResult{false, 0, QStringLiteral("pinta: No such file")}, false, jpeg,
         QStringLiteral("無法啟動編輯照片的程式「pinta」(設定 s_picedit)：pinta: No such file")},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        ui.edit = c.edit;
        // Removes a result left from an earlier case; with none queued, the scripted service gives
        // its own default.
        ui.programs.clear();
        if (c.result) {
            ui.programs.push_back(*c.result);
        }
        // Read before editing, because the file is named after the photo handed out. In the JPEG
        // case the name ends in .png although the file comes back as a JPEG.
        const QByteArray before = d->photo().value();
        auto done = d->editPhoto(ui, editor);
        ASSERT_TRUE(done.ok()) << c.name;
        EXPECT_EQ(*done, c.taken) << c.name;
        EXPECT_EQ(d->photo().value(), c.after) << c.name;
        const auto runs = ui.callsOf<lib::ProgramRequest>();
        ASSERT_EQ(runs.size(), 1u) << c.name;
        EXPECT_EQ(runs[0].program, QStringLiteral("pinta")) << c.name;
        ASSERT_EQ(runs[0].arguments.size(), 2) << c.name;
        EXPECT_EQ(runs[0].arguments[0], QStringLiteral("--new")) << c.name;
        // The form must wait for the program to end, as it reads the file back right afterwards.
        EXPECT_TRUE(runs[0].wait) << c.name;
        // The file given is the photo, named by the student and its kind.
        const QString ext = data::pictureFormat(before) == data::PictureFormat::Png
                                ? QStringLiteral(".png")
                                : QStringLiteral(".jpg");
        EXPECT_TRUE(runs[0].arguments[1].endsWith(QString::fromLatin1(numberOf(40)) + ext))
            << c.name << ": " << runs[0].arguments[1].toStdString();
        // Holds for the failures as well: the file goes away when the program could not start or
        // left something that is not a picture.
        EXPECT_FALSE(QFile::exists(runs[0].arguments[1])) << "the file is removed afterwards";
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ui.messages().empty()) << c.name;
        } else {
            ASSERT_EQ(ui.messages().size(), 1u) << c.name;
            // Compares only the beginning, as the text may go on with the path of the temporary
            // file, which the test does not know in advance.
            EXPECT_TRUE(ui.messages()[0].text.startsWith(c.box)) << c.name;
            EXPECT_EQ(ui.messages()[0].icon, lib::Icon::Stop) << c.name;
        }
    }
}

TEST_F(StudentFormTest, AStoredNumberNeverNamesAPathForTheImageProgram) {
    auto d = make(StudentFormKind::Contact);
    ASSERT_TRUE(perdata_->goTo(40).ok());
    EditingUi ui;
    ui.files = {writeFile(root_.filePath(QStringLiteral("p.png")), imageBytes("PNG"))};
    ASSERT_TRUE(d->insertPhoto(ui).value());
    setField(40, "p_no", "../../x");
    // `p_no` is the key of the current order, so changing it may shift the row's place; going to
    // row 40 again makes sure it is the current one.
    ASSERT_TRUE(perdata_->goTo(40).ok());
    ui.calls.clear();
    // No edit is set, so the file comes back unchanged and the result is false, yet the program
    // has run and its request can be examined.
    EXPECT_FALSE(d->editPhoto(ui, {QStringLiteral("viewer"), {}}).value());
    const auto runs = ui.callsOf<lib::ProgramRequest>();
    ASSERT_EQ(runs.size(), 1u);
    const QString path = runs[0].arguments.back();
    // Only the last part of the number is used: "../../x" becomes x.png, directly inside the
    // folder the program runs in.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("x.png"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), runs[0].workingFolder);
}

// The setting is split into words: the first is the program, the rest its arguments. Quotes keep
// "/opt/photo editor/run" together as one word, and a semicolon is an ordinary character that
// stays in "gimp;". A missing or blank setting gives gimp.
TEST_F(StudentFormTest, TheImageProgramComesFromTheSettingAsWordsNeverAShell) {
    struct Case {
        const char* setting;  // nullptr: no setting
        output::DesktopProgram program;
    };
    const Case cases[] = {
        {nullptr, {QStringLiteral("gimp"), {}}},
        {"   ", {QStringLiteral("gimp"), {}}},
        {"pinta", {QStringLiteral("pinta"), {}}},
        {"gimp --no-splash", {QStringLiteral("gimp"), {QStringLiteral("--no-splash")}}},
        {"\"/opt/photo editor/run\" -x",
         {QStringLiteral("/opt/photo editor/run"), {QStringLiteral("-x")}}},
        {"gimp; rm -rf ~",
         {QStringLiteral("gimp;"),
          {QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("~")}}},
    };
    QTemporaryDir config;
    // Points the workstation's settings to a temporary folder, so the test neither reads nor
    // changes those of the person running it. It must come before the first use of the settings
    // path.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    for (const Case& c : cases) {
        // Starts each case without a settings file, so a value from another case cannot stand in
        // for a missing one.
        QFile::remove(lib::workstationConfigPath());
        if (c.setting != nullptr) {
            ASSERT_TRUE(
                lib::setWorkstationText(QStringLiteral("s_picedit"), QString::fromUtf8(c.setting))
                    .ok());
        }
        EXPECT_EQ(photoEditor(), c.program) << (c.setting ? c.setting : "(none)");
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    qunsetenv("XDG_CONFIG_HOME");
}

// Used to fail: the image program was taken from the shared settings file, so whoever
// could write the shared folder chose the program every workstation ran ("sh -c ...").
TEST_F(StudentFormTest, TheImageProgramIsNeverTakenFromTheSharedSettingsFile) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    lib::Settings s;
    s.set(QStringLiteral("s_picedit"), QStringLiteral("sh -c \"touch /tmp/owned\""));
    ASSERT_TRUE(lib::saveSettings(s).ok());
    // The shared file has a value at this point, yet the result is the same default as with no
    // setting at all.
    EXPECT_EQ(photoEditor(), (output::DesktopProgram{QStringLiteral("gimp"), {}}));
    // The same key in the workstation's own settings does take effect, which shows that the place
    // of the setting decides and not its name.
    ASSERT_TRUE(lib::setWorkstationText(QStringLiteral("s_picedit"), QStringLiteral("pinta")).ok());
    EXPECT_EQ(photoEditor(), (output::DesktopProgram{QStringLiteral("pinta"), {}}));
    // Confirms that the settings path really lies in the temporary folder; otherwise the checks
    // above would depend on the machine's own settings.
    EXPECT_TRUE(lib::workstationConfigPath().startsWith(config.path()));
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace lumhold::basedata
