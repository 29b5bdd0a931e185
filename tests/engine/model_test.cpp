// The engine against an obviously correct model: random sequences of appends, field
// changes, deletions, recalls and memo changes run against a table and a std::vector,
// compared after every step and after reopening the file. The seed is printed; set
// LUMHOLD_SEED to run one sequence again.
#include "engine/table.h"
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

std::uint64_t testSeed() {
    if (const char* s = std::getenv("LUMHOLD_SEED"))
        return std::strtoull(s, nullptr, 10);
    return std::random_device{}();
}

struct ModelRow {
    QByteArray bytes;  // the whole record, deletion flag first
    QByteArray memo;
};

class FileModel {
  public:
    explicit FileModel(std::uint64_t seed) : rng_(seed) {}

    std::mt19937_64 rng_;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QByteArray text(int width) {
        // Blanks, ASCII and Big5 pairs, never cut inside a pair.
        QByteArray b;
        int len = pick(width + 1);
        while (b.size() < len) {
            int kind = pick(3);
            if (kind == 0 && b.size() + 2 <= len) {
                b.append(static_cast<char>(0xA4 + pick(0x20)));
                b.append(static_cast<char>(0x40 + pick(0x3F)));
            } else {
                b.append(kind == 1 ? ' ' : static_cast<char>('0' + pick(40)));
            }
        }
        return b;
    }
    QByteArray memoData() {
        QByteArray b;
        int len = pick(4) == 0 ? 0 : pick(300);
        for (int i = 0; i < len; ++i)
            b.append(static_cast<char>(pick(256)));
        return b;
    }
};

std::vector<FieldDef> modelFields() {
    auto f = absenceFields();
    f.push_back(FieldDef::number(QStringLiteral("ab_count"), 5, 1));
    f.push_back(FieldDef::memo(QStringLiteral("ab_memo")));
    return f;
}

// Sets random fields of r (and the model's bytes alike, through the record itself).
void changeFields(FileModel& m, Record& r, ModelRow& row, int changes) {
    const Layout& l = r.layout();
    for (int k = 0; k < changes; ++k) {
        int i = m.pick(l.fieldCount());
        const auto& f = l.field(i);
        Status s;
        switch (f.def.type) {
            case FieldType::Char:
                s = r.setText(i, m.text(f.def.width));
                break;
            case FieldType::Date:
                s = r.setDate(i, m.pick(5) == 0 ? QDate() : QDate(2025, 1, 1).addDays(m.pick(400)));
                break;
            case FieldType::Numeric:
                s = r.setNumber(i, (m.pick(10999) - 999) / 10.0);
                break;
            case FieldType::Memo:
                row.memo = m.memoData();
                s = r.setMemo(i, row.memo);
                break;
            default:
                break;
        }
        ASSERT_TRUE(s.ok()) << s.toString().toStdString();
    }
}

void expectSame(const Table& t, const std::vector<ModelRow>& model, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(t.recordCount(), model.size());
    const int memoField = t.fieldIndex(u"ab_memo");
    for (std::size_t i = 0; i < model.size(); ++i) {
        const auto n = static_cast<RecNo>(i + 1);
        QByteArrayView stored = t.record(n).bytes();
        // Memo pointers are the engine's business; compare every other byte.
        const auto& mf = t.layout().field(memoField);
        QByteArray a(stored.data(), stored.size()), b = model[i].bytes;
        a.replace(mf.offset, mf.def.width, QByteArray(mf.def.width, ' '));
        b.replace(mf.offset, mf.def.width, QByteArray(mf.def.width, ' '));
        ASSERT_EQ(a, b) << "record " << n;
        ASSERT_EQ(*t.memo(n, memoField), model[i].memo) << "memo of record " << n;
    }
}

}  // namespace

TEST(Model, RandomWritesMatchAPlainVector) {
    const std::uint64_t seed = testSeed();
    std::cout << "model seed " << seed << " (LUMHOLD_SEED=" << seed << " repeats it)\n";
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    FileModel m(seed);
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    auto created = Table::create(path, modelFields());
    ASSERT_TRUE(created.ok());
    std::unique_ptr<Table> t = std::move(*created);
    std::vector<ModelRow> model;
    for (int step = 0; step < 1500; ++step) {
        int op = model.empty() ? 0 : m.pick(10);
        if (op <= 3) {
            Record r = t->blankRecord();
            ModelRow row;
            changeFields(m, r, row, 1 + m.pick(6));
            row.bytes = QByteArray(r.bytes().data(), r.bytes().size());
            auto n = t->append(r);
            ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
            ASSERT_EQ(*n, model.size() + 1);
            model.push_back(row);
        } else if (op <= 6) {
            auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(model.size())));
            Record r = t->copyRecord(n);
            ModelRow& row = model[n - 1];
            changeFields(m, r, row, 1 + m.pick(4));
            QByteArray flag = row.bytes.left(1);
            row.bytes = QByteArray(r.bytes().data(), r.bytes().size());
            row.bytes[0] = flag[0];
            ASSERT_TRUE(t->update(n, r).ok());
        } else if (op <= 8) {
            auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(model.size())));
            bool del = m.pick(2) == 0;
            ASSERT_TRUE(t->setDeleted(n, del).ok());
            model[n - 1].bytes[0] = del ? '*' : ' ';
        } else {
            ASSERT_TRUE(t->flush().ok());
            t.reset();
            auto again = Table::open(path);
            ASSERT_TRUE(again.ok()) << again.status().toString().toStdString();
            t = std::move(*again);
            expectSame(*t, model, "after reopening");
        }
        expectSame(*t, model, "after a step");
        if (::testing::Test::HasFatalFailure()) {
            std::cout << "failed at step " << step << " of seed " << seed << "\n";
            return;
        }
    }
}
