#include "awards/sheet.h"

#include "awards/lookups.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/student.h"
#include "data/seat.h"
#include "lib/cursor_model.h"
#include "lib/mirel.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/clock.h"

#include <set>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

namespace sheetText {

QString seatWrong(const QString& clNo, const QString& seat) {
    return QStringLiteral("班級或座號錯誤") + clNo + QStringLiteral("-") + seat +
           QStringLiteral("，請重新輸入一次");
}
QString numberWrong(const QString& number) {
    return QStringLiteral("學號") + number + QStringLiteral("，請重新輸入一次");
}
QString notInRegister(const QString& number) {
    return QStringLiteral("學籍資料檔中找不到這學號") + number + QStringLiteral("，請重新輸入一次");
}
QString withdrawn(const QString& seatOrNumber) {
    return QStringLiteral("該名學生：") + seatOrNumber +
           QStringLiteral("已經申辦休(退)學了，是否要繼續執行");
}
QString onProbation(const QString& number, const QString& name) {
    return QStringLiteral("學號：") + number + QStringLiteral("姓名：") + name +
           QStringLiteral("目前已處於留校察看!");
}
QString askDeleteSheet(const QString& number) {
    return QStringLiteral("確定要全部整張獎懲單(") + number + QStringLiteral(")的資料刪除嗎");
}
QString sheetsFull(const QString& yrul) {
    return QStringLiteral("單號已到%1999，這個學期不能再開新單").arg(yrul);
}

}  // namespace sheetText

namespace {

const SheetEntry* owner = nullptr;
std::optional<QByteArray> shownSheet;

// Rows this run has added to the sheets (first rows of new sheets, 新增): "清除空白" may
// remove those of today, while another workstation's rows of today are left alone.
std::set<RecNo>& addedHere() {
    static std::set<RecNo> rows;
    return rows;
}

QString shown(QByteArrayView bytes) {
    const QByteArray t = text::trimBlankBytes(bytes);
    return text::decodeBig5(t).valueOr(QString::fromLatin1(t));
}

QByteArray trimmed(QByteArrayView bytes) {
    return text::trimBlankBytes(bytes);
}

QByteArray sheetKey(QByteArrayView number) {
    return text::fitBytes(number, aw::kSheetWidth);
}

QByteArray bytesOf(const QString& s) {
    return text::encodeBig5(s).valueOr(s.toLatin1());
}

// The rows of `sheet` in the table's a_no order (added order within the sheet), filter
// or not.
Result<std::vector<RecNo>> rowsOfSheet(Cursor& awrec, QByteArrayView sheet) {
    const QByteArray key = sheetKey(sheet);
    std::vector<RecNo> out;
    if (Status s = awrec.refresh(); !s.ok()) {
        return s;
    }
    const engine::Tag* tag = awrec.source().tag(QString::fromLatin1(aw::kTagSheet));
    const engine::Table& t = awrec.table();
    if (tag == nullptr) {
        return Status::invalidArgument(QStringLiteral("awrec: no tag a_no"));
    }
    for (engine::Tag::Iter it = tag->seek(key); it != tag->end(); it = tag->next(it)) {
        const RecNo n = tag->at(it);
        if (!tag->keyBeginsWith(n, key)) {
            break;
        }
        if (!t.isDeleted(n)) {
            out.push_back(n);
        }
    }
    return out;
}

// A `class5` of the row as the look-ups take it: its first five characters.
QByteArray class5Of(QByteArrayView code) {
    return text::fitBytes(code, data::kClass5Width);
}

// The seat as the row stores it: two digits with a leading zero.
QByteArray twoDigitSeat(QByteArrayView typed) {
    QByteArray s = trimmed(typed);
    while (s.size() < 2) {
        s.prepend('0');
    }
    return s;
}

}  // namespace

std::optional<QByteArray> tANo() {
    return owner ? shownSheet : std::nullopt;
}

// --- the mark sorter ---------------------------------------------------------------------

namespace {
QByteArray letter(const QString& box) {
    const QString t = text::trimBlanks(box).left(1).toUpper();
    return t.isEmpty() ? QByteArray(" ") : bytesOf(t).left(1);
}
}  // namespace

std::optional<QByteArray> MarkSorter::markFor(const RecordView& row) const {
    const aw::Counts c = aw::counts(row);
    if (aw::isRewardRow(c)) {
        return letter(reward);
    }
    if (!aw::isPunishmentRow(c)) {
        return std::nullopt;
    }
    int depth = 0;
    if (level.size() >= 2 && level[1].isDigit()) {
        depth = std::min(level[1].digitValue(), 3);
    }
    for (int i = 0; i < depth; ++i) {
        if (aw::countGiven(c.punishments[size_t(i)])) {
            return letter(heavier);
        }
    }
    return letter(punishment);
}

Status MarkSorter::run(engine::Workspace& ws, QByteArrayView sheet) const {
    Cursor* c = ws.cursor(QString::fromLatin1(aw::kTable));
    if (c == nullptr) {
        Result<Cursor*> opened = data::use(ws, QString::fromLatin1(aw::kTable));
        if (!opened) {
            return opened.status();
        }
        c = *opened;
    }
    const Cursor::Position at = c->position();
    Result<std::vector<RecNo>> rows = rowsOfSheet(*c, sheet);
    if (!rows) {
        return rows.status();
    }
    for (RecNo n : *rows) {
        const std::optional<QByteArray> mark = markFor(c->table().record(n));
        if (!mark) {
            continue;
        }
        Status s = c->goTo(n);
        if (s.ok()) {
            s = c->replaceText(u"a_mark", *mark);
        }
        if (!s.ok()) {
            return s;
        }
    }
    c->restore(at);
    return ws.flush();
}

// --- the list ----------------------------------------------------------------------------

std::vector<QString> listRow(const RecordView& row, bool withSheetNumber) {
    const auto dateOf = [&](const char* f) {
        const int i = row.layout().indexOf(QString::fromLatin1(f));
        return aw::listDate(i < 0 ? QDate() : row.date(i).valueOr(QDate()));
    };
    const auto count = [&](const char* f) {
        return QString::fromLatin1(row.field(QString::fromLatin1(f)).toByteArray());
    };
    std::vector<QString> out = {
        shown(row.field(u"a_clna")),
        shown(row.field(u"a_stno")),
        shown(row.field(u"a_clno")),
        shown(row.field(u"a_name")),
        dateOf("a_date"),
        count("a_itema1"),
        count("a_itema2"),
        count("a_itema3"),
        count("a_itemb1"),
        count("a_itemb2"),
        count("a_itemb3"),
        aw::shortWord(row.field(u"a_lsch")),
        shown(row.field(u"a_beca")),
        dateOf("a_cancel"),
    };
    if (withSheetNumber) {
        out.push_back(shown(row.field(u"a_no")));
    }
    return out;
}

lib::PrintEnd printRows(engine::Workspace& ws, const std::vector<RecNo>& rows,
                        bool withSheetNumber) {
    Cursor* c = ws.cursor(QString::fromLatin1(aw::kTable));
    std::vector<std::vector<QString>> lines;
    if (c != nullptr) {
        for (RecNo n : rows) {
            lines.push_back(listRow(c->table().record(n), withSheetNumber));
        }
    }
    return printLines(sheetText::kTemplate, lines);
}

lib::PrintEnd printLines(const QString& templateName,
                         const std::vector<std::vector<QString>>& lines) {
    return lib::runTemplatePrint(
        {lib::session().rootFolder, templateName, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            int r = 2;
            for (const std::vector<QString>& line : lines) {
                for (std::size_t col = 0; col < line.size(); ++col) {
                    if (!line[col].isEmpty()) {
                        if (Status s = xl.writeCell(r, int(col) + 1, line[col]); !s.ok()) {
                            return s;
                        }
                    }
                }
                ++r;
            }
            return Status();
        });
}

// --- the form ----------------------------------------------------------------------------

SheetEntry::SheetEntry(engine::Workspace& ws, lib::Ui& ui)
    : SheetForm(ws, ui,
                {aw::kTable, "a_no", "a_mark",
                 {"a_date", "a_ddate", "a_beca", "a_itema1", "a_itema2", "a_itema3", "a_itemb1",
                  "a_itemb2", "a_itemb3"}}) {}

SheetEntry::~SheetEntry() {
    if (Cursor* c = ws_.cursor(QString::fromLatin1(aw::kTable))) {
        c->clearFilter();
    }
    if (owner == this) {
        owner = nullptr;
        shownSheet.reset();
    }
}

Result<std::unique_ptr<SheetEntry>> SheetEntry::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<SheetEntry> f(new SheetEntry(ws, ui));
    if (Status s = f->openTables(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    Result<bool> flag = lib::readFlag(QStringLiteral("s_lsch_wy"));
    f->probationWarning_ = flag.valueOr(false);
    owner = f.get();
    // The current term's highest sheet.
    Cursor& c = f->awrec();
    c.clearFilter();
    const QByteArray term = lib::session().yrul().toLatin1();
    c.setFilter([term](const RecordView& r) { return aw::isOfTerm(r.field(u"a_no"), term); });
    Result<QByteArray> top = aw::highestSheet(c);
    if (!top) {
        return lib::showFailure(ui, top.status());
    }
    if (Status s = f->showSheet(*top); !s.ok()) {
        return s;  // shown already
    }
    return f;
}

Status SheetEntry::openTables() {
    const std::pair<const char*, const char*> tables[] = {
        {"awrec", aw::kTagSheet}, {"class", "class"},   {"scou", "sc_noclno"},
        {"scol", "sc_noclno"},    {"perdata", "p_no"},
    };
    for (const auto& [name, tag] : tables) {
        LUMHOLD_TRY(data::use(ws_, QString::fromLatin1(name), QString::fromLatin1(tag)));
    }
    return ws_.select(QString::fromLatin1(aw::kTable));
}


Result<std::vector<RecNo>> SheetEntry::rows() const {
    return rowsOfSheet(awrec(), sheet_);
}

Status SheetEntry::setProbationWarning(bool on) {
    probationWarning_ = on;
    return lib::showFailure(ui_, lib::setFlag(QStringLiteral("s_lsch_wy"), on));
}

// --- showing sheets ---

Status SheetEntry::showSheet(const QByteArray& number) {
    sheet_ = trimmed(number);
    shownSheet = sheet_;
    if (owner == nullptr) {
        owner = this;
    }
    Cursor& c = awrec();
    if (Status s = c.setOrder(QString::fromLatin1(aw::kTagSheet)); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    const QByteArray key = sheetKey(sheet_);
    c.setFilter([key](const RecordView& r) { return r.field(u"a_no") == key; });
    return lib::showFailure(ui_, c.first());
}

Result<QByteArray> SheetEntry::firstSheet() {
    Cursor& c = awrec();
    const QByteArray term = yrul();
    c.setFilter([term](const RecordView& r) { return aw::isOfTerm(r.field(u"a_no"), term); });
    LUMHOLD_TRY(c.first());
    return c.eof() ? QByteArray() : c.current().field(u"a_no").toByteArray();
}

Result<QByteArray> SheetEntry::lastSheet() {
    Cursor& c = awrec();
    c.clearFilter();
    return aw::highestSheet(c);
}

Result<bool> SheetEntry::makeSheet(const QByteArray& number) {
    return aw::ensureSheet(awrec(), number, text::Clock::today());
}

Result<std::optional<QByteArray>> SheetEntry::reserveSheet() {
    LUMHOLD_TRY_ASSIGN(aw::NewSheet made, aw::reserveNewSheet(awrec(), yrul(), text::Clock::today()));
    if (made.refused) {
        return std::optional<QByteArray>();
    }
    return std::optional<QByteArray>(made.number);
}

Result<std::vector<RecNo>> SheetEntry::rowsOf(const QByteArray& number) const {
    return rowsOfSheet(awrec(), number);
}

QString SheetEntry::askDeleteSheet(const QString& number) const {
    return sheetText::askDeleteSheet(number);
}

QString SheetEntry::askClearBlank() const {
    return sheetText::kAskClearBlank;
}

bool SheetEntry::incomplete(const RecordView& r) const {
    const QByteArray no = trimmed(r.field(u"a_no"));
    if (!no.isEmpty() && !aw::isOfTerm(r.field(u"a_no"), yrul())) {
        return false;
    }
    return no.isEmpty() || trimmed(r.field(u"a_stno")).isEmpty() ||
           !r.date(awrec().fieldIndex(u"a_date")).valueOr(QDate()).isValid();
}

bool SheetEntry::mayBeFilling(RecNo, const RecordView& r) const {
    return r.date(awrec().fieldIndex(u"a_ddate")).valueOr(QDate()) == text::Clock::today();
}

std::set<RecNo>& SheetEntry::added() {
    return addedHere();
}

Result<bool> SheetEntry::findSheet(const QString& typed) {
    const QByteArray number = bytesOf(text::trimBlanks(typed));
    Cursor& c = awrec();
    bool found = false;
    if (number.size() == aw::kSheetWidth) {
        Result<std::vector<RecNo>> rows = rowsOfSheet(c, number);
        if (!rows) {
            return lib::showFailure(ui_, rows.status());
        }
        found = !rows->empty();
    }
    if (!found) {
        ui_.stop(lib::kBoxTitle, sheetText::kSheetNotFound);
        return false;
    }
    if (Status s = showSheet(number); !s.ok()) {
        return s;
    }
    return true;
}

// --- rows ---

Status SheetEntry::addRow() {
    Cursor& c = awrec();
    engine::Record r = c.blankRecord();
    Status s = r.setText(u"a_no", sheetKey(sheet_));
    if (s.ok()) {
        s = r.setDate(u"a_ddate", text::Clock::today());
    }
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    Result<RecNo> n = c.append(r);
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    addedHere().insert(*n);
    edit_ = true;
    return flush();
}

Status SheetEntry::deleteRow() {
    Cursor& c = awrec();
    if (c.eof()) {
        return Status();
    }
    if (!ui_.askYesNo(lib::mirel::kDeleteTitle, lib::mirel::kDeleteQuestion)) {
        return Status();
    }
    Result<std::vector<RecNo>> before = rows();
    if (!before) {
        return lib::showFailure(ui_, before.status());
    }
    const RecNo gone = c.recno();
    if (Status s = c.deleteCurrent(); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    // The next row of the sheet, or the one before when it was the last.
    RecNo to = 0;
    const auto at = std::find(before->begin(), before->end(), gone);
    if (at != before->end()) {
        if (at + 1 != before->end()) {
            to = *(at + 1);
        } else if (at != before->begin()) {
            to = *(at - 1);
        }
    }
    if (to != 0) {
        (void)c.goTo(to);
    } else {
        (void)c.first();
    }
    return flush();
}

// --- cells ---

Status SheetEntry::putText(const char* name, const QString& t) {
    return put(name, bytesOf(t));
}

Leave SheetEntry::leaveCell(int column, const QString& typed) {
    const std::vector<SheetColumn>& cols = entryColumns();
    if (column < 0 || column >= int(cols.size()) || awrec().eof()) {
        return Leave::MoveOn;
    }
    Cursor& c = awrec();
    const int field = c.fieldIndex(cols[size_t(column)].field);
    const QString value = cols[size_t(column)].id == SheetColumn::Mark ? typed.toUpper() : typed;
    if (isCount(cols[size_t(column)].id) && !isCountText(value)) {
        ui_.stop(lib::kBoxTitle, kCountDigit);
        return Leave::Stay;
    }
    if (Status s = lib::writeField(&ws_, c, c.recno(), field, value); !s.ok()) {
        lib::showFailure(ui_, s);
        return Leave::Stay;
    }
    return checkCell(column);
}

Leave SheetEntry::checkCell(int column) {
    const std::vector<SheetColumn>& cols = entryColumns();
    if (column < 0 || column >= int(cols.size()) || awrec().eof()) {
        return Leave::MoveOn;
    }
    Leave out = Leave::MoveOn;
    switch (cols[size_t(column)].id) {
        case SheetColumn::ClassCode:
            out = classLookup();
            break;
        case SheetColumn::Seat:
            out = seatLookup();
            break;
        case SheetColumn::StudentNo:
            out = numberLookup();
            break;
        case SheetColumn::MajorDemerit:
        case SheetColumn::MinorDemerit:
            if (!trimmed(field(cols[size_t(column)].field.toLatin1().constData())).isEmpty()) {
                probationCheck();
            }
            break;
        case SheetColumn::Status:
            statusWords();
            break;
        default:
            break;
    }
    (void)flush();
    return out;
}

Result<QByteArray> SheetEntry::nameOf(const QByteArray& studentNumber) {
    return studentName(ws_, studentNumber);
}

Result<QByteArray> SheetEntry::classNameOf(const QByteArray& clNo) {
    LUMHOLD_TRY_ASSIGN(const ClassRow row, classRow(ws_, clNo));
    return row.name;
}

Leave SheetEntry::classLookup() {
    const QByteArray code = trimmed(field("a_clnano"));
    if (code.isEmpty()) {
        return Leave::MoveOn;
    }
    const QByteArray class5 = class5Of(code);
    const lib::Session& ss = lib::session();
    Result<QByteArray> name = classNameOf(ss.gvaryear().toLatin1() + class5 + ss.gvarul().toLatin1());
    if (!name && name.status().kind() != Status::Kind::NotFound) {
        (void)lib::showFailure(ui_, name.status());
        return Leave::Stay;
    }
    if (!name) {
        ui_.stop(lib::kBoxTitle, sheetText::kClassCodeWrong);
        // The typed code stays; a name of another class does not stay beside it.
        (void)lib::showFailure(ui_, put("a_clna", ""));
        return Leave::Stay;
    }
    Status s = put("a_clnano", class5);
    if (s.ok()) {
        s = put("a_clna", *name);
    }
    return lib::showFailure(ui_, s).ok() ? Leave::MoveOn : Leave::Stay;
}

Leave SheetEntry::seatLookup() {
    const QByteArray typed = trimmed(field("a_clno"));
    if (typed.isEmpty()) {
        (void)lib::showFailure(ui_, put("a_name", ""));
        return Leave::MoveOn;
    }
    const QByteArray seat = twoDigitSeat(typed);
    const QByteArray sheet = field("a_no");
    const QByteArray clNo = sheet.left(2) + class5Of(field("a_clnano")) + sheet.mid(2, 1);
    Result<std::optional<SeatRow>> at =
        seatOfClass(ws_, QString::fromLatin1(sheet.mid(2, 1)), clNo, seat);
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    if (!at) {
        (void)lib::showFailure(ui_, at.status());
        return Leave::Stay;
    }
    if (!*at) {
        ui_.stop(lib::kBoxTitle,
                 sheetText::seatWrong(shown(clNo), QString::fromLatin1(seat)));
        // The student of the seat typed before does not stay on a seat that has none.
        Status s = put("a_stno", "");
        if (s.ok()) {
            s = put("a_name", "");
        }
        (void)lib::showFailure(ui_, s);
        return Leave::Stay;
    }
    const QByteArray number = (*at)->number;
    if ((*at)->withdrawn &&
        !ui_.askYesNo(lib::kBoxTitle, sheetText::withdrawn(QString::fromLatin1(seat)),
                      lib::Icon::Information)) {
        Status s = put("a_stno", "");
        if (s.ok()) {
            s = put("a_name", "");
        }
        (void)lib::showFailure(ui_, s);
        return Leave::MoveOn;
    }
    Status s = put("a_stno", number);
    if (s.ok()) {
        s = put("a_clno", seat);
    }
    Result<QByteArray> name = nameOf(number);
    if (s.ok()) {
        s = put("a_name", name.valueOr({}));
    }
    if (!lib::showFailure(ui_, s).ok()) {
        return Leave::Stay;
    }
    if (!name) {
        ui_.stop(lib::kBoxTitle, sheetText::notInRegister(shown(number)));
    }
    return Leave::MoveOn;
}

Leave SheetEntry::numberLookup() {
    const QByteArray number = trimmed(field("a_stno"));
    if (number.isEmpty()) {
        (void)lib::showFailure(ui_, put("a_name", ""));
        return Leave::MoveOn;
    }
    const QByteArray sheet = field("a_no");
    const lib::Session& ss = lib::session();
    const data::Term term{ss.gvaryear(), ss.gvarul()};
    // The student's seat row among the classes of the current term, by number.
    const QByteArray key = text::fitBytes(number, data::kStudentNumberWidth);
    Result<std::optional<SeatRow>> f =
        seatOfStudent(ws_, QString::fromLatin1(sheet.mid(2, 1)), term, number);
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    if (!f) {
        (void)lib::showFailure(ui_, f.status());
        return Leave::Stay;
    }
    const auto clearStudent = [&] {
        Status s = put("a_name", "");
        for (const char* name : {"a_clnano", "a_clna", "a_clno"}) {
            if (s.ok()) {
                s = put(name, "");
            }
        }
        (void)lib::showFailure(ui_, s);
    };
    if (!*f) {
        ui_.stop(lib::kBoxTitle, sheetText::numberWrong(shown(number)));
        clearStudent();
        return Leave::Stay;
    }
    const QByteArray clNo = (*f)->clNo;
    const QByteArray seatNo = (*f)->seat;
    if ((*f)->withdrawn &&
        !ui_.askYesNo(lib::kBoxTitle, sheetText::withdrawn(shown(number)),
                      lib::Icon::Information)) {
        clearStudent();
        return Leave::MoveOn;
    }
    Result<QByteArray> className = classNameOf(clNo);
    const QByteArray classWords =
        className ? *className : bytesOf(sheetText::kNoClassName);
    Result<QByteArray> name = nameOf(number);
    Status s = put("a_no", sheetKey(sheet_));
    if (s.ok()) {
        s = put("a_stno", key);
    }
    if (s.ok()) {
        s = put("a_clno", seatNo);
    }
    // The class comes from the seat row even when the register lacks the student, so
    // the row never shows another student's class beside this number.
    if (s.ok()) {
        s = put("a_name", name.valueOr({}));
    }
    if (s.ok()) {
        s = put("a_clnano", text::midBytes(clNo, 2, data::kClass5Width));
    }
    if (s.ok()) {
        s = put("a_clna", classWords);
    }
    if (!lib::showFailure(ui_, s).ok()) {
        return Leave::Stay;
    }
    if (!name) {
        ui_.stop(lib::kBoxTitle, sheetText::notInRegister(shown(number)));
        return Leave::Stay;
    }
    return Leave::MoveOn;
}

void SheetEntry::probationCheck() {
    if (!probationWarning_) {
        return;
    }
    Cursor& c = awrec();
    const QByteArray number = field("a_stno");
    if (trimmed(number).isEmpty() || !c.refresh().ok()) {
        return;
    }
    const engine::Table& t = c.table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (!r.isDeleted() && r.field(u"a_stno") == number && aw::isOpenProbation(r)) {
            ui_.stop(lib::kBoxTitle,
                     sheetText::onProbation(shown(number), shown(field("a_name"))));
            return;
        }
    }
}

void SheetEntry::statusWords() {
    (void)lib::showFailure(ui_, putText("a_memo", aw::entryWords(field("a_lsch"))));
}

// --- the sheet tools ---

Status SheetEntry::fillClass() {
    Cursor& c = awrec();
    if (c.eof() || !ui_.askYesNo(lib::kBoxTitle, sheetText::kAskFillClass,
                                 lib::Icon::Information)) {
        return Status();
    }
    const RecNo here = c.recno();
    const engine::Record taken = c.table().copyRecord(here);
    const QByteArray class5 = class5Of(taken.view().field(u"a_clnano"));
    const lib::Session& ss = lib::session();
    const QByteArray clNo = ss.gvaryear().toLatin1() + class5 + ss.gvarul().toLatin1();
    Result<Cursor*> sc = data::use(ws_, data::seatTableFor(ss.gvarul()));
    if (!sc) {
        return lib::showFailure(ui_, sc.status());
    }
    Cursor& seats = **sc;
    if (Status s = seats.setOrder(u"sc_noclno"); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    struct Student {
        QByteArray number;
        QByteArray seat;
    };
    std::vector<Student> students;
    Result<bool> found = seats.seek(clNo);
    if (!found) {
        return lib::showFailure(ui_, found.status());
    }
    for (; !seats.eof() && seats.current().field(u"sc_no") == clNo;) {
        const RecordView r = seats.current();
        if (trimmed(r.field(u"sc_quit")) != "Y") {
            students.push_back({r.field(u"sc_stno").toByteArray(),
                                text::leftBytes(r.field(u"sc_clno"), 2)});
        }
        if (Status s = seats.next(); !s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    static const char* const kCopied[] = {"a_clnano", "a_clna", "a_date",   "a_ddate",
                                          "a_beca",   "a_itema1", "a_itema2", "a_itema3",
                                          "a_itemb1", "a_itemb2", "a_itemb3"};
    const QByteArray unknown = bytesOf(sheetText::kNoName);
    for (std::size_t i = 0; i < students.size(); ++i) {
        const Result<QByteArray> name = nameOf(students[i].number);
        engine::Record r = i == 0 ? c.table().copyRecord(here) : c.blankRecord();
        Status s;
        if (i > 0) {
            s = r.setRaw(r.layout().indexOf(u"a_no"), taken.view().field(u"a_no"));
        }
        for (const char* f : kCopied) {
            if (s.ok()) {
                s = r.setRaw(r.layout().indexOf(QString::fromLatin1(f)),
                             taken.view().field(QString::fromLatin1(f)));
            }
        }
        if (s.ok()) {
            s = r.setText(u"a_clnano", class5);
        }
        if (s.ok()) {
            s = r.setText(u"a_clno", students[i].seat);
        }
        if (s.ok()) {
            s = r.setText(u"a_stno", students[i].number);
        }
        if (s.ok()) {
            s = r.setText(u"a_name", text::fitBytes(name ? *name : unknown, data::kStudentNameWidth));
        }
        if (s.ok()) {
            if (i == 0) {
                s = c.goTo(here);
                if (s.ok()) {
                    s = c.replace(r);
                }
            } else {
                s = c.append(r).status();
            }
        }
        if (!s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    if (!students.empty()) {
        (void)c.goTo(here);
    }
    return flush();
}

Status SheetEntry::appendPhrase(const QByteArray& phrase) {
    Cursor& c = awrec();
    const QByteArray add = text::trimBlankBytes(phrase, text::TrimSide::Right);
    if (c.eof() || add.isEmpty()) {
        return Status();
    }
    const QByteArray reason = text::trimBlankBytes(field("a_beca"), text::TrimSide::Right);
    const QByteArray joined = reason.isEmpty() ? add : reason + bytesOf(QStringLiteral("，")) + add;
    if (Status s = put("a_beca", joined); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    return flush();
}

lib::PrintEnd SheetEntry::print() {
    Result<std::vector<RecNo>> all = rows();
    if (!all) {
        (void)lib::showFailure(ui_, all.status());
        return lib::PrintEnd::Failed;
    }
    return printRows(ws_, *all, false);
}

std::optional<AwQuery> SheetEntry::doubleClickQuery(int column) const {
    const std::vector<SheetColumn>& cols = entryColumns();
    if (!edit_ || column < 0 || column >= int(cols.size()) || awrec().eof()) {
        return std::nullopt;
    }
    switch (cols[size_t(column)].id) {
        case SheetColumn::ClassCode:
        case SheetColumn::ClassName:
            return AwQuery::classThisTerm(field("a_clnano"));
        case SheetColumn::Seat:
        case SheetColumn::StudentNo:
        case SheetColumn::Name:
            return AwQuery::student(field("a_stno"));
        default:
            return std::nullopt;
    }
}

}  // namespace lumhold::awards
