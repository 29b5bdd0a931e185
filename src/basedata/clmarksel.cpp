/*
 * Keeps one-character marks on class and seat rows and limits the class table to the classes a
 * form wants to see. The selector's limitation is a filter built on classShows. Setting it also
 * moves the cursor to the first row, and the class cursor is handed out in a fixed order. Marks
 * are written past that filter, straight into the underlying table, and flushed at once. The two
 * selector variants differ in which classes a button touches and which limitation it leaves
 * behind. Student marks follow the same key rules on the semester's seat rows.
 */
#include "basedata/clmarksel.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "lib/session.h"
#include "text/result.h"

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace clmarkselText {
QString gradeTip(int grade) {
    static const char16_t* const words[] = {u"一", u"二", u"三"};
    // Guards the array index as well: grade 1 reads words[0], and 0 or 4 gives an empty tip.
    if (grade < 1 || grade > 3) {
        return {};
    }
    return QStringLiteral("選擇%1年級").arg(QString::fromUtf16(words[grade - 1]));
}
}  // namespace clmarkselText

namespace {

const QString kClassAlias = QString::fromLatin1(data::classes::kTable);
const QString kGradept = QString::fromLatin1(data::classes::kTagGradept);
// One space is the stored form of "no mark".
constexpr char kBlank[] = " ";

// Only ASCII letters and digits pass, so the later conversions to a single byte lose nothing.
bool isMarkChar(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QByteArrayView markOf(const RecordView& row) {
    return row.field(u"cl_mark2");
}

// An empty field and a single space both mean that the row carries no mark.
bool blankMark(QByteArrayView mark) {
    return mark.isEmpty() || mark == kBlank;
}

// Writes `value` into field `name` of every live row `which` takes that does not hold it
// already.
Status setWhere(engine::IndexedTable& table, QStringView name, QByteArrayView value,
                const std::function<bool(const RecordView&)>& which) {
    // Looking the field up also refreshes the table, so the record count below is current.
    Result<int> field = refreshedField(table, name);
    if (!field) {
        return field.status();
    }
    for (RecNo n = 1; n <= table.table().recordCount(); ++n) {
        const RecordView r = table.table().record(n);
        // Skipping rows that already hold the value saves needless writes. Deleted rows are left
        // as they are.
        if (r.isDeleted() || !which(r) || r.field(*field) == value) {
            continue;
        }
        engine::Record rec = table.table().copyRecord(n);
        LUMHOLD_TRY(rec.setText(*field, value));
        // A failure here stops the pass, and rows updated before it keep their new value.
        LUMHOLD_TRY(table.update(n, rec));
    }
    return Status();
}

}  // namespace

// Tells "no valid key" apart from "clear the mark": "b" gives "B", "7" gives "7", a space gives
// the blank mark, and "ab" or "-" gives nothing.
std::optional<QByteArray> markOfKey(const QString& keyText) {
    if (keyText.size() != 1) {
        return std::nullopt;
    }
    const QChar c = keyText.front();
    if (c == u' ') {
        return QByteArray(kBlank);
    }
    if (!isMarkChar(c)) {
        return std::nullopt;
    }
    return QByteArray(1, static_cast<char>(c.toUpper().unicode()));
}

// Takes the first usable character and ignores the rest, so "-b2" becomes "B". Text without one
// gives an empty string.
QString markBoxText(const QString& typed) {
    for (QChar c : typed) {
        if (isMarkChar(c)) {
            return QString(c.toUpper());
        }
    }
    return {};
}

// The refresh comes before the lookup, so the index belongs to the layout as it is now. A missing
// field is an error, never a negative index.
Result<int> refreshedField(engine::IndexedTable& table, QStringView name) {
    LUMHOLD_TRY(table.refresh());
    const int field = table.layout().indexOf(name);
    if (field < 0) {
        return Status::invalidArgument(QStringLiteral("%1: 沒有 %2 欄位").arg(table.path(), name));
    }
    return field;
}

// An emptied box stands for the blank mark, so it is turned into the space that is stored.
QByteArray storedMarkOf(const QString& markBox) {
    const QString m = markBoxText(markBox);
    return m.isEmpty() ? QByteArray(kBlank) : m.toLatin1();
}

// Opening and Ticked both want a mark but test the term differently, the first with classInTerm
// and the second with classRunsInTerm. Term and Unticked are the same two tests without the mark.
bool classShows(const RecordView& row, ClassLimit limit, const data::Term& term) {
    switch (limit) {
        case ClassLimit::None:
            return true;
        case ClassLimit::Opening:
            return data::classInTerm(row, term) && !blankMark(markOf(row));
        case ClassLimit::Ticked:
            return data::classRunsInTerm(row, term) && !blankMark(markOf(row));
        case ClassLimit::Unticked:
            return data::classRunsInTerm(row, term);
        case ClassLimit::Term:
            return data::classInTerm(row, term);
    }
    // Reached only by a value outside the enumeration, which shows no class.
    return false;
}

// Reads the session at each call, so a term source made from it follows a change of year or
// semester.
data::Term runningTerm() {
    const lib::Session& s = lib::session();
    return {s.gvaryear(), s.gvarul()};
}

Result<std::unique_ptr<ClassMarkSelector>> ClassMarkSelector::open(engine::Workspace& ws,
                                                                   SelectorVariant variant,
                                                                   TermSource term) {
    std::unique_ptr<ClassMarkSelector> s(
        new ClassMarkSelector(ws, variant, term ? std::move(term) : TermSource(runningTerm)));
    // A selector is handed out only after its first limitation is in place. If that fails, the
    // caller gets the error and no selector.
    LUMHOLD_TRY(s->setLimit(ClassLimit::Opening));
    return s;
}

QString ClassMarkSelector::alias() {
    return kClassAlias;
}

// Callers come through here each time instead of keeping the cursor, since the table may have been
// closed in between. A cursor that is still open keeps its filter and position.
Result<Cursor*> ClassMarkSelector::classes() {
    Cursor* c = ws_.cursor(kClassAlias);
    const bool fresh = c == nullptr;
    if (fresh) {
        Result<Cursor*> opened = data::use(ws_, kClassAlias);
        if (!opened) {
            return opened.status();
        }
        c = *opened;
    }
    // The order is set only when another one is active, so a call in the normal state leaves the
    // cursor alone.
    if (c->order().compare(kGradept, Qt::CaseInsensitive) != 0) {
        LUMHOLD_TRY(c->setOrder(kGradept));
    }
    // A newly opened cursor carries no limitation, so the one last chosen is set again with the
    // term as it is now.
    if (fresh && limit_ != ClassLimit::None) {
        const data::Term t = term_();
        const ClassLimit l = limit_;
        c->setFilter([l, t](const RecordView& r) { return classShows(r, l, t); });
        LUMHOLD_TRY(c->first());
    }
    return c;
}

Result<std::vector<RecNo>> ClassMarkSelector::rows() {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    return (*c)->rows();
}

Status ClassMarkSelector::setLimit(ClassLimit limit) {
    // Fetched before limit_ changes, so a failure to open leaves the old limitation on record.
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    limit_ = limit;
    if (limit == ClassLimit::None) {
        (*c)->clearFilter();
    } else {
        // The term is taken now, as a value: the filter never reads the term keys again.
        const data::Term t = term_();
        (*c)->setFilter([limit, t](const RecordView& r) { return classShows(r, limit, t); });
    }
    return (*c)->first();
}

Status ClassMarkSelector::lift() {
    return setLimit(ClassLimit::None);
}

// The tick means "marked classes only" in both variants. Older uses the classInTerm pair, Opening
// and Term, and the other uses the classRunsInTerm pair, Ticked and Unticked.
Status ClassMarkSelector::setTicked(bool ticked) {
    ticked_ = ticked;
    if (variant_ == SelectorVariant::Older) {
        return setLimit(ticked ? ClassLimit::Opening : ClassLimit::Term);
    }
    return setLimit(ticked ? ClassLimit::Ticked : ClassLimit::Unticked);
}

Status ClassMarkSelector::markWhere(const std::function<bool(const RecordView&)>& which,
                                    QByteArrayView mark) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    // Works on the source table, so `which` alone decides the rows. Classes hidden by the
    // limitation are marked too.
    LUMHOLD_TRY(setWhere((*c)->source(), u"cl_mark2", mark, which));
    // Each button is one action of the person: its marks reach the disk now.
    return ws_.flush();
}

Status ClassMarkSelector::clearMarks() {
    const data::Term t = term_();
    if (variant_ == SelectorVariant::Older) {
        // Only the classes the list shows now.
        const ClassLimit l = limit_;
        // Under the Opening limitation a cleared class no longer passes the filter, so the list
        // may be empty afterwards. The limit is copied because the test must stay the same for the
        // whole pass.
        LUMHOLD_TRY(markWhere([l, t](const RecordView& r) { return classShows(r, l, t); }, kBlank));
        Result<Cursor*> c = classes();
        if (!c) {
            return c.status();
        }
        return (*c)->first();
    }
    // Switching to the whole term first keeps the classes in the list after their marks are gone.
    LUMHOLD_TRY(setLimit(ClassLimit::Term));
    LUMHOLD_TRY(markWhere([t](const RecordView& r) { return data::classInTerm(r, t); }, kBlank));
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    return (*c)->first();
}

// Grade 0 stands for all classes and writes "A", while grade 2 writes "2". Callers check the
// range, because any other number would be written as it is.
Status ClassMarkSelector::markGradeOrAll(int grade) {
    const data::Term t = term_();
    const QByteArray mark = grade == 0 ? QByteArray("A") : QByteArray::number(grade);
    if (variant_ == SelectorVariant::Older) {
        if (grade == 0) {
            LUMHOLD_TRY(
                markWhere([t](const RecordView& r) { return data::classInTerm(r, t); }, mark));
        } else {
            LUMHOLD_TRY(setLimit(ClassLimit::None));
            // Takes every live class of the grade, whatever its term, and leaves the marks of
            // other grades standing.
            LUMHOLD_TRY(markWhere(
                [grade](const RecordView& r) {
                    return data::gradeNumber(QString::fromLatin1(r.field(u"cl_no"))) == grade;
                },
                mark));
        }
        return setLimit(ClassLimit::Opening);
    }
    LUMHOLD_TRY(setLimit(ClassLimit::Term));
    // Old marks of the term go first, so afterwards the Ticked list holds the chosen grade alone.
    // For grade 2, its running classes get "2" and the term's other classes are blank.
    LUMHOLD_TRY(markWhere([t](const RecordView& r) { return data::classInTerm(r, t); }, kBlank));
    LUMHOLD_TRY(markWhere(
        [t, grade](const RecordView& r) {
            return data::classRunsInTerm(r, t) &&
                   (grade == 0 ||
                    data::gradeNumber(QString::fromLatin1(r.field(u"cl_no"))) == grade);
        },
        mark));
    return setLimit(ClassLimit::Ticked);
}

Status ClassMarkSelector::markGrade(int grade) {
    // Zero has to be refused here, since markGradeOrAll would take it to mean every class.
    if (grade < 1 || grade > 3) {
        return Status::invalidArgument(QStringLiteral("沒有第 %1 年級").arg(grade));
    }
    return markGradeOrAll(grade);
}

Status ClassMarkSelector::markAll() {
    return markGradeOrAll(0);
}

// False means that nothing was written: an unusable key, record 0, a number past the end or a
// deleted row. Errors of the tables come back as a status.
Result<bool> ClassMarkSelector::typeKeyOn(RecNo n, const QString& keyText) {
    const std::optional<QByteArray> mark = markOfKey(keyText);
    if (!mark || n == 0) {
        return false;
    }
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    engine::IndexedTable& table = (*c)->source();
    // Refreshed before the range check, so that `n` is compared with the current record count.
    LUMHOLD_TRY(table.refresh());
    if (n > table.table().recordCount() || table.table().isDeleted(n)) {
        return false;
    }
    engine::Record rec = table.table().copyRecord(n);
    LUMHOLD_TRY(rec.setText(u"cl_mark2", *mark));
    LUMHOLD_TRY(table.update(n, rec));
    LUMHOLD_TRY(ws_.flush());
    return true;
}

Result<bool> ClassMarkSelector::typeKey(const QString& keyText) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    // At the end of the list no record is under the cursor, so the key is ignored.
    if ((*c)->eof()) {
        return false;
    }
    return typeKeyOn((*c)->recno(), keyText);
}

Result<std::vector<RecNo>> ClassMarkSelector::classesMarked(const QString& markBox) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    Cursor& cur = **c;
    LUMHOLD_TRY(cur.refresh());
    const data::Term t = term_();
    // Brought into stored form first, so "b" in the box finds rows marked "B".
    const QByteArray mark = storedMarkOf(markBox);
    // Read past the limitation: the filter is put back at once, the cursor never moves.
    engine::RecordPredicate limitation = cur.filter();
    cur.clearFilter();
    Result<std::vector<RecNo>> all = cur.rows();
    // Put back before the result is looked at, so a failed read does not leave the class list
    // unlimited.
    cur.setFilter(std::move(limitation));
    if (!all) {
        return all.status();
    }
    std::vector<RecNo> out;
    for (RecNo n : *all) {
        const RecordView r = cur.table().record(n);
        // With the limitation out of the way, the term has to be tested here.
        if (data::classInTerm(r, t) && markOf(r) == mark) {
            out.push_back(n);
        }
    }
    return out;
}

// --- the student variant ---

Result<bool> StudentMarks::typeKey(Cursor& view, RecNo n, const QString& keyText) {
    const std::optional<QByteArray> mark = markOfKey(keyText);
    if (!mark || n == 0) {
        return false;
    }
    // A row the view cannot go to is treated like an unusable key, not as an error. On success the
    // view stays on that row.
    if (!view.goTo(n).ok()) {
        return false;
    }
    LUMHOLD_TRY(view.replaceText(field_, *mark));
    LUMHOLD_TRY(ws_.flush());
    return true;
}

Result<bool> StudentMarks::clearAll(QStringView semester, lib::Ui& ui) {
    if (!ui.askYesNo(lib::kBoxTitle, clmarkselText::kStudentClearAsk, lib::Icon::Information)) {
        return false;
    }
    Result<Cursor*> seats = data::use(ws_, data::seatTableFor(semester));
    if (!seats) {
        return seats.status();
    }
    // The test accepts every row, so the marks of the whole semester's live seat rows are cleared,
    // not just those of the class on show.
    LUMHOLD_TRY(
        setWhere((*seats)->source(), field_, kBlank, [](const RecordView&) { return true; }));
    LUMHOLD_TRY(ws_.flush());
    return true;
}

}  // namespace lumhold::basedata
