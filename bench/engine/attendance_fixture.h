// The attendance tables the engine benchmarks run on: `absence` of a school of 60
// classes of 50 seats, one record per student and school day with a mark, about 45,000
// records a semester (and ten times as many for a school ten times larger). 51-byte
// records: date 8, class 5, seat 3, student number 8, thirteen 2-byte codes.
#pragma once

#include "engine/table.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace lumhold::bench {

using namespace lumhold::engine;

inline std::vector<FieldDef> absenceFields() {
    std::vector<FieldDef> f = {
        FieldDef::date(QStringLiteral("ab_date")), FieldDef::text(QStringLiteral("ab_clno"), 5),
        FieldDef::text(QStringLiteral("ab_no"), 3), FieldDef::text(QStringLiteral("ab_stno"), 8)};
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d"})
        f.push_back(FieldDef::text(QStringLiteral("ab_seg") + QLatin1String(s), 2));
    return f;
}

inline QString benchFolder() {
    static QString dir = [] {
        QString d = QDir::tempPath() + QStringLiteral("/lumhold-engine-bench-%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// Class codes "30111".."30352" style: department 301..305, grade 1..3, class 1..4.
inline QByteArray classCode(int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d%d%d", 301 + c / 12, 1 + (c / 4) % 3, 1 + c % 4);
    return QByteArray(buf, 5);
}

// Fills one attendance record: a school day, class, seat, student and a few marks.
inline void fillAbsence(Record& r, std::mt19937& rng, int recordNo, int classes) {
    const int perDay = classes * 8;  // about eight students a class have a mark each day
    const int day = recordNo / perDay;
    const int cls = (recordNo / 8) % classes;
    const int seat = 1 + static_cast<int>(rng() % 50);
    char seatText[16];
    std::snprintf(seatText, sizeof seatText, "%02d ", seat);
    char stno[32];
    std::snprintf(stno, sizeof stno, "11%02d%04d", cls % 100, seat + 50 * (cls / 100));
    (void)r.setDate(0, QDate(2026, 2, 16).addDays(day + 2 * (day / 5)));
    (void)r.setText(1, classCode(cls));
    (void)r.setText(2, QByteArray(seatText, 3));
    (void)r.setText(3, QByteArray(stno, 8));
    static const char* codes[] = {"A ", "B ", "AC", "AD", "AF", "BC"};
    for (int i = 4; i < 17; ++i) {
        bool mark = rng() % 4 == 0;
        (void)r.setText(i, mark ? QByteArray(codes[rng() % 6]) : QByteArray("  "));
    }
}

// The path of an attendance table of `records` records, made once per run.
inline QString attendanceTable(int records) {
    static std::map<int, QString> made;
    auto it = made.find(records);
    if (it != made.end())
        return it->second;
    const int classes = records >= 450000 ? 600 : 60;
    QString path = benchFolder() + QStringLiteral("/absence%1.dbf").arg(records);
    CreateOptions o;
    o.replace = true;
    o.share = Share::Exclusive;
    auto t = Table::create(path, absenceFields(), o);
    if (!t)
        std::abort();
    std::mt19937 rng(20260301);
    Record r = (*t)->blankRecord();
    for (int i = 0; i < records; ++i) {
        fillAbsence(r, rng, i, classes);
        if (!(*t)->append(r))
            std::abort();
    }
    if (!(*t)->flush().ok())
        std::abort();
    made[records] = path;
    return path;
}

}  // namespace lumhold::bench
