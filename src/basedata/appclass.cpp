#include "basedata/appclass.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/settings.h"
#include "text/big5.h"

#include <algorithm>

namespace lumhold::basedata {

using text::Result;
using text::Status;

namespace appclassText {
QString duplicateWarning(const QString& code) {
    return QStringLiteral("班級代碼已經存在：%1").arg(code);
}
QString tooWide(const QString& label, int width) {
    return QStringLiteral("%1最多%2個字元(中文字算2個)!").arg(label).arg(width);
}
}  // namespace appclassText

namespace {

const char* const kMarks[] = {"cl_mark", "cl_mark1", "cl_mark2"};

Result<QString> decoded(QByteArrayView bytes) {
    return text::decodeBig5(text::trimBlankBytes(bytes, text::TrimSide::Right));
}

}  // namespace

Result<std::vector<Teacher>> teacherList(const engine::Table& sir) {
    const int no = sir.fieldIndex(u"sr_no");
    const int name = sir.fieldIndex(u"sr_name");
    if (no < 0 || name < 0) {
        return Status::invalidArgument(
            QStringLiteral("%1: 沒有 sr_no 或 sr_name 欄位").arg(sir.path()));
    }
    struct Row {
        QByteArray key;
        engine::RecNo n;
    };
    std::vector<Row> rows;
    for (engine::RecNo n = 1; n <= sir.recordCount(); ++n) {
        if (!sir.isDeleted(n)) {
            rows.push_back({sir.record(n).field(no).toByteArray(), n});
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.key < b.key; });
    std::vector<Teacher> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        Result<QString> code = decoded(sir.record(r.n).field(no));
        Result<QString> who = decoded(sir.record(r.n).field(name));
        if (!code || !who) {
            return Status::corruption(QStringLiteral("%1 第 %2 筆：%3")
                                          .arg(sir.path())
                                          .arg(r.n)
                                          .arg((code ? who : code).status().message()));
        }
        out.push_back({*code, *who});
    }
    return out;
}

Result<std::vector<Teacher>> teacherList(engine::Workspace& ws) {
    Result<engine::Cursor*> sir = data::use(ws, u"sir");
    if (!sir) {
        return sir.status();
    }
    if (Status fresh = (*sir)->refresh(); !fresh.ok()) {
        return fresh;
    }
    return teacherList((*sir)->table());
}

SemesterDigitSource settingsSemesterDigit() {
    return []() -> Result<QString> {
        Result<lib::Settings> s = lib::readSettings();
        if (!s) {
            return s.status();
        }
        const std::optional<double> ul = s->number(QStringLiteral("s_ul"));
        if (!ul.has_value() || *ul < 0 || *ul > 9 || *ul != static_cast<int>(*ul)) {
            return Status::invalidArgument(
                QStringLiteral("%1: 學期 s_ul 不是一位數字").arg(lib::settingsPath()));
        }
        return QString::number(static_cast<int>(*ul));
    };
}

Result<std::unique_ptr<AppClass>> AppClass::open(engine::Workspace& ws, lib::Ui& ui,
                                                 SemesterDigitSource semesterDigit) {
    // Opening may make `class` current; the calling form's current alias stays so.
    engine::Cursor* before = ws.current();
    Result<engine::Cursor*> cls = data::use(ws, u"class");
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    if (!cls) {
        return cls.status();
    }
    std::shared_ptr<engine::IndexedTable> table = (*cls)->sharedSource();
    engine::Record r = table->table().blankRecord();
    for (const char* mark : kMarks) {
        if (Status s = r.setText(QString::fromLatin1(mark), "A"); !s.ok()) {
            return s;
        }
    }
    Result<engine::RecNo> n = table->append(r);
    if (!n) {
        return n.status();
    }
    return std::unique_ptr<AppClass>(
        new AppClass(std::move(table), ui, std::move(semesterDigit), *n));
}

QString AppClass::field(const char* name) const {
    return decoded(stored().record(row_).field(QString::fromLatin1(name))).valueOr(QString());
}

QString AppClass::code() const {
    return field("cl_no");
}
QString AppClass::name() const {
    return field("cl_name");
}
QString AppClass::teacherName() const {
    return field("cl_sir");
}
QString AppClass::teacherNo() const {
    return field("cl_sirno");
}

Status AppClass::store(const char* name, const QString& value, const QString& label) {
    const QString fieldName = QString::fromLatin1(name);
    Result<QByteArray> bytes = text::encodeBig5(value);
    if (!bytes) {
        lib::showFailure(ui_, bytes.status());
        return bytes.status();
    }
    const int i = stored().fieldIndex(fieldName);
    if (i < 0) {
        const Status missing = Status::invalidArgument(
            QStringLiteral("%1: 沒有 %2 欄位").arg(stored().path(), fieldName));
        lib::showFailure(ui_, missing);
        return missing;
    }
    const int width = stored().layout().field(i).def.width;
    if (bytes->size() > width) {
        const Status wide = Status::invalidArgument(appclassText::tooWide(label, width));
        lib::showFailure(ui_, wide);
        return wide;
    }
    if (Status fresh = table_->refresh(); !fresh.ok()) {
        lib::showFailure(ui_, fresh);
        return fresh;
    }
    engine::Record r = stored().copyRecord(row_);
    Status s = r.setText(i, *bytes);
    if (s.ok()) {
        s = table_->update(row_, r);
    }
    if (!s.ok()) {
        lib::showFailure(ui_, s);
    }
    return s;
}

Status AppClass::setCode(const QString& typed) {
    return store("cl_no", typed, appclassText::kCodeLabel);
}

Status AppClass::setName(const QString& typed) {
    return store("cl_name", typed, appclassText::kNameLabel);
}

Status AppClass::pickTeacher(const Teacher& t) {
    if (Status s = store("cl_sir", t.name, appclassText::kTeacherLabel); !s.ok()) {
        return s;
    }
    return store("cl_sirno", t.no, appclassText::kTeacherLabel);
}

Status AppClass::leaveCode() {
    const QString typed = code();
    if (text::trimBlanks(typed).size() == 7) {
        Result<QString> digit = semesterDigit_();
        if (!digit) {
            lib::showFailure(ui_, digit.status());
            return digit.status();
        }
        const QString completed = data::completeTypedClassCode(typed, *digit);
        if (completed != typed) {
            if (Status s = setCode(completed); !s.ok()) {
                return s;
            }
        }
    }
    const QString now = text::trimBlanks(code());
    if (!now.isEmpty() && codeTakenElsewhere()) {
        ui_.stop(lib::kBoxTitle, appclassText::duplicateWarning(now));
    }
    return {};
}

bool AppClass::codeTakenElsewhere() const {
    const engine::Table& t = stored();
    const int i = t.fieldIndex(u"cl_no");
    const QByteArray mine = t.record(row_).field(i).toByteArray();
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        if (n != row_ && !t.isDeleted(n) && t.record(n).field(i) == mine) {
            return true;
        }
    }
    return false;
}

Result<bool> AppClass::close() {
    if (closed_) {
        return !stored().isDeleted(row_);
    }
    if (Status fresh = table_->refresh(); !fresh.ok()) {
        lib::showFailure(ui_, fresh);
        return fresh;
    }
    QString refusal;
    if (text::trimBlanks(code()).isEmpty()) {
        refusal = appclassText::kNoCode;
    } else if (text::trimBlanks(name()).isEmpty()) {
        refusal = appclassText::kNoName;
    } else if (codeTakenElsewhere()) {
        refusal = appclassText::kDuplicate;
    }
    if (!refusal.isEmpty()) {
        ui_.stop(lib::kBoxTitle, refusal);
        if (Status s = table_->setDeleted(row_, true); !s.ok()) {
            lib::showFailure(ui_, s);
            return s;
        }
    }
    if (Status s = table_->flush(); !s.ok()) {
        lib::showFailure(ui_, s);
        return s;
    }
    closed_ = true;
    return refusal.isEmpty();
}

}  // namespace lumhold::basedata
