// The add-a-class dialog's logic and window: the new row and its marks, the completion
// of a seven-character code with the settings file's semester, the checks on closing,
// the teacher pick, the refusals that keep bad text out of the class table, and the
// calling form's class list left where it stood.
#include "basedata/appclass.h"
#include "basedata/appclass_dialog.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace lumhold::basedata {
using lumhold::testsupport::big5;

namespace {

// A school's class table with one class of the term, and its teachers, in a workspace
// where a class form has its class list open.
class AppClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            // The two tables are made and filled in a block of their own, so their handles are
            // gone before the workspace opens the same folder.
            auto cls = engine::Table::create(dir_.filePath(QStringLiteral("class.dbf")),
                                             data::findTable(u"class")->fields);
            ASSERT_TRUE(cls.ok());
            engine::Record r = (*cls)->blankRecord();
            // The code reads as 15, 30111 and 1: the middle five characters are what the gradept
            // order is searched by, and the last is the semester.
            ASSERT_TRUE(r.setText(u"cl_no", "15301111").ok());
            ASSERT_TRUE(r.setText(u"cl_name", big5(u"機械一忠")).ok());
            ASSERT_TRUE(r.setNumber(u"cl_numu", 48).ok());
            ASSERT_TRUE((*cls)->append(r).ok());

            auto sir = engine::Table::create(dir_.filePath(QStringLiteral("sir.dbf")),
                                             data::findTable(u"sir")->fields);
            ASSERT_TRUE(sir.ok());
            // The numbers are out of order on purpose: a teacher list in record order would start
            // with T0003, so the tests can tell that it is sorted.
            for (auto [no, name] : {std::pair{"T0003", u"林美玲"}, std::pair{"T0001", u"陳志明"},
                                    std::pair{"T0002", u"許珮君"}}) {
                engine::Record t = (*sir)->blankRecord();
                ASSERT_TRUE(t.setText(u"sr_no", no).ok());
                ASSERT_TRUE(t.setText(u"sr_name", big5(QString::fromUtf16(name))).ok());
                ASSERT_TRUE((*sir)->append(t).ok());
            }
        }
        ws_ = std::make_unique<engine::Workspace>(dir_.path());
        auto list = data::use(*ws_, u"class");
        ASSERT_TRUE(list.ok());
        // A borrowed pointer to the caller's cursor, which must not be used once the workspace is
        // gone.
        classList_ = *list;
        ASSERT_TRUE(classList_->setOrder(u"gradept").ok());
        ASSERT_TRUE(classList_->first().ok());
    }

    // Each call appends a row to the class table, so a test that counts rows must take its first
    // count before calling this.
    std::unique_ptr<AppClass> open() {
        auto logic = AppClass::open(*ws_, ui_, semesterSource());
        EXPECT_TRUE(logic.ok());
        return std::move(*logic);
    }

    // Stands in for the settings file. The lambda looks at the fixture's members when it is
    // called, so a test may change the digit or set an error after open(). It captures this and
    // must not outlive the fixture.
    SemesterDigitSource semesterSource() {
        return [this]() -> text::Result<QString> {
            // Counted before the error check, so failed reads count too.
            ++settingsReads_;
            if (!settingsError_.isEmpty()) {
                return text::Status::notFound(settingsError_);
            }
            return semesterInFile_;
        };
    }

    const engine::Table& classes() const { return classList_->table(); }
    // Rows are read from the table by record number, so the list's filter, order and position
    // neither matter nor change.
    engine::RecordView row(engine::RecNo n) const { return classes().record(n); }
    // Gives the stored bytes with their padding: a five-character code in the eight-byte field
    // comes back with three blanks behind it.
    QByteArray field(engine::RecNo n, const char* name) const {
        return row(n).field(QString::fromLatin1(name)).toByteArray();
    }
    // Deleting only marks a record and recordCount() still includes it, so the marks have to be
    // looked at. Record numbers start at 1.
    int liveRows() const {
        int live = 0;
        for (engine::RecNo n = 1; n <= classes().recordCount(); ++n) {
            live += classes().isDeleted(n) ? 0 : 1;
        }
        return live;
    }

    // Declared before the workspace and so destroyed after it: the tables are closed by the time
    // the folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* classList_ = nullptr;
    lib::ScriptedUi ui_;
    QString semesterInFile_ = QStringLiteral("1");
    // Empty means the settings can be read; other text becomes the error the source returns.
    QString settingsError_;
    int settingsReads_ = 0;
};

TEST_F(AppClassTest, OpeningAppendsARowMarkedA) {
    auto logic = open();
    // Record 1 is the fixture's class, so the new row is record 2.
    ASSERT_EQ(logic->row(), 2u);
    for (const char* mark : {"cl_mark", "cl_mark1", "cl_mark2"}) {
        EXPECT_EQ(field(2, mark), QByteArray("A")) << mark;
    }
    // The row exists in the table before a code is typed, which is why closing without one has to
    // take it out again.
    EXPECT_EQ(field(2, "cl_no"), QByteArray(8, ' '));
    // Marked, so a list of marked classes shows it; no head count, so it does not run.
    EXPECT_FALSE(data::classRuns(row(2), u"1"));
}

// Only a code of seven characters after trimming is completed. Typed as " 1530112" it has eight
// with the blank, but seven count, and the file's 2 makes it 15301122. Shorter codes are stored as
// they are, padded to eight bytes.
TEST_F(AppClassTest, SevenCharactersGetTheSettingsFilesSemester) {
    struct Case {
        const char* name;
        const char* typed;
        const char* semesterInFile;
        const char* stored;
    } const cases[] = {
        {"seven, semester 1", "1530112", "1", "15301121"},
        {"seven, semester 2 in the file", "1530112", "2", "15301122"},
        {"seven after a blank", " 1530112", "2", "15301122"},
        {"eight stay as typed", "15301122", "1", "15301122"},
        {"five stay five", "30112", "2", "30112   "},
        {"six stay six", "153011", "1", "153011  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        semesterInFile_ = QString::fromLatin1(c.semesterInFile);
        auto logic = open();
        ASSERT_TRUE(logic->setCode(QString::fromLatin1(c.typed)).ok());
        ASSERT_TRUE(logic->leaveCode().ok());
        EXPECT_EQ(field(logic->row(), "cl_no"), QByteArray(c.stored));
        // Leaving again changes nothing.
        semesterInFile_ = QStringLiteral("9");
        // The file now says 9, so a second completion would show as a 9 in the code. The stored
        // code already has its eight characters or is too short, and stays.
        ASSERT_TRUE(logic->leaveCode().ok());
        EXPECT_EQ(field(logic->row(), "cl_no"), QByteArray(c.stored));
        // Out of the way of the next case's code.
        ASSERT_TRUE(classList_->source().setDeleted(logic->row(), true).ok());
    }
    // Three cases in a row end as 15301122. A live row with the same code would bring the
    // duplicate warning, so this check depends on each case deleting its row.
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
}

TEST_F(AppClassTest, TheFileIsReadAtEachLeaving) {
    auto logic = open();
    ASSERT_TRUE(logic->setCode(QStringLiteral("1530112")).ok());
    semesterInFile_ = QStringLiteral("2");  // another form saved the settings meanwhile
    ASSERT_TRUE(logic->leaveCode().ok());
    // Opening and setCode() do not read the settings; the one read comes from leaveCode(), after
    // the file has changed from 1 to 2.
    EXPECT_EQ(settingsReads_, 1);
    EXPECT_EQ(field(logic->row(), "cl_no"), QByteArray("15301122"));
}

// The source's error text reaches the person unchanged. The code keeps its seven characters and a
// blank, with no guessed semester.
TEST_F(AppClassTest, UnreadableSettingsAreToldAndTheCodeStays) {
    settingsError_ = QStringLiteral("sch: 找不到設定檔");
    auto logic = open();
    ASSERT_TRUE(logic->setCode(QStringLiteral("1530112")).ok());
    EXPECT_FALSE(logic->leaveCode().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{settingsError_});
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    EXPECT_EQ(field(logic->row(), "cl_no"), QByteArray("1530112 "));
}

// The code is checked first and a failure ends the checks: a dialog closed at once lacks both code
// and name but shows one message. A refused row is deleted, a kept one stays live.
TEST_F(AppClassTest, ClosingChecksCodeThenName) {
    struct Case {
        const char* name;
        QString code, className;
        QStringList boxes;
        bool kept;
    } const cases[] = {
        {"closed at once", "", "", {appclassText::kNoCode}, false},
        {"name without code", "", "機械一孝", {appclassText::kNoCode}, false},
        {"code of blanks", "   ", "機械一孝", {appclassText::kNoCode}, false},
        {"code without name", "15301121", "", {appclassText::kNoName}, false},
        {"code and name", "15301121", "機械一孝", {}, true},
        {"a code another class has", "15301111", "機械一孝", {appclassText::kDuplicate}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.calls.clear();
        // Taken before open(), which adds a row. A kept class leaves one row more than this, a
        // refused one the same number.
        const int before = liveRows();
        auto logic = open();
        // An empty entry in the case means the setter is not called, as when the person never
        // touches the box.
        if (!c.code.isEmpty()) {
            ASSERT_TRUE(logic->setCode(c.code).ok());
        }
        if (!c.className.isEmpty()) {
            ASSERT_TRUE(logic->setName(c.className).ok());
        }
        // A refusal is not an error: the result is ok() and its value tells whether the row was
        // kept.
        auto kept = logic->close();
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(*kept, c.kept);
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
        for (const lib::Message& m : ui_.messages()) {
            EXPECT_EQ(m.title, lib::kBoxTitle);
            EXPECT_EQ(m.icon, lib::Icon::Stop);
        }
        EXPECT_EQ(liveRows(), before + (c.kept ? 1 : 0));
        EXPECT_EQ(classes().isDeleted(logic->row()), !c.kept);
        // A second close (the close box after the button) changes nothing.
        EXPECT_EQ(*logic->close(), c.kept);
        EXPECT_EQ(ui_.messages().size(), c.boxes.size());
    }
}

// The check looks at the completed code: 1530111 alone matches no class. At this point the
// duplicate is a warning and leaveCode() still succeeds; it is close() that refuses the row.
TEST_F(AppClassTest, ADuplicateCodeIsToldOnLeavingTheBox) {
    auto logic = open();
    ASSERT_TRUE(logic->setCode(QStringLiteral("1530111")).ok());
    ASSERT_TRUE(logic->leaveCode().ok());  // becomes 15301111, the class already there
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{appclassText::duplicateWarning(QStringLiteral("15301111"))});
}

TEST_F(AppClassTest, TheCallersClassListStaysWhereItWasAndItsOrderSeesTheNewClass) {
    // The form limits its list to marked classes and stands on its first class.
    classList_->setFilter([](const engine::RecordView& r) { return r.field(u"cl_mark2") == "A"; });
    ASSERT_TRUE(classList_->goTo(1).ok());
    // Creating this cursor makes it the current one, so the test can see whether open() changes
    // the current alias.
    auto other =
        ws_->createCursor(QStringLiteral("pick"), {engine::FieldDef::text(QStringLiteral("x"), 1)});
    ASSERT_TRUE(other.ok());  // the form's own current alias

    auto logic = open();
    // Opening works on the class table but must leave the form's alias current, or the form's next
    // unqualified work would land in another table.
    EXPECT_EQ(ws_->current(), *other);
    ASSERT_TRUE(logic->setCode(QStringLiteral("1530112")).ok());
    ASSERT_TRUE(logic->leaveCode().ok());
    ASSERT_TRUE(logic->setName(QStringLiteral("機械一孝")).ok());
    ASSERT_TRUE(*logic->close());
    // Checked before the seek below, which moves this very cursor. Appending, writing the fields
    // and closing have left its position and order alone.
    EXPECT_EQ(classList_->recno(), 1u);
    EXPECT_EQ(classList_->order(), QStringLiteral("gradept"));

    // Refreshed, the list finds the new class by the listing order's five characters.
    auto found = classList_->seek(data::gradeptSearchKey(u"30112").toLatin1());
    ASSERT_TRUE(found.ok() && *found);
    // 1530112 was completed to 15301121, and its five characters after the year are 30112, the key
    // just searched for.
    EXPECT_EQ(classList_->recno(), logic->row());
    EXPECT_EQ(*classList_->count(), 1u);  // of the two, only the new class is marked
}

TEST_F(AppClassTest, TheSemesterDigitIsReadFromTheSettingsFile) {
    // The session's root folder points to the temporary directory, so the settings are saved and
    // looked for there while scoped lives.
    lib::Session session;
    session.rootFolder = dir_.path();
    lib::ScopedSession scoped(session);
    // Made once and called after each save below, so the source has to read the file anew at every
    // call.
    const SemesterDigitSource digit = settingsSemesterDigit();
    // A missing file gives NotFound, while a file whose value cannot serve as a digit gives
    // InvalidArgument.
    EXPECT_EQ(digit().status().kind(), text::Status::Kind::NotFound);  // no file yet

    struct Case {
        const char* name;
        // With nullopt the setting is left out of the file altogether.
        std::optional<lib::SettingValue> sUl;
        const char* digit;  // nullptr: refused
    } const cases[] = {
        {"semester 1", lib::SettingValue(1.0), "1"},
        {"semester 2", lib::SettingValue(2.0), "2"},
        {"missing", std::nullopt, nullptr},
        {"a fraction", lib::SettingValue(1.5), nullptr},
        {"two digits", lib::SettingValue(12.0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for each case; otherwise the missing case would still carry the 2 of the
        // case before it.
        lib::Settings s;
        s.set(QStringLiteral("s_year"), 115.0);
        if (c.sUl) {
            s.set(QStringLiteral("s_ul"), *c.sUl);
        }
        ASSERT_TRUE(lib::saveSettings(s).ok());
        const text::Result<QString> got = digit();
        if (c.digit == nullptr) {
            EXPECT_EQ(got.status().kind(), text::Status::Kind::InvalidArgument);
        } else {
            ASSERT_TRUE(got.ok()) << got.status().toString().toStdString();
            // The setting is a number and the source returns text: 2.0 becomes "2". 1.5 and 12 are
            // refused because the code has room for exactly one character after the seventh.
            EXPECT_EQ(*got, QString::fromLatin1(c.digit));
        }
    }
}

TEST_F(AppClassTest, PickingATeacherWritesNameAndCode) {
    auto teachers = teacherList(*ws_);
    ASSERT_TRUE(teachers.ok());
    ASSERT_EQ(teachers->size(), 3u);
    // Sorted by teacher number: T0001 comes first although it was appended second.
    EXPECT_EQ((*teachers)[0], (Teacher{QStringLiteral("T0001"), QStringLiteral("陳志明")}));
    EXPECT_EQ((*teachers)[1].name, QStringLiteral("許珮君"));  // second byte 0x5C kept whole
    EXPECT_EQ((*teachers)[2].no, QStringLiteral("T0003"));

    auto logic = open();
    ASSERT_TRUE(logic->pickTeacher((*teachers)[1]).ok());
    EXPECT_EQ(field(logic->row(), "cl_sirno"), QByteArray("T0002"));
    // Three Big5 characters take six bytes, and the ten-byte field is filled up with four blanks.
    EXPECT_EQ(field(logic->row(), "cl_sir"), text::fitBytes(big5(u"許珮君"), 10));
    // The name read back for display has lost that padding.
    EXPECT_EQ(logic->teacherName(), QStringLiteral("許珮君"));
}

// Widths count in Big5 bytes: four Chinese characters fill the eight bytes of the name, so one
// more letter makes nine. A character without a Big5 code is refused too, not replaced.
TEST_F(AppClassTest, TextTheTableCannotHoldIsRefused) {
    auto logic = open();
    ASSERT_TRUE(logic->setName(QStringLiteral("機械一孝")).ok());
    struct Case {
        const char* name;
        QString text;
        bool isName;
    } const cases[] = {
        {"name of nine bytes", QStringLiteral("機械一孝A"), true},
        {"a character Big5 lacks", QStringLiteral("機械一😀"), true},
        {"code of nine characters", QStringLiteral("153011211"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.calls.clear();
        const text::Status s = c.isName ? logic->setName(c.text) : logic->setCode(c.text);
        EXPECT_EQ(s.kind(), text::Status::Kind::InvalidArgument);
        // A refusal comes both ways, as a status for the caller and as one message for the person.
        ASSERT_EQ(ui_.messages().size(), 1u);
        EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    }
    // The refused names have not touched the one stored before.
    EXPECT_EQ(logic->name(), QStringLiteral("機械一孝"));
    EXPECT_EQ(ui_.messages().back().text, appclassText::tooWide(appclassText::kCodeLabel, 8));
}

// --- the window ---

void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// Commits the text as an input method would. It goes in at the cursor, so a second call adds to
// what is there and does not replace it.
void typeChinese(QLineEdit* box, const QString& s) {
    QInputMethodEvent commit;
    commit.setCommitString(s);
    QCoreApplication::sendEvent(box, &commit);
}

TEST_F(AppClassTest, DialogAddsAClass) {
    auto teachers = teacherList(*ws_);
    ASSERT_TRUE(teachers.ok());
    // The dialog takes over the logic; the test finds the row number through dialog.logic().
    AppClassDialog dialog(open(), *teachers);
    EXPECT_EQ(dialog.windowTitle(), appclassText::kCaption);
    EXPECT_EQ(dialog.ruleLabel()->text(),
              QStringLiteral("班級編碼原則：[1-2]年度碼，[3-5]科別碼，[6]年級，[7]班級，<8>學期"));
    EXPECT_EQ(dialog.backButton()->text(), QStringLiteral("回到上一個畫面"));
    EXPECT_TRUE(dialog.teacherNameBox()->isReadOnly());
    EXPECT_TRUE(dialog.teacherNoBox()->isReadOnly());
    ASSERT_EQ(dialog.teacherPicker()->count(), 3);

    semesterInFile_ = QStringLiteral("2");
    QTest::keyClicks(dialog.codeBox(), QStringLiteral("1530122"));
    // Typing writes to the row without waiting for the box to be left; the missing eighth
    // character is still a blank.
    EXPECT_EQ(field(dialog.logic().row(), "cl_no"), QByteArray("1530122 "));  // at once
    leave(dialog.codeBox());
    // Leaving the box completes the code to 15301222 in the row and also shows it in the box.
    EXPECT_EQ(dialog.codeBox()->text(), QStringLiteral("15301222"));
    typeChinese(dialog.nameBox(), QStringLiteral("機械二孝"));
    EXPECT_EQ(field(dialog.logic().row(), "cl_name"), big5(u"機械二孝"));
    // Emitted by hand, because setting the index from code would not send activated(). Index 2 is
    // the third teacher by number, T0003.
    emit dialog.teacherPicker()->activated(2);
    EXPECT_EQ(dialog.teacherNoBox()->text(), QStringLiteral("T0003"));
    EXPECT_EQ(dialog.teacherNameBox()->text(), QStringLiteral("林美玲"));

    // Shown so that the check for a hidden dialog below means something.
    dialog.show();
    QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
    // The back button went through the closing checks and the row was kept.
    EXPECT_FALSE(classes().isDeleted(dialog.logic().row()));
    EXPECT_EQ(field(dialog.logic().row(), "cl_sir"), text::fitBytes(big5(u"林美玲"), 10));
}

TEST_F(AppClassTest, RunShowsTheTeachersOfSirAndAddsTheClass) {
    semesterInFile_ = QStringLiteral("1");
    int teachersShown = 0;
    // The person, once the modal dialog is up: a code, a name, a teacher, back.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AppClassDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        teachersShown = dialog->teacherPicker()->count();
        QTest::keyClicks(dialog->codeBox(), QStringLiteral("1530113"));
        leave(dialog->codeBox());
        typeChinese(dialog->nameBox(), QStringLiteral("機械一仁"));
        // Index 0 is T0001, the first by number.
        emit dialog->teacherPicker()->activated(0);
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
    });
    AppClassDialog::run(*ws_, ui_, semesterSource());
    EXPECT_EQ(teachersShown, 3);
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
    ASSERT_EQ(liveRows(), 2);
    // 1530113 with the file's semester 1.
    EXPECT_EQ(field(2, "cl_no"), QByteArray("15301131"));
    EXPECT_EQ(field(2, "cl_sirno"), QByteArray("T0001"));
}

// No timer is set here, so run() has to return by itself: without the teachers it shows the reason
// and opens no modal dialog.
TEST_F(AppClassTest, RunWithoutTheTeachersTableShowsWhyAndAddsNothing) {
    ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("sir.dbf"))));
    AppClassDialog::run(*ws_, ui_, semesterSource());
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("sir"), Qt::CaseInsensitive))
        << ui_.messages()[0].text.toStdString();
    // The fixture's class is the one live row; no half-made class is left behind.
    EXPECT_EQ(liveRows(), 1);
}

TEST_F(AppClassTest, DialogClosedByTheWindowAtOnceLeavesNoRow) {
    AppClassDialog dialog(open(), {});
    dialog.show();
    // Closing the window goes through the same checks as the back button: the missing code is told
    // and the appended row is deleted.
    dialog.close();
    EXPECT_EQ(ui_.messageTexts(), QStringList{appclassText::kNoCode});
    EXPECT_EQ(liveRows(), 1);
}

TEST_F(AppClassTest, DialogRefusesAWideNameAndShowsWhatIsStored) {
    AppClassDialog dialog(open(), {});
    typeChinese(dialog.nameBox(), QStringLiteral("機械一孝"));
    typeChinese(dialog.nameBox(), QStringLiteral("班"));
    // Adding 班 to the four characters already there would make ten bytes, over the limit of eight.
    EXPECT_EQ(ui_.messageTexts(), QStringList{appclassText::tooWide(appclassText::kNameLabel, 8)});
    // The box goes back to the stored name, so what the person sees and what the table holds stay
    // the same.
    EXPECT_EQ(dialog.nameBox()->text(), QStringLiteral("機械一孝"));
}

}  // namespace
}  // namespace lumhold::basedata
