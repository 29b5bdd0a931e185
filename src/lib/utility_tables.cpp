// The look-ups and current-row procedures over the shared open tables (see
// utility_tables.h).
#include "lib/utility_tables.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/grpbase.h"
#include "data/stutask.h"
#include "lib/session.h"
#include "lib/utility.h"
#include "text/big5.h"

namespace lumhold::lib {

namespace {

using engine::Cursor;
using engine::Workspace;
using text::Result;
using text::Status;

// Makes the table that was current when it was made current again when it goes, so
// every return path of a look-up gives the caller its current table back.
class KeepCurrentTable {
  public:
    explicit KeepCurrentTable(Workspace& ws) : ws_(ws) {
        if (const Cursor* c = ws.current()) {
            alias_ = c->alias();
        }
    }
    ~KeepCurrentTable() {
        if (!alias_.isEmpty()) {
            (void)ws_.select(alias_);
        }
    }
    KeepCurrentTable(const KeepCurrentTable&) = delete;
    KeepCurrentTable& operator=(const KeepCurrentTable&) = delete;

  private:
    Workspace& ws_;
    QString alias_;
};

// The look-up's table: open already under its own name, as it stands, or else opened
// from the catalog (and left open for the next look-up) in `order`, the order the forms
// keep it in. The caller's KeepCurrentTable makes the caller's table current again.
Result<Cursor*> openCursor(Workspace& ws, const char* alias, const char16_t* order = nullptr) {
    if (Cursor* c = ws.cursor(QString::fromLatin1(alias))) {
        return c;
    }
    Result<Cursor*> opened = data::use(ws, QString::fromLatin1(alias));
    if (!opened) {
        return opened.status();
    }
    if (order != nullptr) {
        if (Status s = (*opened)->setOrder(order); !s.ok()) {
            return s;
        }
    }
    return *opened;
}

bool isBlank(QByteArrayView code) {
    return text::trimBlankBytes(code).isEmpty();
}

QByteArray fieldBytes(const Cursor& c, const char* field) {
    const engine::RecordView row = c.current();
    return row.valid() ? row.field(QString::fromLatin1(field)).toByteArray() : QByteArray();
}

// Finds the first row showing through the cursor whose key in the current order begins
// with `key`: true with the row current, false past the last row. An empty key would
// match every row, so it finds nothing. In stored order there is no key; the row whose
// `field` begins with the key is the one found.
Result<bool> find(Cursor& c, QByteArrayView key, const char* field) {
    if (key.isEmpty()) {
        c.toEof();
        return false;
    }
    if (c.orderTag() != nullptr) {
        return c.seek(key);
    }
    const int index = c.fieldIndex(QString::fromLatin1(field));
    return c.locate([index, key](const engine::RecordView& row) {
        return index >= 0 && row.field(index).startsWith(key);
    });
}

}  // namespace

Result<QByteArray> Fdcl_name(Workspace& ws, QByteArrayView classCode) {
    const KeepCurrentTable keep(ws);
    LUMHOLD_TRY_ASSIGN(Cursor* const opened, openCursor(ws, "class"));
    Cursor& c = *opened;
    if (Status s = c.setOrder(QString::fromLatin1(data::classes::kTagClNo)); !s.ok()) {
        return s;
    }
    const Result<bool> found = find(c, classCode, "cl_no");
    // The order goes to the listing order whatever the outcome, as the forms expect.
    const Status ordered = c.setOrder(QString::fromLatin1(data::classes::kTagGradept));
    if (!found) {
        return found.status();
    }
    if (!ordered.ok()) {
        return ordered;
    }
    return *found ? fieldBytes(c, "cl_name") : classCode.toByteArray();
}

Result<QByteArray> FdTask(Workspace& ws, QByteArrayView cadreCode) {
    if (isBlank(cadreCode)) {
        return QByteArray(8, ' ');
    }
    const KeepCurrentTable keep(ws);
    LUMHOLD_TRY_ASSIGN(Cursor* const opened, openCursor(ws, "stutask"));
    Cursor& c = *opened;
    if (Status s = c.setOrder(QString::fromLatin1(data::stutask::kTag)); !s.ok()) {
        return s;
    }
    LUMHOLD_TRY_ASSIGN(const bool found, find(c, cadreCode, "tk_no"));
    return found ? fieldBytes(c, "tk_name") : QByteArray("???????") + cadreCode.toByteArray();
}

Result<QByteArray> Fd_Pname(Workspace& ws, QByteArrayView studentNumber) {
    const KeepCurrentTable keep(ws);
    Cursor* caller = ws.current();
    const Cursor::Position callerAt = caller != nullptr ? caller->position() : Cursor::Position{};
    LUMHOLD_TRY_ASSIGN(Cursor* const opened, openCursor(ws, "perdata", u"p_no"));
    Cursor& c = *opened;
    const Cursor::Position at = c.position();
    const Result<bool> found = find(c, studentNumber, "p_no");
    const QByteArray name = found && *found ? fieldBytes(c, "p_name") : QByteArray();
    c.restore(at);
    if (caller != nullptr) {
        caller->restore(callerAt);
    }
    if (!found) {
        return found.status();
    }
    return *found ? name : QByteArray("XXXXXXXX");
}

Result<QByteArray> FdGrp(Workspace& ws, QByteArrayView clubNumber, QByteArrayView yrul) {
    if (isBlank(clubNumber)) {
        return QByteArray(20, ' ');
    }
    const KeepCurrentTable keep(ws);
    Cursor* caller = ws.current();
    const Cursor::Position callerAt = caller != nullptr ? caller->position() : Cursor::Position{};
    LUMHOLD_TRY_ASSIGN(Cursor* const opened, openCursor(ws, "grpbase"));
    Cursor& c = *opened;
    c.clearFilter();
    if (Status s = c.setOrder(QString::fromLatin1(data::grpbase::kTag)); !s.ok()) {
        return s;
    }
    const Result<bool> found = find(c, yrul.toByteArray() + clubNumber.toByteArray(), "gp_yrul");
    const QByteArray club =
        found && *found ? fieldBytes(c, "gp_no") + fieldBytes(c, "gp_name") : QByteArray();
    if (caller != nullptr) {
        caller->restore(callerAt);
    }
    if (!found) {
        return found.status();
    }
    if (*found) {
        return club;
    }
    return QByteArray("?(") + clubNumber.toByteArray() + QByteArray(")") + QByteArray(11, ' ');
}

Result<QByteArray> FdGrp(Workspace& ws, QByteArrayView clubNumber) {
    return FdGrp(ws, clubNumber, session().yrul().toLatin1());
}

Result<QByteArray> FdDept(Workspace& ws, QByteArrayView departmentCode) {
    if (isBlank(departmentCode)) {
        return QByteArray(6, ' ');
    }
    const KeepCurrentTable keep(ws);
    LUMHOLD_TRY_ASSIGN(Cursor* const opened, openCursor(ws, "deptno", u"deptno"));
    Cursor& c = *opened;
    const Result<bool> found = find(c, departmentCode, "dp_no");
    if (!found) {
        return found.status();
    }
    return *found ? text::trimBlankBytes(fieldBytes(c, "dp_name"))
                  : QByteArray("??") + departmentCode.toByteArray();
}

QString ABdsp(const Workspace& ws, int slot) {
    const Cursor* c = ws.current();
    const QString field = absenceSlotField(slot);
    if (c == nullptr || field.isEmpty() || c->fieldIndex(field) < 0) {
        return {};
    }
    const engine::RecordView row = c->current();
    return ABdspWord(slot, row.valid() ? row.field(field) : QByteArrayView());
}

namespace {

AwPuCounts currentCounts(const Workspace& ws) {
    AwPuCounts out;
    const Cursor* c = ws.cursor(QString::fromLatin1(data::awrec::kTable));
    if (c == nullptr || !c->current().valid()) {
        return out;
    }
    const data::awrec::Counts stored = data::awrec::counts(c->current());
    const auto asText = [](const QByteArray& count) {
        return text::decodeBig5(count).valueOr(QStringLiteral("?"));
    };
    for (std::size_t i = 0; i < 3; ++i) {
        out.rewards[i] = asText(stored.rewards[i]);
        out.punishments[i] = asText(stored.punishments[i]);
    }
    return out;
}

}  // namespace

QString AwPuWD(const Workspace& ws) {
    return AwPuWD(currentCounts(ws));
}

QString AwPuWD1(const Workspace& ws) {
    return AwPuWD1(currentCounts(ws));
}

}  // namespace lumhold::lib
