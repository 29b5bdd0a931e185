// The main menu's entries and the captions of the forms they open, kept here in one place
// so that they can be read against the section's own list of menu items.
#include "shell/menutable.h"

#include <vector>

namespace lumhold::shell {

namespace {

constexpr auto L = FormFolder::Lumhold;
constexpr auto B = FormFolder::Brakmir;
constexpr auto Q = FormFolder::Qorin;
constexpr auto N = FormFolder::None;
constexpr bool modal = true;
constexpr bool modeless = false;

struct Row {
    const char* caption;
    int indent;
    const char* form;
    FormFolder folder;
    bool modal;
    PeriodRule periods = PeriodRule::None;
};

// clang-format off
const Row kRows[kMenuEntryCount] = {
    /*  0 */ {"學生生活輔導管理作業", 0, "", N, modeless},
    /*  1 */ {"基本資料設定", 1, "", N, modeless},
    /*  2 */ {"公用變數設定", 2, "pubvar", L, modeless},
    /*  3 */ {"科別設定", 2, "deptno", B, modeless},
    /*  4 */ {"獎勵片語設定", 2, "awph", L, modal},
    /*  5 */ {"懲罰片語設定", 2, "puph", L, modal},
    /*  6 */ {"導師評語設定", 2, "comment", L, modeless},
    /*  7 */ {"編班作業", 2, "class", L, modeless},
    /*  8 */ {"幹部資料設定", 2, "stutask", L, modeless},
    /*  9 */ {"學生基本資料", 2, "peraddr", L, modeless},
    /* 10 */ {"權限設定", 0, "", N, modeless},
    /* 11 */ {"行事曆設定", 2, "weekday", B, modeless},
    /* 12 */ {"學期開班設定", 2, "classbase", B, modeless},
    /* 13 */ {"出缺勤作業", 1, "", N, modeless},
    /* 14 */ {"每日登錄(班級座號)", 2, "absence1", L, modeless, PeriodRule::SeatGrid},
    /* 15 */ {"每日登錄(班級)", 2, "dayabs", L, modeless, PeriodRule::RosterGrid},
    /* 16 */ {"每日登錄(班級個人)", 2, "absence", L, modeless},
    /* 17 */ {"每日登錄(開課科目)", 2, "abs_scotab", L, modeless},
    /* 18 */ {"請假作業", 1, "vacate", L, modeless},
    /* 19 */ {"獎懲作業", 1, "awrec", L, modeless},
    /* 20 */ {"德育成績作業", 1, "dsco", L, modeless},
    /* 21 */ {"社團活動", 1, "", N, modeless},
    /* 22 */ {"社團基本資料建立", 2, "grpbase", L, modeless},
    /* 23 */ {"班級選填社團作業", 2, "clsltgrp", L, modeless},
    /* 24 */ {"社團活動作業", 2, "grpmag", L, modeless},
    /* 25 */ {"社團出缺勤作業", 2, "grpabs", L, modeless},
    /* 26 */ {"學生活動獲獎作業", 2, "award", L, modeless},
    /* 27 */ {"報表中心", 1, "", N, modeless},
    /* 28 */ {"缺曠資料", 2, "", N, modeless},
    /* 29 */ {"學生缺曠明細表", 3, "absstat", L, modeless},
    /* 30 */ {"週統計表", 3, "wkstat", L, modeless},
    /* 31 */ {"曠課通知單", 3, "abspost", L, modeless},
    /* 32 */ {"獎懲資料", 2, "", N, modeless},
    /* 33 */ {"獎懲通知單", 3, "awpupost", L, modal},
    /* 34 */ {"獎懲公告", 3, "awpulst", L, modal},
    /* 35 */ {"獎懲週統計", 3, "awpuwk", L, modeless},
    /* 36 */ {"獎懲人數統計表(統計室)", 3, "calaw", L, modeless},
    /* 37 */ {"德行(育)成績資料", 2, "", N, modeless},
    /* 38 */ {"學期德行(育)成績表", 3, "dscoprn", L, modeless},
    /* 39 */ {"學期德行(育)成績優等表", 3, "dscoprn1", L, modeless},
    /* 40 */ {"學期德行(育)成績丁等表", 3, "dscoprn2", L, modeless},
    /* 41 */ {"學期訓導狀況表", 3, "dscostat", L, modeless},
    /* 42 */ {"全勤名單", 3, "xabs", L, modeless},
    /* 43 */ {"德行(育)成績前N名", 3, "ndsco", L, modeless},
    /* 44 */ {"導師評語成績回條", 3, "dscoxlst", L, modal},
    /* 45 */ {"德育成績總表", 3, "dprove", L, modeless},
    /* 46 */ {"其他", 2, "", N, modeless},
    /* 47 */ {"役男清冊", 3, "fordelay", L, modeless},
    /* 48 */ {"班級通訊錄", 3, "communi", L, modeless},
    /* 49 */ {"班級名相簿", 3, "stupict", L, modeless},
    /* 50 */ {"公用程式", 1, "", N, modeless},
    /* 51 */ {"資料備份打包", 2, "package", Q, modal},
    /* 52 */ {"命令視窗", 2, "command", Q, modeless},
    /* 53 */ {"基本資料重整", 2, "pack", Q, modal},
    /* 54 */ {"出缺勤不認帳", 2, "n_admit", L, modeless},
    /* 55 */ {"刪除指定缺曠記錄", 2, "delabs", L, modal},
    /* 56 */ {"特殊缺曠轉換", 2, "abstran", L, modeless},
    /* 57 */ {"上傳資料至網站", 2, "upwebdata", L, modal},
    /* 58 */ {"缺曠資料轉帳", 2, "chgabs", L, modeless},
    /* 59 */ {"獎懲資料轉帳", 2, "chgaw", L, modeless},
    /* 60 */ {"缺課扣考作業", 2, "abs_over", L, modeless},
    /* 61 */ {"學期缺課統計作業", 2, "abs_over1", L, modeless},
    /* 62 */ {"班級幹部證明列印作業", 2, "stutask_lst", L, modeless},
    /* 63 */ {"社團幹部證明列印作業", 2, "grptask_lst", L, modeless},
    /* 64 */ {"社團參與證明列印作業", 2, "grp_lst", L, modeless},
    /* 65 */ {"學習護照列印作業", 2, "learn_lst", L, modeless},
    /* 66 */ {"班級出席率統計表", 2, "wkstat1", L, modeless},
    /* 67 */ {"特殊群育計算", 2, "grpsco", L, modeless},
    /* 68 */ {"助學貸款作業", 2, "minbank", L, modeless},
    /* 69 */ {"門禁管制作業", 2, "late", L, modeless},
};

// Window captions of the forms opened with no arguments. "%1" and "%2" stand for
// `gvaryear` and `gvarul`; the department form has an empty caption on purpose.
struct CaptionRow {
    const char* form;
    const char* caption;
};

const CaptionRow kCaptions[] = {
    {"pubvar", "生輔組公用變數設定"},
    {"deptno", ""},
    {"awph", "獎勵片語視窗"},
    {"puph", "懲罰片語視窗"},
    {"comment", "導師評語代碼作業視窗"},
    {"class", "學年編班表作業"},
    {"stutask", "學年編班表作業"},
    {"peraddr", "學生個人通訊資料(生輔組)"},
    {"weekday", "行事曆設定視窗"},
    {"classbase", "學年編班表作業"},
    {"absence9", "缺曠課登錄作業"},
    {"absence1", "缺曠課登錄作業"},
    {"absence5", "缺曠課登錄作業"},
    {"dayabs9", "缺曠課登錄作業"},
    {"dayabs", "缺曠課登錄作業"},
    {"dayabs5", "缺曠課登錄作業"},
    {"absence", "班級選課作業"},
    {"abs_scotab", "開課課程缺曠課登錄作業"},
    {"vacate", "請假作業"},
    {"awrec", "獎懲作業視窗"},
    {"dsco", "德育成績處理視窗%1%2"},
    {"grpbase", "社團基本資料建立視窗<%1%2>"},
    {"clsltgrp", "班級選填社團作業視窗"},
    {"grpmag", "社團基本資料建立視窗<%1%2>"},
    {"grpabs", "社團活動缺曠課登錄作業"},
    {"award", "學生活動獲獎作業視窗"},
    {"absstat", "學生缺曠明細表列印"},
    {"wkstat", "缺曠週統計表列印視窗"},
    {"abspost", "學生缺曠(退<休>學)通知單列印"},
    {"awpupost", "學生獎懲通知單列印"},
    {"awpulst", "學生獎懲公告列印"},
    {"awpuwk", "獎懲週統計表列印"},
    {"calaw", "學生獎懲人數統計表列印窗"},
    {"dscoprn", "學期德行(育)成績表列印"},
    {"dscoprn1", "學期德行(育)優等成績表列印"},
    {"dscoprn2", "學期德行(育)丁等(留查)成績表列印"},
    {"dscostat", "訓導狀況統計表列印視窗"},
    {"xabs", "全勤名單列印視窗"},
    {"ndsco", "德行(育)成績前N名列印視窗"},
    {"dscoxlst", "班級導師加扣分、評語回條列印視窗"},
    {"dprove", "德行(育)成績總表列印視窗"},
    {"fordelay", "役男清冊列印視窗"},
    {"communi", "班級通訊聯絡表列印視窗"},
    {"stupict", "學生名相簿列印視窗"},
    {"package", "資料打包視窗"},
    {"command", "命令視窗"},
    {"pack", "資料重整視窗"},
    {"n_admit", "出缺勤不認帳作業"},
    {"delabs", "刪除缺曠記錄"},
    {"abstran", "特殊出缺勤轉換作業"},
    {"upwebdata", "上傳指定的資料檔至網站作業視窗"},
    {"chgabs", "缺曠資料轉帳"},
    {"chgaw", "獎懲資料轉帳"},
    {"abs_over", "學生缺曠扣考作業"},
    {"abs_over1", "學生缺課統計"},
    {"stutask_lst", "班級幹部資料列印"},
    {"grptask_lst", "社團幹部資料列印"},
    {"grp_lst", "社團參與證明列印"},
    {"learn_lst", "學習護照列印"},
    {"wkstat1", "出席率週統計表列印視窗"},
    {"grpsco", "特殊群育成績處理作業"},
    {"minbank", "(%1%2)助學貸款作業視窗"},
    {"late", "校門管制作業"},
};
// clang-format on

// At filling the root gets the open picture, every entry that opens a form and entry 10
// the leaf picture, and the groups none.
Picture pictureOf(int index, const Row& row) {
    if (index == 0) {
        return Picture::Open;
    }
    if (*row.form != '\0' || index == 10) {
        return Picture::Leaf;
    }
    return Picture::None;
}

const std::vector<MenuEntry>& entries() {
    static const std::vector<MenuEntry> all = [] {
        std::vector<MenuEntry> v;
        v.reserve(kMenuEntryCount);
        for (int i = 0; i < kMenuEntryCount; ++i) {
            const Row& r = kRows[i];
            v.push_back({i, QString::fromUtf8(r.caption), r.indent, pictureOf(i, r),
                         QString::fromLatin1(r.form), r.folder, r.modal, r.periods});
        }
        return v;
    }();
    return all;
}

QString byPeriods(int periodsPerDay, const char* nine, const char* ordinary, const char* evening) {
    if (periodsPerDay > 8) {
        return QString::fromLatin1(nine);
    }
    if (periodsPerDay > 5) {
        return QString::fromLatin1(ordinary);
    }
    return QString::fromLatin1(evening);
}

}  // namespace

std::span<const MenuEntry> menuEntries() {
    return entries();
}

const MenuEntry* menuEntry(int index) {
    if (index < 0 || index >= kMenuEntryCount) {
        return nullptr;
    }
    return &entries()[static_cast<size_t>(index)];
}

MenuChoice menuChoice(const MenuEntry& entry, int periodsPerDay) {
    MenuChoice c{entry.form, entry.folder, entry.modal};
    switch (entry.periods) {
        case PeriodRule::SeatGrid:
            c.form = byPeriods(periodsPerDay, "absence9", "absence1", "absence5");
            break;
        case PeriodRule::RosterGrid:
            c.form = byPeriods(periodsPerDay, "dayabs9", "dayabs", "dayabs5");
            break;
        case PeriodRule::None:
            break;
    }
    return c;
}

std::span<const QString> menuFormNames() {
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        for (const CaptionRow& c : kCaptions) {
            v.push_back(QString::fromLatin1(c.form));
        }
        return v;
    }();
    return names;
}

std::optional<QString> expectedCaption(const QString& form, const QString& gvaryear,
                                       const QString& gvarul) {
    for (const CaptionRow& c : kCaptions) {
        if (form == QLatin1String(c.form)) {
            QString caption = QString::fromUtf8(c.caption);
            caption.replace(QLatin1String("%1"), gvaryear);
            caption.replace(QLatin1String("%2"), gvarul);
            return caption;
        }
    }
    return std::nullopt;
}

QString folderMark(FormFolder folder) {
    switch (folder) {
        case FormFolder::Lumhold:
            return QStringLiteral("L");
        case FormFolder::Brakmir:
            return QStringLiteral("B");
        case FormFolder::Qorin:
            return QStringLiteral("Q");
        case FormFolder::None:
            break;
    }
    return {};
}

}  // namespace lumhold::shell
