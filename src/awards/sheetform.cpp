#include "awards/sheetform.h"

#include "awards/sheet.h"
#include "data/awrec.h"
#include "lib/session.h"
#include "text/big5.h"

#include <algorithm>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace {

QString shownNumber(QByteArrayView bytes) {
    const QByteArray t = text::trimBlankBytes(bytes);
    return text::decodeBig5(t).valueOr(QString::fromLatin1(t));
}

}  // namespace

SheetForm::SheetForm(engine::Workspace& ws, lib::Ui& ui, SheetFields fields)
    : ws_(ws), ui_(ui), fields_(std::move(fields)) {}

SheetForm::~SheetForm() = default;

Cursor& SheetForm::table() const {
    return *ws_.cursor(QString::fromLatin1(fields_.table));
}

QByteArray SheetForm::yrul() const {
    return lib::session().yrul().toLatin1();
}

Status SheetForm::flush() {
    return lib::showFailure(ui_, ws_.flush());
}

bool SheetForm::setCurrent(RecNo n) {
    Cursor& c = table();
    if (!c.visible(n)) {
        return false;
    }
    return c.goTo(n).ok();
}

RecNo SheetForm::current() const {
    return table().recno();
}

QByteArray SheetForm::field(const char* name) const {
    return table().current().field(QString::fromLatin1(name)).toByteArray();
}

Status SheetForm::put(const char* name, QByteArrayView bytes) {
    Cursor& c = table();
    const int i = c.fieldIndex(QString::fromLatin1(name));
    if (i < 0) {
        return Status::invalidArgument(
            QStringLiteral("%1: no field %2").arg(QString::fromLatin1(fields_.table), name));
    }
    return c.replaceText(QString::fromLatin1(name),
                         text::fitBytes(bytes, c.layout().field(i).def.width));
}

// --- sheet to sheet --------------------------------------------------------------------

Status SheetForm::first() {
    Result<QByteArray> f = firstSheet();
    LUMHOLD_TRY(lib::showFailure(ui_, f.status()));
    return showSheet(*f);
}

Status SheetForm::previous() {
    const std::optional<QByteArray> before = data::awrec::precedingSheet(sheet_);
    if (!before) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, sheetText::kAtFirst});
        return reshow();
    }
    return showSheet(*before);
}

Status SheetForm::next() {
    const std::optional<QByteArray> after = data::awrec::followingSheet(sheet_, yrul());
    if (!after) {
        ui_.stop(lib::kBoxTitle, sheetText::sheetsFull(QString::fromLatin1(sheet_.left(3))));
        return reshow();
    }
    Result<bool> made = makeSheet(*after);
    LUMHOLD_TRY(lib::showFailure(ui_, made.status()));
    if (*made) {
        added().insert(table().recno());
    }
    LUMHOLD_TRY(flush());
    return showSheet(*after);
}

Status SheetForm::last() {
    Result<QByteArray> l = lastSheet();
    LUMHOLD_TRY(lib::showFailure(ui_, l.status()));
    return showSheet(*l);
}

Status SheetForm::newSheet() {
    Result<std::optional<QByteArray>> made = reserveSheet();
    LUMHOLD_TRY(lib::showFailure(ui_, made.status()));
    if (!*made) {
        const QByteArray top = lastSheet().valueOr({});
        ui_.stop(lib::kBoxTitle, sheetText::sheetsFull(QString::fromLatin1(top.left(3))));
        return reshow();
    }
    added().insert(table().recno());
    LUMHOLD_TRY(flush());
    return showSheet(**made);
}

// --- sheet tools -------------------------------------------------------------------------

Status SheetForm::copyDown() {
    Cursor& c = table();
    if (c.eof() || !ui_.askYesNo(lib::kBoxTitle, sheetText::kAskCopyDown, lib::Icon::Information)) {
        return {};
    }
    const RecNo here = c.recno();
    Result<std::vector<RecNo>> all = rowsOf(sheet_);
    LUMHOLD_TRY(lib::showFailure(ui_, all.status()));
    // What is copied, read once from the current row: stored bytes, and the memo's text.
    const engine::Record taken = c.table().copyRecord(here);
    struct Copied {
        int index;
        bool memo;
        QByteArray bytes;
    };
    std::vector<Copied> copied;
    for (const char* name : fields_.copied) {
        const int i = c.fieldIndex(QString::fromLatin1(name));
        if (i < 0) {
            continue;
        }
        const bool memo = engine::isMemoType(c.layout().field(i).def.type);
        QByteArray bytes;
        if (memo) {
            Result<QByteArray> m = c.table().memo(here, i);
            LUMHOLD_TRY(lib::showFailure(ui_, m.status()));
            bytes = *m;
        } else {
            bytes = taken.view().field(i).toByteArray();
        }
        copied.push_back({i, memo, bytes});
    }
    const auto at = std::find(all->begin(), all->end(), here);
    for (auto it = at == all->end() ? at : at + 1; it != all->end(); ++it) {
        Status s = c.goTo(*it);
        Result<engine::Record> r = s.ok() ? c.edit() : Result<engine::Record>(s);
        if (s.ok() && !r) {
            s = r.status();
        }
        for (const Copied& f : copied) {
            if (s.ok()) {
                s = f.memo ? r->setMemo(f.index, f.bytes) : r->setRaw(f.index, f.bytes);
            }
        }
        if (s.ok()) {
            s = c.replace(*r);
        }
        LUMHOLD_TRY(lib::showFailure(ui_, s));
    }
    (void)c.goTo(here);
    return flush();
}

Status SheetForm::deleteRows(const std::vector<RecNo>& rows) {
    Cursor& c = table();
    for (RecNo n : rows) {
        Status s = c.goTo(n);
        if (s.ok()) {
            s = c.deleteCurrent();
        }
        LUMHOLD_TRY(lib::showFailure(ui_, s));
    }
    return flush();
}

Status SheetForm::deleteSheet() {
    Cursor& c = table();
    const QByteArray number =
        c.eof() ? sheet_ : text::trimBlankBytes(c.current().field(QString::fromLatin1(fields_.number)));
    if (!ui_.askYesNo(lib::kBoxTitle, askDeleteSheet(shownNumber(number)), lib::Icon::Information)) {
        return {};
    }
    Result<std::vector<RecNo>> gone = rowsOf(number);
    LUMHOLD_TRY(lib::showFailure(ui_, gone.status()));
    // Every row of the sheet, shown or not.
    c.clearFilter();
    LUMHOLD_TRY(deleteRows(*gone));
    return last();
}

Status SheetForm::clearBlank() {
    if (!ui_.askYesNo(lib::kBoxTitle, askClearBlank(), lib::Icon::Information)) {
        return {};
    }
    Cursor& c = table();
    LUMHOLD_TRY(lib::showFailure(ui_, c.refresh()));
    const engine::Table& t = c.table();
    std::vector<RecNo> gone;
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (r.isDeleted() || !incomplete(r)) {
            continue;
        }
        if (!added().contains(n) && mayBeFilling(n, r)) {
            continue;  // another workstation may be filling it in now
        }
        gone.push_back(n);
    }
    c.clearFilter();
    LUMHOLD_TRY(deleteRows(gone));
    return last();
}

Status SheetForm::clearMarks() {
    Cursor& c = table();
    Result<std::vector<RecNo>> all = rowsOf(sheet_);
    LUMHOLD_TRY(lib::showFailure(ui_, all.status()));
    const int mark = c.fieldIndex(QString::fromLatin1(fields_.mark));
    for (RecNo n : *all) {
        if (text::trimBlankBytes(c.table().record(n).field(mark)).isEmpty()) {
            continue;
        }
        Status s = c.goTo(n);
        if (s.ok()) {
            s = c.replaceText(QString::fromLatin1(fields_.mark), " ");
        }
        LUMHOLD_TRY(lib::showFailure(ui_, s));
    }
    LUMHOLD_TRY(flush());
    return reshow();
}

}  // namespace lumhold::awards
