/*
 * Defines the two timetable tables and translates a stored lesson slot into a work table column.
 * slotCell turns the slot's two digits into a weekday and a period, and workField turns these into
 * a column name, so slot "23" becomes Cell{2, 3} and then "p23". The table definitions take their
 * numbered columns from slotField and workField too, which keeps definition and look-up in step.
 */
#include "data/timetable.h"

#include <array>
#include <utility>

namespace lumhold::data::timetable {

namespace {

using engine::FieldDef;

// Every column of the work table, by weekday digit (rows) and period digit (columns).
constexpr const char* kWorkFields[kWeekdays][kPeriods] = {
    {"p01", "p02", "p03", "p04", "p05", "p06", "p07", "p08", "p09"},
    {"p11", "p12", "p13", "p14", "p15", "p16", "p17", "p18", "p19"},
    {"p21", "p22", "p23", "p24", "p25", "p26", "p27", "p28", "p29"},
    {"p31", "p32", "p33", "p34", "p35", "p36", "p37", "p38", "p39"},
    {"p41", "p42", "p43", "p44", "p45", "p46", "p47", "p48", "p49"},
    {"p51", "p52", "p53", "p54", "p55", "p56", "p57", "p58", "p59"},
    {"p61", "p62", "p63", "p64", "p65", "p66", "p67", "p68", "p69"},
};

// The digits a lesson slot may hold: weekdays Monday to Saturday, periods 1 to 9.
constexpr std::array<std::pair<char, int>, 6> kSlotWeekdays = {
    {{'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5}, {'6', 6}}};
constexpr std::array<std::pair<char, int>, 9> kSlotPeriods = {
    {{'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5}, {'6', 6}, {'7', 7}, {'8', 8}, {'9', 9}}};

// A byte that is not listed gives nothing; '0' is in neither table, so it is refused as a weekday
// and as a period.
template <std::size_t N>
std::optional<int> digitOf(const std::array<std::pair<char, int>, N>& table, char c) {
    for (const auto& [byte, value] : table) {
        if (byte == c) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

engine::TableDef lessonsTable() {
    std::vector<FieldDef> f = {FieldDef::text(QStringLiteral("ta_no"), 8),
                               FieldDef::text(QStringLiteral("ta_clno"), 5),
                               FieldDef::text(QStringLiteral("ta_sr_no"), kTeacherWidth),
                               FieldDef::text(QStringLiteral("ta_sr_no1"), kTeacherWidth)};
    // Slots count from 1, as in the field names; slotField(0) would give an empty name.
    for (int s = 1; s <= kLessonSlots; ++s) {
        f.push_back(FieldDef::text(slotField(s), 2));
    }
    return {QString::fromLatin1(kLessonsTable),
            std::move(f),
            {engine::TagDef::on(QString::fromLatin1(kLessonsTag),
                                {QStringLiteral("ta_no"), QStringLiteral("ta_clno")})}};
}

engine::TableDef workTable() {
    std::vector<FieldDef> f = {FieldDef::text(QStringLiteral("cl_no"), 8)};
    // Weekdays count from 0 and periods from 1, which gives 7 * 9 = 63 columns from p01 to p69.
    // Both loops stay within the ranges of workField, so no nullptr reaches fromLatin1.
    for (int day = 0; day < kWeekdays; ++day) {
        for (int period = 1; period <= kPeriods; ++period) {
            f.push_back(
                FieldDef::text(QString::fromLatin1(workField(day, period)), kWorkCellWidth));
        }
    }
    return {QString::fromLatin1(kWorkTable),
            std::move(f),
            {engine::TagDef::on(QString::fromLatin1(kWorkTag), {QStringLiteral("cl_no")})}};
}

QString slotField(int slot) {
    if (slot < 1 || slot > kLessonSlots) {
        return {};
    }
    return QStringLiteral("ta_sched") + QString::number(slot);
}

const char* workField(int weekday, int period) {
    if (weekday < 0 || weekday >= kWeekdays || period < 1 || period > kPeriods) {
        return nullptr;
    }
    // The array counts from 0 but periods from 1: weekday 1, period 1 reads [1][0], "p11". The
    // pointer is to a literal and needs no freeing.
    return kWorkFields[weekday][period - 1];
}

std::optional<Cell> slotCell(QByteArrayView slot) {
    // Guards the reads of slot[0] and slot[1]. Bytes after the second are not looked at.
    if (slot.size() < 2) {
        return std::nullopt;
    }
    const std::optional<int> day = digitOf(kSlotWeekdays, slot[0]);
    const std::optional<int> period = digitOf(kSlotPeriods, slot[1]);
    // Both digits must be good: "10" has a weekday but no period and gives nothing.
    if (!day || !period) {
        return std::nullopt;
    }
    return Cell{*day, *period};
}

}  // namespace lumhold::data::timetable
