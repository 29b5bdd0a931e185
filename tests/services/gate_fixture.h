// A small school at the gate, on a fresh suite root for every test: the term 115/1 with
// a class of each grade and one of a fourth grade, a class of last year, students with
// six-character numbers (stored with two blanks after them) and one with eight, the
// register with an enrolled student, a leaver and a student it lacks, and the settings
// file naming the leavers' status "4". `late` is not there until the form makes it.
#pragma once

#include "data/catalog.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "text/big5.h"
#include "text/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumhold::services::testing {

using Row = std::map<std::string, QString>;

// "Today" of the tests: Wednesday 2026-10-07, 07:42:05.
inline const QDateTime kNow(QDate(2026, 10, 7), QTime(7, 42, 5));

// SetUp writes the school to disk through rows(), and a test then works through ws_ or the session
// and reads the outcome back with stored(). Both helpers open the table files by themselves
// instead of going through ws_.
class GateSchool : public ::testing::Test {
  protected:
    // The order counts: the data folder comes before its tables, the tables before their rows, and
    // the workspace is made last, when the rows are on disk.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        term_ = s.term;
        session_ = std::make_unique<lib::ScopedSession>(s);
        lib::Settings settings;
        settings.set(QStringLiteral("s_e_out"), QStringLiteral("4"));
        ASSERT_TRUE(settings.write(lib::settingsPath()).ok());
        ASSERT_TRUE(data::createMissingTables(dataFolder()).ok());
        // QFile::remove fails on a file that is not there, so this also proves that `late` was
        // among the tables just made.
        ASSERT_TRUE(QFile::remove(QDir(dataFolder()).filePath(QStringLiteral("late.dbf"))));
        // The sixth digit follows the grade in the name: 15301211 is 機械二忠 and 15301411 is 機械四忠.
        // Last year's class begins with 143 instead of 153.
        rows(u"class", {{{"cl_no", "15301111"}, {"cl_name", "機械一忠"}},
                        {{"cl_no", "15302111"}, {"cl_name", "電機一忠"}},
                        {{"cl_no", "15301211"}, {"cl_name", "機械二忠"}},
                        {{"cl_no", "15301311"}, {"cl_name", "機械三忠"}},
                        {{"cl_no", "15301411"}, {"cl_name", "機械四忠"}},
                        {{"cl_no", "14301111"}, {"cl_name", "舊機一忠"}}});
        // Two odd cases: 115004 is placed in 15309911, which has no row in `class`, and 114009 is
        // in last year's class and has no row in `perdata` or `studata`.
        rows(u"scou", {{{"sc_no", "15301111"}, {"sc_stno", "115001"}, {"sc_clno", "01 "}},
                       {{"sc_no", "15301111"}, {"sc_stno", "115002"}, {"sc_clno", "02 "}},
                       {{"sc_no", "15301311"}, {"sc_stno", "113003"}, {"sc_clno", "03 "}},
                       {{"sc_no", "15309911"}, {"sc_stno", "115004"}, {"sc_clno", "04 "}},
                       {{"sc_no", "14301111"}, {"sc_stno", "114009"}, {"sc_clno", "09 "}},
                       {{"sc_no", "15301211"}, {"sc_stno", "114A0005"}, {"sc_clno", "05 "}}});
        rows(u"perdata", {{{"p_no", "115001"}, {"p_name", "王小明"}},
                          {{"p_no", "115002"}, {"p_name", "林美玲"}},
                          {{"p_no", "113003"}, {"p_name", "陳志強"}},
                          {{"p_no", "115004"}, {"p_name", "張家豪"}},
                          {{"p_no", "114A0005"}, {"p_name", "李淑芬"}}});
        // 115002 is left out on purpose of the checks on a missing student, and 113003 carries the
        // "4" that the settings name under s_e_out.
        rows(u"studata", {{{"st_no", "115001"}, {"st_neano", "1"}},
                          {{"st_no", "113003"}, {"st_neano", "4"}},
                          {{"st_no", "115004"}, {"st_neano", "1"}},
                          {{"st_no", "114A0005"}, {"st_neano", "1"}}});
        ws_ = std::make_unique<engine::Workspace>(dataFolder());
    }

    QString dataFolder() const { return QDir(root_.path()).filePath(QStringLiteral("data")); }

    // Adds to what the table already holds, so a second call does not replace the first. The name
    // must be in the catalogue, because its definition is used at once for the file name and the
    // fields.
    void rows(QStringView table, const std::vector<Row>& list) {
        const engine::TableDef* def = data::findTable(table);
        QString path = QDir(dataFolder()).filePath(def->fileName());
        // Lets a test fill `late` too, although SetUp has removed it: the table is made again from
        // the catalogue's fields.
        if (!QFile::exists(path)) {
            ASSERT_TRUE(engine::Table::create(path, def->fields).ok());
        }
        auto t = engine::Table::open(path);
        ASSERT_TRUE(t.ok()) << t.status().message().toStdString();
        for (const Row& row : list) {
            // Fields that a row does not name stay blank.
            engine::Record r = (*t)->blankRecord();
            for (const auto& [f, v] : row) {
                const QString field = QString::fromStdString(f);
                const int i = r.layout().indexOf(field);
                // A misspelt field name stops here and is printed, instead of leaving a field
                // silently blank.
                ASSERT_GE(i, 0) << f;
                const engine::FieldType type = r.layout().field(i).def.type;
                if (type == engine::FieldType::Date) {
                    ASSERT_TRUE(r.setDate(field, QDate::fromString(v, Qt::ISODate)).ok());
                } else if (type == engine::FieldType::Numeric) {
                    ASSERT_TRUE(r.setNumber(field, v.toDouble()).ok()) << f;
                } else {
                    ASSERT_TRUE(r.setText(field, text::encodeBig5(v).value()).ok()) << f;
                }
            }
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }

    // The live records of `late` as read from the file: "date time class seat student".
    std::vector<QString> stored() {
        std::vector<QString> out;
        auto t = engine::Table::open(QDir(dataFolder()).filePath(QStringLiteral("late.dbf")));
        // No file gives the same empty list as a file without live records; a test that cares
        // about the difference must look for the file.
        if (!t) {
            return out;
        }
        // Record numbers start at 1, so the last one equals the count.
        for (engine::RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            const engine::RecordView r = (*t)->record(n);
            if (r.isDeleted()) {
                continue;
            }
            QStringList parts;
            for (const char* f : {"l_date", "intime", "sc_no", "sc_clno", "sc_stno"}) {
                parts << QString::fromLatin1(r.field(QString::fromLatin1(f)));
            }
            // Joined with a bar, so that blanks within a field can still be told from the gap
            // between two fields.
            out.push_back(parts.join(u'|'));
        }
        return out;
    }

    // Not part of SetUp: a test that needs the templates calls this once. QFile::copy does not
    // overwrite, so a second call in the same test would fail. They go into the suite root, not
    // into its data folder.
    void installTemplates() {
        for (const char* name : {"late_item.xltx", "late_stat.xltx"}) {
            ASSERT_TRUE(QFile::copy(
                QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromLatin1(name),
                QDir(root_.path()).filePath(QString::fromLatin1(name))));
        }
    }

    // Declared first and so destroyed last, after the workspace and the session that use the
    // folder.
    QTemporaryDir root_;
    lib::TermKeys term_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
    // Members are built before SetUp runs, so the clock already stands at kNow while the tables
    // are being made.
    text::PinnedClock clock_{kNow};
};

}  // namespace lumhold::services::testing
