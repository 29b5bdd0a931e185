// A small school built by hand for a test, in the words of the school office: a class, a
// student with a seat, a record of attendance, and the Big5 text every stored name is.
// The school lives in a suite root with a data folder holding every table of the
// catalog (empty until a test adds rows); rows are written through the table files, so
// a test sees what another workstation would.
//
//     testsupport::SmallSchool school(dir.path());
//     school.addClass("15301111", u"機一甲", 50);
//     school.addSeat("15301111", 5, "15S11005");
//     school.addAttendance({QDate(2026, 10, 5), "30111", "05 ", "15S11005", {{"ab_seg1", "A "}}});
//
// For a whole school of 3,000 students, see demo_school.h.
#pragma once

#include "data/catalog.h"
#include "data/seat.h"
#include "engine/table.h"
#include "support/big5.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace lumhold::testsupport {

// One stored attendance record.
struct AttendanceRow {
    QDate date;
    QByteArray class5;
    QByteArray seat;  // as stored, "05 "
    QByteArray student;
    std::map<QString, QByteArray> codes;  // field -> code
};

class SmallSchool {
  public:
    // The school in the suite root `root`: its data folder `data` is made with every
    // table of the catalog that is missing.
    explicit SmallSchool(const QString& root)
        : root_(root), data_(QDir(root).filePath(QStringLiteral("data"))) {
        EXPECT_TRUE(QDir(root_).mkpath(QStringLiteral("data")));
        EXPECT_TRUE(data::createMissingTables(data_).ok());
    }

    const QString& root() const { return root_; }
    const QString& dataFolder() const { return data_; }

    // A table file of the data folder, open apart from any workspace; nullptr (and a
    // failed test) when it cannot be opened.
    std::unique_ptr<engine::Table> table(const char* name, bool exclusive = false) const {
        engine::OpenOptions o;
        if (exclusive) {
            o.share = engine::Share::Exclusive;
        }
        auto t = engine::Table::open(QDir(data_).filePath(QString::fromLatin1(name) + ".dbf"), o);
        EXPECT_TRUE(t.ok()) << t.status().toString().toStdString();
        return t.ok() ? std::move(*t) : nullptr;
    }

    // A class of the class table: its `cl_no` (year, department, grade, class,
    // semester), its name and its number of students in both semesters.
    void addClass(QByteArrayView clNo, QAnyStringView name, int students = 0) const {
        auto t = table("class");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"cl_no", clNo.toByteArray()).ok());
        ASSERT_TRUE(rec.setText(u"cl_name", big5(name)).ok());
        ASSERT_TRUE(rec.setNumber(u"cl_numu", students).ok());
        ASSERT_TRUE(rec.setNumber(u"cl_numl", students).ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    // A student with a seat: the row of the seat list (`scou`, or `scol` for semester
    // "2") that puts `student` on seat `seat` (1 to 999) of the class `clNo`.
    void addSeat(QByteArrayView clNo, int seat, QByteArrayView student,
                 QStringView semester = u"1") const {
        auto t = table(data::seatTableFor(semester).toLatin1().constData());
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"sc_no", clNo.toByteArray()).ok());
        ASSERT_TRUE(rec.setText(u"sc_stno", student.toByteArray()).ok());
        ASSERT_TRUE(rec.setText(u"sc_clno", data::seatOfNumber(seat).toLatin1()).ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    // A record of attendance, stored as given.
    void addAttendance(const AttendanceRow& row) const {
        auto t = table("absence");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setDate(u"ab_date", row.date).ok());
        ASSERT_TRUE(rec.setText(u"ab_clno", row.class5).ok());
        ASSERT_TRUE(rec.setText(u"ab_no", row.seat).ok());
        ASSERT_TRUE(rec.setText(u"ab_stno", row.student).ok());
        for (const auto& [field, code] : row.codes) {
            ASSERT_TRUE(rec.setText(field, code).ok()) << field.toStdString();
        }
        ASSERT_TRUE(t->append(rec).ok());
    }

    // Every live record of a table, in stored order.
    std::vector<engine::Record> rows(const char* name) const {
        std::vector<engine::Record> out;
        auto t = table(name);
        if (t == nullptr) {
            return out;
        }
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            if (!t->isDeleted(n)) {
                out.push_back(t->copyRecord(n));
            }
        }
        return out;
    }

  private:
    QString root_;
    QString data_;
};

}  // namespace lumhold::testsupport
