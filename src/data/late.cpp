#include "data/late.h"

#include "text/big5.h"

namespace lumhold::data::late {

namespace {

// The stored date field's bytes are its eight digits yyyymmdd (blanks for none).
engine::KeyPart dateDigits() {
    return engine::KeyPart::custom(
        8, [](const engine::RecordView& r) { return r.field(u"l_date").toByteArray(); });
}

}  // namespace

std::vector<engine::FieldDef> fields() {
    using engine::FieldDef;
    return {FieldDef::date(QStringLiteral("l_date")),
            FieldDef::text(QStringLiteral("intime"), kTimeWidth),
            FieldDef::text(QStringLiteral("sc_no"), 8),
            FieldDef::text(QStringLiteral("sc_clno"), 3),
            FieldDef::text(QStringLiteral("sc_stno"), 8)};
}

engine::TableDef table() {
    using engine::KeyPart;
    engine::TagDef byStudent;
    byStudent.name = QString::fromLatin1(kTagStudentDay);
    byStudent.parts = {KeyPart::of(QStringLiteral("sc_stno")), dateDigits(),
                       KeyPart::of(QStringLiteral("intime"))};
    engine::TagDef print;
    print.name = QString::fromLatin1(kTagPrint);
    print.parts = {KeyPart::of(QStringLiteral("sc_no")), KeyPart::of(QStringLiteral("sc_clno")),
                   dateDigits(), KeyPart::of(QStringLiteral("intime"))};
    return {QString::fromLatin1(kTable), fields(), {byStudent, print}};
}

QByteArray studentKey(QByteArrayView studentNumber) {
    return text::fitBytes(studentNumber, 8);
}

QByteArray dayKey(QByteArrayView studentNumber, const QDate& date) {
    const QByteArray digits =
        date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
    return studentKey(studentNumber) + digits;
}

}  // namespace lumhold::data::late
