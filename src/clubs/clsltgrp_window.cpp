#include "clubs/clsltgrp_window.h"

#include "basedata/classroster_form.h"
#include "basedata/clmarksel_widgets.h"
#include "clubs/club_parts.h"
#include "clubs/grpslt10.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/clubseatview.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/big5.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;

namespace {

QString decoded(QByteArrayView bytes) {
    text::Result<QString> t = text::decodeBig5(bytes);
    return t ? *t : QString::fromLatin1(bytes);
}

struct ButtonText {
    const char* name;
    QString caption;
    QString tip;
};
const ButtonText kButtons[] = {
    {"direct", QStringLiteral("直選"), QStringLiteral("直接填入社團代碼")},
    {"withdraw", QStringLiteral("退社"), QStringLiteral("從社團中除名(不選)")},
    {"clearCadre", QStringLiteral("C"), QStringLiteral("清除幹部")},
    {"wishes", QStringLiteral("選填"), QStringLiteral("輸入10個希望(按<右鍵>重整)")},
    {"lottery", QStringLiteral("開票"), QStringLiteral("看誰最有希望!")},
    {"strips1", QStringLiteral("名條1"), QStringLiteral("班級名條")},
    {"strips2", QStringLiteral("名條2"), QStringLiteral("班級名條附10項希望欄")},
    {"merge", QStringLiteral("社團拆併"), QString()},
    {"history", QStringLiteral("歷史轉入"), QStringLiteral("指定學年度學期的社團資料轉至目前編班")},
    {"exit", QStringLiteral("離開"), QStringLiteral("結束離開")},
};

// While installed, notes a key pressed anywhere in the program: it cuts the pause
// between the steps of the assignment short.
class KeyWatch : public QObject {
  public:
    bool pressed = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            pressed = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// --- sltgrp ---

SltgrpDialog::SltgrpDialog(engine::Workspace& ws, lib::TermKeys term, const QString& shown,
                           QWidget* parent)
    : QDialog(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("sltgrp"));
    setWindowTitle(clsltgrpText::kDialogTitle);
    setMinimumWidth(380);
    auto* prompt = new QLabel(clsltgrpText::kDialogPrompt, this);
    auto* who = new QLineEdit(shown, this);
    who->setReadOnly(true);
    who->setFocusPolicy(Qt::NoFocus);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    makeCodeBox(code_);
    clubs_ = new QComboBox(this);
    clubs_->setObjectName(QStringLiteral("clubs"));
    text::Result<std::vector<ClubEntry>> list = termClubs(ws_, term_);
    if (list) {
        for (const ClubEntry& c : *list) {
            clubs_->addItem(QString::fromLatin1(c.number) + QLatin1Char(' ') + c.name,
                            QString::fromLatin1(c.number));
        }
    }
    clubs_->setCurrentIndex(-1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(prompt);
    page->addWidget(who);
    page->addWidget(code_);
    page->addWidget(clubs_);
    connect(code_, &QLineEdit::editingFinished, this, &SltgrpDialog::codeLeft);
    connect(clubs_, &QComboBox::activated, this, [this](int index) {
        const QString number = clubs_->itemData(index).toString();
        code_->setText(number.trimmed());
        result_ = number.toLatin1();
        accept();
    });
}

void SltgrpDialog::codeLeft() {
    // A blank box does nothing; after a choice the dialog is closing.
    if (code_->text().trimmed().isEmpty() || !result_.isEmpty()) {
        return;
    }
    text::Result<std::optional<QByteArray>> found = lookUpClub(ws_, term_, code_->text());
    if (!lib::showFailure(found.status()).ok()) {
        return;
    }
    if (found->has_value()) {
        result_ = **found;
        accept();
        return;
    }
    result_.clear();
    lib::ui().stop(lib::kBoxTitle, clsltgrpText::kNoSuchClub);
}

// --- grpslt10 ---

Grpslt10Dialog::Grpslt10Dialog(engine::Workspace& ws, const QString& argument, QWidget* parent)
    : QDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("grpslt10"));
    setWindowTitle(wishText::kDialogTitle);
    setMinimumWidth(420);
    const WishStudent who = splitWishArgument(argument);
    auto* heading = new QLabel(QString::fromLatin1(who.student) + who.name, this);
    auto* grid = new QGridLayout;
    text::Result<RecNo> row = wishRow(ws_, who);
    lib::showFailure(row.status());
    row_ = row ? *row : 0;
    text::Result<Cursor*> wishes = openWishes(ws_);
    for (int w = 1; w <= kWishCount; ++w) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("wish%1").arg(w));
        makeCodeBox(box);
        if (wishes && row_ != 0) {
            box->setText(decoded((*wishes)->table().record(row_).field(
                                     QStringLiteral("grp%1").arg(w, 2, 10, QLatin1Char('0'))))
                             .trimmed());
        }
        connect(box, &QLineEdit::textEdited, this, [this, w, box] {
            if (row_ != 0) {
                lib::showFailure(setWish(ws_, row_, w, box->text()));
            }
        });
        grid->addWidget(new QLabel(wishText::kWishLabel.arg(w), this), (w - 1) % 5,
                        (w - 1) / 5 * 2);
        grid->addWidget(box, (w - 1) % 5, (w - 1) / 5 * 2 + 1);
        boxes_.push_back(box);
    }
    auto* exit = new QPushButton(wishText::kExit, this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto* page = new QVBoxLayout(this);
    page->addWidget(heading);
    page->addLayout(grid);
    page->addWidget(exit, 0, Qt::AlignRight);
}

QLineEdit* Grpslt10Dialog::wishBox(int wish) const {
    return boxes_.at(static_cast<std::size_t>(wish - 1));
}

QByteArray Grpslt10Dialog::result() const {
    text::Result<QByteArray> b = text::encodeBig5(boxes_.front()->text());
    return b ? text::fitBytes(*b, 3) : QByteArray("   ");
}

// --- clsltgrp ---

ClsltgrpWindow::ClsltgrpWindow(engine::Workspace& ws, lib::TermKeys term,
                               std::unique_ptr<basedata::ClassMarkSelector> selector,
                               QWidget* parent)
    : QWidget(parent),
      ws_(ws),
      term_(std::move(term)),
      selector_(std::move(selector)),
      marks_(ws, QStringLiteral("sc_mark1")) {
    setObjectName(QStringLiteral("clsltgrp"));
    setWindowTitle(clsltgrpText::kTitle);
    selectorWindow_ = new basedata::ClassMarkSelectorWindow(
        *selector_, {basedata::classListColumns(), false}, this);
    using lib::GridColumn;
    students_ = new basedata::StudentMarkList(
        marks_, ws_, [this] { return data::clubSeatViewFor(term_.gvarul); },
        {{QStringLiteral("sc_mark1"), QStringLiteral("記"), GridColumn::Text, true},
         {QStringLiteral("sc_stno"), QStringLiteral("學號"), GridColumn::Text, false},
         {QStringLiteral("sc_clno"), QStringLiteral("座"), GridColumn::Text, false},
         {QStringLiteral("exp_4"), QStringLiteral("姓名(* 女)"), GridColumn::Text, false},
         {QStringLiteral("grp"), clsltgrpText::kClubHeading, GridColumn::Text, false},
         {QStringLiteral("grptask"), QStringLiteral(" "), GridColumn::Text, false}},
        this);
    students_->setObjectName(QStringLiteral("students"));

    cadre_ = new QComboBox(this);
    cadre_->setObjectName(QStringLiteral("cadre"));
    cadre_->setToolTip(QStringLiteral("指派選定學生社團幹部職務"));
    cadre_->addItems(cadreEntries());
    cadre_->setCurrentIndex(-1);
    cadre_->setPlaceholderText(QStringLiteral("幹部"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));

    // Two rows: the club actions, then the other forms and the exit.
    auto* actions = new QHBoxLayout;
    auto* others = new QHBoxLayout;
    for (const ButtonText& b : kButtons) {
        auto* push = new QPushButton(b.caption, this);
        push->setObjectName(QString::fromLatin1(b.name));
        push->setToolTip(b.tip);
        push->setAutoDefault(false);
        const bool action = others->count() == 0 && QLatin1String(b.name) != QLatin1String("strips1");
        (action ? actions : others)->addWidget(push);
        if (QLatin1String(b.name) == QLatin1String("withdraw")) {
            actions->addWidget(cadre_);
        }
    }
    actions->addStretch();
    others->addStretch();
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(clsltgrpText::kClassListTitle, this));
    left->addWidget(selectorWindow_);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(clsltgrpText::kStudentListTitle, this));
    right->addWidget(students_);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists);
    page->addLayout(actions);
    page->addLayout(others);
    page->addWidget(message_);

    connect(selectorWindow_->list(), &basedata::ClassMarkList::classChanged, this,
            [this](RecNo) { showClass(); });
    connect(students_, &basedata::StudentMarkList::studentActivated, this,
            [this](const QString& number) { basedata::openStudentForm(number, this); });
    connect(button("direct"), &QPushButton::clicked, this, &ClsltgrpWindow::placeDirectly);
    connect(button("withdraw"), &QPushButton::clicked, this, &ClsltgrpWindow::withdrawSelected);
    connect(cadre_, &QComboBox::activated, this, &ClsltgrpWindow::pickCadre);
    connect(button("clearCadre"), &QPushButton::clicked, this, &ClsltgrpWindow::clearCadre);
    connect(button("wishes"), &QPushButton::clicked, this, &ClsltgrpWindow::enterWishes);
    onRightClick(button("wishes"), [this] { rebuildWishMarks(); });
    connect(button("lottery"), &QPushButton::clicked, this,
            &ClsltgrpWindow::runLotteryAssignment);
    for (auto [name, form, caption] :
         {std::tuple{"strips1", "scoxlst", "名條1"}, std::tuple{"strips2", "scoxlstp", "名條2"},
          std::tuple{"merge", "grpmerge", "社團拆併"}, std::tuple{"history", "grpyrul", "歷史轉入"}}) {
        const bool refresh = QLatin1String(name).startsWith(QLatin1String("strips"));
        connect(button(name), &QPushButton::clicked, this,
                [this, f = QString::fromLatin1(form), c = QString::fromUtf8(caption), refresh] {
                    basedata::openOtherForm(f, c, this);
                    if (refresh) {
                        selectorWindow_->list()->redraw();
                        selectorWindow_->list()->setFocus();
                    }
                });
    }
    connect(button("exit"), &QPushButton::clicked, this, &QWidget::close);

    clubAsk_ = [this](const QString& shown) {
        SltgrpDialog d(ws_, term_, shown, this);
        d.exec();
        return d.result();
    };
    wishAsk_ = [this](const QString& argument) {
        Grpslt10Dialog d(ws_, argument, this);
        d.exec();
        return d.result();
    };
    draw_ = clockDraws();
    showClass();
    setMinimumSize(1000, 560);
    resize(1100, 620);
    lib::centreInArea(this);
}

ClsltgrpWindow::~ClsltgrpWindow() = default;

std::unique_ptr<QWidget> ClsltgrpWindow::create(engine::Workspace& ws) {
    auto selector = basedata::ClassMarkSelector::open(ws);
    if (!lib::showFailure(selector.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<ClsltgrpWindow>(ws, lib::session().term, std::move(*selector));
}

QPushButton* ClsltgrpWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void ClsltgrpWindow::showClass() {
    lib::showFailure(
        data::refreshClubSeatView(ws_, term_.gvarul, term_.gvaryear + term_.gvarul).status());
    students_->redraw();
}

std::vector<ChosenStudent> ClsltgrpWindow::selected() {
    Cursor* view = ws_.cursor(data::clubSeatViewFor(term_.gvarul));
    if (view == nullptr) {
        return {};
    }
    text::Result<std::vector<ChosenStudent>> s = chosenStudents(*view, students_->selectedRecords());
    lib::showFailure(s.status());
    return s ? *s : std::vector<ChosenStudent>{};
}

QString ClsltgrpWindow::shownOf(const ChosenStudent& s, bool withClassName) const {
    QString lead = QString::fromLatin1(s.classCode);
    if (withClassName) {
        Cursor* classes = ws_.cursor(basedata::ClassMarkSelector::alias());
        if (classes != nullptr && !classes->eof()) {
            lead = decoded(classes->current().field(u"cl_name"));
        }
    }
    return lead + QString::fromLatin1(s.student) + QString::fromLatin1(s.seat) + decoded(s.name);
}

void ClsltgrpWindow::afterAction(bool clickClass) {
    showClass();
    if (clickClass) {
        selectorWindow_->list()->setFocus();
    }
}

void ClsltgrpWindow::placeDirectly() {
    const std::vector<ChosenStudent> students = selected();
    lib::showFailure(writeSeats(ws_, term_, students, u"sc_grpno",
                                [this](const ChosenStudent& s) {
                                    const QByteArray club = clubAsk_(shownOf(s, true));
                                    return club.trimmed().isEmpty() ? QByteArray() : club;
                                }));
    afterAction(true);
}

void ClsltgrpWindow::withdrawSelected() {
    lib::showFailure(withdraw(ws_, term_, selected(), [](const QString& message) {
        lib::ui().stop(lib::kBoxTitle, message);
    }));
    afterAction(true);
}

void ClsltgrpWindow::pickCadre(int index) {
    if (index < 0) {
        return;
    }
    lib::showFailure(setCadre(ws_, term_, selected(), cadre_->itemText(index)));
    afterAction(false);
}

void ClsltgrpWindow::clearCadre() {
    lib::showFailure(setCadre(ws_, term_, selected(), u""));
    afterAction(false);
}

void ClsltgrpWindow::enterWishes() {
    Cursor* classes = ws_.cursor(basedata::ClassMarkSelector::alias());
    const QByteArray classCode = classes != nullptr && !classes->eof()
                                     ? classes->current().field(u"cl_no").toByteArray()
                                     : QByteArray();
    for (const ChosenStudent& s : selected()) {
        const QByteArray first = wishAsk_(QString::fromLatin1(classCode) + shownOf(s, false).mid(8));
        text::Result<bool> done = applyFirstWish(ws_, term_, classCode, s.student, first);
        if (!lib::showFailure(done.status()).ok()) {
            break;
        }
    }
    afterAction(true);
}

void ClsltgrpWindow::rebuildWishMarks() {
    text::Result<int> marked = rebuildMarks(ws_, term_);
    if (lib::showFailure(marked.status()).ok()) {
        showClass();
        lib::ui().info(lib::kBoxTitle, wishText::kRebuilt);
    }
}

void ClsltgrpWindow::runLotteryAssignment() {
    // Held from the question to the last progress line: a second workstation is refused.
    text::Result<std::unique_ptr<AssignmentHold>> hold = AssignmentHold::take(ws_);
    if (!hold) {
        if (hold.status().kind() == text::Status::Kind::Busy) {
            lib::ui().stop(lib::kBoxTitle, hold.status().message());
        } else {
            lib::showFailure(hold.status());
        }
        return;
    }
    if (!lib::ui().askYesNo(lib::kBoxTitle, wishText::kAskAssign, lib::Icon::Question)) {
        return;
    }
    Cursor* classes = ws_.cursor(basedata::ClassMarkSelector::alias());
    const Cursor::Position was = classes != nullptr ? classes->position() : Cursor::Position{};
    text::Result<LotteryOutcome> out = runAssignment(ws_, term_, draw_);
    if (!lib::showFailure(out.status()).ok()) {
        return;
    }
    // The run's steps shown one after the other, with a pause after each club that took
    // applicants (a key or click cuts it short).
    KeyWatch keys;
    QCoreApplication::instance()->installEventFilter(&keys);
    for (const LotteryLine& line : out->lines) {
        message_->setText(line.text);
        QCoreApplication::processEvents();
        if (line.pause && pauseMs_ > 0) {
            QElapsedTimer t;
            t.start();
            keys.pressed = false;
            while (t.elapsed() < pauseMs_ && !keys.pressed) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(10);
            }
        }
    }
    QCoreApplication::instance()->removeEventFilter(&keys);
    for (const QString& missing : out->missing) {
        lib::ui().stop(lib::kBoxTitle, missing);
    }
    if (classes != nullptr) {
        classes->restore(was);
    }
    afterAction(true);
}

void ClsltgrpWindow::closeEvent(QCloseEvent* event) {
    if (Cursor* classes = ws_.cursor(basedata::ClassMarkSelector::alias())) {
        classes->clearFilter();
        (void)classes->first();
    }
    QWidget::closeEvent(event);
}

}  // namespace lumhold::clubs
