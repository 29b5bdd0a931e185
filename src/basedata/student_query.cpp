#include "basedata/student_query.h"

#include "data/student.h"
#include "text/big5.h"

namespace lumhold::basedata {

namespace studentQueryText {
QString unencodable(const QString& character) {
    return QStringLiteral("查詢的文字有 Big5 無法表示的字：") + character;
}
}  // namespace studentQueryText

const QueryBoxInfo& queryBoxInfo(QueryBox box) {
    static const std::array<QueryBoxInfo, 5> infos = {{
        {QStringLiteral("學號"), QStringLiteral("p_no"), data::kStudentNumberMask, false},
        {QStringLiteral("姓名"), QStringLiteral("p_name"), QString(), true},
        {QStringLiteral("身份證號碼"), QStringLiteral("p_id"), QStringLiteral("!999999999"), false},
        {QStringLiteral("電話"), QStringLiteral("p_tel"), QString(), false},
        {QStringLiteral("地址"), QStringLiteral("p_add"), QString(), true},
    }};
    return infos[static_cast<std::size_t>(box)];
}

namespace {

text::Result<QByteArray> conditionBytes(const QString& typed) {
    text::Result<QByteArray> bytes = text::encodeBig5(typed);
    if (!bytes) {
        const qsizetype at = text::firstUnencodable(typed);
        const QString ch =
            at < 0 ? typed
                   : typed.mid(at, at + 1 < typed.size() && typed[at].isHighSurrogate() ? 2 : 1);
        return text::Status::invalidArgument(studentQueryText::unencodable(ch));
    }
    return bytes;
}

}  // namespace

text::Result<StudentQuery> pressFilter(QueryBox box, const QString& typed) {
    const QString text = text::trimBlanks(typed);
    if (text.isEmpty()) {
        return StudentQuery();
    }
    text::Result<QByteArray> bytes = conditionBytes(text);
    if (!bytes) {
        return bytes.status();
    }
    return StudentQuery(StudentCondition{queryBoxInfo(box).field, text});
}

text::Result<engine::RecordPredicate> conditionFilter(const engine::Layout& layout,
                                                      const StudentCondition& condition) {
    const int field = layout.indexOf(condition.field);
    if (field < 0 || layout.field(field).def.type != engine::FieldType::Char) {
        return text::Status::invalidArgument(QStringLiteral("perdata 沒有文字欄位 ") +
                                             condition.field);
    }
    text::Result<QByteArray> bytes = conditionBytes(condition.text);
    if (!bytes) {
        return bytes.status();
    }
    return engine::RecordPredicate(
        [field, needle = std::move(*bytes)](const engine::RecordView& row) {
            return text::containsBig5(row.field(field), needle);
        });
}

text::Status applyStudentQuery(engine::Cursor& perdata, const StudentQuery& query) {
    engine::RecordPredicate filter;
    if (query) {
        text::Result<engine::RecordPredicate> made = conditionFilter(perdata.layout(), *query);
        if (!made) {
            return made.status();
        }
        filter = std::move(*made);
    }
    if (text::Status s = perdata.setOrder(QString::fromLatin1(data::perdata::kTagNumber));
        !s.ok()) {
        return s;
    }
    perdata.setFilter(std::move(filter));
    return perdata.first();
}

}  // namespace lumhold::basedata
