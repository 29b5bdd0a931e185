// The class contact list, the label table `communiL` with its document, and the class
// album's table `stupict` with its document.
#include "basedata/classlists.h"

#include "basedata/classlists_common.h"
#include "data/catalog.h"
#include "data/student.h"
#include "lib/session.h"
#include "shell/suite_tables.h"
#include "text/big5.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QFileInfo>

namespace lumhold::basedata {

using engine::Cursor;
using engine::FieldDef;
using engine::Record;
using engine::RecordView;
using lists::CellWriter;
using lists::SeatStudent;
using text::Result;
using text::Status;

namespace {

// Copies stored bytes into a text field of a work table, fitted to the field's width
// by the byte-safe cut (a two-byte character the cut would split goes, a blank takes
// its place).
Status copyText(Record& r, const char* field, QByteArrayView bytes) {
    // A field name the layout does not hold ends the copy here with the lookup's status. The width
    // is read from the record's own layout, so a changed width in the table's field list moves the
    // cut without a change here.
    Result<int> i = r.indexOf(QString::fromLatin1(field));
    if (!i) {
        return i.status();
    }
    return r.setText(*i, text::fitBytes(bytes, r.layout().field(*i).def.width));
}

QString sexText(int sex) {
    const QString word = data::sexWord(sex);
    return word.isEmpty() ? QStringLiteral("??") : word;
}

// This yields Opened or Cancelled, so a Failed end of printLabels or ClassAlbum::run comes from
// their table work.
DocumentEnd openDocument(const QString& file) {
    return lib::openDocumentForUser(lib::session().rootFolder, file) ? DocumentEnd::Opened
                                                                     : DocumentEnd::Cancelled;
}

}  // namespace

// --- the contact list ---

lib::PrintEnd printContactList(engine::Workspace& ws, const ContactOptions& options) {
    // Trimmed before the walk, so a box holding just blanks counts as empty and filters nothing.
    const QString keyword = text::trimBlanks(options.keyword);
    const lib::Fill fill = [&](output::Spreadsheet& xl) -> Status {
        CellWriter w(xl);
        Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws, options.markBox);
        if (!classes) {
            return classes.status();
        }
        // The whole list puts the class name in column 1 and moves the rest one to the right. The
        // name at first + 2 is then column 3 on a class sheet and column 4 in the whole list.
        const int first = options.perClass ? 1 : 2;  // the student number's column
        const lib::Session& s = lib::session();
        // These three live outside the class loop because the whole list runs on through all
        // classes. The per-class form resets them for each sheet.
        int row = 3;
        int men = 0;
        int women = 0;
        // Reads row, men and women by reference at the moment of the call. Since row already
        // points past the last student, the line lands directly below the list.
        const auto totals = [&] {
            w.put(row, 1,
                  QStringLiteral("合計人數：") + lists::rightAligned(men + women, 3) +
                      QStringLiteral(" 男：") + lists::rightAligned(men, 3) +
                      QStringLiteral(" 女：") + lists::rightAligned(women, 3));
        };
        int n = 0;
        for (const lists::ListClass& k : *classes) {
            Result<QString> name = text::decodeBig5(k.name);
            if (!name) {
                return name.status();
            }
            if (options.perClass) {
                // The sheet is chosen by its running number before it takes the class's name. The
                // counter rises first, so the first class gets unit 1.
                w.select(output::unitSheetName(++n));
                w.rename(*name);
                w.put(1, 1,
                      listTitle(s.term.year, s.term.semester,
                                QStringLiteral("班級學生通訊錄    班級：<") + *name +
                                    QStringLiteral(">")));
                row = 3;
                men = women = 0;
            } else {
                // Written again with the same text for each class, which changes nothing on the
                // one sheet. With no class in the list, no title is written at all.
                w.put(1, 1,
                      listTitle(s.term.year, s.term.semester, QStringLiteral("班級學生通訊錄")));
            }
            // The walk's status goes to the writer, so that a failed read and a failed cell both
            // show in the w.ok() check after the walk.
            w.fail(lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
                // An OK status goes on to the next seat. As row has not moved, the skipped student
                // leaves no gap.
                if (options.withoutWithdrawn && st.withdrawn) {
                    return {};
                }
                // Without a personal record there is no address to search, so a keyword leaves
                // such a seat out. Otherwise the row carries the notice in the name column and
                // counts in neither total.
                if (!st.person) {
                    if (keyword.isEmpty()) {
                        w.put(row, first + 2, lists::kNoPersonalData);
                        ++row;
                    }
                    return w.status();
                }
                const RecordView& p = *st.person;
                Result<QString> address = lists::decoded(p, "p_add");
                if (!address) {
                    return address.status();
                }
                // The keyword may stand anywhere in the address. Students dropped here are not
                // counted either, because the counting comes further down; the totals therefore
                // cover the matches alone.
                if (!keyword.isEmpty() && !address->contains(keyword)) {
                    return {};
                }
                // Sex and birth date are read before the first cell of the row, so an unreadable
                // date ends the walk without a half-written row.
                const int sex = lists::sexOf(p);
                Result<QDate> born = p.date(p.layout().indexOf(u"p_birth"));
                if (!born) {
                    return born.status();
                }
                if (!options.perClass) {
                    w.put(row, 1, *name);
                }
                w.put(row, first, lists::decoded(st.seat, "sc_stno"));
                w.put(row, first + 1, lists::decoded(st.seat, "sc_clno"));
                w.put(row, first + 2, lists::decoded(p, "p_name"));
                w.put(row, first + 3, lists::decoded(p, "p_id"));
                w.put(row, first + 4, sexText(sex));
                w.put(row, first + 5, text::dateKeyText(*born));
                w.put(row, first + 6, lists::decoded(p, "p_pname"));
                w.put(row, first + 7, lists::decoded(p, "p_rela"));
                w.put(row, first + 8, *address);
                w.put(row, first + 9, lists::decoded(p, "p_tel"));
                // Withdrawn students who stay on the list get the word in the last column but are
                // left out of the counts. With 20 men, 18 women and one withdrawn student, 39 rows
                // give a total of 38. A sex code other than 1 or 2 is counted nowhere.
                if (st.withdrawn) {
                    w.put(row, first + 10, QStringLiteral("退學"));
                } else {
                    men += sex == 1 ? 1 : 0;
                    women += sex == 2 ? 1 : 0;
                }
                ++row;
                return w.status();
            }));
            // Each class sheet gets its own totals, even for a class without seats, where they
            // stand in row 3.
            if (options.perClass) {
                totals();
            }
            if (!w.ok()) {
                break;
            }
        }
        // The whole list has one totals line after its last class, and none when there were no
        // classes, as the title is missing then too.
        if (!options.perClass && !classes->empty()) {
            totals();
        }
        return w.status();
    };
    // The template must agree with the columns fill writes: the two forms differ by the class name
    // column, so both depend on the same perClass option.
    return lists::printAndLeave(
        ws,
        {lib::session().rootFolder,
         options.perClass ? classListFiles::kContactPerClass : classListFiles::kContactAll,
         lib::TemplateLookup::NoticeOnly},
        fill);
}

// --- the labels ---

std::vector<FieldDef> labelTableFields() {
    // Widths count bytes, and a Big5 Chinese character takes two: a name field of 10 holds five of
    // them. copyText cuts longer values to fit.
    return {FieldDef::text(QStringLiteral("cl_name"), 8),
            FieldDef::text(QStringLiteral("sc_stno"), 8),
            FieldDef::text(QStringLiteral("sc_clno"), 3),
            FieldDef::text(QStringLiteral("p_name"), 10),
            FieldDef::text(QStringLiteral("p_pname"), 10),
            FieldDef::text(QStringLiteral("p_add"), kLabelAddressWidth),
            FieldDef::text(QStringLiteral("zip"), 5)};
}

namespace {

// Writes one label row per seat, class by class. Of the options it reads the mark and the
// withdrawn choice; keyword and perClass have no effect on labels.
Status writeLabels(engine::Workspace& ws, const ContactOptions& options) {
    // The classes are read before the work table is made, so a failure here leaves no table to
    // close.
    Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws, options.markBox);
    if (!classes) {
        return classes.status();
    }
    Result<Cursor*> made = ws.createWorkTable(classListFiles::kLabelTable, labelTableFields());
    if (!made) {
        return made.status();
    }
    Cursor* labels = *made;
    Status s;
    for (const lists::ListClass& k : *classes) {
        s = lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
            if (options.withoutWithdrawn && st.withdrawn) {
                return {};
            }
            Record r = labels->blankRecord();
            // The first failed copy stops the following ones, and its status is checked once
            // before the append. A partly filled record is never added.
            Status f = copyText(r, "cl_name", k.name);
            if (f.ok())
                f = copyText(r, "sc_stno", st.seat.field(u"sc_stno"));
            if (f.ok())
                f = copyText(r, "sc_clno", st.seat.field(u"sc_clno"));
            // A seat without a personal record still gets its label row, with class, student
            // number and seat number filled and the other fields blank.
            if (st.person) {
                // Address and post code are taken together from letterAddress, so the two belong
                // to each other, rather than from p_add as in the contact list.
                const data::LetterAddress to = data::letterAddress(*st.person);
                if (f.ok())
                    f = copyText(r, "p_name", st.person->field(u"p_name"));
                if (f.ok())
                    f = copyText(r, "p_pname", st.person->field(u"p_pname"));
                if (f.ok())
                    f = copyText(r, "p_add", to.address);
                if (f.ok())
                    f = copyText(r, "zip", to.postCode);
            }
            if (!f.ok()) {
                return f;
            }
            Result<engine::RecNo> added = labels->append(r);
            return added ? Status() : added.status();
        });
        if (!s.ok()) {
            break;
        }
    }
    // The flush runs when every row went in. The close below runs either way, and no return stands
    // between making the table and closing it.
    if (s.ok()) {
        s = ws.flush();
    }
    ws.close(classListFiles::kLabelTable);
    return s;
}

}  // namespace

DocumentEnd printLabels(engine::Workspace& ws, const ContactOptions& options) {
    const Status written = writeLabels(ws, options);
    // The tables are left even when writing failed. If both steps fail, the writing failure is the
    // one shown, since it came first.
    const Status left = lists::leaveTables(ws);
    if (!written.ok() || !left.ok()) {
        lib::showFailure(written.ok() ? left : written);
        return DocumentEnd::Failed;
    }
    return openDocument(classListFiles::kLabelDocument);
}

// --- the class album ---

QString albumPage(int page) {
    // The fixed width of four makes text order follow page order, so page 2 comes before page 10.
    return lists::rightAligned(page, 4);
}

namespace {

// Takes the album's fields from the suite's table list, so its structure is kept in one place. The
// name is compared without regard to case, and no match gives an empty list.
std::vector<FieldDef> albumFields() {
    for (const shell::SuiteTable& t : shell::suiteTables()) {
        if (t.name.compare(classListFiles::kAlbumTable, Qt::CaseInsensitive) == 0) {
            return t.fields;
        }
    }
    return {};
}

}  // namespace

// The album is built first and then takes the table; if hold fails, the unique_ptr destroys it
// again. The workspace must outlive the album, because the destructor still uses it.
Result<std::unique_ptr<ClassAlbum>> ClassAlbum::open(engine::Workspace& ws) {
    std::unique_ptr<ClassAlbum> album(new ClassAlbum(ws));
    if (Status s = album->hold(); !s.ok()) {
        return s;
    }
    return album;
}

ClassAlbum::~ClassAlbum() {
    ws_.close(classListFiles::kAlbumTable);
}

// Asks the workspace instead of keeping a flag, so the answer stays right after run has closed the
// table.
bool ClassAlbum::holding() const {
    return ws_.isOpen(classListFiles::kAlbumTable);
}

// May be called again and again: open takes the table when the window is made, and run takes it
// afresh if an earlier run has closed it.
Status ClassAlbum::hold() {
    if (holding()) {
        return {};
    }
    const QString file = classListFiles::kAlbumTable + QStringLiteral(".dbf");
    const QString path = ws_.resolve(file);
    if (!QFileInfo(path).isFile()) {
        // Nothing else makes the table: the album makes it with its fields.
        Result<std::unique_ptr<engine::Table>> made = engine::Table::create(path, albumFields());
        if (!made) {
            return made.status();
        }
    }
    // Sole use is needed because fill deletes every row and packs the table, which rewrites the
    // file.
    engine::UseOptions exclusive;
    exclusive.share = engine::Share::Exclusive;
    Result<Cursor*> c = ws_.use(path, classListFiles::kAlbumTable, {}, exclusive);
    if (!c) {
        // Only the busy case gets the album's own message; other failures keep their status.
        if (c.status().kind() == text::Status::Kind::Busy) {
            return Status::busy(classListsText::kAlbumBusy);
        }
        return c.status();
    }
    return {};
}

// The table must be held before this is called, since the cursor is fetched by name and used at
// once.
Status ClassAlbum::fill(const QString& markBox, bool withoutWithdrawn) {
    Cursor* album = ws_.cursor(classListFiles::kAlbumTable);
    // Every row goes for good: deleted, then packed away.
    album->clearFilter();
    // The record numbers are collected before the first delete, so the walk does not depend on how
    // deleting moves the cursor.
    Result<std::vector<engine::RecNo>> old = album->rows();
    if (!old) {
        return old.status();
    }
    for (engine::RecNo n : *old) {
        if (Status s = album->goTo(n); !s.ok()) {
            return s;
        }
        if (Status s = album->deleteCurrent(); !s.ok()) {
            return s;
        }
    }
    if (Status s = ws_.pack(classListFiles::kAlbumTable); !s.ok()) {
        return s;
    }
    // The old rows are gone by now, so a failure from here on leaves the table empty or partly
    // filled. The next run clears it again before writing.
    Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws_, markBox);
    if (!classes) {
        return classes.status();
    }
    for (const lists::ListClass& k : *classes) {
        // Pages are numbered within a class, so both counters start anew for each one.
        int page = 1;
        int count = 0;
        // Appends one row for the current page. A null student gives a filler with class and page
        // alone; any other must have a personal record, which the seat walk checks before calling.
        const auto add = [&](const SeatStudent* st) -> Status {
            Record r = album->blankRecord();
            Status f = copyText(r, "tp_clna", k.name);
            if (f.ok())
                f = copyText(r, "tp_pg", albumPage(page).toLatin1());
            if (st != nullptr) {
                const RecordView& p = *st->person;
                if (f.ok())
                    f = copyText(r, "tp_snum", st->seat.field(u"sc_stno"));
                if (f.ok())
                    f = copyText(r, "tp_num", st->seat.field(u"sc_clno"));
                if (f.ok())
                    f = copyText(r, "tp_name", p.field(u"p_name"));
                if (f.ok())
                    f = copyText(r, "tp_parent", p.field(u"p_pname"));
                if (f.ok())
                    f = copyText(r, "tp_voca", p.field(u"p_task"));
                if (f.ok())
                    f = copyText(r, "tp_tel", p.field(u"p_tel"));
                if (f.ok())
                    f = copyText(r, "tp_zip", p.field(u"zip1"));
                if (f.ok())
                    f = copyText(r, "tp_add", p.field(u"p_add"));
                if (f.ok())
                    f = copyText(r, "tp_id", p.field(u"p_id"));
                if (f.ok()) {
                    Result<QDate> born = p.date(p.layout().indexOf(u"p_birth"));
                    f = born ? r.setDate(u"tp_birth", *born) : born.status();
                }
            }
            if (!f.ok()) {
                return f;
            }
            Result<engine::RecNo> added = album->append(r);
            return added ? Status() : added.status();
        };
        Status s = lists::forEachSeat(ws_, k.clNo, [&](const SeatStudent& st) -> Status {
            // Seats without a personal record take no place on a page, unlike in the labels, where
            // they still get a row.
            if ((withoutWithdrawn && st.withdrawn) || !st.person) {
                return {};
            }
            if (Status a = add(&st); !a.ok()) {
                return a;
            }
            // The page turns after the fifth student has been added. For 12 students, five rows
            // carry page 1, five page 2 and two page 3, leaving count at 2.
            if (++count == 5) {
                ++page;
                count = 0;
            }
            return {};
        });
        if (!s.ok()) {
            return s;
        }
        // Continuing with 12 students, filler runs from 2 to 4 and adds three rows for page 3, so
        // the class ends with 15 rows.
        for (int filler = count; filler < 5; ++filler) {
            if (Status a = add(nullptr); !a.ok()) {
                return a;
            }
        }
    }
    return ws_.flush();
}

DocumentEnd ClassAlbum::run(const QString& markBox, bool withoutWithdrawn) {
    // A previous run that did not open the document has closed the table while the window stayed
    // open, so it is taken again here.
    Status s = hold();
    if (s.ok()) {
        s = fill(markBox, withoutWithdrawn);
    }
    // The document reads the table after the run has let it go.
    ws_.close(classListFiles::kAlbumTable);
    // Runs after a failed fill too, and the earlier failure is the one shown.
    const Status left = lists::leaveTables(ws_);
    if (!s.ok() || !left.ok()) {
        lib::showFailure(s.ok() ? left : s);
        return DocumentEnd::Failed;
    }
    return openDocument(classListFiles::kAlbumDocument);
}

}  // namespace lumhold::basedata
