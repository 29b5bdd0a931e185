// The user-interface services: the scripted one that every form test relies on, the
// real one's mapping to Qt (boxes, dialogs, programs) and the access-letter captions.
#include "lib/ui.h"
#include "lib/caption.h"
#include "lib/desktop.h"
#include "lib/qt_ui.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace lumhold::lib {
namespace {

// While `s` is alive, `ui()` reaches the scripted service, which logs the call in `s.calls` and
// takes its reply from the queue for that kind of call. The queues are filled first because the
// calls below consume them in order.
TEST(ScriptedUi, RecordsEveryCallAndAnswersFromTheQueues) {
    ScopedScriptedUi s;
    // `stop()` uses up an answer although it hands none back here: Ok goes to the stop box and No
    // to the question, which makes `askYesNo` false. With No first, the stop box would meet an
    // answer it has no button for.
    s.answers = {Answer::Ok, Answer::No};
    s.files = {QStringLiteral("/tmp/a.dbf")};
    s.programs = {ProgramResult{true, 6, {}}};
    s.documents = {false};

    ui().stop(QStringLiteral("訊息視窗"), QStringLiteral("密碼錯誤!"));
    EXPECT_FALSE(
        ui().askYesNo(QStringLiteral("訊息視窗"), QStringLiteral("要離開了嗎?"), Icon::Warning));
    EXPECT_EQ(ui().openFile({QStringLiteral("*.dbf"), QStringLiteral("選檔"), {}, {}}),
              QStringLiteral("/tmp/a.dbf"));
    EXPECT_EQ(ui().runProgram({QStringLiteral("arj"), {QStringLiteral("a")}, {}, true}).exitCode,
              6);
    EXPECT_FALSE(ui().openDocument({QStringLiteral("/tmp/x.xlsx"), DocumentKind::Spreadsheet}));

    // The log mixes all kinds of call: two boxes, a file choice, a program run and a document.
    // `messages()` picks out just the two boxes, in the order they were shown.
    ASSERT_EQ(s.calls.size(), 5u);
    const std::vector<Message> boxes = s.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (Message{QStringLiteral("訊息視窗"), Icon::Stop, Buttons::Ok,
                                 QStringLiteral("密碼錯誤!")}));
    EXPECT_EQ(boxes[1].icon, Icon::Warning);
    EXPECT_EQ(boxes[1].buttons, Buttons::YesNo);
    EXPECT_EQ(s.callsOf<ProgramRequest>().at(0).arguments, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(s.answers.empty());
}

// Without a script, boxes answer with consent and programs and documents succeed, but file and
// folder choices come back as if cancelled. A test that needs a path therefore has to queue one.
TEST(ScriptedUi, EmptyQueuesAnswerTheDefaults) {
    ScopedScriptedUi s;
    EXPECT_TRUE(ui().askYesNo(QStringLiteral("t"), QStringLiteral("q")));
    EXPECT_EQ(ui().message({{}, Icon::None, Buttons::OkCancel, QStringLiteral("x")}), Answer::Ok);
    EXPECT_EQ(ui().openFile({}), std::nullopt);
    EXPECT_EQ(ui().chooseFolder({}), std::nullopt);
    const ProgramResult r = ui().runProgram({QStringLiteral("x"), {}, {}, true});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(ui().openDocument({}));
    EXPECT_EQ(s.messageTexts(), (QStringList{QStringLiteral("q"), QStringLiteral("x")}));
}

TEST(ScriptedUiDeathTest, AnAnswerTheBoxHasNoButtonForStopsTheTest) {
    // The threadsafe style starts the test binary again for the child process instead of only
    // forking, so threads already running in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the script has to be set up inside it. The last
    // argument is matched against what the child writes to stderr before it dies.
    EXPECT_DEATH(
        {
            ScopedScriptedUi s;
            s.answers = {Answer::Yes};
            ui().stop(QStringLiteral("t"), QStringLiteral("only OK here"));
        },
        "does not fit");
}

TEST(AccessCaption, MarksTheLetterForAlt) {
    struct Case {
        const char* name;
        const char* caption;
        const char* expected;
    };
    // Qt reads a single & as the mark of the access letter and && as a printed ampersand. So an &
    // already in the caption is doubled and a new one goes before the letter: A&B(S) becomes
    // A&&B(&S).
    const Case cases[] = {
        {"letter in parentheses", "列印(P)", "列印(&P)"},
        {"exit", "離開(X)", "離開(&X)"},
        {"the last mark counts", "(1)份(C)", "(1)份(&C)"},
        {"trailing text", "選檔(F)...", "選檔(&F)..."},
        {"no letter", "確定", "確定"},
        {"an ampersand shows as written", "A&B(S)", "A&&B(&S)"},
        {"two letters are not a mark", "存檔(OK)", "存檔(OK)"},
        {"record button", "離開>X", "離開>&X"},
        {"record button, navigation", "第一筆>F", "第一筆>&F"},
        {"a > inside the caption is text", "A>B 次", "A>B 次"},
        {"the parenthesised letter wins", "流覽(B)>X", "流覽(&B)>X"},
        {"an ampersand before a trailing letter", "A&B>Q", "A&&B>&Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accessCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.expected))
            << c.name;
    }
    // A letter passed separately is added in parentheses only when the caption carries no mark
    // yet. 離開 gains (&X), while 離開(X) and 離開>X keep their single mark and do not get a second one.
    EXPECT_EQ(accessCaption(QStringLiteral("離開"), QLatin1Char('X')), QStringLiteral("離開(&X)"));
    EXPECT_EQ(accessCaption(QStringLiteral("離開(X)"), QLatin1Char('X')),
              QStringLiteral("離開(&X)"));
    EXPECT_EQ(accessCaption(QStringLiteral("離開>X"), QLatin1Char('X')), QStringLiteral("離開>&X"));
}

TEST(AccessCaption, AltWithTheLetterPressesTheButton) {
    QWidget form;
    auto* layout = new QHBoxLayout(&form);
    auto* print = new QPushButton(accessCaption(QStringLiteral("列印(P)")), &form);
    auto* exit = new QPushButton(accessCaption(QStringLiteral("離開>X")), &form);
    layout->addWidget(print);
    layout->addWidget(exit);
    // The button takes its shortcut from the marked letter in its text, so this shows that Qt
    // reads both caption styles as Alt plus the letter.
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_P)));
    EXPECT_EQ(exit->shortcut(), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_X)));

    QStringList pressed;
    QObject::connect(print, &QPushButton::clicked, [&] { pressed << QStringLiteral("P"); });
    QObject::connect(exit, &QPushButton::clicked, [&] { pressed << QStringLiteral("X"); });
    form.show();
    form.activateWindow();
    // Window shortcuts fire only while their window is active, so key presses sent earlier could
    // be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Through the window, as the keyboard's presses come, so shortcuts are tried first.
    QWindow* window = form.windowHandle();
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_X);  // the letter alone presses nothing
    // A shortcut presses the button the way a click shows: after a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= 2; }, 2000));
    // By now both expected presses have arrived. The extra wait gives a press wrongly caused by
    // the plain X time to show up as a third entry, which the exact list comparison below would
    // catch.
    QTest::qWait(150);
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("X"), QStringLiteral("P")}));
}

// Runs `act` on the first modal widget once the event loop shows it.
void whenModal(std::function<void(QWidget*)> act) {
    // Queue this before the call that opens the dialog, since that call blocks in its own event
    // loop and the timer fires from inside it. `act` has to end the dialog, or the blocked call
    // does not return.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

TEST(QtUi, ShowsTheBoxAsAskedAndReportsThePress) {
    QtUi real;
    Message seen;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Title, icon and text are read back from the box, while the button set is filled in by
        // hand. The press on No below relies on that button being there.
        seen = {box->windowTitle(),
                box->icon() == QMessageBox::Warning ? Icon::Warning : Icon::None, Buttons::YesNo,
                box->text()};
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::No)->click();
    });
    // The tags in the text are deliberate: as plain text they must show as written, not turn the
    // caption bold.
    const Message asked{QStringLiteral("訊息視窗"), Icon::Warning, Buttons::YesNo,
                        QStringLiteral("<b>要離開了嗎?</b>")};
    EXPECT_EQ(real.message(asked), Answer::No);
    EXPECT_EQ(seen, asked);

    whenModal([](QWidget* w) { w->close(); });  // the window's close box: the escape button
    // Closing the box without pressing a button reports No, so callers can treat it as a refusal.
    EXPECT_EQ(real.message({{}, Icon::Question, Buttons::YesNo, QStringLiteral("q")}), Answer::No);
}

TEST(QtUi, StandardButtonsSpeakTraditionalChinese) {
    // The translations must be installed before the box exists, because its standard buttons get
    // their texts when they are created.
    ASSERT_TRUE(installStandardTranslations()) << qPrintable(translationsFolder());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The check is for containment because a translated button text may also carry an
    // access-letter mark.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")))
        << qPrintable(box.button(QMessageBox::Yes)->text());
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
}

TEST(QtUi, FileDialogCarriesPromptFilterAndOpenCaption) {
    QTemporaryDir dir;
    QtUi real;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The prompt belongs beside the file-name field, so the title must be something else.
        EXPECT_NE(dialog->windowTitle(), QStringLiteral("請選擇範本"));
        EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("請選擇範本"));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("開啟"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Excel 檔案 (*.xlt *.xltx)")});
        // Without the case-sensitive flag, the pattern *.xlt also lets a name such as BOOK.XLT
        // through.
        EXPECT_FALSE(dialog->filter().testFlag(QDir::CaseSensitive));
        dialog->reject();
    });
    EXPECT_EQ(real.openFile({QStringLiteral("Excel 檔案 (*.xlt *.xltx)"),
                             QStringLiteral("請選擇範本"), QStringLiteral("開啟"), dir.path()}),
              std::nullopt);
}

TEST(QtUi, ProgramsGetTheirArgumentsWithoutAShell) {
    QTemporaryDir dir;
    QtUi real;
    // A shell would run the $(...) part and create x, then run the command after the semicolon and
    // create y. Their absence shows that the text travelled as one plain argument.
    const QString trap = QStringLiteral("$(touch %1/x); touch %1/y").arg(dir.path());
    // test(1) compares its arguments: equal only when they arrive untouched.
    ProgramResult r =
        real.runProgram({QStringLiteral("test"), {trap, QStringLiteral("="), trap}, {}, true});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("y"))));

    // A program that ran and failed still counts as started; its own exit code, 1, carries the
    // failure. Only a program that could not be launched gives `started` false, with the reason in
    // `error`.
    r = real.runProgram({QStringLiteral("false"), {}, dir.path(), true});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 1);

    r = real.runProgram({dir.filePath(QStringLiteral("no-such-program")), {}, {}, true});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());

    // With the last field false, only the start is checked: the new file may not exist yet when
    // the call returns.
    r = real.runProgram({QStringLiteral("touch"), {QStringLiteral("started")}, dir.path(), false});
    EXPECT_TRUE(r.started);
}

TEST(QtUi, DocumentsOpenInTheConfiguredProgram) {
    QTemporaryDir dir;
    QtUi real;
    // A "spreadsheet program" that leaves a mark beside the document it was given.
    real.setDocumentProgram(DocumentKind::Spreadsheet,
                            {QStringLiteral("cp"), {dir.filePath(QStringLiteral("book.xlsx"))}});
    QFile book(dir.filePath(QStringLiteral("book.xlsx")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    const QString copy = dir.filePath(QStringLiteral("seen.xlsx"));
    ASSERT_TRUE(real.openDocument({copy, DocumentKind::Spreadsheet}));
    // `openDocument` reports the start and not the end of the program, so the copy is polled for:
    // 200 rounds of 10 ms, about two seconds at most.
    for (int i = 0; i < 200 && !QFile::exists(copy); ++i) {
        QThread::msleep(10);
    }
    EXPECT_TRUE(QFile::exists(copy));
}

}  // namespace
}  // namespace lumhold::lib
