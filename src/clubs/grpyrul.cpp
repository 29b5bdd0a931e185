// The copy of club assignments from another term (see grpyrul.h).
#include "clubs/grpyrul.h"

#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "engine/table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace grpyrulText {
QString ask(const QString& sourceYear, const QString& sourceSemester, const lib::TermKeys& term) {
    return QStringLiteral("您確定要將") + sourceYear + QStringLiteral("學年度第") + sourceSemester +
           QStringLiteral("學期的社團分組資料轉入\n至") + term.gvaryear +
           QStringLiteral("學年度第") + term.gvarul +
           QStringLiteral("學期中，那本學期的資料就會被覆蓋\n確定要麼做嗎?");
}
QString done(int count) {
    return QStringLiteral("指定社團資料轉入完畢，共更新") +
           QString::number(count).rightJustified(6, QLatin1Char(' ')) + QStringLiteral("筆資料");
}
QString missingField(const QString& path, const QString& field) {
    return QStringLiteral("來源檔案") + QDir::toNativeSeparators(path) + QStringLiteral("沒有欄位") +
           field + QStringLiteral("，無法轉入");
}
}  // namespace grpyrulText

namespace {

struct SourceRow {
    QByteArray classCode;
    QByteArray student;
    QByteArray club;
};

// True when the class code carries the source term: characters 1-2 the year, 8 the
// semester.
bool ofSource(QByteArrayView code, const QByteArray& year, char semester) {
    return code.size() >= 8 && code.first(2) == QByteArrayView(year) && code[7] == semester;
}

QByteArray fitted(QByteArrayView bytes, int width) {
    return QByteArray(bytes.data(), bytes.size()).leftJustified(width, ' ', true);
}

// Writes each source row's club into the current term's seat row of that student (the
// first in student-number order) where it differs. Returns the rows changed.
Result<int> writeTargets(engine::Workspace& ws, const lib::TermKeys& term,
                         const std::vector<SourceRow>& source,
                         const std::function<void(const QString&)>& missing) {
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, data::seatTableFor(term.gvarul)));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagStudent)));
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock lock, seats->source().lockBatch());
    LUMHOLD_TRY(seats->refresh());
    QHash<QByteArray, RecNo> target;
    {
        LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, seats->rows());
        for (RecNo n : rows) {
            const engine::RecordView r = seats->table().record(n);
            if (ofTerm(r.field(u"sc_no"), term)) {
                target.insert(r.field(u"sc_stno").toByteArray(), n);  // keeps the first
            }
        }
    }
    int changed = 0;
    for (const SourceRow& s : source) {
        const auto found = target.constFind(s.student);
        if (found == target.constEnd()) {
            if (missing) {
                missing(grpyrulText::kNotFound + QString::fromLatin1(s.student.trimmed()));
            }
            continue;
        }
        LUMHOLD_TRY(seats->goTo(*found));
        if (seats->current().field(u"sc_grpno") == s.club) {
            continue;
        }
        LUMHOLD_TRY(seats->replaceText(u"sc_grpno", s.club));
        ++changed;
    }
    LUMHOLD_TRY(ws.flush());
    return changed;
}

}  // namespace

QString SourceTerm::yearText() const {
    Result<lib::TermKeys> keys = lib::makeTermKeys(year, semester, 0);
    return keys ? keys->gvaryear : QString::number(year).rightJustified(2, QLatin1Char(' '));
}

SourceTerm defaultSource(const lib::TermKeys& term) {
    if (term.semester == 1) {
        return {term.year - 1, 2};
    }
    return {term.year, 1};
}

QString defaultSourceFile(const QString& webFolder) {
    return webFolder.trimmed() + QStringLiteral("SCOU");
}

Result<int> copyFromSeatList(engine::Workspace& ws, const lib::TermKeys& term,
                             const SourceTerm& source) {
    Cursor* before = ws.current();
    const QByteArray year = source.yearText().toLatin1();
    const char semester = source.semester == 1 ? '1' : '2';
    // The source rows are read in full before any target row is written, so a copy within
    // one seat list reads the older rows as they were.
    std::vector<SourceRow> rows;
    {
        LUMHOLD_TRY_ASSIGN(Cursor * from,
                           data::use(ws, data::seatTableFor(source.semester == 1 ? u"1" : u"2")));
        data::KeepCursorState keep(*from);
        from->clearFilter();
        LUMHOLD_TRY(from->setOrder(QString::fromLatin1(data::seats::kTagStudent)));
        LUMHOLD_TRY_ASSIGN(std::vector<RecNo> order, from->rows());
        for (RecNo n : order) {
            const engine::RecordView r = from->table().record(n);
            if (ofSource(r.field(u"sc_no"), year, semester)) {
                rows.push_back({r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                                r.field(u"sc_grpno").toByteArray()});
            }
        }
    }
    Result<int> changed = writeTargets(ws, term, rows, {});
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return changed;
}

Result<int> copyFromFile(engine::Workspace& ws, const lib::TermKeys& term,
                         const SourceTerm& source, const QString& path,
                         const std::function<void(engine::Cursor&)>& browse,
                         const std::function<void(const QString&)>& missing) {
    QString file = path.trimmed();
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".dbf");
    }
    if (QFileInfo(file).isRelative()) {
        file = QDir(ws.folder()).filePath(file);
    }
    engine::OpenOptions options;
    options.readOnly = true;
    LUMHOLD_TRY_ASSIGN(std::unique_ptr<engine::Table> table, engine::Table::open(file, options));
    const engine::Layout& layout = table->layout();
    const int no = layout.indexOf(u"sc_no");
    const int student = layout.indexOf(u"sc_stno");
    const int club = layout.indexOf(u"sc_grpno");
    for (auto [index, name] : {std::pair{no, "sc_no"}, std::pair{student, "sc_stno"},
                               std::pair{club, "sc_grpno"}}) {
        if (index < 0) {
            return Status::invalidArgument(
                grpyrulText::missingField(path.trimmed(), QString::fromLatin1(name)));
        }
    }
    const QByteArray year = source.yearText().toLatin1();
    const char semester = source.semester == 1 ? '1' : '2';
    std::vector<SourceRow> rows;
    for (RecNo n = 1; n <= table->recordCount(); ++n) {
        const engine::RecordView r = table->record(n);
        if (r.isDeleted() || !ofSource(r.field(no), year, semester)) {
            continue;
        }
        rows.push_back({fitted(r.field(no), 8), fitted(r.field(student), 8),
                        fitted(r.field(club), 3)});
    }
    table.reset();
    // The rows shown as they will be copied.
    if (browse) {
        LUMHOLD_TRY_ASSIGN(std::unique_ptr<Cursor> shown,
                           Cursor::createInMemory(QStringLiteral("source"),
                                                  {engine::FieldDef::text(QStringLiteral("sc_no"), 8),
                                                   engine::FieldDef::text(QStringLiteral("sc_stno"), 8),
                                                   engine::FieldDef::text(QStringLiteral("sc_grpno"), 3)}));
        for (const SourceRow& s : rows) {
            engine::Record r = shown->blankRecord();
            LUMHOLD_TRY(r.setText(u"sc_no", s.classCode));
            LUMHOLD_TRY(r.setText(u"sc_stno", s.student));
            LUMHOLD_TRY(r.setText(u"sc_grpno", s.club));
            LUMHOLD_TRY(shown->append(r));
        }
        LUMHOLD_TRY(shown->first());
        browse(*shown);
    }
    Cursor* before = ws.current();
    Result<int> changed = writeTargets(ws, term, rows, missing);
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return changed;
}

}  // namespace lumhold::clubs
