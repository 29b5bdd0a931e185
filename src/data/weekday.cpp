// The school calendar (see weekday.h).
#include "data/weekday.h"

namespace lumhold::data::weekday {

engine::TableDef table() {
    using engine::FieldDef;
    std::vector<FieldDef> fields{FieldDef::text(QStringLiteral("w_year"), kYearWidth),
                                 FieldDef::number(QStringLiteral("w_ul"), 1),
                                 FieldDef::text(QStringLiteral("w_order"), kWeekWidth)};
    // Added between the week and the two marks, so the columns keep the order of the stored table.
    for (int d = 1; d <= kDays; ++d) {
        fields.push_back(FieldDef::date(dateField(d)));
    }
    fields.push_back(FieldDef::logical(QStringLiteral("w_rest")));
    fields.push_back(FieldDef::logical(QStringLiteral("w_grp")));
    return {QString::fromLatin1(kTable),
            std::move(fields),
            {engine::TagDef::on(
                QString::fromLatin1(kTag),
                {QStringLiteral("w_year"), QStringLiteral("w_ul"), QStringLiteral("w_order")})}};
}

QString dateField(int day) {
    return QStringLiteral("w_date%1").arg(day);
}

QByteArray weekKey(const QString& gvaryear, const QString& gvarul, int week) {
    // Year "15", semester "1" and week 3 give "15103". Without the zero in front the key would end
    // in "3" and miss the stored "03".
    return (gvaryear + gvarul + QStringLiteral("%1").arg(week, kWeekWidth, 10, QLatin1Char('0')))
        .toLatin1();
}

QString padWeek(const QString& typed) {
    QString t = typed;
    // Blanks are removed inside the text as well, so "1 2" becomes "12". rightJustified only fills
    // and does not cut, which is why "123" stays whole.
    t.remove(QLatin1Char(' '));
    return t.rightJustified(kWeekWidth, QLatin1Char('0'));
}

}  // namespace lumhold::data::weekday
