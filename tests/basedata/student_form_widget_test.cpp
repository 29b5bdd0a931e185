// The student data forms' windows on a copy of the demo school: the modal opening for
// one student with the number handed back, the menu's contact form, browse and edit mode
// with the contact form's read-only identity boxes, bound controls writing at once, the
// query dialog and its right-click through the buttons, the photo frame, and "指定更新"
// returning to the row it left.
#include "basedata/student_form_widget.h"
#include "basedata/basedataforms.h"
#include "basedata/classroster_form.h"
#include "basedata/perdata_update_dialog.h"
#include "basedata/student_query_dialog.h"
#include "data/student.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "student_fixture.h"

#include "lib/mirel_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace lumhold::basedata {
namespace {

using engine::RecNo;
using lib::SltBtn;
using testing::big5;

class StudentFormWidgetTest : public testing::StudentSchool {
  protected:
    std::unique_ptr<StudentDataWindow> open(StudentFormKind kind,
                                            const std::optional<QString>& number = {}) {
        auto form = StudentDataWindow::create(*ws_, kind, number);
        EXPECT_NE(form, nullptr) << ui_.messageTexts().join('\n').toStdString();
        if (form) {
            form->show();
        }
        return form;
    }
    // A box's text without the trailing blanks of the field.
    QString box(const StudentDataWindow& f, const char* field) {
        return text::trimBlanks(
            static_cast<QLineEdit*>(f.control(QString::fromLatin1(field)))->text(),
            text::TrimSide::Right);
    }
    // Typed as a person types (a read-only box takes nothing), then the box is left.
    void leaveWith(StudentDataWindow& f, const char* field, const QString& text) {
        auto* e = static_cast<QLineEdit*>(f.control(QString::fromLatin1(field)));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        // Chinese comes through the input method, as it does for a person.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(e, &typed);
        f.commitEdits();
    }

    lib::ScopedScriptedUi ui_;
};

TEST_F(StudentFormWidgetTest, OpenedForOneStudentTheFormIsModalAndHandsBackTheNumber) {
    const QByteArray no = numberOf(321);
    for (StudentFormKind kind : {StudentFormKind::Registrar, StudentFormKind::Contact}) {
        freshSchool();
        perdata_->setFilter([](const engine::RecordView&) { return true; });
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<StudentDataWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen = true;
            EXPECT_TRUE(form->isModal());
            EXPECT_EQ(box(*form, "p_no"), QString::fromLatin1(no));
            EXPECT_EQ(box(*form, "p_name"),
                      text::trimBlanks(text::decodeBig5(field(321, "p_name")).value()));
            QTest::mouseClick(form->sltbtn1()->exitcmd, Qt::LeftButton);
        });
        EXPECT_EQ(runStudentForm(*ws_, kind, QString::fromLatin1(no)), QString::fromLatin1(no));
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The contact form leaves every student to the forms that read perdata next.
        EXPECT_EQ(perdata_->hasFilter(), false);
        if (kind == StudentFormKind::Contact) {
            EXPECT_EQ(perdata_->recno(), perdata_->rows()->front());
        } else {
            EXPECT_EQ(current(), QString::fromLatin1(no));
        }
    }
    // The registrar's question answered No: no window, no row, an empty number.
    ui_.answers = {lib::Answer::No};
    const RecNo rows = perdata_->table().recordCount();
    EXPECT_EQ(runStudentForm(*ws_, StudentFormKind::Registrar, QStringLiteral("15Z99999")),
              QString());
    EXPECT_EQ(perdata_->table().recordCount(), rows);
    // The contact form for a student nobody has: empty boxes, no row; closing by the
    // window's close box.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<StudentDataWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(box(*form, "p_no"), QString());
        EXPECT_EQ(box(*form, "p_add"), QString());
        form->close();
    });
    EXPECT_EQ(runStudentForm(*ws_, StudentFormKind::Contact, QStringLiteral("15Z99999")),
              QString());
    EXPECT_EQ(perdata_->table().recordCount(), rows);
}

TEST_F(StudentFormWidgetTest, TheMenuOpensTheContactFormModelessOnTheLastStudent) {
    shell::FormRegistry registry;
    registerBaseDataForms(registry);
    ASSERT_TRUE(registry.contains(QStringLiteral("peraddr")));
    // The registry's form opens over the program's workspace.
    std::unique_ptr<QWidget> w = registry.create(QStringLiteral("peraddr"));
    auto* form = qobject_cast<StudentDataWindow*>(w.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("學生個人通訊資料(生輔組)"));
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("學生個人通訊資料"));
    EXPECT_FALSE(form->isModal());
    // On the last student, as the last-row button leaves the navigation group.
    EXPECT_TRUE(form->frame().navigation()->isbottom);
    EXPECT_FALSE(form->frame().navigation()->button(lib::RecordBtn::Next).enabled);
    EXPECT_TRUE(form->frame().navigation()->button(lib::RecordBtn::Previous).enabled);
    EXPECT_EQ(form->data().currentNumber(),
              QString::fromLatin1(numberOf(perdata_->rows()->back())));
    w.reset();

    // A double click on a seat list opens the contact form for that student, modal.
    const QString no = QString::fromLatin1(numberOf(77));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<StudentDataWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->kind(), StudentFormKind::Contact);
        shown = box(*modal, "p_no");
        modal->close();
    });
    openStudentForm(no, nullptr);
    EXPECT_EQ(shown, no);
    setStudentFormOpener({});
    EXPECT_TRUE(lib::closeWorkspace().ok());
}

TEST_F(StudentFormWidgetTest, ButtonsOfEachForm) {
    auto reg = open(StudentFormKind::Registrar);
    auto con = open(StudentFormKind::Contact);
    EXPECT_EQ(reg->windowTitle(), QStringLiteral("學生個人基本資料(註冊組)"));
    EXPECT_EQ(reg->titleLabel()->text(), QStringLiteral("學生個人基本資料"));
    for (StudentDataWindow* f : {reg.get(), con.get()}) {
        const bool registrar = f == reg.get();
        EXPECT_EQ(f->sltbtn1()->newcmd->isVisible(), registrar);
        EXPECT_EQ(f->sltbtn1()->delcmd->isVisible(), registrar);
        EXPECT_EQ(f->sltbtn1()->qrycmd->toolTip(),
                  registrar ? QStringLiteral("按右鍵可以解除篩選") : QString());
        EXPECT_EQ(f->button(QStringLiteral("eye")) != nullptr, registrar);
        EXPECT_EQ(f->button(QStringLiteral("指定更新")) != nullptr, registrar);
        for (const char* b : {"同上", "Zip", "插入照片", "編輯照片", "findall"}) {
            ASSERT_NE(f->button(QString::fromUtf8(b)), nullptr) << b;
        }
        EXPECT_EQ(f->button(QStringLiteral("findall"))->toolTip(),
                  QStringLiteral("篩選出左側指定的記號資料"));
        EXPECT_EQ(f->button(QStringLiteral("Zip"))->toolTip(),
                  QStringLiteral("找出所有的地址的郵遞區號"));
        EXPECT_EQ(f->control(QStringLiteral("p_mark"))->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(f->pickList(QStringLiteral("p_rela"))->count(), 8);
        EXPECT_EQ(f->pickList(QStringLiteral("p_blood"))->count(), 4);
        EXPECT_EQ(f->pickList(QStringLiteral("p_task"))->count(), 8);
        EXPECT_EQ(f->pickList(QStringLiteral("p_bplace"))->count(), 5);  // the demo's counties
        EXPECT_EQ(f->pickList(QStringLiteral("p_corp"))->count(), 3);
    }
    EXPECT_EQ(reg->button(QStringLiteral("指定更新"))->toolTip(),
              QStringLiteral("指定下載檔案更新學生地址、電話"));
    EXPECT_EQ(reg->button(QStringLiteral("eye"))->toolTip(), QStringLiteral("流覽資料庫"));
}

TEST_F(StudentFormWidgetTest, PrintExportsPerdataAfterThePostCodePass) {
    auto f = open(StudentFormKind::Registrar);
    QString exported;
    lib::ScopedExportRecorder recorder([&](engine::Workspace& ws) {
        exported = ws.current() ? ws.current()->alias() : QString();
    });
    QTest::mouseClick(static_cast<QPushButton*>(f->button(QStringLiteral("Zip"))), Qt::LeftButton);
    QTest::mouseClick(f->sltbtn1()->prncmd, Qt::LeftButton);
    EXPECT_EQ(exported, QStringLiteral("perdata"));
}

// The student form's boxes took any amount of typing and its refusals named the fields
// ("p_add", "p_birth"): every box is named by its label, an address too long for its
// field is cut as it is typed, and a date the field cannot take is refused by its label.
TEST_F(StudentFormWidgetTest, BoxesTookAnyTypingAndRefusalsNamedTheField) {
    auto f = open(StudentFormKind::Registrar);
    ASSERT_NE(f, nullptr);
    for (lib::FieldEdit* e : f->findChildren<lib::FieldEdit*>()) {
        EXPECT_NE(e->caption(), e->field()) << e->field().toStdString();
    }
    QTest::mouseClick(f->sltbtn1()->editcmd, Qt::LeftButton);
    ui_.calls.clear();
    leaveWith(*f, "p_add", QString(70, QChar(0x4E00)));  // 140 bytes
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
    EXPECT_LE(text::byteLength(box(*f, "p_add")), perdata_->layout().field(perdata_->fieldIndex(u"p_add")).def.width);
    leaveWith(*f, "p_birth", QStringLiteral("95/13/01"));
    ASSERT_EQ(ui_.messageTexts().size(), 1);
    EXPECT_TRUE(ui_.messageTexts()[0].startsWith(QStringLiteral("「生日」")))
        << ui_.messageTexts()[0].toStdString();
    EXPECT_FALSE(ui_.messageTexts()[0].contains(QStringLiteral("p_birth")));
}

TEST_F(StudentFormWidgetTest, BrowseAndEditModeAndTheContactFormsReadOnlyIdentity) {
    for (StudentFormKind kind : {StudentFormKind::Registrar, StudentFormKind::Contact}) {
        freshSchool();
        auto f = open(kind);
        const bool registrar = kind == StudentFormKind::Registrar;
        const RecNo row = perdata_->recno();
        // Browse mode: the data controls are disabled, the buttons and the check box work.
        for (const char* name : {"p_no", "p_name", "p_tel", "p_add", "p_sex", "p_rela", "p_mark"}) {
            EXPECT_FALSE(f->control(QString::fromLatin1(name))->isEnabled()) << name;
        }
        EXPECT_TRUE(f->button(QStringLiteral("Zip"))->isEnabled());
        EXPECT_TRUE(f->showPhotoBox()->isEnabled());
        QTest::mouseClick(f->sltbtn1()->editcmd, Qt::LeftButton);
        EXPECT_EQ(f->frame().actions()->mode, 1);
        for (const char* name : {"p_no", "p_name", "p_id", "p_birth"}) {
            auto* e = static_cast<QLineEdit*>(f->control(QString::fromLatin1(name)));
            EXPECT_TRUE(e->isEnabled()) << name;
            EXPECT_EQ(e->isReadOnly(), !registrar) << name;
        }
        // Typed values go to the row when the box is left; the contact form's identity
        // boxes take nothing.
        const QByteArray name = field(row, "p_name");
        leaveWith(*f, "p_tel", QStringLiteral("03-5123456"));
        leaveWith(*f, "p_name", QStringLiteral("王小明"));
        EXPECT_EQ(field(row, "p_tel"), text::fitBytes("03-5123456", 15));
        EXPECT_EQ(field(row, "p_name"), registrar ? text::fitBytes(big5(u"王小明"), 10) : name);
        // Option buttons and lists write at once.
        f->sexButton(data::kSexFemale)->click();
        EXPECT_EQ(field(row, "p_sex"), QByteArray("2"));
        EXPECT_TRUE(f->sexButton(data::kSexFemale)->isChecked());
        EXPECT_FALSE(f->sexButton(data::kSexMale)->isChecked());
        QComboBox* rela = f->pickList(QStringLiteral("p_rela"));
        rela->setCurrentIndex(5);
        emit rela->activated(5);
        EXPECT_EQ(field(row, "p_rela"), big5(u"祖孫"));
        QComboBox* place = f->pickList(QStringLiteral("p_bplace"));
        emit place->activated(1);
        EXPECT_EQ(field(row, "p_bplace"), text::fitBytes(big5(u"竹湖縣"), 10));
        EXPECT_EQ(box(*f, "p_bplace"), QStringLiteral("竹湖縣"));
        QTest::mouseClick(f->sltbtn1()->editcmd, Qt::LeftButton);
        EXPECT_EQ(f->frame().actions()->mode, 0);
        EXPECT_FALSE(f->control(QStringLiteral("p_tel"))->isEnabled());
    }
}

TEST_F(StudentFormWidgetTest, QueryThroughTheDialogAndItsRightClick) {
    auto f = open(StudentFormKind::Registrar);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<StudentQueryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->box(QueryBox::Name)->setText(QStringLiteral("許"));
        d->box(QueryBox::Address)->setText(QStringLiteral("ignored"));
        QTest::mouseClick(d->filterButton(QueryBox::Name), Qt::LeftButton);
    });
    QTest::mouseClick(f->sltbtn1()->qrycmd, Qt::LeftButton);
    ASSERT_TRUE(perdata_->hasFilter());
    const auto rows = perdata_->rows();
    ASSERT_FALSE(rows->empty());
    EXPECT_EQ(perdata_->recno(), rows->front());
    EXPECT_TRUE(box(*f, "p_name").contains(QStringLiteral("許")));
    EXPECT_TRUE(f->frame().navigation()->istop);

    // Right-click: every student, the last one shown.
    f->frame().actions()->rightPress(SltBtn::Query);
    EXPECT_FALSE(perdata_->hasFilter());
    EXPECT_EQ(perdata_->recno(), perdata_->rows()->back());
    EXPECT_EQ(box(*f, "p_no"), current());
    EXPECT_TRUE(f->frame().navigation()->isbottom);

    // Closing the dialog clears the filter too.
    perdata_->setFilter([](const engine::RecordView&) { return false; });
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseClick(f->sltbtn1()->qrycmd, Qt::LeftButton);
    EXPECT_FALSE(perdata_->hasFilter());
}

TEST_F(StudentFormWidgetTest, TheMarkButtonFiltersByTheBoxAndThePhotoFrameFollowsTheCheckBox) {
    setField(30, "p_mark", "K");
    setField(31, "p_mark", "K");
    auto f = open(StudentFormKind::Contact);
    ASSERT_TRUE(perdata_->goTo(30).ok());
    f->refreshForm();
    EXPECT_EQ(box(*f, "p_mark"), QStringLiteral("K"));
    QTest::mouseClick(static_cast<QToolButton*>(f->button(QStringLiteral("findall"))),
                      Qt::LeftButton);
    EXPECT_EQ(perdata_->rows()->size(), 2u);

    // The photo frame: hidden until ticked; a student with a photo shows it.
    EXPECT_FALSE(f->photoFrame()->isVisible());
    QImage image(10, 12, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    engine::Record r = *perdata_->edit();
    ASSERT_TRUE(data::setPhoto(r, png).ok());
    ASSERT_TRUE(perdata_->replace(r).ok());
    f->showPhotoBox()->setChecked(true);
    EXPECT_TRUE(f->photoFrame()->isVisible());
    EXPECT_EQ(f->photoFrame()->pixmap().size(), QSize(10, 12));
    f->showPhotoBox()->setChecked(false);
    EXPECT_FALSE(f->photoFrame()->isVisible());

    // An empty mark box shows every student again.
    QTest::mouseClick(f->sltbtn1()->editcmd, Qt::LeftButton);
    leaveWith(*f, "p_mark", QString());
    QTest::mouseClick(static_cast<QToolButton*>(f->button(QStringLiteral("findall"))),
                      Qt::LeftButton);
    EXPECT_FALSE(perdata_->hasFilter());
}

TEST_F(StudentFormWidgetTest, TheUpdateButtonReturnsToTheRowItLeft) {
    auto f = open(StudentFormKind::Registrar);
    perdata_->setFilter([](const engine::RecordView& r) { return data::isGirl(r); });
    ASSERT_TRUE(perdata_->first().ok());
    ASSERT_TRUE(perdata_->next().ok());
    const RecNo shown = perdata_->recno();
    f->refreshForm();
    // The dialog runs an update with nothing to do (the path names no file) and closes.
    ui_.answers = {lib::Answer::Yes};
    QTimer::singleShot(0, [this] {
        auto* d = qobject_cast<PerdataUpdateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->pathBox()->setText(root_.filePath(QStringLiteral("nothing")));
        d->runImport();
        d->accept();
    });
    QTest::mouseClick(static_cast<QPushButton*>(f->button(QStringLiteral("指定更新"))),
                      Qt::LeftButton);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("您必須指定正確的檔案")});
    EXPECT_EQ(perdata_->recno(), shown);
    EXPECT_EQ(box(*f, "p_no"), current());
}

}  // namespace
}  // namespace lumhold::basedata
