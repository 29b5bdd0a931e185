#include "data/absreport.h"

namespace lumhold::data::absreport {

namespace {

using engine::FieldDef;

FieldDef t(const QString& name, int width) {
    return FieldDef::text(name, width);
}
FieldDef n(const QString& name, int width) {
    return FieldDef::number(name, width);
}

void addStudentFields(std::vector<FieldDef>& f) {
    f.push_back(t(QStringLiteral("cl_no"), 8));
    f.push_back(t(QStringLiteral("cl_name"), 8));
    f.push_back(t(QStringLiteral("sc_stno"), 8));
    f.push_back(t(QStringLiteral("sc_clno"), 3));
}

void addClubFields(std::vector<FieldDef>& f) {
    f.push_back(t(QStringLiteral("gp_no"), 3));
    f.push_back(t(QStringLiteral("gp_name"), 20));
}

}  // namespace

std::vector<FieldDef> noticeFields() {
    std::vector<FieldDef> f = {
        t(QStringLiteral("zip"), 5),      t(QStringLiteral("p_add"), 60),
        t(QStringLiteral("p_pname"), 10), n(QStringLiteral("p_psex"), 1),
        t(QStringLiteral("sc_stno"), 8),  t(QStringLiteral("cl_no"), 8),
        t(QStringLiteral("sc_clno"), 3),  t(QStringLiteral("p_name"), 10),
        n(QStringLiteral("t_case"), 1),
    };
    for (int i = 1; i <= kNoticeDays; ++i) {
        f.push_back(FieldDef::date(QStringLiteral("date%1").arg(i)));
        f.push_back(n(QStringLiteral("acnt%1").arg(i), 1));
    }
    for (const char* name : {"a", "b", "ac", "ad", "abcd"}) {
        f.push_back(n(QString::fromLatin1(name), 3));
    }
    return f;
}

engine::TableDef noticeTable() {
    return {QString::fromLatin1(kNoticeTable), noticeFields(), {}};
}

std::vector<FieldDef> detailTotalsFields(bool club) {
    std::vector<FieldDef> f;
    addStudentFields(f);
    for (int i = 1; i <= 6; ++i) {
        f.push_back(n(QStringLiteral("abs%1").arg(i), 3));
    }
    for (const char* s : {"absa", "absb", "absc", "absd"}) {
        f.push_back(n(QString::fromLatin1(s), 3));
    }
    if (club) {
        addClubFields(f);
    }
    f.push_back(n(QStringLiteral("a_lsch"), 1));
    return f;
}

std::vector<FieldDef> detailDayFields(bool club) {
    std::vector<FieldDef> f;
    addStudentFields(f);
    f.push_back(FieldDef::date(QStringLiteral("ab_date")));
    for (int i = 1; i <= 9; ++i) {
        f.push_back(t(QStringLiteral("ab_seg%1").arg(i), 2));
    }
    for (const char* s : {"ab_sega", "ab_segb", "ab_segc", "ab_segd"}) {
        f.push_back(t(QString::fromLatin1(s), 2));
    }
    if (club) {
        addClubFields(f);
    }
    f.push_back(n(QStringLiteral("a_lsch"), 1));
    return f;
}

std::vector<FieldDef> weeklyFields() {
    std::vector<FieldDef> f;
    addStudentFields(f);
    for (int d = 1; d <= 6; ++d) {
        for (int k = 1; k <= 5; ++k) {
            f.push_back(t(QStringLiteral("abs%1%2").arg(d).arg(k), 3));
        }
    }
    for (int k = 1; k <= 5; ++k) {
        f.push_back(t(QStringLiteral("abst%1").arg(k), 3));
    }
    for (int k = 1; k <= 5; ++k) {
        f.push_back(t(QStringLiteral("abstt%1").arg(k), 3));
    }
    f.push_back(t(QStringLiteral("cl_sirno"), 5));
    return f;
}

}  // namespace lumhold::data::absreport
