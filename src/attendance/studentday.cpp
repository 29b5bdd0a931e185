#include "attendance/studentday.h"

#include "attendance/rostergrid.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/classseatview.h"
#include "data/cursor_state.h"
#include "lib/session.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;

namespace studentDayText {

const std::array<QString, 5>& studentHeadings() {
    static const std::array<QString, 5> h = {QStringLiteral("記"), QStringLiteral("學號"),
                                             QStringLiteral("座號"), QStringLiteral("姓    名"),
                                             QStringLiteral("退")};
    return h;
}

}  // namespace studentDayText

namespace {

namespace T = studentDayText;

constexpr int kStudentNumberWidth = 8;

bool isLeaveLetter(QChar c) {
    return c >= u'C' && c <= u'G';
}

QByteArray blankCode() {
    return QByteArray(ab::kCodeWidth, ' ');
}

}  // namespace

// --- boxes ---

QString codeBoxCaption(int box) {
    static const std::array<QString, kCodeBoxes> captions = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
        QStringLiteral("九"), QStringLiteral("早"), QStringLiteral("升"), QStringLiteral("午"),
        QStringLiteral("降")};
    return box >= 0 && box < kCodeBoxes ? captions[static_cast<std::size_t>(box)] : QString();
}

bool isSlotBox(int box) {
    return box >= ab::kPeriodCount && box < kCodeBoxes;
}

QString codeBoxField(int box) {
    if (box >= 0 && box < ab::kPeriodCount) {
        return ab::periodField(box + 1);
    }
    if (isSlotBox(box)) {
        return ab::extraSlotField(
            ab::kExtraSlots[static_cast<std::size_t>(box - ab::kPeriodCount)]);
    }
    return {};
}

std::optional<QString> refusalOf(int box, const QString& typed) {
    const QString code = text::trimBlanks(typed);
    if (code.isEmpty()) {
        return std::nullopt;
    }
    const bool slot = isSlotBox(box);
    const auto firstOk = [slot](QChar c) { return c == u'A' || (!slot && c == u'B'); };
    const QString firstRefused = slot ? T::kFirstA : T::kFirstAOrB;
    if (code.size() == 1) {
        if (typed.startsWith(u' ')) {
            return T::kFirstBlank;
        }
        if (!firstOk(code[0])) {
            return firstRefused;
        }
        return std::nullopt;
    }
    if (!firstOk(code[0])) {
        return firstRefused;
    }
    if (code.size() > 2 || !isLeaveLetter(code[1])) {
        return T::kSecondLeave;
    }
    return std::nullopt;
}

QByteArray storedBoxCode(const QString& typed) {
    return text::trimBlanks(typed).leftJustified(ab::kCodeWidth, u' ', true).toLatin1();
}

// --- whole-day buttons ---

const std::array<DayFillButton, 7>& dayFillButtons() {
    static const std::array<DayFillButton, 7> b = {{
        {QStringLiteral("A:曠課"), DayFill::Absent},
        {QStringLiteral("B:遲到"), DayFill::Late},
        {QStringLiteral("C:病假"), DayFill::Sick},
        {QStringLiteral("D:事假"), DayFill::Personal},
        {QStringLiteral("E:喪假"), DayFill::Bereavement},
        {QStringLiteral("F:公假"), DayFill::Official},
        {QStringLiteral("G:其他"), DayFill::Other},
    }};
    return b;
}

void applyDayFill(DayCodes& codes, DayFill fill, int periods) {
    const int last = std::clamp(periods, 0, ab::kPeriodCount);
    const auto marked = [](const QByteArray& c) { return !c.isEmpty() && c[0] != ' '; };
    if (fill == DayFill::Absent || fill == DayFill::Late) {
        const QByteArray code = fill == DayFill::Absent ? "A " : "B ";
        for (int p = 0; p < last; ++p) {
            codes[static_cast<std::size_t>(p)] = code;
        }
        for (int s = ab::kPeriodCount; s < kCodeBoxes; ++s) {
            codes[static_cast<std::size_t>(s)] = blankCode();
        }
        return;
    }
    static constexpr char kLetters[] = {'C', 'D', 'E', 'F', 'G'};
    const QByteArray code =
        QByteArray("A") + kLetters[static_cast<int>(fill) - static_cast<int>(DayFill::Sick)];
    for (int box = 0; box < kCodeBoxes; ++box) {
        QByteArray& c = codes[static_cast<std::size_t>(box)];
        if ((isSlotBox(box) || box < last) && marked(c)) {
            c = code;
        }
    }
}

// --- opening ---

StudentDay::StudentDay(engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods)
    : ws_(ws), ui_(ui), periods_(std::move(periods)), marks_(ws) {
    codes_.fill(blankCode());
}

StudentDay::~StudentDay() = default;

Result<std::unique_ptr<StudentDay>> StudentDay::open(engine::Workspace& ws, lib::Ui& ui,
                                                     PeriodsSource periods) {
    std::unique_ptr<StudentDay> f(new StudentDay(ws, ui, std::move(periods)));
    Result<std::unique_ptr<basedata::ClassMarkSelector>> sel =
        basedata::ClassMarkSelector::open(ws, basedata::SelectorVariant::Older);
    if (!sel) {
        return lib::showFailure(ui, sel.status());
    }
    f->selector_ = std::move(*sel);
    if (Result<Cursor*> c = f->absence(); !c) {
        return lib::showFailure(ui, c.status());
    }
    const QDate yesterday = text::Clock::today().addDays(-1);
    f->spinYear_ = text::rocYear(yesterday.year());
    f->spinMonth_ = yesterday.month();
    f->spinDay_ = yesterday.day();
    f->date_ = yesterday;
    if (Status s = f->classChanged(); !s.ok()) {
        return s;
    }
    return f;
}

QString StudentDay::studentViewAlias() const {
    return data::classSeatViewFor(lib::session().term.gvarul);
}

QString StudentDay::dateText() const {
    return date_.isValid() ? text::dateKeyText(date_) : QString();
}

QString StudentDay::boxText(int box) const {
    if (box < 0 || box >= kCodeBoxes) {
        return {};
    }
    if (const std::optional<QString>& t = typed_[static_cast<std::size_t>(box)]) {
        return *t;
    }
    return text::trimBlanks(QString::fromLatin1(codes_[static_cast<std::size_t>(box)]),
                            text::TrimSide::Right);
}

Result<Cursor*> StudentDay::absence() {
    return data::use(ws_, ab::table(), ab::kTagStudentDate);
}

// --- choosing ---

Status StudentDay::classChanged() {
    class5_.clear();
    students_.clear();
    student_ = -1;
    changed();
    auto run = [&]() -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const classes, selector_->classes());
        if (!classes->eof()) {
            class5_ =
                data::class5Of(QString::fromLatin1(classes->current().field(u"cl_no"))).toLatin1();
        }
        LUMHOLD_TRY_ASSIGN(Cursor* const view,
                           data::refreshClassSeatView(ws_, lib::session().term.gvarul));
        const int number = view->fieldIndex(u"sc_stno");
        const int seat = view->fieldIndex(u"sc_clno");
        const int name = view->fieldIndex(u"p_name");
        LUMHOLD_TRY(view->first());
        while (!view->eof()) {
            const engine::RecordView r = view->current();
            students_.push_back({r.field(number).toByteArray(), r.field(seat).toByteArray(),
                                 r.field(name).toByteArray()});
            LUMHOLD_TRY(view->next());
        }
        LUMHOLD_TRY(view->first());
        student_ = students_.empty() ? -1 : 0;
        return lookUp();
    };
    return lib::showFailure(ui_, run());
}

Status StudentDay::chooseClass(RecNo n) {
    Result<Cursor*> classes = selector_->classes();
    if (!classes) {
        return lib::showFailure(ui_, classes.status());
    }
    if (Status s = (*classes)->goTo(n); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    return classChanged();
}

Status StudentDay::chooseStudent(int row) {
    if (row < 0 || row >= static_cast<int>(students_.size())) {
        return {};
    }
    student_ = row;
    return lib::showFailure(ui_, lookUp());
}

Status StudentDay::changeDate(int rocYear, int month, int day) {
    spinYear_ = rocYear;
    spinMonth_ = month;
    spinDay_ = day;
    date_ = QDate(text::gregorianYear(rocYear), month, day);
    if (!date_.isValid()) {
        date_ = QDate();
        record_ = 0;
        typed_.fill(std::nullopt);
        codes_.fill(blankCode());
        changed();
        ui_.stop(lib::kBoxTitle, rosterText::impossibleDate(rocYear, month, day));
        return {};
    }
    return lib::showFailure(ui_, lookUp());
}

void StudentDay::readCodes(const engine::RecordView& r) {
    for (int box = 0; box < kCodeBoxes; ++box) {
        codes_[static_cast<std::size_t>(box)] =
            text::fitBytes(r.field(codeBoxField(box)), ab::kCodeWidth);
    }
}

Status StudentDay::lookUp() {
    record_ = 0;
    typed_.fill(std::nullopt);
    codes_.fill(blankCode());
    changed();
    if (student_ < 0 || !date_.isValid()) {
        return {};
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const c, absence());
    LUMHOLD_TRY(c->refresh());
    const QByteArray key =
        text::fitBytes(students_[static_cast<std::size_t>(student_)].number, kStudentNumberWidth) +
        text::dateKeyText(date_).toLatin1();
    // A record of the student is found whatever limitation another form has left on the
    // shared table.
    data::KeepCursorState keep(*c);
    c->clearFilter();
    LUMHOLD_TRY_ASSIGN(const bool found, c->seek(key));
    if (found && c->orderTag()->keyBeginsWith(c->recno(), key)) {
        record_ = c->recno();
        readCodes(c->current());
    }
    return {};
}

// --- editing ---

Status StudentDay::writeCodes(const std::function<void(DayCodes&)>& change) {
    if (record_ == 0) {
        return {};
    }
    auto run = [&]() -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const c, absence());
        engine::IndexedTable& t = c->source();
        LUMHOLD_TRY(t.refresh());
        if (record_ > t.table().recordCount() || t.table().isDeleted(record_)) {
            // Another workstation's clean-up removed it: show what is there now.
            return lookUp();
        }
        engine::Record r = t.table().copyRecord(record_);
        readCodes(r.view());
        DayCodes codes = codes_;
        change(codes);
        for (int box = 0; box < kCodeBoxes; ++box) {
            LUMHOLD_TRY(r.setText(codeBoxField(box), codes[static_cast<std::size_t>(box)]));
        }
        LUMHOLD_TRY(t.update(record_, r));
        LUMHOLD_TRY(ws_.flush());
        readCodes(t.table().record(record_));
        return {};
    };
    const Status s = run();
    changed();
    return lib::showFailure(ui_, s);
}

void StudentDay::typeBox(int box, const QString& text) {
    if (record_ == 0 || box < 0 || box >= kCodeBoxes) {
        return;
    }
    typed_[static_cast<std::size_t>(box)] = text.left(ab::kCodeWidth).toUpper();
    changed();
}

Result<bool> StudentDay::leaveBox(int box) {
    if (record_ == 0 || box < 0 || box >= kCodeBoxes) {
        return true;
    }
    const std::optional<QString> typed = typed_[static_cast<std::size_t>(box)];
    if (!typed) {
        return true;
    }
    if (const std::optional<QString> refused = refusalOf(box, *typed)) {
        ui_.stop(lib::kBoxTitle, *refused);
        return false;
    }
    typed_[static_cast<std::size_t>(box)].reset();
    const QByteArray code = storedBoxCode(*typed);
    if (Status s = writeCodes([&](DayCodes& c) { c[static_cast<std::size_t>(box)] = code; });
        !s.ok()) {
        return s;
    }
    return true;
}

Status StudentDay::add() {
    if (record_ != 0 || student_ < 0 || !date_.isValid() || class5_.isEmpty()) {
        return {};
    }
    const ListedStudent& s = students_[static_cast<std::size_t>(student_)];
    auto run = [&]() -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const c, absence());
        const QByteArray number = text::fitBytes(s.number, kStudentNumberWidth);
        // Made under the table's lock: pressed twice, or on two workstations at once, it
        // still makes one record of the student and date.
        LUMHOLD_TRY_ASSIGN(
            const engine::IndexedTable::Found made,
            c->findOrCreate(QString::fromLatin1(ab::kTagStudentDate),
                            number + text::dateKeyText(date_).toLatin1(),
                            [&](engine::Record& r) -> Status {
                                LUMHOLD_TRY(r.setDate(u"ab_date", date_));
                                LUMHOLD_TRY(r.setText(u"ab_clno", text::fitBytes(class5_, 5)));
                                LUMHOLD_TRY(r.setText(u"ab_no", text::fitBytes(s.seat, 3)));
                                return r.setText(u"ab_stno", number);
                            }));
        LUMHOLD_TRY(ws_.flush());
        record_ = made.record;
        typed_.fill(std::nullopt);
        readCodes(c->source().table().record(record_));
        return {};
    };
    const Status st = run();
    changed();
    return lib::showFailure(ui_, st);
}

Status StudentDay::fill(DayFill f) {
    if (record_ == 0) {
        return {};
    }
    Result<int> periods = periods_();
    if (!periods) {
        return lib::showFailure(ui_, periods.status());
    }
    typed_.fill(std::nullopt);
    return writeCodes([&](DayCodes& c) { applyDayFill(c, f, *periods); });
}

Status StudentDay::clear() {
    typed_.fill(std::nullopt);
    return writeCodes([](DayCodes& c) {
        for (int box = 0; box < kCodeBoxes; ++box) {
            if (box != ab::kPeriodCount - 1) {
                c[static_cast<std::size_t>(box)] = blankCode();
            }
        }
    });
}

Status StudentDay::toggle(int box) {
    if (box < 0 || box >= kCodeBoxes) {
        return {};
    }
    typed_[static_cast<std::size_t>(box)].reset();
    return writeCodes([box](DayCodes& c) {
        QByteArray& code = c[static_cast<std::size_t>(box)];
        code = ab::isBlank(code) ? QByteArray("A ") : blankCode();
    });
}

Status StudentDay::exit() {
    return lib::showFailure(ui_, selector_->lift());
}

}  // namespace lumhold::attendance
