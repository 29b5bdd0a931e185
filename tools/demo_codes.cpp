#include "tools/demo_codes.h"

#include "data/catalog.h"
#include "data/term.h"
#include "data/weekday.h"
#include "engine/table.h"
#include "text/big5.h"

#include <QDir>

#include <memory>
#include <utility>
#include <vector>

namespace lumhold::demo {

namespace {

using engine::Record;
using engine::Table;
using text::Status;

using Row = std::vector<std::pair<const char*, const char*>>;

// Code, name, short name, unified code.
const char* const kDepartments[][4] = {
    {"301", "機械科", "機械", "301"},     {"302", "電機科", "電機", "302"},
    {"303", "電子科", "電子", "303"},     {"304", "商業經營科", "商經", "304"},
    {"305", "資料處理科", "資處", "305"},
};

const char* const kRewardPhrases[][2] = {
    {"01", "服務熱心"},         {"02", "拾金不昧"},
    {"03", "擔任幹部盡職負責"}, {"04", "參加校外競賽表現優異"},
    {"05", "整潔比賽成績優良"}, {"06", "協助師長推動校務"},
};

const char* const kPunishmentPhrases[][2] = {
    {"01", "上課遲到屢勸不聽"}, {"02", "服裝儀容不整"}, {"03", "上課使用手機"},
    {"04", "破壞公物"},         {"05", "無故曠課"},     {"06", "打掃工作不力"},
};

const char* const kComments[][2] = {
    {"01", "品學兼優，足為表率"}, {"02", "熱心服務，樂於助人"}, {"03", "勤奮好學，進步良多"},
    {"04", "個性開朗，人緣良好"}, {"05", "守規守法，行為端正"}, {"06", "上課專心，作業認真"},
    {"07", "宜多用心於課業"},     {"08", "生活常規尚待加強"},
};

const char* const kClassPosts[][2] = {
    {"1", "班長"},     {"2", "副班長"},   {"3", "風紀股長"}, {"4", "學藝股長"}, {"5", "總務股長"},
    {"6", "衛生股長"}, {"7", "康樂股長"}, {"8", "輔導股長"}, {"9", "環保股長"},
};

const char* const kClubPosts[][2] = {
    {"1", "社長"},     {"2", "副社長"},   {"3", "總務股長"}, {"4", "場務股長"}, {"5", "公關股長"},
    {"6", "文書股長"}, {"7", "文宣股長"}, {"8", "活動股長"}, {"9", "網路股長"}, {"A", "攝影股長"},
    {"B", "總編"},     {"C", "副總編"},   {"D", "事務股長"}, {"E", "衛生股長"}, {"F", "器材股長"},
    {"G", "管理股長"}, {"H", "企劃股長"}, {"I", "美術指導"}, {"J", "譜務股長"}, {"K", "指揮"},
    {"L", "副指揮"},
};

class Filler {
  public:
    explicit Filler(QString folder) : folder_(std::move(folder)) {}
    const Status& status() const { return status_; }

    std::unique_ptr<Table> open(const char* table) {
        if (!status_.ok()) {
            return nullptr;
        }
        const engine::TableDef* def = data::findTable(QString::fromLatin1(table));
        text::Result<std::unique_ptr<Table>> t =
            Table::open(QDir(folder_).filePath(def->fileName()));
        if (!t) {
            status_ = t.status();
            return nullptr;
        }
        return std::move(*t);
    }

    void check(const Status& s) {
        if (status_.ok() && !s.ok()) {
            status_ = s;
        }
    }

    void text(Record& r, const char* field, const char* value) {
        text::Result<QByteArray> b = text::encodeBig5(QString::fromUtf8(value));
        check(b.status());
        if (b) {
            check(r.setText(QString::fromLatin1(field), *b));
        }
    }

    void rows(const char* table, const std::vector<Row>& rows) {
        std::unique_ptr<Table> t = open(table);
        for (const Row& row : rows) {
            if (!status_.ok()) {
                return;
            }
            Record r = t->blankRecord();
            for (const auto& [field, value] : row) {
                text(r, field, value);
            }
            if (status_.ok()) {
                check(t->append(r).status());
            }
        }
    }

    template <std::size_t N>
    void codes(const char* table, const char* codeField, const char* nameField,
               const char* const (&list)[N][2]) {
        std::vector<Row> all;
        for (const auto& item : list) {
            all.push_back({{codeField, item[0]}, {nameField, item[1]}});
        }
        rows(table, all);
    }

  private:
    QString folder_;
    Status status_;
};

}  // namespace

Status makeDemoCodes(const QString& dataFolder, int rocYear, int semester,
                     const QDate& firstMonday) {
    Filler f(dataFolder);
    {
        std::unique_ptr<Table> dept = f.open("deptno");
        if (!f.status().ok()) {
            return f.status();
        }
        if (dept->recordCount() > 0) {
            return Status::exists(
                QStringLiteral("%1 已有科別資料，示範學校不再寫入").arg(dept->path()));
        }
    }
    std::vector<Row> departments;
    for (const auto& d : kDepartments) {
        departments.push_back(
            {{"dp_no", d[0]}, {"dp_name", d[1]}, {"dp_srtna", d[2]}, {"dp_cno", d[3]}});
    }
    f.rows("deptno", departments);
    f.codes("awph", "au_no", "au_name", kRewardPhrases);
    f.codes("puph", "au_no", "au_name", kPunishmentPhrases);
    f.codes("comment", "cm_no", "cm_txt", kComments);
    f.codes("stutask", "tk_no", "tk_name", kClassPosts);
    f.codes("grptask", "grp_no", "grp_name", kClubPosts);

    std::unique_ptr<Table> calendar = f.open("weekday");
    const QByteArray year = data::Term::of(rocYear, semester).year.toLatin1();
    for (int w = 1; f.status().ok() && w <= data::weekday::kLastWeek; ++w) {
        Record r = calendar->blankRecord();
        f.check(r.setText(u"w_year", year));
        f.check(r.setNumber(u"w_ul", semester));
        f.check(r.setText(u"w_order", QByteArray::number(w).rightJustified(2, '0')));
        for (int d = 1; d <= data::weekday::kDays; ++d) {
            f.check(
                r.setDate(data::weekday::dateField(d), firstMonday.addDays(7 * (w - 1) + d - 1)));
        }
        // Clubs meet every other week.
        f.check(r.setLogical(u"w_grp", w % 2 == 0));
        if (f.status().ok()) {
            f.check(calendar->append(r).status());
        }
    }
    return f.status();
}

}  // namespace lumhold::demo
