#include "tools/demo_conduct.h"

#include "data/dscou.h"
#include "data/seat.h"
#include "engine/table.h"

#include <QDir>

#include <set>

namespace lumhold::demo {

namespace {

text::Result<std::unique_ptr<engine::Table>> openTable(const QString& folder, const QString& name) {
    return engine::Table::open(QDir(folder).filePath(name + QStringLiteral(".dbf")));
}

}  // namespace

text::Status makeDemoConduct(const QString& dataFolder, int semester) {
    LUMHOLD_TRY_ASSIGN(std::unique_ptr<engine::Table> scores,
                       openTable(dataFolder, QString::fromLatin1(data::stusco::kTable)));
    for (engine::RecNo n = 1; n <= scores->recordCount(); ++n) {
        if (!scores->isDeleted(n)) {
            return text::Status::exists(QStringLiteral("stusco 已有資料"));
        }
    }
    LUMHOLD_TRY_ASSIGN(std::unique_ptr<engine::Table> seats,
                       openTable(dataFolder, data::seatTableFor(QString::number(semester))));
    std::set<QByteArray> students;
    for (engine::RecNo n = 1; n <= seats->recordCount(); ++n) {
        if (!seats->isDeleted(n)) {
            students.insert(seats->record(n).field(u"sc_stno").toByteArray());
        }
    }
    for (const QByteArray& stno : students) {
        for (const char* subject : {data::stusco::kConductSubject, data::stusco::kGroupSubject}) {
            engine::Record rec = scores->blankRecord();
            LUMHOLD_TRY(rec.setText(u"d_no", stno));
            LUMHOLD_TRY(rec.setText(u"d_clano", subject));
            LUMHOLD_TRY(scores->append(rec).status());
        }
    }
    return text::Status();
}

}  // namespace lumhold::demo
