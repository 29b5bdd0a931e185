#include "tools/demo_conductprints.h"

#include "data/dscou.h"
#include "data/seat.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QDir>

#include <cmath>

namespace lumhold::demo {

namespace {

text::Result<std::unique_ptr<engine::Table>> openTable(const QString& folder, const char* name) {
    return engine::Table::open(QDir(folder).filePath(QString::fromLatin1(name) + ".dbf"));
}

// A small number from the student and the row, the same on every run.
int draw(const QByteArray& student, int row, int salt, int range) {
    unsigned h = 2166136261u;
    for (char c : student) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    h = (h ^ static_cast<unsigned>(row * 131 + salt)) * 16777619u;
    return static_cast<int>(h % static_cast<unsigned>(range));
}

QByteArray count(int n, int width) {
    return n == 0 ? QByteArray() : QByteArray::number(n).rightJustified(width, ' ');
}

const char16_t* const kComments[] = {u"上課認真，熱心服務", u"守規矩，待人有禮", u"樂於助人",
                                     u"學習態度積極", u"宜多加強自我要求"};

}  // namespace

text::Status makeDemoConductHistory(const QString& dataFolder, int rocYear, int semester) {
    LUMHOLD_TRY_ASSIGN(auto first, openTable(dataFolder, data::dscou::kFirstTable));
    LUMHOLD_TRY_ASSIGN(auto second, openTable(dataFolder, data::dscou::kSecondTable));
    for (engine::RecNo n = 1; n <= first->recordCount(); ++n) {
        if (!first->isDeleted(n)) {
            return text::Status::exists(QStringLiteral("dscou 已有資料"));
        }
    }
    LUMHOLD_TRY_ASSIGN(auto seats,
                       openTable(dataFolder, data::seatTableFor(QString::number(semester)).toLatin1()));
    const QByteArray year = text::yearKey(rocYear).toLatin1();
    int row = 0;
    for (engine::RecNo n = 1; n <= seats->recordCount(); ++n) {
        if (seats->isDeleted(n)) {
            continue;
        }
        const engine::RecordView s = seats->record(n);
        const QByteArray clNo = s.field(u"sc_no").toByteArray();
        if (clNo.size() != 8 || clNo.left(2) != year || clNo[5] < '2' || clNo[5] > '3') {
            continue;
        }
        const QByteArray student = s.field(u"sc_stno").toByteArray();
        const int grade = clNo[5] - '0';
        for (int back = 1; back < grade; ++back) {
            const QByteArray earlier = text::yearKey(rocYear - back).toLatin1() + clNo.mid(2, 3) +
                                       QByteArray::number(grade - back) + clNo.mid(6, 1);
            double firstScore = 0;
            for (int sem = 1; sem <= 2; ++sem) {
                ++row;
                engine::Table& t = sem == 1 ? *first : *second;
                engine::Record rec = t.blankRecord();
                LUMHOLD_TRY(rec.setText(u"ds_no", earlier + QByteArray::number(sem)));
                LUMHOLD_TRY(rec.setText(u"ds_stno", student));
                LUMHOLD_TRY(rec.setText(u"ds_clno", s.field(u"sc_clno").toByteArray()));
                LUMHOLD_TRY(rec.setText(u"ds_bas", "80"));
                const int absent = draw(student, row, 1, 10) < 6 ? 0 : draw(student, row, 2, 8);
                const int late = draw(student, row, 3, 10) < 5 ? 0 : draw(student, row, 4, 5);
                const int sick = draw(student, row, 5, 6);
                const int praise = draw(student, row, 6, 4);
                const int warning = draw(student, row, 7, 10) < 8 ? 0 : 1 + draw(student, row, 8, 2);
                LUMHOLD_TRY(rec.setText(u"ds_abs1", count(absent, 3)));
                LUMHOLD_TRY(rec.setText(u"ds_abs2", count(late, 3)));
                LUMHOLD_TRY(rec.setText(u"ds_abs3", count(sick, 3)));
                const bool full = absent == 0 && late == 0 && sick == 0;
                LUMHOLD_TRY(rec.setText(u"ds_xabs", full ? "3" : ""));
                LUMHOLD_TRY(rec.setText(u"ds_aw3", count(praise, 2)));
                LUMHOLD_TRY(rec.setText(u"ds_pu3", count(warning, 2)));
                const int add = draw(student, row, 9, 7) - 3;
                LUMHOLD_TRY(rec.setText(u"ds_add", count(add, 3)));
                const double moral = std::min(98.0, 80.0 + praise - warning - std::round((absent / 6.0) + (late / 2.0) + (sick / 10.0)) + add + (full ? 3 : 0));
                const int group = 70 + draw(student, row, 10, 29);
                const double conduct = std::min(98.0, moral + (group >= 95 ? 7 : group >= 90 ? 5 : group >= 85 ? 3 : group >= 80 ? 1 : 0));
                LUMHOLD_TRY(rec.setText(u"ds_sco", QByteArray::number(int(moral)).rightJustified(3, ' ')));
                LUMHOLD_TRY(rec.setText(u"ds_gp", QByteArray::number(group).rightJustified(3, ' ')));
                LUMHOLD_TRY(rec.setText(u"ds_dsco", QByteArray::number(int(conduct)).rightJustified(3, ' ')));
                if (sem == 2) {
                    const int year2 = int(std::floor((firstScore + conduct) / 2 + 0.5));
                    LUMHOLD_TRY(rec.setText(u"ds_scot", QByteArray::number(int(moral)).rightJustified(3, ' ')));
                    LUMHOLD_TRY(rec.setText(u"ds_dscot", QByteArray::number(year2).rightJustified(3, ' ')));
                }
                firstScore = conduct;
                LUMHOLD_TRY_ASSIGN(const QByteArray comment,
                                   text::encodeBig5(QString::fromUtf16(kComments[draw(student, row, 11, 5)])));
                LUMHOLD_TRY(rec.setText(u"ds_cmt", comment));
                LUMHOLD_TRY(t.append(rec).status());
            }
        }
    }
    return text::Status();
}

}  // namespace lumhold::demo
