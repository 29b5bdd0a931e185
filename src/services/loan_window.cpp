/*
 * Builds the loan application form and connects its boxes and buttons to a Loan object, which does
 * the work on the tables. The boxes are made from small tables of field, label and position, and
 * each takes its field name as object name, by which later code finds it. Export, term copy and
 * full width follow one pattern: run the operation, show a failure if there is one, then refresh
 * the form either way. Leaving the student number or graduation box goes through the event filter,
 * which stores the typed text before Loan checks it.
 */
#include "services/loan_window.h"

#include "data/minbank.h"
#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/inputmask.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "services/loan_export.h"
#include "shell/app_window.h"
#include "shell/menutable.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace lumhold::services {

namespace T = loanFormText;
using lib::SltBtn;

namespace {

// Besides being the alias of the boxes, this name is the window's object name and the key under
// which its caption is looked up.
const QString kApplications = QString::fromLatin1(data::minbank::kTable);
const QString kSummary = QString::fromLatin1(data::minbank::kSummaryTable);

// A box of the form: its field, its label, where it stands, its mask in the platform's
// language, and whether it takes Chinese.
struct Box {
    // Also becomes the box's object name, so a field may appear only once on the form or box()
    // could find the wrong one.
    const char* field;
    const char* label;
    int row;
    int column;
    // The label takes `column` and the box starts one further right, so column 0 with span 5 fills
    // grid columns 1 to 5.
    int span;
    // An empty string means no mask. It must not be null, because makeBox reads its first
    // character.
    const char* mask;
    bool chinese;
    const char* tip = nullptr;
};

// clang-format off
const Box kBoxes[] = {
    {"a31", "學號", 0, 0, 1, "99!99999", false},
    {"a3", "身份證", 0, 2, 1, "", false},
    {"a4", "姓名", 0, 4, 1, "", true},
    {"a0", "戶藉縣市代碼", 1, 0, 1, "!", false},
    {"a1", "學校代碼", 1, 2, 1, "", false},
    {"a2", "日夜別", 1, 4, 1, "", false, "1：日/2：夜間部"},
    {"a5", "戶籍地址", 2, 0, 5, "", true},
    {"a6", "通訊地址", 3, 0, 5, "", true},
    {"a7", "戶籍地電話", 4, 0, 1, "", false},
    {"a8", "", 4, 2, 1, "", false},
    {"a9", "分機", 4, 4, 1, "", false},
    {"a10", "通訊電話", 5, 0, 1, "", false},
    {"a11", "", 5, 2, 1, "", false},
    {"a12", "分機", 5, 4, 1, "", false},
    {"a121", "行動電話", 6, 0, 1, "", true},
    {"a13", "畢業年度", 6, 2, 1, "99999", false},
    {"a14", "貸款金額", 6, 4, 1, "", false},
    {"a16", "配偶身份證", 7, 0, 1, "", false},
    {"a1617", "配偶姓名", 7, 2, 1, "", true},
    {"a17", "第1保證人身份證", 8, 0, 1, "", false},
    {"a18", "姓名", 8, 2, 1, "", true},
    {"a22", "關係", 8, 4, 1, "", true},
    {"a19", "電話", 9, 0, 1, "", false},
    {"a20", "", 9, 2, 1, "", false},
    {"a21", "分機", 9, 4, 1, "", false},
    {"a23", "第2保證人身份證", 10, 0, 1, "", false},
    {"a24", "姓名", 10, 2, 1, "", true},
    {"a28", "關係", 10, 4, 1, "", false},
    {"a25", "電話", 11, 0, 1, "", false},
    {"a26", "", 11, 2, 1, "", false},
    {"a27", "分機", 11, 4, 1, "", false},
    {"a29", "申請說明", 12, 0, 3, "", true},
    {"a30", "科系所別", 13, 0, 1, "", false},
    {"a3031", "科系代碼", 13, 2, 1, "", false},
    {"a33", "貸款年度", 14, 0, 1, "", false},
    {"a34", "貸款學期", 14, 2, 1, "", false, "1：上/2：下學期"},
    {"a35", "教育階段代碼", 15, 0, 1, "", false, "11：公立高中職/21：私立高中職"},
    {"a39", "在職專班", 15, 2, 1, "", false, "0：否 (預設) 1：是"},
};
// clang-format on

const char* const kCaseCaptions[] = {"利息全免(預設)", "利息自付", "利息自付一半"};
// Runs parallel to kCaseCaptions: index k describes the case stored as k + 1, so both arrays must
// keep the same order and length.
const char* const kCaseTips[] = {"符合低收入戶", "不符合低收入戶，但有二位子女以上",
                                 "家庭所得判於114萬至120萬之間"};

lib::FieldEdit* makeBox(engine::Workspace& ws, const QString& alias, const char* field,
                        const char* mask, bool chinese, QWidget* parent) {
    auto* box = new lib::FieldEdit(ws, alias, QString::fromLatin1(field), parent);
    box->setObjectName(QString::fromLatin1(field));
    if (*mask != '\0') {
        box->setInputMask(
            lib::qtInputMask(QString::fromLatin1(mask), lib::MaskPositions::Optional));
        // build() looks for this property to decide which boxes get the event filter, so a box
        // without a mask is not watched when it gains or loses the focus.
        box->setProperty("masked", true);
    }
    // Switches the input method off for boxes that take no Chinese, so that keys go straight into
    // codes and numbers.
    box->setAttribute(Qt::WA_InputMethodEnabled, chinese);
    return box;
}

}  // namespace

// The tables are opened before the window is made, so the constructor can rely on a Loan. On
// failure the person has already been told when the caller gets null, and the caller need only
// stop.
std::unique_ptr<LoanWindow> LoanWindow::create(engine::Workspace& ws) {
    text::Result<std::unique_ptr<Loan>> loan = Loan::open(ws, lib::ui());
    if (!loan) {
        lib::showFailure(loan.status());
        return nullptr;
    }
    return std::unique_ptr<LoanWindow>(new LoanWindow(ws, std::move(*loan)));
}

LoanWindow::LoanWindow(engine::Workspace& ws, std::unique_ptr<Loan> loan)
    : BasForm(ws, kApplications), loan_(std::move(loan)) {
    setObjectName(kApplications);
    setProperty(shell::kFormCentredProperty, true);
    const lib::Session& s = lib::session();
    setWindowTitle(
        shell::expectedCaption(kApplications, s.gvaryear(), s.gvarul()).value_or(QString()));
    setTitle(T::kTitle);
    // Must come before the calls below: refreshForm() uses the radio buttons without a null check,
    // and they exist only once build() has run.
    build();
    disableDataControls();
    refreshForm();
    syncStates();
}

LoanWindow::~LoanWindow() = default;

void LoanWindow::build() {
    engine::Workspace& ws = workspace();
    auto* fields = new QWidget(body());
    auto* grid = new QGridLayout(fields);
    for (const Box& b : kBoxes) {
        lib::FieldEdit* box = makeBox(ws, kApplications, b.field, b.mask, b.chinese, fields);
        if (b.tip != nullptr) {
            box->setToolTip(QString::fromUtf8(b.tip));
        }
        grid->addWidget(new QLabel(QString::fromUtf8(b.label), fields), b.row, b.column);
        // The main boxes use columns 0, 2 and 4 for labels, which makes the grid six columns wide.
        // The group boxes further down span all six.
        grid->addWidget(box, b.row, b.column + 1, 1, b.span);
    }

    auto* options = new QGroupBox(fields);
    auto* optionRow = new QHBoxLayout(options);
    auto* group = new QButtonGroup(options);
    for (int k = 0; k < 3; ++k) {
        cases_[size_t(k)] = new QRadioButton(QString::fromUtf8(kCaseCaptions[k]), options);
        cases_[size_t(k)]->setObjectName(QStringLiteral("case%1").arg(k + 1));
        cases_[size_t(k)]->setToolTip(QString::fromUtf8(kCaseTips[k]));
        // The explicit ids 1 to 3 are the values that setCase writes to the `case` field. Without
        // them the group would hand out negative ids of its own.
        group->addButton(cases_[size_t(k)], k + 1);
        optionRow->addWidget(cases_[size_t(k)]);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { setCase(id); });
    grid->addWidget(options, 16, 0, 1, 6);

    auto* parents = new QGroupBox(T::kParents, fields);
    auto* parentRows = new QGridLayout(parents);
    // These boxes sit in their own group box but belong to the same alias as the main ones. The
    // searches by object name and by type go through nested widgets, so they reach these as well.
    const Box parentBoxes[] = {
        {"fid", "父親身份證字號", 0, 0, 1, "!XXXXXXXXX", false},
        {"mid", "母親身份證字號", 0, 2, 1, "!XXXXXXXXX", false},
        {"memo", "扶養註記", 1, 0, 1, "", false, "空白：父母雙亡/1:父母雙全/2:單親"}};
    for (const Box& b : parentBoxes) {
        lib::FieldEdit* box = makeBox(ws, kApplications, b.field, b.mask, b.chinese, parents);
        if (b.tip != nullptr) {
            box->setToolTip(QString::fromUtf8(b.tip));
        }
        parentRows->addWidget(new QLabel(QString::fromUtf8(b.label), parents), b.row, b.column);
        parentRows->addWidget(box, b.row, b.column + 1);
    }
    grid->addWidget(parents, 17, 0, 1, 6);

    auto* bank = new QGroupBox(fields);
    auto* bankRows = new QGridLayout(bank);
    const Box summaryBoxes[] = {{"s1", "承辦銀行代號", 0, 0, 1, "", false},
                                {"s2", "承辦銀行名稱", 0, 2, 1, "", true},
                                {"s7", "總筆數", 1, 0, 1, "", false, "本學期的所有人數"},
                                {"s8", "總金額", 1, 2, 1, "", false, "本學期的所有金額"}};
    for (const Box& b : summaryBoxes) {
        // Bound to the summary table and not to the applications, so these values belong to the
        // summary record and not to the application being shown.
        lib::FieldEdit* box = makeBox(ws, kSummary, b.field, b.mask, b.chinese, bank);
        if (b.tip != nullptr) {
            box->setToolTip(QString::fromUtf8(b.tip));
        }
        // The count and the amount can be read but not typed over. The names are compared through
        // a view because comparing the bare pointers would compare addresses, not text.
        if (QByteArrayView(b.field) == "s7" || QByteArrayView(b.field) == "s8") {
            box->setReadOnly(true);
        }
        bankRows->addWidget(new QLabel(QString::fromUtf8(b.label), bank), b.row, b.column);
        bankRows->addWidget(box, b.row, b.column + 1);
    }
    grid->addWidget(bank, 18, 0, 1, 6);
    body()->layout()->addWidget(fields);

    // The form's own buttons, enabled in both modes.
    auto* own = new QHBoxLayout;
    auto* view = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 QString(), body());
    view->setObjectName(QStringLiteral("viewcmd"));
    view->setToolTip(T::kView);
    copy_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), T::kCopy, body());
    copy_->setObjectName(QStringLiteral("copycmd"));
    copy_->setToolTip(T::kCopyTip);
    wide_ = new QPushButton(T::kWide, body());
    wide_->setObjectName(QStringLiteral("widecmd"));
    wide_->setToolTip(T::kWideTip);
    auto* fiscal = new QPushButton(lib::accessCaption(T::kFiscalDelivery), body());
    fiscal->setObjectName(QStringLiteral("fiscalcmd"));
    fiscal->setToolTip(T::kFiscalDeliveryTip);
    auto* bankDoc = new QPushButton(lib::accessCaption(T::kBankDelivery), body());
    bankDoc->setObjectName(QStringLiteral("bankcmd"));
    bankDoc->setToolTip(T::kBankDeliveryTip);
    for (QPushButton* b : {view, copy_, wide_, fiscal, bankDoc}) {
        own->addWidget(b);
    }
    own->addStretch();
    // The cast is unchecked: the base form's body must have a vertical box layout, and a change of
    // layout there would break this line without a compile error.
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(own);
    connect(view, &QPushButton::clicked, this, [this] { viewAll(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyPreviousTerm(); });
    connect(wide_, &QPushButton::clicked, this, [this] { fullWidth(); });
    connect(fiscal, &QPushButton::clicked, this,
            [] { lib::openDocumentForUser(lib::session().rootFolder, T::kFiscalDocument); });
    connect(bankDoc, &QPushButton::clicked, this,
            [] { lib::openDocumentForUser(lib::session().rootFolder, T::kBankDocument); });

    // The student number and graduation boxes are checked when left; masked boxes start
    // typing at their first position (both student number and graduation are masked).
    for (lib::FieldEdit* b : findChildren<lib::FieldEdit*>()) {
        if (b->property("masked").toBool()) {
            b->installEventFilter(this);
        }
    }

    lib::QryFuncBox* search = addSearchBox(kApplications);
    search->logic().prompt = T::kSearchPrompt;
    // The same mask as the student number box a31, so a number is typed the same way in both
    // places.
    search->logic().inputMask = lib::qtInputMask(u"99!99999", lib::MaskPositions::Optional);
    lib::SltBtn& actions = *frame().actions();
    actions.setAction(SltBtn::Query, [search] { search->logic().showBox(); });
    actions.setAction(SltBtn::New, [this] { addApplication(); });
    actions.setAction(SltBtn::Print, [this] { exportRun(); });
}

// Gives null for a name without a box. The callers here use the result unchecked, so a31 and a13
// must stay in kBoxes.
lib::FieldEdit* LoanWindow::box(const QString& field) const {
    return findChild<lib::FieldEdit*>(field);
}

void LoanWindow::refreshForm() {
    // While this is set setCase() returns at once, so showing a record's case cannot write it back
    // to the table.
    refreshing_ = true;
    BasForm::refreshForm();
    const engine::Cursor& c = loan_->applications();
    // Without a current record, or when the number cannot be read, the value is 0, which lies
    // outside the buttons' 1 to 3.
    const int value = c.eof() ? 0 : int(c.current().number(c.fieldIndex(u"case")).valueOr(0));
    for (int k = 0; k < 3; ++k) {
        cases_[size_t(k)]->setAutoExclusive(false);
        cases_[size_t(k)]->setChecked(value == k + 1);
        cases_[size_t(k)]->setAutoExclusive(true);
    }
    refreshing_ = false;
}

void LoanWindow::setCase(int loanCase) {
    // Besides the refresh, the end of file is ruled out here, as there is then no application to
    // take the case.
    if (refreshing_ || loan_->applications().eof()) {
        return;
    }
    if (text::Status s = loan_->applications().replaceNumber(u"case", loanCase); !s.ok()) {
        lib::showFailure(s);
    }
    frame().flush();
}

// A failure ends the method before the mode or the focus changes, so the person stays on the
// record that was shown.
void LoanWindow::addApplication() {
    if (text::Status s = loan_->addApplication(); !s.ok()) {
        lib::showFailure(s);
        return;
    }
    refreshForm();
    lib::SltBtn& actions = *frame().actions();
    // Edit is pressed only from mode 0; a form already in another mode is left in it.
    if (actions.mode == 0) {
        actions.press(SltBtn::Edit);
    }
    syncStates();
    // The focus starts on the student number because leaving that box in mode 1 looks the student
    // up and can fill the rest.
    box(QStringLiteral("a31"))->setFocus();
}

void LoanWindow::studentNumberLeft() {
    lib::FieldEdit* number = box(QStringLiteral("a31"));
    // The look-up belongs to mode 1. In any other mode, moving through the box must not change the
    // application.
    if (frame().actions()->mode != 1) {
        return;
    }
    // Taken before the refresh below, which may give the box a new text.
    const QString typed = number->text();
    text::Result<Loan::Filled> filled = loan_->lookUp(typed);
    if (!filled) {
        lib::showFailure(filled.status());
    }
    // Runs after a failed look-up as well, so the boxes show what the row really holds.
    refreshForm();
}

void LoanWindow::exportRun() {
    // A refused run is a normal result and not a failure, so it shows no message here. The refresh
    // follows in each case because the run works on the form's own tables.
    text::Result<ExportEnd> end = runExport(*loan_);
    if (!end) {
        lib::showFailure(end.status());
    }
    refreshForm();
}

void LoanWindow::copyPreviousTerm() {
    // Only a failure is reported here; the number of copied applications is not shown by the
    // window.
    text::Result<std::optional<int>> copied = loan_->copyPreviousTerm();
    if (!copied) {
        lib::showFailure(copied.status());
    }
    refreshForm();
}

void LoanWindow::fullWidth() {
    if (text::Status s = loan_->fullWidthAddresses(); !s.ok()) {
        lib::showFailure(s);
    }
    refreshForm();
}

void LoanWindow::viewAll() {
    // Without a cursor for the alias there is nothing to browse, and the method only refreshes.
    // Otherwise the frame is flushed after the browse, before the boxes are read again.
    if (engine::Cursor* c = frame().selectAlias(kApplications)) {
        lib::showBrowse(*c);
        frame().flush();
    }
    refreshForm();
}

// Sees the focus events of the masked boxes before the boxes do, which is why a box's text has to
// be stored by hand here. The first-position rule holds for each watched box, the checks on
// leaving only for a31 and a13.
bool LoanWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // A masked box shows blanks: typing starts at its first position, not after them.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && edit->text().trimmed().isEmpty()) {
            edit->setCursorPosition(0);
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu also takes the focus away, but the
        // person has not finished with the box, so no check runs then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == box(QStringLiteral("a31"))) {
                // The typed number first reaches the row, then the look-up fills it.
                box(QStringLiteral("a31"))->store();
                studentNumberLeft();
            } else if (watched == box(QStringLiteral("a13")) && frame().actions()->mode == 1) {
                // As with the student number, the text is stored before the check. The mode is
                // tested here, while studentNumberLeft() makes that test itself.
                box(QStringLiteral("a13"))->store();
                loan_->checkGraduation(box(QStringLiteral("a13"))->text());
            }
        }
    }
    // The event is passed on in every case, so the boxes still get their normal focus handling
    // unless the base form stops it.
    return BasForm::eventFilter(watched, event);
}

}  // namespace lumhold::services
