#include "data/courses.h"

#include "data/classcode.h"
#include "data/seat.h"
#include "text/big5.h"

namespace lumhold::data::courses {

using engine::FieldDef;
using engine::TagDef;

engine::TableDef offeringsTable() {
    return {QString::fromLatin1(kOfferings),
            {FieldDef::text(QStringLiteral("ta_no"), kClNoWidth),
             FieldDef::text(QStringLiteral("ta_clno"), kCourseWidth),
             FieldDef::text(QStringLiteral("ta_clna"), kCourseNameWidth),
             FieldDef::text(QStringLiteral("ta_wt"), kWeeklyWidth)},
            {TagDef::on(QString::fromLatin1(kTagOffering),
                        {QStringLiteral("ta_no"), QStringLiteral("ta_clno")}),
             TagDef::on(QString::fromLatin1(kTagOfferingClass), {QStringLiteral("ta_no")})}};
}

engine::TableDef rostersTable() {
    return {QString::fromLatin1(kRosters),
            {FieldDef::text(QStringLiteral("cl_no"), kClNoWidth),
             FieldDef::text(QStringLiteral("cr_no"), kCourseWidth),
             FieldDef::text(QStringLiteral("ocl_no"), kClNoWidth),
             FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
             FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth)},
            {TagDef::on(QString::fromLatin1(kTagRoster),
                        {QStringLiteral("cl_no"), QStringLiteral("cr_no"), QStringLiteral("ocl_no"),
                         QStringLiteral("sc_clno")})}};
}

QByteArray offeringKey(QByteArrayView clNo, QByteArrayView course) {
    return text::fitBytes(clNo, kClNoWidth) + text::fitBytes(course, kCourseWidth);
}

}  // namespace lumhold::data::courses
