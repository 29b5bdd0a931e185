#include "basedata/perdata_update.h"

#include "data/catalog.h"
#include "data/student.h"
#include "engine/table.h"
#include "lib/export.h"
#include "lib/settings.h"
#include "lib/templates.h"
#include "text/big5.h"

#include <QFileInfo>
#include <QHash>

namespace lumhold::basedata {

namespace perdataUpdateText {
QString confirm(const QString& path) {
    return QStringLiteral("您確定要將") + path +
           QStringLiteral("的資料轉入更新目前系統的perdata\n確定要麼做嗎?");
}
QString done(int changed, int blanksKept) {
    QString t = QStringLiteral("資料轉入更新完畢，共更新") + QStringLiteral("%1").arg(changed, 6) +
                QStringLiteral("筆資料");
    if (blanksKept > 0) {
        t += QStringLiteral("\n下載檔空白的電話或地址未轉入，保留原資料：%1筆").arg(blanksKept);
    }
    return t;
}
QString interrupted(int changed, const QString& reason) {
    return QStringLiteral("資料轉入更新中斷，已更新%1筆資料：").arg(changed) + reason;
}
QString refused(const QString& path, const QString& reason) {
    return QStringLiteral("下載檔") + path + QStringLiteral("不能轉入：") + reason;
}
}  // namespace perdataUpdateText

namespace {

using engine::RecNo;
using UpdateEnd = UpdateOutcome::End;

const QString kNumber = QString::fromLatin1(data::perdata::kTagNumber);
const QString kPhone = QStringLiteral("p_tel");
const QString kAddress = QStringLiteral("p_add");
// The refusals listed in one box at most; the rest are counted.
constexpr int kListedProblems = 10;

// One downloaded row's values, as perdata would store them.
struct Downloaded {
    RecNo row = 0;
    QByteArray phone;
    QByteArray address;
};

struct Download {
    QHash<QByteArray, Downloaded> byNumber;
    QStringList problems;
    int problemCount = 0;
};

void note(Download& d, const QString& problem) {
    if (++d.problemCount <= kListedProblems) {
        d.problems << problem;
    }
}

// The field's bytes with trailing NUL padding turned to blanks, or the reason they are
// no Big5 text.
std::optional<QString> checkedValue(QByteArrayView stored, QByteArray& out) {
    out = stored.toByteArray();
    for (qsizetype i = out.size(); i > 0 && out[i - 1] == '\0'; --i) {
        out[i - 1] = ' ';
    }
    for (char ch : out) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F) {
            return QStringLiteral("含有控制字元");
        }
    }
    if (text::Result<QString> t = text::decodeBig5(out); !t) {
        return QStringLiteral("不是 Big5 文字(") + t.status().message() + QLatin1Char(')');
    }
    return std::nullopt;
}

// The downloaded table's fields against perdata's: present, text, of the same width.
std::optional<QString> checkFields(const engine::Layout& download, const engine::Layout& perdata) {
    QStringList wrong;
    for (const QString& name : {kNumber, kPhone, kAddress}) {
        const int want = perdata.indexOf(name);
        const int have = download.indexOf(name);
        const int width = want < 0 ? 0 : perdata.field(want).def.width;
        if (have < 0) {
            wrong << QStringLiteral("沒有欄位 %1").arg(name);
        } else if (download.field(have).def.type != engine::FieldType::Char) {
            wrong << QStringLiteral("欄位 %1 不是文字欄位").arg(name);
        } else if (download.field(have).def.width != width) {
            wrong << QStringLiteral("欄位 %1 寬 %2，應為 %3")
                         .arg(name)
                         .arg(download.field(have).def.width)
                         .arg(width);
        }
    }
    if (wrong.isEmpty()) {
        return std::nullopt;
    }
    return wrong.join(QStringLiteral("；"));
}

Download readDownload(const engine::Table& t) {
    Download d;
    const engine::Layout& l = t.layout();
    const int number = l.indexOf(kNumber);
    const int phone = l.indexOf(kPhone);
    const int address = l.indexOf(kAddress);
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (r.isDeleted()) {
            continue;
        }
        Downloaded row{n, {}, {}};
        QByteArray no;
        bool ok = true;
        for (auto [field, index, out] :
             {std::tuple{kNumber, number, &no}, std::tuple{kPhone, phone, &row.phone},
              std::tuple{kAddress, address, &row.address}}) {
            if (std::optional<QString> why = checkedValue(r.field(index), *out)) {
                note(d, QStringLiteral("第 %1 筆的 %2 %3").arg(n).arg(field, *why));
                ok = false;
            }
        }
        if (!ok || text::trimBlankBytes(no).isEmpty()) {
            continue;
        }
        auto it = d.byNumber.find(no);
        if (it == d.byNumber.end()) {
            d.byNumber.insert(no, row);
        } else if (it->phone != row.phone || it->address != row.address) {
            note(d, QStringLiteral("學號 %1 在第 %2 筆與第 %3 筆的電話或地址不同")
                        .arg(QString::fromLatin1(text::trimBlankBytes(no)))
                        .arg(it->row)
                        .arg(n));
        }
    }
    return d;
}

// Stop box with the refusal; the outcome Refused.
UpdateOutcome refuse(lib::Ui& ui, const QString& path, const QString& reason) {
    ui.stop(lib::kBoxTitle, perdataUpdateText::refused(path, reason));
    return {UpdateEnd::Refused, 0, 0};
}

}  // namespace

QString defaultUpdatePath() {
    QString folder;
    if (text::Result<lib::Settings> s = lib::readSettings()) {
        folder = s->text(QStringLiteral("s_wdir")).value_or(QString());
    }
    return text::trimBlanks(folder) + QStringLiteral("perdata");
}

std::optional<QString> updateFilePath(const QString& typed, const QString& rootFolder) {
    const QString path = text::trimBlanks(typed);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const lib::ExportPlaces places = lib::exportPlacesFor(rootFolder);
    text::Result<QString> file =
        places.drives.toLinuxPath(path + QStringLiteral(".dbf"), places.defaultFolder);
    if (!file || !QFileInfo(*file).isFile()) {
        return std::nullopt;
    }
    return *file;
}

UpdateOutcome runPerdataUpdate(const QString& typedPath, engine::Workspace& ws, lib::Ui& ui,
                               const QString& rootFolder) {
    using namespace perdataUpdateText;
    const QString typed = text::trimBlanks(typedPath);
    const std::optional<QString> file = updateFilePath(typed, rootFolder);
    if (!file) {
        ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::YesNo, kNoFile});
        return {UpdateEnd::NoFile, 0, 0};
    }
    if (ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::YesNo, confirm(typed)}) !=
        lib::Answer::Yes) {
        return {UpdateEnd::Declined, 0, 0};
    }

    // The downloaded table, read and checked whole before perdata is touched.
    engine::OpenOptions readOnly;
    readOnly.readOnly = true;
    readOnly.env = ws.env();
    text::Result<std::unique_ptr<engine::Table>> opened = engine::Table::open(*file, readOnly);
    if (!opened) {
        return refuse(ui, typed, opened.status().message());
    }
    text::Result<engine::Cursor*> per = data::use(ws, u"perdata");
    if (!per) {
        lib::showFailure(per.status());
        return {UpdateEnd::Failed, 0, 0};
    }
    engine::Cursor& perdata = **per;
    if (std::optional<QString> why = checkFields((*opened)->layout(), perdata.layout())) {
        return refuse(ui, typed, *why);
    }
    Download download = readDownload(**opened);
    opened->reset();
    if (download.problemCount > 0) {
        QString reason = download.problems.join(QLatin1Char('\n'));
        if (download.problemCount > kListedProblems) {
            reason += QStringLiteral("\n…共 %1 處有誤").arg(download.problemCount);
        }
        return refuse(ui, typed, QLatin1Char('\n') + reason);
    }

    UpdateOutcome out{UpdateEnd::Updated, 0, 0};
    // A write the system refuses ends the run; what was written stays, and the box says
    // how much that was.
    auto fail = [&](const text::Status& s) {
        (void)perdata.first();
        (void)ws.flush();
        ui.stop(lib::kBoxTitle, interrupted(out.changed, s.message()));
        out.end = UpdateEnd::Failed;
        return out;
    };
    perdata.clearFilter();
    if (text::Status s = perdata.setOrder(kNumber); !s.ok()) {
        return fail(s);
    }
    text::Result<std::vector<RecNo>> rows = perdata.rows();
    if (!rows) {
        return fail(rows.status());
    }
    const int number = perdata.fieldIndex(kNumber);
    const int phone = perdata.fieldIndex(kPhone);
    const int address = perdata.fieldIndex(kAddress);
    for (RecNo n : *rows) {
        if (text::Status s = perdata.goTo(n); !s.ok()) {
            return fail(s);
        }
        const engine::RecordView stored = perdata.current();
        auto it = download.byNumber.constFind(stored.field(number).toByteArray());
        if (it == download.byNumber.cend()) {
            continue;
        }
        engine::Record change(perdata.table().sharedLayout(), stored.bytes());
        int changedHere = 0;
        for (auto [index, value] :
             {std::pair{phone, &it->phone}, std::pair{address, &it->address}}) {
            if (stored.field(index) == QByteArrayView(*value)) {
                continue;
            }
            if (text::trimBlankBytes(*value).isEmpty()) {
                ++out.blanksKept;
                continue;
            }
            if (text::Status s = change.setText(index, *value); !s.ok()) {
                return fail(s);
            }
            ++changedHere;
        }
        if (changedHere > 0) {
            if (text::Status s = perdata.replace(change); !s.ok()) {
                return fail(s);
            }
            out.changed += changedHere;
        }
    }
    if (text::Status s = perdata.first(); !s.ok()) {
        return fail(s);
    }
    if (text::Status s = ws.flush(); !s.ok()) {
        return fail(s);
    }
    ui.message(
        {lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, done(out.changed, out.blanksKept)});
    return out;
}

}  // namespace lumhold::basedata
