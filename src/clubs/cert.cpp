#include "clubs/cert.h"

#include "data/award.h"
#include "data/catalog.h"
#include "data/clubseatview.h"
#include "data/grptask.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/stutask.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "output/report_source.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDir>

#include <algorithm>
#include <map>

namespace lumhold::clubs {

using engine::Cursor;
using engine::FieldDef;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace certText {
QString heldElsewhere(const QString& table) {
    return QStringLiteral("工作檔 %1 正由其他工作站使用中，請稍後再試").arg(table);
}
}  // namespace certText

const CertForm& certForm(CertKind kind) {
    static const CertForm forms[] = {
        {CertKind::ClassCadre, QStringLiteral("stutask_lst"), QStringLiteral("班級幹部資料列印"),
         QStringLiteral("tasktmp"), QStringLiteral("task_lst"), QStringLiteral("sc_mark"),
         QStringLiteral("sc_task")},
        {CertKind::ClubCadre, QStringLiteral("grptask_lst"), QStringLiteral("社團幹部資料列印"),
         QStringLiteral("grptktmp"), QStringLiteral("grptk_lst"), QStringLiteral("sc_mark1"),
         QStringLiteral("sc_grpclno")},
        {CertKind::ClubParticipation, QStringLiteral("grp_lst"), QStringLiteral("社團參與證明列印"),
         QStringLiteral("grptktmp"), QStringLiteral("grp_lst"), QStringLiteral("sc_mark1"),
         QStringLiteral("sc_grpclno")},
        {CertKind::Passport, QStringLiteral("learn_lst"), QStringLiteral("學習護照列印"),
         QStringLiteral("learntmp"), QStringLiteral("learn_lst"), QStringLiteral("sc_mark"), {}},
    };
    return forms[static_cast<int>(kind)];
}

std::vector<FieldDef> workFields(CertKind kind) {
    std::vector<FieldDef> f = {FieldDef::text(QStringLiteral("sc_mark"), 1),
                               FieldDef::text(QStringLiteral("cl_no"), 8),
                               FieldDef::text(QStringLiteral("sc_stno"), 8),
                               FieldDef::text(QStringLiteral("sc_clno"), 3)};
    switch (kind) {
        case CertKind::ClassCadre:
            f.push_back(FieldDef::text(QStringLiteral("sc_task"), 1));
            break;
        case CertKind::ClubCadre:
        case CertKind::ClubParticipation:
            f.push_back(FieldDef::text(QStringLiteral("sc_grpno"), 3));
            f.push_back(FieldDef::text(QStringLiteral("sc_grpclno"), 1));
            break;
        case CertKind::Passport:
            f.push_back(FieldDef::text(QStringLiteral("sc_task"), 1));
            f.push_back(FieldDef::text(QStringLiteral("sc_grpno"), 3));
            f.push_back(FieldDef::text(QStringLiteral("sc_grpclno"), 1));
            f.push_back(FieldDef::text(QStringLiteral("aw_item"), 30));
            f.push_back(FieldDef::text(QStringLiteral("aw_order"), 10));
            f.push_back(FieldDef::text(QStringLiteral("kind"), 1));
            break;
    }
    return f;
}

QByteArray fixedClubPostTitle(QByteArrayView code) {
    static const char* const kTitles[] = {
        "社長",     "副社長",   "總務股長", "場務股長", "公關股長", "文書股長", "文宣股長",
        "活動股長", "網路股長", "攝影股長", "總編",     "副總編",   "事務股長", "衛生股長",
        "器材股長", "管理股長", "企劃股長", "美術指導", "譜務股長", "指揮",     "副指揮"};
    static const QByteArray kCodes = "123456789ABCDEFGHIJKL";
    const int at = code.size() == 1 ? int(kCodes.indexOf(code.front())) : -1;
    if (at < 0) {
        return QByteArray(8, ' ');
    }
    return text::fitBytes(text::encodeBig5(QString::fromUtf8(kTitles[at])).valueOr({}), 8);
}

namespace {

bool isClub(CertKind kind) {
    return kind == CertKind::ClubCadre || kind == CertKind::ClubParticipation;
}

QString decoded(QByteArrayView bytes) {
    return text::trimBlanks(text::decodeBig5(bytes).valueOr(QString()));
}

// The open of a work table that another workstation holds.
bool heldByAnother(const Status& s) {
    return s.kind() == Status::Kind::Busy || s.kind() == Status::Kind::Locked;
}

engine::TableDef workDef(CertKind kind) {
    return {certForm(kind).workTable, workFields(kind), {}};
}

// A column of a table: key field to value field, live rows.
std::map<QByteArray, QByteArray> column(const engine::Table& t, QStringView key, QStringView value) {
    std::map<QByteArray, QByteArray> out;
    const int k = t.fieldIndex(key);
    const int v = t.fieldIndex(value);
    if (k < 0 || v < 0) {
        return out;
    }
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (!r.isDeleted()) {
            out.emplace(r.field(k).toByteArray(), r.field(v).toByteArray());
        }
    }
    return out;
}

}  // namespace

Certificates::Certificates(engine::Workspace& ws, lib::Ui& ui, CertKind kind)
    : ws_(ws), ui_(ui), form_(certForm(kind)), marks_(ws, certForm(kind).markField) {}

Certificates::~Certificates() {
    if (isClub(form_.kind)) {
        ws_.close(form_.workTable);
    }
}

Result<std::unique_ptr<Certificates>> Certificates::open(engine::Workspace& ws, lib::Ui& ui,
                                                         CertKind kind) {
    std::unique_ptr<Certificates> f(new Certificates(ws, ui, kind));
    std::vector<QString> tables = {QStringLiteral("perdata"), QStringLiteral("scou"),
                                   QStringLiteral("scol")};
    if (kind == CertKind::ClassCadre || kind == CertKind::Passport) {
        tables.push_back(QString::fromLatin1(data::stutask::kTable));
    }
    if (kind != CertKind::ClassCadre) {
        tables.push_back(QString::fromLatin1(data::grptask::kTable));
        tables.push_back(QStringLiteral("grpbase"));
    }
    if (kind == CertKind::Passport) {
        LUMHOLD_TRY(lib::showFailure(ui, data::award::createIfMissing(ws.folder())));
        tables.push_back(QString::fromLatin1(data::award::kTable));
    }
    for (const QString& name : tables) {
        LUMHOLD_TRY(lib::showFailure(ui, data::use(ws, name).status()));
    }
    if (isClub(kind)) {
        // The club forms hold the one work table from their opening.
        Result<Cursor*> held = f->holdWorkTable(false);
        if (!held) {
            return held.status();
        }
    }
    Result<std::unique_ptr<basedata::ClassMarkSelector>> sel = basedata::ClassMarkSelector::open(ws);
    LUMHOLD_TRY(lib::showFailure(ui, sel.status()));
    f->selector_ = std::move(*sel);
    return f;
}

QString Certificates::semester() {
    return lib::session().gvarul();
}

QString Certificates::viewAlias() const {
    return isClub(form_.kind) ? data::clubSeatViewFor(semester())
                              : data::seatTablesFor(semester()).view;
}

Result<Cursor*> Certificates::showClass() {
    if (isClub(form_.kind)) {
        return data::refreshClubSeatView(ws_, semester(), lib::session().yrul());
    }
    return data::refreshSeatView(ws_, semester());
}

void Certificates::say(const QString& text) const {
    if (progress) {
        progress(text);
    }
}

Status Certificates::markStudents(const std::vector<QByteArray>& numbers, const QString& box,
                                  bool clear) {
    Result<Cursor*> classes = selector_->classes();
    LUMHOLD_TRY(lib::showFailure(ui_, classes.status()));
    if ((*classes)->eof()) {
        return {};
    }
    const QByteArray clNo = (*classes)->current().field(u"cl_no").toByteArray();
    return lib::showFailure(ui_, basedata::writeSeatField(ws_, semester(), clNo, numbers, form_.markField,
                                                        clear ? QByteArray(" ") : basedata::markOfBox(box)));
}

Result<bool> Certificates::clearStudentMarks() {
    Result<bool> done = marks_.clearAll(semester(), ui_);
    LUMHOLD_TRY(lib::showFailure(ui_, done.status()));
    return *done;
}

Status Certificates::setPost(const std::vector<QByteArray>& numbers, QByteArrayView code) {
    if (form_.postField.isEmpty()) {
        return {};
    }
    Result<Cursor*> classes = selector_->classes();
    LUMHOLD_TRY(lib::showFailure(ui_, classes.status()));
    if ((*classes)->eof()) {
        return {};
    }
    const QByteArray clNo = (*classes)->current().field(u"cl_no").toByteArray();
    const QByteArray value = code.isEmpty() ? QByteArray(" ") : code.toByteArray();
    return lib::showFailure(ui_, basedata::writeSeatField(ws_, semester(), clNo, numbers, form_.postField, value));
}

Result<std::vector<std::pair<QByteArray, QByteArray>>> Certificates::posts() {
    const bool club = isClub(form_.kind);
    const QString name = QString::fromLatin1(club ? data::grptask::kTable : data::stutask::kTable);
    LUMHOLD_TRY_ASSIGN(Cursor* c, data::use(ws_, name));
    LUMHOLD_TRY(c->refresh());
    const auto titles = column(c->table(), club ? u"grp_no" : u"tk_no", club ? u"grp_name" : u"tk_name");
    return std::vector<std::pair<QByteArray, QByteArray>>(titles.begin(), titles.end());
}

Cursor* Certificates::workTable() const {
    return ws_.cursor(form_.workTable);
}

// --- the run -------------------------------------------------------------------------------

Result<Cursor*> Certificates::holdWorkTable(bool rebuild) {
    const engine::TableDef def = workDef(form_.kind);
    if (Cursor* open = workTable()) {
        return open;
    }
    const bool missing = !text::findNoCase(ws_.folder(), def.fileName()).has_value();
    if (missing && !rebuild && !isClub(form_.kind)) {
        ui_.stop(lib::kBoxTitle, certText::kNoWorkTable);
        return Status(Status::Kind::NotFound, certText::kNoWorkTable);
    }
    Result<Cursor*> c = [&]() -> Result<Cursor*> {
        if (missing || (rebuild && !isClub(form_.kind))) {
            return ws_.createWorkTable(form_.workTable, def.fields);
        }
        engine::UseOptions o;
        o.share = engine::Share::Exclusive;
        return ws_.use(def, form_.workTable, o);
    }();
    if (!c && heldByAnother(c.status())) {
        ui_.stop(lib::kBoxTitle, certText::heldElsewhere(form_.workTable));
        return c.status();
    }
    LUMHOLD_TRY(lib::showFailure(ui_, c.status()));
    return *c;
}

Status Certificates::rebuild(Cursor& work) {
    LUMHOLD_TRY(work.source().zap());
    const int currentYear = text::fullRocYear(lib::session().gvaryear().toInt());
    for (const char* seats : {"scou", "scol"}) {
        LUMHOLD_TRY_ASSIGN(Cursor* c, data::use(ws_, QString::fromLatin1(seats)));
        LUMHOLD_TRY(c->refresh());
        const engine::Table& t = c->table();
        const int no = t.fieldIndex(u"sc_no");
        const int task = t.fieldIndex(u"sc_task");
        const int grpclno = t.fieldIndex(u"sc_grpclno");
        // One row of the work table from seat row r; `kind` only for the passport.
        const auto add = [&](const RecordView& r, const char* kind, bool withTask, bool withClub) -> Status {
            engine::Record w = work.blankRecord();
            LUMHOLD_TRY(w.setText(u"cl_no", r.field(no)));
            LUMHOLD_TRY(w.setText(u"sc_stno", r.field(u"sc_stno")));
            LUMHOLD_TRY(w.setText(u"sc_clno", r.field(u"sc_clno")));
            if (withTask) {
                LUMHOLD_TRY(w.setText(u"sc_task", r.field(task)));
            }
            if (withClub) {
                LUMHOLD_TRY(w.setText(u"sc_grpno", r.field(u"sc_grpno")));
                LUMHOLD_TRY(w.setText(u"sc_grpclno", r.field(grpclno)));
            }
            if (kind != nullptr) {
                LUMHOLD_TRY(w.setText(u"kind", kind));
            }
            return work.append(w).status();
        };
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const RecordView r = t.record(n);
            if (r.isDeleted()) {
                continue;
            }
            const bool hasTask = !text::trimBlankBytes(r.field(task)).isEmpty();
            const bool hasPost = !text::trimBlankBytes(r.field(grpclno)).isEmpty();
            switch (form_.kind) {
                case CertKind::ClassCadre:
                    if (hasTask) {
                        LUMHOLD_TRY(add(r, nullptr, true, false));
                    }
                    break;
                case CertKind::ClubCadre:
                    if (hasPost) {
                        LUMHOLD_TRY(add(r, nullptr, false, true));
                    }
                    break;
                case CertKind::ClubParticipation: {
                    // Compared as full ROC years, so year 99 is not taken for 115's.
                    bool ok = false;
                    const int year = text::fullRocYear(r.field(no).first(2).toByteArray().toInt(&ok));
                    if (ok && year >= currentYear - 2) {
                        LUMHOLD_TRY(add(r, nullptr, false, true));
                    }
                    break;
                }
                case CertKind::Passport:
                    break;
            }
        }
        if (form_.kind == CertKind::Passport) {
            // The class posts of the seat list, then its club posts.
            for (RecNo n = 1; n <= t.recordCount(); ++n) {
                const RecordView r = t.record(n);
                if (!r.isDeleted() && !text::trimBlankBytes(r.field(task)).isEmpty()) {
                    LUMHOLD_TRY(add(r, "1", true, false));
                }
            }
            for (RecNo n = 1; n <= t.recordCount(); ++n) {
                const RecordView r = t.record(n);
                if (!r.isDeleted() && !text::trimBlankBytes(r.field(grpclno)).isEmpty()) {
                    LUMHOLD_TRY(add(r, "2", false, true));
                }
            }
        }
    }
    return {};
}

Status Certificates::chooseStudents(Cursor& work, const QString& classMarkBox,
                                    const QString& studentMarkBox) {
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> classes,
                       basedata::classesOfRun(*selector_, classMarkBox, basedata::BlankClassMark::TakesAll));
    LUMHOLD_TRY_ASSIGN(Cursor* cls, selector_->classes());
    const engine::Table& ct = cls->table();
    // The work table's rows and the award register's, by student number, read once.
    const engine::Table& w = work.table();
    const int stno = w.fieldIndex(u"sc_stno");
    std::map<QByteArray, std::vector<RecNo>> rowsOf;
    for (RecNo n = 1; n <= w.recordCount(); ++n) {
        const RecordView r = w.record(n);
        if (!r.isDeleted()) {
            rowsOf[r.field(stno).toByteArray()].push_back(n);
        }
    }
    std::map<QByteArray, std::vector<RecNo>> awardsOf;
    const engine::Table* register_ = nullptr;
    if (form_.kind == CertKind::Passport) {
        LUMHOLD_TRY_ASSIGN(Cursor* award, data::use(ws_, QString::fromLatin1(data::award::kTable)));
        LUMHOLD_TRY(award->refresh());
        register_ = &award->table();
        const int awStno = register_->fieldIndex(u"aw_stno");
        for (RecNo n = 1; n <= register_->recordCount(); ++n) {
            const RecordView r = register_->record(n);
            if (!r.isDeleted()) {
                awardsOf[r.field(awStno).toByteArray()].push_back(n);
            }
        }
    }
    for (RecNo c : classes) {
        const RecordView row = ct.record(c);
        const QByteArray clNo = row.field(u"cl_no").toByteArray();
        say(decoded(row.field(u"cl_name")) + QStringLiteral("處理中..."));
        LUMHOLD_TRY_ASSIGN(std::vector<basedata::ChosenStudent> students,
                           basedata::chosenStudents(ws_, semester(), clNo, studentMarkBox, form_.markField));
        for (const basedata::ChosenStudent& s : students) {
            std::vector<RecNo>& own = rowsOf[s.number];
            if (register_ != nullptr) {
                // The student's award rows of an earlier run go first, so none is listed twice.
                std::vector<RecNo> kept;
                for (RecNo n : own) {
                    if (w.record(n).field(u"kind") == "3") {
                        LUMHOLD_TRY(work.goTo(n));
                        LUMHOLD_TRY(work.deleteCurrent());
                    } else {
                        kept.push_back(n);
                    }
                }
                own = std::move(kept);
                for (RecNo n : awardsOf[s.number]) {
                    const RecordView r = register_->record(n);
                    const QByteArray sheet = r.field(u"aw_no").toByteArray();
                    engine::Record add = work.blankRecord();
                    LUMHOLD_TRY(add.setText(u"cl_no", sheet.left(2) + r.field(u"aw_cl_no").toByteArray() +
                                                          sheet.mid(2, 1)));
                    LUMHOLD_TRY(add.setText(u"sc_stno", s.number));
                    LUMHOLD_TRY(add.setText(u"sc_clno", r.field(u"aw_clno")));
                    LUMHOLD_TRY(add.setText(u"aw_item", r.field(u"aw_item")));
                    LUMHOLD_TRY(add.setText(u"aw_order", r.field(u"aw_order")));
                    LUMHOLD_TRY(add.setText(u"kind", "3"));
                    LUMHOLD_TRY_ASSIGN(RecNo made, work.append(add));
                    own.push_back(made);
                }
            }
            for (RecNo n : own) {
                LUMHOLD_TRY(work.goTo(n));
                LUMHOLD_TRY(work.replaceText(u"sc_mark", "A"));
            }
        }
    }
    return {};
}

Result<std::optional<std::vector<RecNo>>> Certificates::gather(bool rebuildTable,
                                                                const QString& classMarkBox,
                                                                const QString& studentMarkBox) {
    Result<Cursor*> held = holdWorkTable(rebuildTable);
    if (!held) {
        return std::optional<std::vector<RecNo>>();  // told in its box
    }
    Cursor& work = **held;
    const auto fail = [&](const Status& s) -> Status {
        (void)lib::showFailure(ui_, s);
        return s;
    };
    if (rebuildTable) {
        if (Status s = rebuild(work); !s.ok()) {
            return fail(s);
        }
    } else {
        // The last run's marks go before this run's are set.
        const engine::Table& w = work.table();
        for (RecNo n = 1; n <= w.recordCount(); ++n) {
            const RecordView r = w.record(n);
            if (!r.isDeleted() && r.field(u"sc_mark") != " ") {
                Status s = work.goTo(n);
                if (s.ok()) {
                    s = work.replaceText(u"sc_mark", " ");
                }
                if (!s.ok()) {
                    return fail(s);
                }
            }
        }
    }
    if (Status s = chooseStudents(work, classMarkBox, studentMarkBox); !s.ok()) {
        return fail(s);
    }
    if (Status s = ws_.flush(); !s.ok()) {
        return fail(s);
    }
    // The marked rows, each student's together in class-code order, rows of one class
    // code in the order they were added.
    const engine::Table& w = work.table();
    std::vector<std::pair<QByteArray, RecNo>> marked;
    for (RecNo n = 1; n <= w.recordCount(); ++n) {
        const RecordView r = w.record(n);
        if (!r.isDeleted() && r.field(u"sc_mark") == "A") {
            marked.emplace_back(r.field(u"sc_stno").toByteArray() + r.field(u"cl_no").toByteArray(), n);
        }
    }
    std::stable_sort(marked.begin(), marked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecNo> out;
    for (const auto& [key, n] : marked) {
        out.push_back(n);
    }
    say(QStringLiteral("處理完畢!"));
    return std::optional<std::vector<RecNo>>(std::move(out));
}

output::ReportFunctions Certificates::lookups() {
    // Every look-up reads its table once, without moving or filtering it.
    const auto tableOf = [this](const QString& name) -> const engine::Table* {
        Result<Cursor*> c = data::use(ws_, name);
        if (!c) {
            return nullptr;
        }
        (void)(*c)->refresh();
        return &(*c)->table();
    };
    std::map<QByteArray, QByteArray> classNames, names, classPosts, clubs;
    if (const engine::Table* t = tableOf(QStringLiteral("class"))) {
        classNames = column(*t, u"cl_no", u"cl_name");
    }
    if (const engine::Table* t = tableOf(QStringLiteral("perdata"))) {
        names = column(*t, u"p_no", u"p_name");
    }
    if (form_.kind == CertKind::ClassCadre || form_.kind == CertKind::Passport) {
        if (const engine::Table* t = tableOf(QString::fromLatin1(data::stutask::kTable))) {
            classPosts = column(*t, u"tk_no", u"tk_name");
        }
    }
    if (form_.kind != CertKind::ClassCadre) {
        if (const engine::Table* t = tableOf(QStringLiteral("grpbase"))) {
            const int yrul = t->fieldIndex(u"gp_yrul");
            const int no = t->fieldIndex(u"gp_no");
            const int name = t->fieldIndex(u"gp_name");
            for (RecNo n = 1; n <= t->recordCount(); ++n) {
                const RecordView r = t->record(n);
                if (!r.isDeleted() && yrul >= 0 && no >= 0 && name >= 0) {
                    clubs.emplace(r.field(yrul).toByteArray() + r.field(no).toByteArray(),
                                  r.field(name).toByteArray());
                }
            }
        }
    }
    const auto bytes = [](const QString& s, int width) {
        return text::fitBytes(text::encodeBig5(s).valueOr({}), width);
    };
    const auto lookUp = [](const std::map<QByteArray, QByteArray>& m, const QByteArray& key) {
        const auto at = m.find(key);
        return at == m.end() ? QString() : decoded(at->second);
    };
    output::ReportFunctions f;
    f.insert(QStringLiteral("term"), [](const QStringList& a) -> Result<QString> {
        const QString clNo = a.value(0);
        return basedata::termWords(clNo.left(2), clNo.mid(7, 1));
    });
    f.insert(QStringLiteral("fdcl_name"), [=](const QStringList& a) -> Result<QString> {
        return lookUp(classNames, bytes(a.value(0), 8));
    });
    f.insert(QStringLiteral("fd_pname"), [=](const QStringList& a) -> Result<QString> {
        return lookUp(names, bytes(a.value(0), 8));
    });
    f.insert(QStringLiteral("fdtask"), [=](const QStringList& a) -> Result<QString> {
        return lookUp(classPosts, bytes(a.value(0), 1));
    });
    f.insert(QStringLiteral("kindname"), [](const QStringList& a) -> Result<QString> {
        const QString k = a.value(0).trimmed();
        return k == u"1"   ? QStringLiteral("班級幹部")
               : k == u"2" ? QStringLiteral("社團幹部")
               : k == u"3" ? QStringLiteral("活動獲獎")
                           : QString();
    });
    f.insert(QStringLiteral("fdgrptask"), [](const QStringList& a) -> Result<QString> {
        return decoded(fixedClubPostTitle(a.value(0).toLatin1()));
    });
    // The club of a term: year and semester from the class code, and the club number.
    const bool wholeBlank = form_.kind == CertKind::ClubCadre;
    f.insert(QStringLiteral("fd_grp"), [=](const QStringList& a) -> Result<QString> {
        const QString clNo = a.value(0);
        const QByteArray number = bytes(a.value(1), 3);
        const QByteArray key = bytes(clNo.left(2), 2) + bytes(clNo.mid(7, 1), 1) + number;
        if ((wholeBlank && key.trimmed().isEmpty()) || (!wholeBlank && number.trimmed().isEmpty())) {
            return QString();
        }
        const auto at = clubs.find(key);
        if (at == clubs.end()) {
            return QStringLiteral("?(") + QString::fromLatin1(number) + u')';
        }
        return decoded(at->second);
    });
    return f;
}

void Certificates::letGo() {
    if (!isClub(form_.kind)) {
        ws_.close(form_.workTable);
    }
    (void)selector_->setLimit(basedata::ClassLimit::Opening);
}

bool Certificates::run(bool rebuildTable, const QString& classMarkBox, const QString& studentMarkBox,
                       output::ReportOutput how, const QString& path) {
    Result<lib::Settings> settings = lib::readSettings();
    if (!lib::showFailure(ui_, settings.status()).ok()) {
        return false;
    }
    Result<std::optional<std::vector<RecNo>>> rows = gather(rebuildTable, classMarkBox, studentMarkBox);
    if (!rows || !*rows) {
        letGo();
        return false;
    }
    output::ReportValues values;
    values.insert(QStringLiteral("t_ttl"),
                  text::trimBlanks(settings->text(QStringLiteral("s_ttl")).value_or(QString())));
    // The day of issue, in full ROC years.
    const QDate today = text::Clock::today();
    values.insert(QStringLiteral("t_date"), QStringLiteral("中華民國%1年%2月%3日")
                                                .arg(text::rocYear(today.year()))
                                                .arg(today.month())
                                                .arg(today.day()));
    const bool shown = lib::showReport(
        {form_.layout, output::tableRows(workTable()->table(), std::move(**rows)), values, lookups()},
        how, path);
    letGo();
    return shown;
}

}  // namespace lumhold::clubs
