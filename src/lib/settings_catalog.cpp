// The catalog of settings. Captions are those of the control that edits the setting;
// settings without a control carry what they mean instead.
#include "lib/settings_catalog.h"

#include "text/clock.h"

namespace lumhold::lib {

namespace {

// Leaves the group, conversion and default at the struct's initial values: an entry of the
// settings form, used as stored, for which defaultOf() gives nothing.
SettingInfo plain(const char* name, SettingType type, const char* caption) {
    return {.name = QString::fromUtf8(name), .type = type, .caption = QString::fromUtf8(caption)};
}

// The type is optional here so that std::nullopt can mark a setting with no fixed type, such as
// s_sttl. Code that goes through the catalog must test `type` before it reads it.
SettingInfo carried(const char* name, std::optional<SettingType> type, const char* caption) {
    return {.name = QString::fromUtf8(name),
            .group = SettingGroup::Carried,
            .type = type,
            .caption = QString::fromUtf8(caption)};
}

// The type is the one the setting has after conversion, not the one an older file may hold. No
// default is set, so defaultOf() gives nothing for these entries although they have a conversion.
SettingInfo fromText(const char* name, const char* caption) {
    return {.name = QString::fromUtf8(name),
            .type = SettingType::Number,
            .conversion = Conversion::LeadingNumber,
            .caption = QString::fromUtf8(caption)};
}

// The type follows from the default itself, so the two cannot disagree. That is why numbers are
// written as 21.0 in the list below: the variant must hold a double for the entry to become a
// Number.
SettingInfo withDefault(const char* name, SettingValue value, const char* caption) {
    // Read before the return statement moves `value` into the entry.
    const SettingType type = typeOf(value);
    return {.name = QString::fromUtf8(name),
            .type = type,
            .conversion = Conversion::Default,
            .defaultKind = DefaultKind::Value,
            .value = std::move(value),
            .caption = QString::fromUtf8(caption)};
}

// An option of a single form: a default that applies when it is missing, saved at once
// by the forms the catalog marks.
SettingInfo option(const char* name, SettingValue value, bool saveAtOnce, const char* caption) {
    const SettingType type = typeOf(value);
    return {.name = QString::fromUtf8(name),
            .group = SettingGroup::Option,
            .type = type,
            .conversion = Conversion::Default,
            .defaultKind = DefaultKind::Value,
            .value = std::move(value),
            .saveDefaultAtOnce = saveAtOnce,
            .caption = QString::fromUtf8(caption)};
}

// A folder of outside files: each form that keeps one gives its own default and saves
// it at once.
SettingInfo folder(const char* name, const char* caption) {
    // The default kind stays None, so defaultOf() gives nothing for a folder. The form must pass
    // its own fallback to readOption(), which otherwise has no value to offer when the setting is
    // missing.
    return {.name = QString::fromUtf8(name),
            .group = SettingGroup::Option,
            .type = SettingType::Text,
            .conversion = Conversion::Default,
            .saveDefaultAtOnce = true,
            .caption = QString::fromUtf8(caption)};
}

// Names must differ by more than case, because findSetting() stops at the first match and a later
// duplicate would never be found.
std::vector<SettingInfo> build() {
    // The same letters the settings file uses for its types. The one date, s_awdate, is written
    // out in full because its default is worked out when asked for and none of the helpers above
    // covers that.
    const auto N = SettingType::Number;
    const auto C = SettingType::Text;
    std::vector<SettingInfo> c = {
        // The settings form's own.
        plain("s_ttl", C, "[全銜]"),
        plain("s_ttlno", C, "[學校代碼]"),
        plain("s_ttle3c", C, "[學校簡稱]"),
        plain("s_year", N, "[學年度]"),
        plain("s_ul", N, "[學期]"),
        plain("s_dir", N, "[部別]"),
        plain("s_addc", C, "[地址]"),
        plain("s_tel", C, "[電話]"),
        plain("s_fax", C, "[傳真]"),
        fromText("s_dinw", "[每週統計天數]"),
        fromText("s_pind", "[每天統計節數]"),
        fromText("s_awpu1", "[大功過一次扣幾分]"),
        fromText("s_awpu2", "[小功過一次扣幾分]"),
        fromText("s_awpu3", "[嘉獎警告一次扣幾分]"),
        fromText("s_abs1", "[曠課幾次扣一分]"),
        fromText("s_abs2", "[遲到幾次扣一分]"),
        fromText("s_abs3", "[病假幾次扣一分]"),
        fromText("s_abs4", "[事假幾次扣一分]"),
        fromText("s_abs5", "[喪假幾次扣一分]"),
        fromText("s_abs6", "[公假幾次扣一分]"),
        fromText("s_abs7", "[早午修幾次扣一分]"),
        fromText("s_abs8", "[升降旗幾次扣一分]"),
        withDefault("s_abs9", 0.0, "[其他幾次扣一分]"),
        fromText("s_xabs", "[全勤加分]"),
        fromText("s_xbas", "[留察基本分]"),
        withDefault("s_limit", 21.0, "[退學節數限制]"),
        withDefault("s_dhsco", 98.0, "[德行最高限制]"),
        withDefault("s_a2u_lim", 55.0, "[學年平均及格限制]"),
        withDefault("s_ttl_m", QString(20, QLatin1Char(' ')), "[助學貸款學校名稱]"),
        {.name = QStringLiteral("s_awdate"),
         .type = SettingType::Date,
         .conversion = Conversion::Default,
         .defaultKind = DefaultKind::Today,
         .caption = QString::fromUtf8("[獎懲統計日]")},
        // Carried by the settings form without a control.
        carried("s_exam", N, "current exam number"),
        carried("s_e_out", C, "status character of a student who has left school"),
        carried("s_sttl", std::nullopt, "carried as stored"),
        carried("s_e_new", std::nullopt, "carried as stored"),
        carried("s_sflog", std::nullopt, "carried as stored"),
        // Options that single forms keep.
        option("s_lsch_wy", 0.0, true, "留察警告"),
        option("s_vac_ful", 1.0, false, "區間補齊"),
        option("s_a_cancel", 0.0, true, "連同曠課"),
        option("s_abs_a", 1.0, true, "早"),
        option("s_abs_b", 1.0, true, "升"),
        option("s_abs_c", 1.0, true, "午"),
        option("s_abs_d", 1.0, true, "降"),
        option("s_autopind", 1.0, false, "判定節數"),
        option("s_auto_abcd", 1.0, false, "早升午降"),
        option("s_nabs_d", 0.0, true, "降旗不計"),
        option("s_pcent", 0.0, false, "百分制算法"),
        option("s_a2p", 80.0, false, "[德育%]"),
        option("s_a4p", 20.0, false, "[群育%]"),
        folder("s_wdir", "web service database folder"),
        folder("s_webdir1", "teachers' additions table on the web service drive"),
    };
    return c;
}

}  // namespace

// Built on the first call and constant from then on, so references and pointers to its entries
// stay valid until the program ends.
const std::vector<SettingInfo>& settingCatalog() {
    static const std::vector<SettingInfo> catalog = build();
    return catalog;
}

// Searches from the front and returns a pointer into the static catalog, which the caller must not
// delete. A name the catalog does not know gives nullptr, so test the result before using it.
const SettingInfo* findSetting(const QString& name) {
    for (const SettingInfo& info : settingCatalog()) {
        // "S_YEAR" finds s_year, in line with how Settings matches names.
        if (info.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &info;
        }
    }
    return nullptr;
}

std::optional<SettingValue> defaultOf(const SettingInfo& info) {
    // There is no default label, so a compiler can warn when a new DefaultKind is not handled
    // here.
    switch (info.defaultKind) {
        case DefaultKind::None:
            return std::nullopt;
        case DefaultKind::Value:
            // Returned as a copy, so a caller that changes it leaves the catalog as it is.
            return info.value;
        // Asked of the clock on each call and not kept in the catalog, so a program left running
        // past midnight gets the new date.
        case DefaultKind::Today:
            return text::Clock::today();
    }
    // Every enumerator returns above; this ends the function for a value outside the enum.
    return std::nullopt;
}

}  // namespace lumhold::lib
