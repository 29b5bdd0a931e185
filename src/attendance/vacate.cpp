#include "attendance/vacate.h"

#include "attendance/classlist.h"
#include "attendance/entrycodes.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendance {

namespace ab = data::absence;
using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace T = vacateText;

const std::array<QString, 4>& vacateText::slotCaptions() {
    static const std::array<QString, 4> c = {QStringLiteral("早"), QStringLiteral("升"),
                                             QStringLiteral("午"), QStringLiteral("降")};
    return c;
}

const std::array<QString, 4>& vacateText::slotTips() {
    static const std::array<QString, 4> c = {QStringLiteral("包含早自習"), QStringLiteral("包含升旗"),
                                             QStringLiteral("包含午修"), QStringLiteral("降旗")};
    return c;
}

const std::array<QString, 10>& vacateText::tallyLabels() {
    static const std::array<QString, 10> c = {
        QStringLiteral("曠："), QStringLiteral("遲："), QStringLiteral("病："),
        QStringLiteral("事："), QStringLiteral("喪："), QStringLiteral("公："),
        QStringLiteral("早："), QStringLiteral("升："), QStringLiteral("午："),
        QStringLiteral("降：")};
    return c;
}

const std::array<QString, 14>& vacateText::listHeadings() {
    static const std::array<QString, 14> c = {
        QStringLiteral("日期"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"),   QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
        QStringLiteral("八"),   QStringLiteral("九"), QStringLiteral("早"), QStringLiteral("升"),
        QStringLiteral("午"),   QStringLiteral("降")};
    return c;
}

QString vacateText::classNotFound(const QString& code) {
    return QStringLiteral("找不到班級代碼<%1>").arg(code);
}
QString vacateText::seatNotFound(const QString& seat) {
    return QStringLiteral("找不到座號<%1>").arg(seat);
}
QString vacateText::numberNotFound(const QString& typed) {
    return QStringLiteral("找不到學號<%1>").arg(typed);
}

QString kindCaption(LeaveKind kind) {
    switch (kind) {
    case LeaveKind::Sick: return QStringLiteral("病假");
    case LeaveKind::Personal: return QStringLiteral("事假");
    case LeaveKind::Bereavement: return QStringLiteral("喪假");
    case LeaveKind::Official: return QStringLiteral("公假");
    case LeaveKind::Other: return QStringLiteral("其他");
    case LeaveKind::Cancel: return QStringLiteral("取消");
    }
    return {};
}

char kindLetter(LeaveKind kind) {
    switch (kind) {
    case LeaveKind::Sick: return 'C';
    case LeaveKind::Personal: return 'D';
    case LeaveKind::Bereavement: return 'E';
    case LeaveKind::Official: return 'F';
    case LeaveKind::Other: return 'G';
    case LeaveKind::Cancel: return ' ';
    }
    return ' ';
}

QByteArray leaveCell(QByteArrayView cell, LeaveKind kind, bool fillSpan, bool cancelMarks) {
    const char letter = kindLetter(kind);
    if (kind == LeaveKind::Cancel && cancelMarks) {
        return "  ";
    }
    const QByteArray stored = text::fitBytes(cell, ab::kCodeWidth);
    if (!ab::isBlank(stored)) {
        return QByteArray(1, stored[0]) + letter;
    }
    if (fillSpan) {
        return QByteArray(1, ab::kAbsentLetter) + letter;
    }
    return "  ";
}

std::pair<int, int> periodsOn(const LeaveSpan& span, const QDate& date) {
    const int first = date == span.start ? span.firstPeriod : 1;
    const int last = date == span.end ? span.lastPeriod : span.periods;
    return {first, std::min(last, ab::kPeriodCount)};
}

QDate RocDay::date() const {
    return QDate(text::gregorianYear(year), month, day);
}

RocDay RocDay::of(const QDate& date) {
    return {text::rocYear(date.year()), date.month(), date.day()};
}

namespace {

const std::array<QString, 4> kSlotOptions = {QStringLiteral("s_abs_a"), QStringLiteral("s_abs_b"),
                                             QStringLiteral("s_abs_c"), QStringLiteral("s_abs_d")};
const QString kFillOption = QStringLiteral("s_vac_ful");
const QString kCancelOption = QStringLiteral("s_a_cancel");

data::Term currentTerm() {
    const lib::TermKeys& k = lib::session().term;
    return {k.gvaryear, k.gvarul};
}

QString decoded(const QByteArray& bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

}  // namespace

Result<std::unique_ptr<LeaveForm>> LeaveForm::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<LeaveForm> f(new LeaveForm(ws, ui));
    const data::Term term = currentTerm();
    LUMHOLD_TRY(data::use(ws, ab::table()).status());
    LUMHOLD_TRY(data::use(ws, seatTableDef(term.semester), data::seats::kTagStudent).status());
    LUMHOLD_TRY_ASSIGN(f->classes_, termClasses(ws, term, WhichClasses::Running));
    LUMHOLD_TRY(f->readOptions());
    LUMHOLD_TRY(f->readPeriods());
    const RocDay yesterday = RocDay::of(text::Clock::today().addDays(-1));
    f->start_ = yesterday;
    f->end_ = yesterday;
    f->p1_ = 1;
    f->p2_ = f->periods_;
    if (!f->classes_.empty()) {
        LUMHOLD_TRY_ASSIGN(f->students_,
                           studentsOfClass(ws, term.semester, f->classes_.front().clNo));
    }
    return f;
}

LeaveForm::~LeaveForm() {
    if (engine::Cursor* v = ws_.cursor(QString::fromLatin1(kDspabsView)); v != nullptr && v->view()) {
        ws_.close(QString::fromLatin1(kDspabsView));
    }
}

Status LeaveForm::readOptions() {
    for (std::size_t i = 0; i < kSlotOptions.size(); ++i) {
        LUMHOLD_TRY_ASSIGN(slots_[i], lib::readFlag(kSlotOptions[i]));
    }
    LUMHOLD_TRY_ASSIGN(cancelMarks_, lib::readFlag(kCancelOption));
    LUMHOLD_TRY_ASSIGN(fillSpan_, lib::readFlag(kFillOption));
    return {};
}

Status LeaveForm::readPeriods() {
    LUMHOLD_TRY_ASSIGN(lib::Settings s, lib::readSettings());
    const int n = static_cast<int>(s.numberOrDefault(QStringLiteral("s_pind")).value_or(8));
    periods_ = std::clamp(n, 1, ab::kPeriodCount);
    return {};
}

Status LeaveForm::setFillSpan(bool on) {
    fillSpan_ = on;
    return lib::showFailure(ui_, lib::setFlag(kFillOption, on));
}

Status LeaveForm::setCancelMarks(bool on) {
    cancelMarks_ = on;
    return lib::showFailure(ui_, lib::setFlag(kCancelOption, on));
}

Status LeaveForm::setSlot(int slot, bool on) {
    if (slot < 0 || slot >= 4) {
        return {};
    }
    slots_[static_cast<std::size_t>(slot)] = on;
    return lib::showFailure(ui_, lib::setFlag(kSlotOptions[static_cast<std::size_t>(slot)], on));
}

QString LeaveForm::classText() const {
    if (classIndex_ < 0) {
        return {};
    }
    const GridClass& k = classes_[static_cast<std::size_t>(classIndex_)];
    return decoded(k.clNo) + QLatin1Char(' ') + k.name;
}

void LeaveForm::setStart(const RocDay& d) {
    // Each start box left copies its value into the matching end box only.
    if (d.year != start_.year) {
        end_.year = d.year;
    }
    if (d.month != start_.month) {
        end_.month = d.month;
    }
    if (d.day != start_.day) {
        end_.day = d.day;
    }
    start_ = d;
}

void LeaveForm::setPeriods(int first, int last) {
    p1_ = first;
    p2_ = last;
}

void LeaveForm::setWholeDay(bool on) {
    wholeDay_ = on;
    if (on) {
        (void)readPeriods();
        p1_ = 1;
        p2_ = periods_;
    }
}

void LeaveForm::leaveKindNumber(int number) {
    if (number >= 1 && number <= kLeaveKinds) {
        kind_ = static_cast<LeaveKind>(number);
    }
}

Status LeaveForm::chooseClass(int index) {
    if (index < 0 || index >= static_cast<int>(classes_.size())) {
        return {};
    }
    Result<std::vector<ListedStudent>> rows = studentsOfClass(
        ws_, currentTerm().semester, classes_[static_cast<std::size_t>(index)].clNo);
    if (!rows) {
        return lib::showFailure(ui_, rows.status());
    }
    classIndex_ = index;
    students_ = std::move(*rows);
    return {};
}

Status LeaveForm::chooseStudent(int index) {
    if (index < 0 || index >= static_cast<int>(students_.size())) {
        return {};
    }
    return showStudent(students_[static_cast<std::size_t>(index)]);
}

Status LeaveForm::showStudent(const std::optional<ListedStudent>& s) {
    student_ = s;
    if (s) {
        listed_ = s->number;
    }
    return reread();
}

Status LeaveForm::reread() {
    (void)readPeriods();
    if (listed_.isEmpty()) {
        rows_.clear();
    } else {
        Result<std::vector<DspabsRow>> rows = readDspabs(ws_, listed_);
        if (!rows) {
            return lib::showFailure(ui_, rows.status());
        }
        rows_ = std::move(*rows);
    }
    tallies_ = tallyRows(rows_, periods_);
    return {};
}

Status LeaveForm::leaveClassBox(const QString& typed) {
    const QString code = typed.trimmed().toUpper();
    if (code.isEmpty()) {
        return {};
    }
    const int i = findTypedClass(classes_, code);
    if (i < 0) {
        classIndex_ = -1;
        ui_.stop(lib::kBoxTitle, T::classNotFound(data::gradeptSearchKey(code)));
        return {};
    }
    return chooseClass(i);
}

Status LeaveForm::chooseClassByCode(const QByteArray& clNo, const QString& notFoundCode) {
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        if (classes_[i].clNo == clNo) {
            return chooseClass(static_cast<int>(i));
        }
    }
    ui_.stop(lib::kBoxTitle, T::classNotFound(notFoundCode));
    return Status::notFound(notFoundCode);
}

Status LeaveForm::leaveSeatBox(const QString& typed) {
    if (typed.trimmed().isEmpty() || classIndex_ < 0) {
        return {};
    }
    const QByteArray seat = data::seatKey(typed.trimmed().toUpper()).toLatin1();
    Status s = studentBySeat(seat);
    const Status shown = reread();
    return s.ok() ? shown : s;
}

Status LeaveForm::studentBySeat(const QByteArray& seat) {
    const QByteArray clNo = classes_[static_cast<std::size_t>(classIndex_)].clNo;
    const QByteArray year = currentTerm().year.toLatin1();
    Result<Cursor*> opened = data::use(ws_, seatTableDef(currentTerm().semester));
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    bool found = false;
    {
        data::KeepCursorState keep(c);
        c.clearFilter();
        Status s = c.setOrder(QString::fromLatin1(data::seats::kTagClassSeat));
        const std::optional<QByteArray> key = data::seatOfClassKey(clNo, QString::fromLatin1(seat));
        if (s.ok() && key) {
            Result<bool> hit = c.seek(*key);
            if (!hit) {
                s = hit.status();
            } else {
                found = *hit && c.current().field(u"sc_no").startsWith(year);
            }
        }
        if (!s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    // The seat list is left in its student order without a row restriction.
    c.clearFilter();
    (void)c.setOrder(QString::fromLatin1(data::seats::kTagStudent));
    if (!found) {
        student_.reset();
        ui_.stop(lib::kBoxTitle, T::seatNotFound(QString::fromLatin1(seat)));
        return {};
    }
    if (Status s = chooseClassByCode(clNo, decoded(clNo)); !s.ok()) {
        return s.kind() == Status::Kind::NotFound ? Status() : s;
    }
    for (const ListedStudent& st : students_) {
        if (st.seat == seat) {
            student_ = st;
            listed_ = st.number;
            return {};
        }
    }
    return {};
}

Status LeaveForm::leaveNumberBox(const QString& typed) {
    const QString number = typed.trimmed().toUpper();
    if (number.isEmpty()) {
        return {};
    }
    Status s = studentByNumber(text::fitBytes(number.toLatin1(), 8));
    const Status shown = reread();
    return s.ok() ? shown : s;
}

Status LeaveForm::studentByNumber(const QByteArray& number) {
    const QByteArray year = currentTerm().year.toLatin1();
    Result<Cursor*> opened = data::use(ws_, seatTableDef(currentTerm().semester));
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    QByteArray clNo;
    {
        data::KeepCursorState keep(c);
        c.clearFilter();
        Status s = c.setOrder(QString::fromLatin1(data::seats::kTagStudent));
        if (s.ok()) {
            Result<bool> hit = c.seek(number);
            s = hit.status();
            while (s.ok() && !c.eof() && c.current().field(u"sc_stno") == number) {
                const QByteArray no = c.current().field(u"sc_no").toByteArray();
                if (no.startsWith(year)) {
                    clNo = no;
                    break;
                }
                s = c.next();
            }
        }
        if (!s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    if (clNo.isEmpty()) {
        ui_.stop(lib::kBoxTitle, T::numberNotFound(QString::fromLatin1(text::trimBlankBytes(number))));
        return {};
    }
    // grade + department + class, as the class box seeks it.
    const QString gradept = decoded(text::midBytes(clNo, 5, 1) + text::midBytes(clNo, 2, 3) +
                                    text::midBytes(clNo, 6, 1));
    if (Status s = chooseClassByCode(clNo, gradept); !s.ok()) {
        return s.kind() == Status::Kind::NotFound ? Status() : s;
    }
    for (const ListedStudent& st : students_) {
        if (st.number == number) {
            student_ = st;
            listed_ = st.number;
            return {};
        }
    }
    return {};
}

Result<LeaveForm::RunResult> LeaveForm::run() {
    RunResult out;
    auto refuse = [&](const QString& text, Focus focus) {
        ui_.stop(lib::kBoxTitle, text);
        out.focus = focus;
        return out;
    };
    if (Status s = readPeriods(); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    if (classIndex_ < 0) {
        return refuse(T::kNoClass, Focus::ClassBox);
    }
    if (!student_) {
        return refuse(T::kNoStudent, Focus::SeatBox);
    }
    if (!kind_) {
        return refuse(T::kNoKind, Focus::KindBox);
    }
    const QDate startDate = start_.date();
    const QDate endDate = end_.date();
    if (!startDate.isValid()) {
        return refuse(T::kBadStart, Focus::StartYear);
    }
    if (!endDate.isValid()) {
        return refuse(T::kBadEnd, Focus::StartYear);
    }
    if (endDate < startDate) {
        return refuse(T::kEndBeforeStart, Focus::StartYear);
    }
    if (p1_ <= 0 || p2_ <= 0) {
        return refuse(T::kZeroPeriod, Focus::None);
    }

    LeaveSpan span{startDate, endDate, p1_, p2_, periods_, *kind_, fillSpan_, cancelMarks_,
                   slots_};
    const QByteArray number = student_->number;
    const QByteArray seat = student_->seat;
    const QByteArray class5 = classes_[static_cast<std::size_t>(classIndex_)].class5;

    Result<Cursor*> opened = data::use(ws_, ab::table());
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int numberField = c.fieldIndex(u"ab_stno");
    const int dateField = c.fieldIndex(u"ab_date");
    std::vector<RecNo> selected;
    Status s;
    {
        data::KeepCursorState keep(c);
        c.clearFilter();
        s = c.setOrder(QString::fromLatin1(ab::kTagStudentDate));
        Result<bool> hit = s.ok() ? c.seek(number) : Result<bool>(s);
        s = hit.status();
        while (s.ok() && !c.eof() && c.current().field(numberField) == number) {
            const QDate d = c.current().date(dateField).valueOr(QDate());
            if (d.isValid() && d >= startDate && d <= endDate) {
                selected.push_back(c.recno());
            }
            s = c.next();
        }
    }
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    if (selected.empty()) {
        if (!ui_.askYesNo(lib::kBoxTitle, T::kAskCreate, lib::Icon::Information)) {
            out.focus = Focus::ClassBox;
            return out;
        }
        for (QDate d = startDate; s.ok() && d <= endDate; d = d.addDays(1)) {
            const auto [first, last] = periodsOn(span, d);
            (void)first;
            (void)last;
            const QByteArray key = ab::dayKey(d, class5) + text::fitBytes(number, 8);
            Result<engine::IndexedTable::Found> made = c.findOrCreate(
                QString::fromLatin1(ab::kTagDateClassStudent), key, [&](engine::Record& r) {
                    LUMHOLD_TRY(r.setText(u"ab_stno", number));
                    LUMHOLD_TRY(r.setText(u"ab_no", seat));
                    LUMHOLD_TRY(r.setDate(u"ab_date", d));
                    LUMHOLD_TRY(r.setText(u"ab_clno", class5));
                    for (int p = p1_; p <= std::min(p2_, ab::kPeriodCount); ++p) {
                        LUMHOLD_TRY(r.setText(ab::periodField(p), "A "));
                    }
                    for (std::size_t i = 0; i < 4; ++i) {
                        if (slots_[i]) {
                            LUMHOLD_TRY(r.setText(ab::extraSlotField(ab::kExtraSlots[i]), "A "));
                        }
                    }
                    return Status();
                });
            s = made.status();
            if (s.ok()) {
                selected.push_back(made->record);
                out.created += made->created ? 1 : 0;
            }
        }
    }
    for (RecNo n : selected) {
        if (!s.ok()) {
            break;
        }
        s = c.goTo(n);
        if (!s.ok()) {
            break;
        }
        Result<engine::Record> rec = c.edit();
        s = rec.status();
        if (!s.ok()) {
            break;
        }
        const QDate d = rec->view().date(dateField).valueOr(QDate());
        const auto [first, last] = periodsOn(span, d);
        bool changed = false;
        auto rewrite = [&](const QString& field) {
            const QByteArray was = rec->view().field(field).toByteArray();
            const QByteArray now = leaveCell(was, span.kind, span.fillSpan, span.cancelMarks);
            if (text::fitBytes(was, 2) != now) {
                s = rec->setText(field, now);
                changed = true;
            }
        };
        for (int p = std::max(first, 1); s.ok() && p <= last; ++p) {
            rewrite(ab::periodField(p));
        }
        for (std::size_t i = 0; s.ok() && i < 4; ++i) {
            if (slots_[i]) {
                rewrite(ab::extraSlotField(ab::kExtraSlots[i]));
            }
        }
        if (s.ok() && changed) {
            s = c.replace(*rec);
            out.rewritten += s.ok() ? 1 : 0;
        }
    }
    const Status flushed = ws_.flush();
    if (s.ok()) {
        s = flushed;
    }
    c.clearFilter();
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    out.wrote = true;
    ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, T::kDone});
    listed_ = number;
    if (reset_) {
        const RocDay yesterday = RocDay::of(text::Clock::today().addDays(-1));
        start_ = yesterday;
        end_ = yesterday;
        classIndex_ = -1;
        student_.reset();
    }
    if (Status r = reread(); !r.ok()) {
        return r;
    }
    out.focus = Focus::ClassBox;
    return out;
}

}  // namespace lumhold::attendance
