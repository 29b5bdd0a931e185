// Worksheet and registrar rows for the conduct tests, on a testsupport::SmallSchool.
#pragma once

#include "support/big5.h"
#include "support/small_school.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <map>

namespace lumhold::testsupport {

using Fields = std::map<QString, QByteArray>;

// A worksheet row of `table` ("dscou" or "dscol"), stored as given.
inline void addWorksheetRow(const SmallSchool& school, const char* table, QByteArrayView clNo,
                            QByteArrayView student, const Fields& fields = {}) {
    auto t = school.table(table);
    ASSERT_NE(t, nullptr);
    engine::Record rec = t->blankRecord();
    ASSERT_TRUE(rec.setText(u"ds_no", clNo.toByteArray()).ok());
    ASSERT_TRUE(rec.setText(u"ds_stno", student.toByteArray()).ok());
    for (const auto& [field, value] : fields) {
        ASSERT_TRUE(rec.setText(field, value).ok()) << field.toStdString();
    }
    ASSERT_TRUE(t->append(rec).ok());
}

// A student's row of `perdata` with a name.
inline void addStudent(const SmallSchool& school, QByteArrayView student, QAnyStringView name) {
    auto t = school.table("perdata");
    ASSERT_NE(t, nullptr);
    engine::Record rec = t->blankRecord();
    ASSERT_TRUE(rec.setText(u"p_no", student.toByteArray()).ok());
    ASSERT_TRUE(rec.setText(u"p_name", big5(name)).ok());
    ASSERT_TRUE(t->append(rec).ok());
}

// A registrar's score row of a student and subject ("A2   ", "A4   ").
inline void addScoreRow(const SmallSchool& school, QByteArrayView student, QByteArrayView subject,
                        const Fields& scores = {}) {
    auto t = school.table("stusco");
    ASSERT_NE(t, nullptr);
    engine::Record rec = t->blankRecord();
    ASSERT_TRUE(rec.setText(u"d_no", student.toByteArray()).ok());
    ASSERT_TRUE(rec.setText(u"d_clano", subject.toByteArray()).ok());
    for (const auto& [field, value] : scores) {
        ASSERT_TRUE(rec.setText(field, value).ok()) << field.toStdString();
    }
    ASSERT_TRUE(t->append(rec).ok());
}

// The first live row of `table` whose field `keyField` holds `key` (trimmed compare).
inline engine::Record findRow(const SmallSchool& school, const char* table,
                              std::map<QString, QByteArray> match) {
    for (engine::Record& r : school.rows(table)) {
        bool all = true;
        for (const auto& [field, value] : match) {
            if (r.view().field(field).toByteArray().trimmed() != value.trimmed()) {
                all = false;
            }
        }
        if (all) {
            return r;
        }
    }
    ADD_FAILURE() << "no row in " << table;
    return {};
}

// A reward and punishment row.
struct AwardRow {
    QByteArray sheet;    // a_no: yrul + sequence
    QByteArray student;
    QByteArray class5;   // a_clnano
    Fields counts;       // a_itema1 .. a_itemb3
    QByteArray lsch = {};
    QDate date = {};     // a_date
    QDate entered = {};  // a_ddate
    QDate reformed = {}; // a_cancel
};

inline void addAward(const SmallSchool& school, const AwardRow& a) {
    auto t = school.table("awrec");
    ASSERT_NE(t, nullptr);
    engine::Record rec = t->blankRecord();
    ASSERT_TRUE(rec.setText(u"a_no", a.sheet).ok());
    ASSERT_TRUE(rec.setText(u"a_stno", a.student).ok());
    ASSERT_TRUE(rec.setText(u"a_clnano", a.class5).ok());
    for (const auto& [field, value] : a.counts) {
        ASSERT_TRUE(rec.setText(field, value).ok()) << field.toStdString();
    }
    ASSERT_TRUE(rec.setText(u"a_lsch", a.lsch).ok());
    ASSERT_TRUE(rec.setDate(u"a_date", a.date).ok());
    ASSERT_TRUE(rec.setDate(u"a_ddate", a.entered).ok());
    ASSERT_TRUE(rec.setDate(u"a_cancel", a.reformed).ok());
    ASSERT_TRUE(t->append(rec).ok());
}

// A school week of the calendar with its Saturday.
inline void addWeek(const SmallSchool& school, QByteArrayView year, int semester, int week,
                    const QDate& saturday) {
    auto t = school.table("weekday");
    ASSERT_NE(t, nullptr);
    engine::Record rec = t->blankRecord();
    ASSERT_TRUE(rec.setText(u"w_year", year.toByteArray()).ok());
    ASSERT_TRUE(rec.setNumber(u"w_ul", semester).ok());
    ASSERT_TRUE(rec.setText(u"w_order", QByteArray::number(week).rightJustified(2, '0')).ok());
    ASSERT_TRUE(rec.setDate(u"w_date1", saturday.addDays(-5)).ok());
    ASSERT_TRUE(rec.setDate(u"w_date6", saturday).ok());
    ASSERT_TRUE(t->append(rec).ok());
}

// The settings file of the suite root with these numbers.
inline void writeSettings(const SmallSchool& school, const std::map<QString, double>& numbers) {
    QFile f(QDir(school.root()).filePath(QStringLiteral("sch")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "lumhold-settings 1\n";
    for (const auto& [name, value] : numbers) {
        text += name.toUtf8() + "\tN\t" + QByteArray::number(value) + "\n";
    }
    f.write(text);
}

inline QByteArray fieldOf(const engine::Record& r, const char* field) {
    return r.view().field(QString::fromLatin1(field)).toByteArray();
}

}  // namespace lumhold::testsupport
