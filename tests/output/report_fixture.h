// The report tests' fixture: a forms folder of its own for the layouts a test writes,
// and work cursors built from rows of texts, as a print builds its work cursor.
#pragma once

#include "engine/cursor.h"
#include "output/report_writer.h"
#include "text/big5.h"

#include "readers.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace lumhold::testing {

class ReportFixture : public ::testing::Test {
  protected:
    std::unique_ptr<QTemporaryDir> dir = freshFolder();

    QString forms() const { return dir->path() + QStringLiteral("/form"); }
    QString file(const QString& name) const { return dir->path() + u'/' + name; }

    // Writes the layout file `<fileName>` (a layout name and ".layout") into the forms
    // folder.
    void writeLayout(const QString& fileName, const QString& source) const {
        QDir().mkpath(forms());
        QFile f(forms() + u'/' + fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source.toUtf8());
    }
    void layout(const QString& name, const QString& source) const {
        writeLayout(name + QStringLiteral(".layout"), source);
    }

    // A work cursor with the fields and the rows: each row gives each field's text
    // (a number field's digits, a date field's yyyy-mm-dd).
    std::shared_ptr<engine::Cursor> cursor(const std::vector<engine::FieldDef>& fields,
                                           const std::vector<QStringList>& rows,
                                           std::vector<engine::TagDef> tags = {}) const {
        auto made = engine::Cursor::createInMemory(QStringLiteral("tmp"), fields, std::move(tags));
        EXPECT_TRUE(made.ok()) << made.status().toString().toStdString();
        std::shared_ptr<engine::Cursor> c = std::move(*made);
        for (const QStringList& row : rows) {
            engine::Record r = c->blankRecord();
            for (size_t i = 0; i < fields.size(); ++i) {
                const QString& t = row[static_cast<qsizetype>(i)];
                const int f = static_cast<int>(i);
                text::Status s;
                if (engine::isNumberType(fields[i].type)) {
                    s = r.setNumber(f, t.toDouble());
                } else if (fields[i].type == engine::FieldType::Date) {
                    s = r.setDate(f, QDate::fromString(t, Qt::ISODate));
                } else {
                    s = r.setText(f, text::encodeBig5(t).value());
                }
                EXPECT_TRUE(s.ok()) << s.toString().toStdString();
            }
            EXPECT_TRUE(c->append(r).ok());
        }
        return c;
    }

    // A run of the layout over the cursor's rows.
    output::ReportRun run(const QString& layoutName, engine::Cursor& c,
                          output::ReportValues values = {},
                          output::ReportFunctions functions = {}) const {
        auto rows = output::cursorRows(c);
        EXPECT_TRUE(rows.ok());
        return {layoutName, *rows, std::move(values), std::move(functions)};
    }
};

}  // namespace lumhold::testing
