#include "conduct/dnwebdsco.h"

#include "data/catalog.h"
#include "data/dscou.h"
#include "data/seat.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumhold::conduct {

namespace {

using engine::Cursor;
using engine::RecNo;
using text::Status;
namespace ds = data::dscou;

const QString kSetting = QStringLiteral("s_webdir1");

QByteArray trimmed(QByteArrayView b) { return text::trimBlankBytes(b); }

QByteArray withoutBlanks(QByteArrayView b) {
    QByteArray out;
    // Blanks are single bytes; the second byte of a Big5 character is never 0x20.
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (text::isLeadByte(b[i]) && i + 1 < b.size()) {
            out.append(b[i]);
            out.append(b[i + 1]);
            ++i;
        } else if (b[i] != ' ') {
            out.append(b[i]);
        }
    }
    return out;
}

bool wholeNumber(QByteArrayView b) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(QString::fromLatin1(trimmed(b))).hasMatch();
}

// A number right-aligned in the worksheet's width, as the codec writes one.
QByteArray rightAligned(QByteArrayView value, int width) {
    return trimmed(value).rightJustified(width, ' ');
}

struct Check {
    const char16_t* field;
    int width;
    bool number;
    bool dropBlanks;
};

}  // namespace

QString dnwebdscoText::done(int count) {
    return QStringLiteral("轉入完畢，共轉入更新<") + QString::number(count) +
           QStringLiteral(">筆資料");
}

QString defaultSourcePath(QStringView semester) {
    return data::isFirstSemester(semester) ? QStringLiteral("j:\\dscoU.dbf")
                                           : QStringLiteral("j:\\dscoL.dbf");
}

QString pathForSemester(const QString& path, QStringView semester) {
    QString out = path;
    if (data::isFirstSemester(semester)) {
        out.replace(QStringLiteral("dscoL"), QStringLiteral("dscoU"), Qt::CaseSensitive);
    } else {
        out.replace(QStringLiteral("dscoU"), QStringLiteral("dscoL"), Qt::CaseSensitive);
    }
    return out;
}

TeacherImport::TeacherImport(engine::Workspace& ws, lib::Ui& ui, data::Term term)
    : ws_(ws), ui_(ui), term_(std::move(term)) {}

TeacherImport::~TeacherImport() { close(); }

QString TeacherImport::alias() { return QStringLiteral("dnwebsrc"); }

text::Result<QString> TeacherImport::pathAtOpen() {
    text::Result<lib::Settings> s = lib::readSettings();
    std::optional<QString> stored = s.ok() ? s->text(kSetting) : std::nullopt;
    if (!stored.has_value()) {
        stored = defaultSourcePath(term_.semester);
        const QString value = *stored;
        LUMHOLD_TRY(lib::changeSettings([&](lib::Settings& set) { set.set(kSetting, value); }));
    }
    return pathForSemester(*stored, term_.semester);
}

Status TeacherImport::storePath(const QString& path) {
    return lib::changeSettings([&](lib::Settings& set) { set.set(kSetting, path); });
}

bool TeacherImport::isOpen() const { return open_ && ws_.isOpen(alias()); }

text::Result<bool> TeacherImport::open(const QString& typedPath) {
    const QString path = text::trimBlanks(typedPath);
    if (path.isEmpty()) {
        return false;
    }
    const QString root = lib::session().rootFolder;
    text::Result<text::DriveMap> drives =
        text::DriveMap::load(QDir(root).filePath(QString::fromLatin1(text::kDriveMapFileName)));
    const text::DriveMap map = drives.ok() ? *drives : text::DriveMap();
    text::Result<QString> file = map.toLinuxPath(path, root);
    if (!file.ok() || !QFileInfo(*file).isFile()) {
        return false;
    }
    LUMHOLD_TRY(storePath(path));
    close();
    engine::UseOptions options;
    options.readOnly = true;
    LUMHOLD_TRY_ASSIGN(Cursor* const source, ws_.use(*file, alias(), {}, options));
    const QByteArray year = term_.year.toLatin1();
    const QByteArray semester = term_.semester.toLatin1();
    if (source->fieldIndex(u"ds_no") >= 0) {
        source->setFilter([year, semester](const engine::RecordView& r) {
            const QByteArrayView no = r.field(u"ds_no");
            return no.size() >= 8 && no.first(2) == year && no.sliced(7, 1) == semester;
        });
    }
    LUMHOLD_TRY(source->first());
    open_ = true;
    return true;
}

text::Result<int> TeacherImport::termRows() const {
    Cursor* source = ws_.cursor(alias());
    if (source == nullptr) {
        return 0;
    }
    LUMHOLD_TRY_ASSIGN(const std::size_t n, source->count());
    return static_cast<int>(n);
}

void TeacherImport::close() {
    if (open_) {
        ws_.close(alias());
        open_ = false;
    }
}

text::Result<int> TeacherImport::run(const ImportChoice& choice) {
    Cursor* source = ws_.cursor(alias());
    if (source == nullptr) {
        ui_.stop(lib::kBoxTitle, dnwebdscoText::kChooseFirst);
        return 0;
    }
    for (const char16_t* f : {u"ds_no", u"ds_stno", u"ds_add", u"ds_cmtno", u"ds_cmt", u"ds_gp",
                              u"ds_addp"}) {
        if (source->fieldIndex(f) < 0) {
            ui_.stop(lib::kBoxTitle, QStringLiteral("來源檔沒有欄位<%1>，未轉入任何資料")
                                         .arg(QString::fromUtf16(f)));
            return 0;
        }
    }
    const QByteArray year = choice.year.toLatin1().rightJustified(2, ' ');
    const QByteArray semester = choice.semester.toLatin1();
    const QByteArray classCode = text::trimBlankBytes(choice.classCode.toLatin1());
    const QByteArray grade = text::trimBlankBytes(choice.grade.toLatin1());
    auto taken = [&](const engine::RecordView& r) {
        const QByteArray no = r.field(u"ds_no").toByteArray();
        if (choice.chosen && !classCode.isEmpty()) {
            return trimmed(no) == classCode;
        }
        const bool ofTerm = no.size() >= 8 && no.left(2) == year && no.mid(7, 1) == semester;
        if (!ofTerm) {
            return false;
        }
        if (choice.chosen) {
            return !grade.isEmpty() && no.mid(5, 1) == grade.left(1);
        }
        return true;
    };

    // Every row the import takes, checked before anything is written.
    std::vector<Check> checks = {{u"ds_no", 8, false, false}, {u"ds_stno", 8, false, false}};
    if (choice.addition) {
        checks.push_back({u"ds_add", ds::kAdditionWidth, true, false});
    }
    if (choice.comment) {
        checks.push_back({u"ds_cmtno", ds::kCommentCodeWidth, false, false});
        checks.push_back({u"ds_cmt", ds::kCommentWidth, false, true});
    }
    if (choice.group) {
        checks.push_back({u"ds_gp", ds::kScoreWidth, true, false});
    }
    if (choice.groupAddition) {
        checks.push_back({u"ds_addp", ds::kAdditionWidth, true, false});
    }
    source->clearFilter();
    std::vector<RecNo> rows;
    const engine::Table& file = source->table();
    for (RecNo n = 1; n <= file.recordCount(); ++n) {
        const engine::RecordView r = file.record(n);
        if (r.isDeleted() || !taken(r)) {
            continue;
        }
        for (const Check& c : checks) {
            const QByteArray raw = r.field(c.field).toByteArray();
            const QByteArray value = c.dropBlanks ? withoutBlanks(raw) : trimmed(raw);
            QString why;
            if (!text::decodeBig5(value).ok()) {
                why = QStringLiteral("不是可用的中文字");
            } else if (value.size() > c.width) {
                why = QStringLiteral("超過 %1 個字元").arg(c.width);
            } else if (c.number && !value.isEmpty() && !wholeNumber(value)) {
                why = QStringLiteral("不是整數");
            }
            if (!why.isEmpty()) {
                ui_.stop(lib::kBoxTitle, QStringLiteral("來源檔第%1筆資料的欄位<%2>%3，未轉入任何資料")
                                             .arg(n)
                                             .arg(QString::fromUtf16(c.field), why));
                return 0;
            }
        }
        rows.push_back(n);
    }

    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, data::use(ws_, ds::tableFor(term_.semester)));
    Cursor& sheet = *sheetCursor;
    sheet.clearFilter();
    LUMHOLD_TRY(sheet.setOrder(QString::fromLatin1(ds::kTagClassStudent)));
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, sheet.source().lockBatch());
    Cursor* seat = nullptr;
    if (choice.groupAddition) {
        LUMHOLD_TRY_ASSIGN(seat, data::use(ws_, data::seatTableFor(term_.semester)));
        seat->clearFilter();
        LUMHOLD_TRY(seat->refresh());
        LUMHOLD_TRY(seat->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    }

    int n = 0;
    for (RecNo s : rows) {
        const engine::Record src = file.copyRecord(s);
        const engine::RecordView r = src.view();
        const QByteArray no = r.field(u"ds_no").toByteArray();
        const QByteArray stno = r.field(u"ds_stno").toByteArray();
        LUMHOLD_TRY_ASSIGN(const bool found, sheet.seek(ds::key(trimmed(no), trimmed(stno))));
        if (!found) {
            continue;
        }
        const engine::RecordView w = sheet.current();
        LUMHOLD_TRY_ASSIGN(engine::Record rec, sheet.edit());
        if (choice.addition) {
            const QByteArray add = trimmed(r.field(u"ds_add"));
            if (!add.isEmpty() && add != trimmed(w.field(u"ds_add"))) {
                LUMHOLD_TRY(rec.setText(u"ds_add", rightAligned(add, ds::kAdditionWidth)));
                ++n;
            }
        }
        if (choice.comment) {
            const QByteArray codes = trimmed(r.field(u"ds_cmtno"));
            if (!codes.isEmpty()) {
                LUMHOLD_TRY(rec.setText(u"ds_cmtno", codes));
                LUMHOLD_TRY(rec.setText(u"ds_cmt", withoutBlanks(r.field(u"ds_cmt"))));
                ++n;
            }
        }
        if (choice.group) {
            const QByteArray gp = trimmed(r.field(u"ds_gp"));
            if (!gp.isEmpty() && gp != trimmed(w.field(u"ds_gp"))) {
                LUMHOLD_TRY(rec.setText(u"ds_gp", rightAligned(gp, ds::kScoreWidth)));
                ++n;
            }
        }
        QByteArray addp;
        if (choice.groupAddition) {
            addp = trimmed(r.field(u"ds_addp"));
            if (!addp.isEmpty() && addp != trimmed(w.field(u"ds_addp"))) {
                LUMHOLD_TRY(rec.setText(u"ds_addp", rightAligned(addp, ds::kAdditionWidth)));
                ++n;
            }
        }
        if (rec.anyChanged()) {
            LUMHOLD_TRY(sheet.replace(rec));
        }
        if (choice.groupAddition && !addp.isEmpty()) {
            LUMHOLD_TRY_ASSIGN(const bool hasSeat, seat->seek(data::scoulKey(trimmed(no), stno)));
            if (hasSeat) {
                const double value = ds::value(addp);
                LUMHOLD_TRY_ASSIGN(const double stored,
                                   seat->current().number(seat->fieldIndex(u"sc_grpsco1")));
                if (stored != value) {
                    LUMHOLD_TRY(seat->replaceNumber(u"sc_grpsco1", value));
                }
            }
            ++n;
        }
    }
    LUMHOLD_TRY(ws_.flush());
    // The source shows the term's rows again.
    source->setFilter([year, semester](const engine::RecordView& r) {
        const QByteArrayView no = r.field(u"ds_no");
        return no.size() >= 8 && no.first(2) == year && no.sliced(7, 1) == semester;
    });
    ui_.info(lib::kBoxTitle, dnwebdscoText::done(n));
    return n;
}

}  // namespace lumhold::conduct
