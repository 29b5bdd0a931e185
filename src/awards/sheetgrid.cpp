#include "awards/sheetgrid.h"

namespace lumhold::awards {

namespace {

SheetColumn col(SheetColumn::Id id, const char* field, const char* heading, const char* mask,
                bool readOnly = false) {
    return {id, QString::fromLatin1(field), QString::fromUtf8(heading), QString::fromUtf8(mask),
            readOnly};
}

}  // namespace

const std::vector<SheetColumn>& entryColumns() {
    using C = SheetColumn;
    static const std::vector<SheetColumn> all = {
        col(C::Mark, "a_mark", "記", "!"),
        col(C::ClassCode, "a_clnano", "代碼", "!!!!!"),
        col(C::ClassName, "a_clna", "班級名稱", "", true),
        col(C::Seat, "a_clno", "座", "99"),
        col(C::StudentNo, "a_stno", "學號", "99!99999"),
        col(C::Name, "a_name", "姓名", "", true),
        col(C::FactDate, "a_date", "事實日期", ""),
        col(C::MajorMerit, "a_itema1", "大功", "9"),
        col(C::MinorMerit, "a_itema2", "小功", "9"),
        col(C::Commend, "a_itema3", "嘉獎", "9"),
        col(C::MajorDemerit, "a_itemb1", "大過", "9"),
        col(C::MinorDemerit, "a_itemb2", "小過", "9"),
        col(C::Warning, "a_itemb3", "警告", "9"),
        col(C::Status, "a_lsch", "N", "9"),
        col(C::Memo, "a_memo", "特殊", ""),
        col(C::Reason, "a_beca", "獎懲事項", ""),
        col(C::Cancel, "a_cancel", "改過日期", ""),
        col(C::EntryDate, "a_ddate", "輸入日期", ""),
    };
    return all;
}

const std::vector<SheetColumn>& filterColumns() {
    static const std::vector<SheetColumn> all = [] {
        std::vector<SheetColumn> out;
        for (SheetColumn c : entryColumns()) {
            if (c.id == SheetColumn::StudentNo) {
                continue;
            }
            if (c.id != SheetColumn::Mark && !isCount(c.id)) {
                c.mask.clear();
            }
            out.push_back(c);
        }
        return out;
    }();
    return all;
}

bool isCount(SheetColumn::Id id) {
    return id >= SheetColumn::MajorMerit && id <= SheetColumn::Warning;
}

bool isCountText(const QString& typed) {
    QString t = typed;
    t.remove(QLatin1Char(' '));
    return t.isEmpty() || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9');
}

int columnIndex(const std::vector<SheetColumn>& columns, SheetColumn::Id id) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace lumhold::awards
